#include "storage/durable_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <system_error>
#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace zelk {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
constexpr int kCloseOnExec = 0;
constexpr int kBinary = O_BINARY;
#else
constexpr int kCloseOnExec = O_CLOEXEC;
constexpr int kBinary = 0;
#endif
constexpr int kCreateNew = O_WRONLY | O_CREAT | O_EXCL | kCloseOnExec | kBinary;
constexpr int kWriteInPlace = O_WRONLY | O_TRUNC | kCloseOnExec | kBinary;
constexpr int kNewFileMode = 0666;  // narrowed by the umask, as fopen's files are

class OperatingSystemCalls final : public FileCalls {
public:
    int Open(const char* path, int flags, int mode) override {
#if defined(_WIN32)
        return _open(path, flags, mode);
#else
        return open(path, flags, mode);
#endif
    }
    long Write(int fd, const void* bytes, std::size_t size) override {
#if defined(_WIN32)
        return _write(fd, bytes, static_cast<unsigned>(size));
#else
        return static_cast<long>(write(fd, bytes, size));
#endif
    }
    int Sync(int fd) override {
#if defined(_WIN32)
        return _commit(fd);
#else
        return fsync(fd);
#endif
    }
    int Close(int fd) override {
#if defined(_WIN32)
        return _close(fd);
#else
        return close(fd);
#endif
    }
    int Rename(const char* from, const char* to) override {
        std::error_code error;
        fs::rename(from, to, error);  // replaces an existing target on every platform
        if (error) {
            errno = error.value();
            return -1;
        }
        return 0;
    }
};

FileCalls* g_calls = nullptr;

FileCalls& Calls() {
    return g_calls != nullptr ? *g_calls : SystemFileCalls();
}

int ProcessId() {
#if defined(_WIN32)
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

// Writes everything, resuming after a partial write or an interruption.
FileWriteFault WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const long written = Calls().Write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return FileWriteFailure(FileStep::Write, written < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Writes, flushes and closes; the close is checked too, since a full disk may show only there.
// The file is closed on every way out.
FileWriteFault WriteSyncClose(int fd, std::string_view bytes) {
    FileWriteFault fault = WriteAll(fd, bytes);
    if (!fault && Calls().Sync(fd) != 0)
        fault = FileWriteFailure(FileStep::Sync, errno);
    if (Calls().Close(fd) != 0 && !fault)
        fault = FileWriteFailure(FileStep::Close, errno);
    return fault;
}

// Makes the rename itself durable. Best effort: the file is complete either way.
void FlushDirectory([[maybe_unused]] const fs::path& directory) {
#if !defined(_WIN32)
    const int fd = Calls().Open(directory.empty() ? "." : directory.c_str(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd >= 0) {
        Calls().Sync(fd);
        Calls().Close(fd);
    }
#endif
}

// A new file beside the target, under a name that no file has: nothing of the user's is
// overwritten by it. -1, with errno, when none can be made.
int CreateTemporaryBeside(const fs::path& target, fs::path& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryPathBeside(target, attempt);
        const int fd = Calls().Open(temporary.string().c_str(), kCreateNew, kNewFileMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The file at a symbolic link is the one to replace, not the link.
fs::path ResolvedTarget(const fs::path& path) {
    std::error_code error;
    if (fs::is_symlink(path, error)) {
        const fs::path resolved = fs::canonical(path, error);
        if (!error)
            return resolved;
    }
    return path;
}

}  // namespace

FileCalls& SystemFileCalls() {
    static OperatingSystemCalls calls;
    return calls;
}

FileCalls* UseFileCalls(FileCalls* calls) {
    FileCalls* const previous = g_calls != nullptr ? g_calls : &SystemFileCalls();
    g_calls = calls;
    return previous;
}

// File systems hold names of at most this many bytes.
constexpr std::size_t kMaxNameLength = 255;

fs::path NameBeside(const fs::path& target, const std::string& suffix) {
    std::string name = target.filename().string();
    // Cut never inside a UTF-8 character.
    if (name.size() + suffix.size() > kMaxNameLength) {
        std::size_t keep = kMaxNameLength - suffix.size();
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
        name.resize(keep);
    }
    return target.parent_path() / (name + suffix);
}

fs::path TemporaryPathBeside(const fs::path& target, int attempt) {
    return NameBeside(target, ".tmp" + std::to_string(ProcessId()) + "-" + std::to_string(attempt));
}

FileWriteFault WriteNewFileDurably(const fs::path& path, std::string_view bytes) {
    const int fd = Calls().Open(path.string().c_str(), kCreateNew, kNewFileMode);
    if (fd < 0)
        return FileWriteFailure(FileStep::Open, errno);
    const FileWriteFault fault = WriteSyncClose(fd, bytes);
    if (fault) {
        std::error_code error;
        fs::remove(path, error);
    }
    return fault;
}

FileWriteFault ReplaceFileAtomically(const fs::path& path, std::string_view bytes) {
    const fs::path target = ResolvedTarget(path);
    std::error_code error;
    const fs::file_status old = fs::status(target, error);
    // Only a regular file is replaced: a folder, a FIFO, a device or a socket under the target's
    // name is left as it is.
    if (fs::exists(old) && !fs::is_regular_file(old))
        return FileWriteFailure(FileStep::Open, fs::is_directory(old) ? EISDIR : EINVAL);
    fs::path temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0)
        return FileWriteFailure(FileStep::Open, errno);
    if (fs::is_regular_file(old))
        fs::permissions(temporary, old.permissions(), error);
    FileWriteFault fault = WriteSyncClose(fd, bytes);
    if (!fault && Calls().Rename(temporary.string().c_str(), target.string().c_str()) != 0)
        fault = FileWriteFailure(FileStep::Rename, errno);
    if (fault) {
        fs::remove(temporary, error);
        return fault;
    }
    FlushDirectory(target.parent_path());
    return {};
}

FileWriteFault ReplaceWritableFile(const fs::path& path, std::string_view bytes) {
    const fs::path target = ResolvedTarget(path);
    std::error_code error;
    const bool exists = fs::exists(fs::status(target, error));
#if defined(_WIN32)
    constexpr int kWritable = 2;
    const bool writable = !exists || _access(target.string().c_str(), kWritable) == 0;
#else
    const bool writable = !exists || access(target.c_str(), W_OK) == 0;
#endif
    if (!writable)
        return FileWriteFailure(FileStep::Open, errno);
    const FileWriteFault fault = ReplaceFileAtomically(target, bytes);
    const bool folderRefuses =
        fault.Step == FileStep::Open && (fault.Errno == EACCES || fault.Errno == EPERM);
    if (!folderRefuses || !exists)
        return fault;
    const int fd = Calls().Open(target.string().c_str(), kWriteInPlace, 0);
    if (fd < 0)
        return FileWriteFailure(FileStep::Open, errno);
    return WriteSyncClose(fd, bytes);
}

FileWriteFault MoveIntoPlace(const fs::path& from, const fs::path& to) {
    if (Calls().Rename(from.string().c_str(), to.string().c_str()) != 0)
        return FileWriteFailure(FileStep::Rename, errno);
    FlushDirectory(to.parent_path());
    return {};
}

void LogWriteFailure(std::string_view what, const fs::path& path, std::string_view reason) {
    std::cerr << "zelk: " << what << " " << path.string() << " not written: " << reason << '\n';
}

}  // namespace zelk
