#include "storage/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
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
constexpr int kNonBlocking = O_NONBLOCK;
#endif

RegularFileFault Failure(RegularFileFaultKind kind, FileStep step, int error) {
    return {kind, step, error, {}};
}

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
    const int saved = errno;
    close(fd);
    errno = saved;
#endif
}

// Grows the block to capacity bytes, keeping the first size.
void Grow(std::unique_ptr<unsigned char[]>& data, std::size_t size, std::size_t capacity) {
    auto bigger = std::make_unique_for_overwrite<unsigned char[]>(capacity);
    if (size > 0)
        std::memcpy(bigger.get(), data.get(), size);
    data = std::move(bigger);
}

}  // namespace

RegularFileOpen OpenRegularFile(const std::filesystem::path& path, int flags, int mode) {
    const int openFlags = (flags & ~O_TRUNC) | kCloseOnExec | kNonBlocking;
#if defined(_WIN32)
    const int fd = _open(path.string().c_str(), openFlags, mode);
#else
    const int fd = open(path.c_str(), openFlags, mode);
#endif
    if (fd < 0)
        return {-1, OpenFailure(errno)};
    struct stat status {};
    if (fstat(fd, &status) != 0) {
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
    std::size_t capacity = sized ? static_cast<std::size_t>(status.st_size) + 1 : 8192;
    Grow(file.Data, 0, capacity);
    while (file.Size <= maxLength) {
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
    if (file.Fault) {
        file.Data.reset();
        file.Size = 0;
    }
    return file;
}

}  // namespace zelk
