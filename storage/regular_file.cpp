/*
 * Hands out a descriptor only for a regular file, and reads such a file whole into memory.
 * OpenRegularFile opens through OpenFile, asks KindOf what the descriptor stands for and closes it
 * again when it is anything else; ReadRegularFile builds on that and closes the descriptor itself.
 * The check is made on the open descriptor, not on the path, so what was checked is what is used
 * even if the name is given to something else in between. Errors travel as errno values into a
 * RegularFileFault, so errno has to be copied before a later call can change it.
 */
#include "storage/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace zelk {
namespace {

#if defined(_WIN32)
constexpr int kCloseOnExec = O_BINARY;
constexpr int kNonBlocking = 0;  // no FIFOs under a name there
#else
constexpr int kCloseOnExec = O_CLOEXEC;
// A FIFO opened only for writing while nobody reads it fails with ENXIO under this flag, so it
// comes out as Refused and not as NotRegular.
constexpr int kNonBlocking = O_NONBLOCK;
#endif

RegularFileFault Failure(RegularFileFaultKind kind, FileStep step, int error) {
    return {kind, step, error, {}};
}

// ENOTDIR counts as missing because nothing can exist below a plain file: "a/b" where "a" is a
// file. EISDIR comes from opening a folder for writing; on POSIX a folder opened for reading
// succeeds and is only turned away after KindOf.
RegularFileFault OpenFailure(int error) {
    const bool missing = error == ENOENT || error == ENOTDIR;
    if (error == EISDIR)
        return Failure(RegularFileFaultKind::Folder, FileStep::Open, error);
    return Failure(missing ? RegularFileFaultKind::Missing : RegularFileFaultKind::Refused,
                   FileStep::Open, error);
}

void CloseQuietly(int fd) {
#if defined(_WIN32)
    _close(fd);
#else
    // close may set errno itself; the value from before is put back.
    const int saved = errno;
    close(fd);
    errno = saved;
#endif
}

// What the descriptor stands for, in st_mode as fstat(2) gives it; -1 with errno on failure. The
// C library of Windows takes every file on a disk, a folder too, for a regular one: its kind comes
// from the handle there.
int KindOf(int fd, struct stat& status) {
#if defined(_WIN32)
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    // Pipes, consoles and devices are all reported as a character device, which is enough for the
    // S_ISREG test of the caller to fail.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        status.st_mode = _S_IFCHR;
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(handle, &information) == 0) {
        errno = ErrnoOfWindowsError(GetLastError());
        return -1;
    }
    // Only the mode is filled in here, unlike in the fstat branch; a caller that needs the size
    // has to ask for it separately.
    status.st_mode =
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? _S_IFDIR : _S_IFREG;
    return 0;
#else
    return fstat(fd, &status);
#endif
}

// Grows the block to capacity bytes, keeping the first size.
void Grow(std::unique_ptr<unsigned char[]>& data, std::size_t size, std::size_t capacity) {
    auto bigger = std::make_unique_for_overwrite<unsigned char[]>(capacity);
    // At the first call data is still null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (size > 0)
        std::memcpy(bigger.get(), data.get(), size);
    data = std::move(bigger);
}

}  // namespace

#if defined(_WIN32)
// Several codes share one errno, so the original cannot be told from the result: a sharing
// violation and a missing right both give EACCES. OpenFailure depends on the ENOENT and ENOTDIR
// groups to report Missing.
int ErrnoOfWindowsError(unsigned long error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_PRIVILEGE_NOT_HELD:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_INVALID_NAME:
            return EINVAL;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        default:
            return EIO;
    }
}

int OpenFile(const std::filesystem::path& path, int flags, int mode) {
    // O_RDONLY is zero and cannot be tested for as a bit, so reading is what remains below when
    // neither of the other two matches.
    const int access = flags & (O_RDONLY | O_WRONLY | O_RDWR);
    const DWORD desired = access == O_RDWR     ? GENERIC_READ | GENERIC_WRITE
                          : access == O_WRONLY ? GENERIC_WRITE
                                               : GENERIC_READ;
    const bool create = (flags & O_CREAT) != 0;
    const bool exclusive = create && (flags & O_EXCL) != 0;
    const bool truncate = (flags & O_TRUNC) != 0;
    // O_EXCL counts only together with O_CREAT. O_CREAT alone opens an existing file with its
    // content kept, while O_CREAT with O_EXCL fails on one and ends as EEXIST.
    const DWORD disposition = exclusive            ? CREATE_NEW
                              : create && truncate ? CREATE_ALWAYS
                              : create             ? OPEN_ALWAYS
                              : truncate           ? TRUNCATE_EXISTING
                                                   : OPEN_EXISTING;
    // A new file without write permission in its mode is made read-only, as _open makes it.
    const DWORD attributes =
        create && (mode & 0200) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened too, so that it is told apart below.
    const HANDLE handle =
        CreateFileW(path.c_str(), desired, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, disposition, attributes | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Taken before is_directory, whose own system calls may replace the last error.
        const DWORD error = GetLastError();
        errno = error == ERROR_ACCESS_DENIED && std::filesystem::is_directory(path)
                    ? EISDIR
                    : ErrnoOfWindowsError(error);
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                   (flags & (O_RDONLY | O_WRONLY | O_RDWR | O_APPEND)) | O_BINARY);
    // On success the descriptor owns the handle and closing it closes both; on failure the handle
    // is still held here and would leak.
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}
#else
int OpenFile(const std::filesystem::path& path, int flags, int mode) {
    return open(path.c_str(), flags, mode);
}
#endif

