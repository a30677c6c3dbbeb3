#include "storage/data_file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <thread>

#include "storage/durable_file.h"
#include "storage/host_path.h"
#include "storage/oxlin_dp_data.h"
#include "storage/regular_file.h"
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelk {

namespace fs = std::filesystem;

fs::path LockPathOf(const fs::path& hostPath) {
    return NameBeside(hostPath, ".lock");
}

namespace {

#if defined(_WIN32)
// The lock file, opened for writing where that is allowed and for reading otherwise: LockFileEx
// locks a file opened either way. A missing one is made; its folder's permissions pass to it.
RegularFileOpen OpenLockFile(const fs::path& hostPath) {
    const fs::path lockPath = LockPathOf(hostPath);
    const RegularFileOpen opened = OpenRegularFile(lockPath, O_RDWR | O_CREAT, 0666);
    if (opened.Fault.What == RegularFileFaultKind::Refused && opened.Fault.Errno == EACCES) {
        const RegularFileOpen reading = OpenRegularFile(lockPath, O_RDONLY);
        return reading.Fault ? opened : reading;
    }
    return opened;
}

// Takes the lock without waiting: 0, EWOULDBLOCK while another process holds it, or another
// error code. The first byte is locked; the lock ends when the file is closed.
int TryLock(int fd) {
    OVERLAPPED start{};
    if (LockFileEx(reinterpret_cast<HANDLE>(_get_osfhandle(fd)),
                   LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start) != 0)
        return 0;
    const DWORD error = GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EWOULDBLOCK
                                                                      : ErrnoOfWindowsError(error);
}

void CloseLockFile(int fd) {
    _close(fd);
}
#else
// The permissions of a new lock file: those of the data file, and writable for the group or for
// everyone where the data file or its folder is, so that every user who may replace the data file
// may also take its lock. Set as they are, whatever the umask.
mode_t NewLockFileMode(const fs::path& hostPath) {
    mode_t mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    struct stat file {};
    if (stat(hostPath.c_str(), &file) == 0 && S_ISREG(file.st_mode))
        mode = (file.st_mode & 0666) | S_IRUSR | S_IWUSR;
    const fs::path folder = hostPath.has_parent_path() ? hostPath.parent_path() : fs::path(".");
    struct stat directory {};
    const mode_t folderMode = stat(folder.c_str(), &directory) == 0 ? directory.st_mode : 0;
    if (((mode | folderMode) & S_IWGRP) != 0)
        mode |= S_IRGRP | S_IWGRP;
    if (((mode | folderMode) & S_IWOTH) != 0)
        mode |= S_IROTH | S_IWOTH;
    return mode;
}

// The lock file, opened for writing where that is allowed and for reading otherwise: flock(2)
// locks a file opened either way. A missing one is made with NewLockFileMode.
RegularFileOpen OpenLockFile(const fs::path& hostPath) {
    const fs::path lockPath = LockPathOf(hostPath);
    for (int attempt = 0; attempt < 2; ++attempt) {
        RegularFileOpen opened = OpenRegularFile(lockPath, O_RDWR);
        if (opened.Fault.What == RegularFileFaultKind::Refused &&
            (opened.Fault.Errno == EACCES || opened.Fault.Errno == EPERM ||
             opened.Fault.Errno == EROFS)) {
            const RegularFileOpen reading = OpenRegularFile(lockPath, O_RDONLY);
            return reading.Fault ? opened : reading;
        }
        if (opened.Fault.What != RegularFileFaultKind::Missing)
            return opened;
        const mode_t mode = NewLockFileMode(hostPath);
        opened = OpenRegularFile(lockPath, O_RDWR | O_CREAT | O_EXCL, static_cast<int>(mode));
        if (opened.Fault.Errno == EEXIST)
            continue;  // made by another process meanwhile: opened as it is
        if (!opened.Fault)
            fchmod(opened.Fd, mode);  // best effort: the lock works for its maker either way
        return opened;
    }
    return OpenRegularFile(lockPath, O_RDONLY);
}

int TryLock(int fd) {
    return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

void CloseLockFile(int fd) {
    close(fd);
}
#endif

}  // namespace

DataFileLock::DataFileLock(const fs::path& hostPath, std::chrono::milliseconds patience) {
    // Never removed: a lock file deleted while another process waits on it would give two
    // holders of two different files. Only a regular file: a FIFO in its place would block the
    // open for good.
    const RegularFileOpen lockFile = OpenLockFile(hostPath);
    if (lockFile.Fault) {
        failure_ = FaultFrom(DataFileFaultKind::NotLocked, lockFile.Fault);
        return;
    }
    fd_ = lockFile.Fd;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (int error = TryLock(fd_); error != 0; error = TryLock(fd_)) {
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            failure_ = {DataFileFaultKind::NotLocked, FileStep::Lock, error, {}};
            CloseLockFile(fd_);
            fd_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

DataFileLock::~DataFileLock() {
    if (fd_ >= 0)
        CloseLockFile(fd_);  // releases the lock
}

DataFileUpdateResult UpdateDataFile(const std::string& suitePath,
                                    const std::function<bool(COxlinDpData&)>& change) {
    const fs::path file = HostFilePath(suitePath);
    const DataFileLock lock(file);
    if (!lock) {
        LogWriteFailure("data file", file, lock.Failure());
        return {lock.Failure(), false, {}};
    }
    COxlinDpData tree;
    // Only a file that is surely not there counts as missing: one that cannot even be opened (a
    // folder without access) is not written over, nor is one with bytes that its records leave.
    if (const DataFileReadFault read = ReadDataFile(file, tree))
        return {{DataFileFaultKind::Refused, read.Step, read.Errno, {}}, false, read};
    if (!change(tree))
        return {};
    // The tree logs the step that failed; its exported result leaves only the error code.
    // The tree's file operations take the suite's name of the file, as every program of the suite
    // hands it over.
    errno = 0;
    if (tree.WriteDataToOxdFile(suitePath.c_str()) == 0)
        return {{DataFileFaultKind::NotWritten, FileStep::Write, errno, {}}, false, {}};
    return {{}, true, {}};
}

}  // namespace zelk
