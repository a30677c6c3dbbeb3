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
DataFileLock::DataFileLock(const fs::path& hostPath, std::chrono::milliseconds patience) {
    // Never removed: a lock file deleted while another process waits on it would give two
    // holders of two different files.
    // Only a regular file: a FIFO in its place would block the open for good.
    const RegularFileOpen lockFile = OpenRegularFile(LockPathOf(hostPath), O_RDWR | O_CREAT, 0666);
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
