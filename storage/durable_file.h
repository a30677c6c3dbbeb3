// Writing files so that they survive: flushed to the disk before they count as written, and an
// existing file replaced only by a complete new one. Shared by the data tree's file (oxlindp) and
// every other file the program writes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/fault.h"

namespace zelk {

// A durable write fails in one way: the file was not written, and Step and Errno say at which
// step and why. The writer does not know what the file is to the user, so Message stays empty:
// its caller words the sentence and keeps the step and the error code (FaultFrom).
enum class FileWriteFaultKind {
    None,
    NotWritten,
};
using FileWriteFault = Fault<FileWriteFaultKind>;

// The fault of a file step that failed with the error code (errno) it gave.
inline FileWriteFault FileWriteFailure(FileStep step, int error) {
    return {FileWriteFaultKind::NotWritten, step, error, {}};
}

// The system calls a durable write makes. Each returns what the POSIX call of that name returns
// (-1 with errno set on failure). Tests put their own in place to make any step fail.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual int Open(const char* path, int flags, int mode) = 0;
    virtual long Write(int fd, const void* bytes, std::size_t size) = 0;
    virtual int Sync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const char* from, const char* to) = 0;
};

// The operating system's calls.
FileCalls& SystemFileCalls();
// Makes every durable write of this module's copy use `calls` (null: the system's again) and
// returns the ones used before. For tests; not thread-safe.
FileCalls* UseFileCalls(FileCalls* calls);

// Each write below gives no fault when the file is written, else FileWriteFaultKind::NotWritten
// with the failed step and its errno.

// Creates the file (it must not exist yet), writes the bytes, flushes them to the disk and closes
// it. On failure a file that was created is removed again.
FileWriteFault WriteNewFileDurably(const std::filesystem::path& path, std::string_view bytes);

// Makes the bytes the whole content of target: they go to a new file beside it, which is made
// durable and then renamed over it, so that the target is at every moment the old file or the new
// one. A symbolic link is followed (the file it names is replaced, the link stays) and an existing
// file's permissions are kept. A target that exists but is no regular file (a folder: EISDIR; a
// FIFO, a device, a socket: EINVAL) is refused at FileStep::Open and never opened. A failure at
// FileStep::Open means that nothing was touched: no file could be made beside the target, or the
// target is refused; after any failure the target is as it was and no temporary file is left.
// Temporary files that earlier writes of the target left behind when their process was ended (the
// names of TemporaryPathBeside whose process no longer runs, or started after the file was last
// changed) are removed first; nothing else beside the target is touched.
FileWriteFault ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// Replaces a file that the user edits and the program reads back, as the user's own rights allow:
// a file the user may not write is refused (FileStep::Open with the error that says why, EACCES)
// and stays as it is, though a rename beside it would ignore its mode; otherwise it is replaced
// atomically (ReplaceFileAtomically). Only where the folder takes no new files from the user (the
// file beside it refused with EACCES or EPERM, a shared installation) while the file itself is
// writable, it is written in place: truncated, written, flushed and closed, not atomically.
FileWriteFault ReplaceWritableFile(const std::filesystem::path& target, std::string_view bytes);

// Renames a complete file or folder into its place through the same calls and flushes the folder
// that holds it. Fails (FileStep::Rename) when a folder already holds the target name.
FileWriteFault MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to);

// The name beside the target that a durable write uses: the target's name followed by the suffix,
// cut where needed so that the file system can hold it.
std::filesystem::path NameBeside(const std::filesystem::path& target, const std::string& suffix);

// The name of the temporary file that ReplaceFileAtomically tries at the given attempt (0, 1, …)
// beside the target: the writer passes over a name that a file already has.
std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target, int attempt);

// Writes one line for the log (standard error): what was written where, and why it failed
// ("zelk: text report /home/u/Zelkcal.txt not written: fsync: Input/output error (errno 5)").
void LogWriteFailure(std::string_view what, const std::filesystem::path& path,
                     std::string_view reason);
template <class KindType>
void LogWriteFailure(std::string_view what, const std::filesystem::path& path,
                     const Fault<KindType>& fault) {
    LogWriteFailure(what, path, fault.Reason());
}

}  // namespace zelk
