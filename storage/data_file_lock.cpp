#include "storage/data_file_lock.h"

#include <cerrno>
#include <system_error>
#include <thread>

#include "storage/durable_file.h"
#include "storage/host_path.h"
#include "storage/oxlin_dp_data.h"
#include "storage/regular_file.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelk {

namespace fs = std::filesystem;

fs::path LockPathOf(const fs::path& hostPath) {
    return NameBeside(hostPath, ".lock");
}

#if defined(_WIN32)
// One user on one machine: the program's single instance is the only writer there.
DataFileLock::DataFileLock(const fs::path&, std::chrono::milliseconds) {}
DataFileLock::~DataFileLock() = default;
#else
namespace {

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
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            failure_ = {DataFileFaultKind::NotLocked, FileStep::Lock, error, {}};
            close(fd_);
            fd_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

DataFileLock::~DataFileLock() {
    if (fd_ >= 0)
        close(fd_);  // releases the lock
}
#endif

DataFileUpdateResult UpdateDataFile(const std::string& suitePath,
                                    const std::function<bool(COxlinDpData&)>& change) {
    const fs::path file = HostPath(suitePath);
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
    errno = 0;
    if (tree.WriteDataToOxdFile(file.c_str()) == 0)
        return {{DataFileFaultKind::NotWritten, FileStep::Write, errno, {}}, false, {}};
    return {{}, true, {}};
}

}  // namespace zelk
