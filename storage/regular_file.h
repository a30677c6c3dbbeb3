// Opening a file that must be a regular file without waiting on anything else in its place: a
// FIFO, a device or a socket under the file's name would block open(2) or read(2) for as long as
// nobody writes into it, and a folder holds no bytes to read. Every file the program reads or
// locks by name goes through here.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/fault.h"

namespace zelk {

// Why a regular file could not be had. Step is FileStep::Open or FileStep::Read with the error
// code of the call; Message stays empty: the caller words it for the file it stands for.
enum class RegularFileFaultKind {
    None,
    Missing,     // nothing of that name (ENOENT, ENOTDIR)
    Refused,     // open(2) refused it: Errno says why (EACCES for no permission, …)
    Folder,      // a folder of that name (Errno EISDIR)
    NotRegular,  // a FIFO, a device or a socket of that name (Errno EINVAL)
    TooLong,     // longer than the reader takes (Errno EFBIG)
    NotRead,     // its bytes could not be read (Step Read)
};
using RegularFileFault = Fault<RegularFileFaultKind>;

struct RegularFileOpen {
    int Fd = -1;  // open, without O_NONBLOCK, and the caller's to close; -1 with a fault
    RegularFileFault Fault;
};

// Opens the file with the flags of open(2) (O_CLOEXEC is added) only if what it finds there is a
// regular file: it opens with O_NONBLOCK, so that a FIFO or a device does not block, checks with
// fstat(2), closes anything else again, and clears O_NONBLOCK before handing the descriptor out.
// O_CREAT creates a missing file with the mode given (narrowed by the umask). Never O_TRUNC: a
// file is only truncated once it is known to be regular, by the caller.
RegularFileOpen OpenRegularFile(const std::filesystem::path& path, int flags, int mode = 0);

// A whole regular file's bytes.
struct RegularFileBytes {
    std::unique_ptr<unsigned char[]> Data;  // Size bytes; not initialised beyond them
    std::size_t Size = 0;
    RegularFileFault Fault;

    std::string_view Text() const {
        return {reinterpret_cast<const char*>(Data.get()), Fault ? 0 : Size};
    }
};

// open(2) on every system, with its flags and mode. On Windows the file is opened in binary mode
// and so that other processes may read, write, rename and delete it meanwhile, as on POSIX systems
// (the C library's own open would keep a data file from being replaced while a reader has it
// open); the Windows error becomes the errno of the same meaning.
int OpenFile(const std::filesystem::path& path, int flags, int mode);

#if defined(_WIN32)
// The errno that stands for a Windows error code (GetLastError), EIO for one without.
int ErrnoOfWindowsError(unsigned long error);
#endif

// Reads the whole regular file at path in one go; refuses, as OpenRegularFile does, what is not a
// regular file, and one longer than maxLength bytes (TooLong). Nothing blocks on a FIFO.
RegularFileBytes ReadRegularFile(const std::filesystem::path& path, std::size_t maxLength);

}  // namespace zelk