RegularFileOpen OpenRegularFile(const std::filesystem::path& path, int flags, int mode) {
    const int openFlags = (flags & ~O_TRUNC) | kCloseOnExec | kNonBlocking;
    const int fd = OpenFile(path, openFlags, mode);
    if (fd < 0)
        return {-1, OpenFailure(errno)};
    struct stat status {};
    if (KindOf(fd, status) != 0) {
        // Copied before the close, since CloseQuietly preserves errno only in its POSIX branch.
        const int error = errno;
        CloseQuietly(fd);
        return {-1, Failure(RegularFileFaultKind::Refused, FileStep::Open, error)};
    }
    if (!S_ISREG(status.st_mode)) {
        CloseQuietly(fd);
        if (S_ISDIR(status.st_mode))
            return {-1, Failure(RegularFileFaultKind::Folder, FileStep::Open, EISDIR)};
        return {-1, Failure(RegularFileFaultKind::NotRegular, FileStep::Open, EINVAL)};
    }
#if !defined(_WIN32)
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and one
    // bit is taken out; O_APPEND, for one, survives.
    const int current = fcntl(fd, F_GETFL);
    if (current < 0 || fcntl(fd, F_SETFL, current & ~O_NONBLOCK) != 0) {
        const int error = errno;
        CloseQuietly(fd);
        return {-1, Failure(RegularFileFaultKind::Refused, FileStep::Open, error)};
    }
#endif
    return {fd, {}};
}

RegularFileBytes ReadRegularFile(const std::filesystem::path& path, std::size_t maxLength) {
    RegularFileBytes file;
    const RegularFileOpen opened = OpenRegularFile(path, O_RDONLY);
    if (opened.Fault) {
        file.Fault = opened.Fault;
        return file;
    }
    // Read in one go into a block of the size the file has (one byte more, to see its end), grown
    // only if the file grows meanwhile.
    struct stat status {};
    const bool sized = fstat(opened.Fd, &status) == 0 && status.st_size >= 0 &&
                       static_cast<std::uintmax_t>(status.st_size) <= maxLength;
    // For a file of 10 bytes the block has 11: the first read can take all 10, the next asks for
    // one more, gets 0 and ends the loop without growing. When the size is unknown or above
    // maxLength, reading starts with 8192 bytes and the loop finds the limit.
    std::size_t capacity = sized ? static_cast<std::size_t>(status.st_size) + 1 : 8192;
    Grow(file.Data, 0, capacity);
    // Equality goes round once more to tell a file of exactly maxLength bytes, whose next read
    // gives 0, from a longer one, which pushes Size past the limit.
    while (file.Size <= maxLength) {
        // A full block has to grow before the read: a request for zero bytes returns 0 and would
        // pass for the end of the file.
        if (file.Size == capacity) {
            capacity *= 2;
            Grow(file.Data, file.Size, capacity);
        }
#if defined(_WIN32)
        const long got = _read(opened.Fd, file.Data.get() + file.Size,
                               static_cast<unsigned>(capacity - file.Size));
#else
        const long got = read(opened.Fd, file.Data.get() + file.Size, capacity - file.Size);
#endif
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            file.Fault = Failure(RegularFileFaultKind::NotRead, FileStep::Read, errno);
            break;
        }
        if (got == 0)
            break;
        file.Size += static_cast<std::size_t>(got);
    }
    CloseQuietly(opened.Fd);
    if (!file.Fault && file.Size > maxLength)
        file.Fault = Failure(RegularFileFaultKind::TooLong, FileStep::Read, EFBIG);
    // With a fault the bytes read so far are dropped, so a caller cannot take part of a file for
    // the whole.
    if (file.Fault) {
        file.Data.reset();
        file.Size = 0;
    }
    return file;
}

}  // namespace zelk
