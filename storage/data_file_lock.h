// Read-change-write of a data file by more than one process: whoever reads the file to change it
// holds its lock until the changed tree is written back, so that a second writer waits and reads
// the first one's result instead of writing over it. The lock is an exclusive flock(2) on the
// file "<data file>.lock" beside it; every program of the suite that writes the file takes the
// same lock.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "storage/durable_file.h"

class COxlinDpData;

namespace zelk {

class DataFileLock {
public:
    // Waits up to `patience` for the lock of the data file at `hostPath`.
    explicit DataFileLock(const std::filesystem::path& hostPath,
                          std::chrono::milliseconds patience = std::chrono::seconds(10));
    ~DataFileLock();
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;

    // Held, or why not (FileStep::Open: the lock file could not be made; FileStep::Lock with
    // EWOULDBLOCK: another process kept it for longer than the patience).
    const FileWriteResult& Result() const { return result_; }
    explicit operator bool() const { return static_cast<bool>(result_); }

private:
    int fd_ = -1;
    FileWriteResult result_;
};

// The lock file of a data file.
std::filesystem::path LockPathOf(const std::filesystem::path& hostPath);

enum class DataFileUpdate {
    Written,    // the changed tree is the file now
    Unchanged,  // the change declined; nothing was written
    Refused,    // the file exists but cannot be read as a data file; it was left alone
    Failed,     // the lock could not be had or the write failed; the file is as it was
};

struct DataFileUpdateResult {
    DataFileUpdate Outcome = DataFileUpdate::Failed;
    FileWriteResult Reason;  // for Failed
};

// Under the lock: reads the data file at `suitePath` (a missing file gives an empty tree), lets
// `change` alter the tree (it returns false to write nothing) and writes the tree back.
DataFileUpdateResult UpdateDataFile(const std::string& suitePath,
                                    const std::function<bool(COxlinDpData&)>& change);

}  // namespace zelk
