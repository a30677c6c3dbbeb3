// Read-change-write of a data file by more than one process: whoever reads the file to change it
// holds its lock until the changed tree is written back, so that a second writer waits and reads
// the first one's result instead of writing over it. The lock is an exclusive flock(2) (on
// Windows: LockFileEx on its first byte) on the file "<data file>.lock" beside it; every program
// of the suite that writes the file takes the same lock. The lock file is opened for writing where
// the user may, for reading otherwise (the lock needs either); a new one takes the data file's
// permissions, writable for the group where the data file or its folder is, so that each user who
// may write the data file may lock it.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/fault.h"
#include "storage/data_file_read.h"

class COxlinDpData;

namespace zelk {

// Why a read-change-write of the data file did not happen. Message stays empty: the caller words
// it for the file it stands for (a parameter set, …); Step and Errno say which step failed.
enum class DataFileFaultKind {
    None,
    Refused,     // the file exists but is refused (DataFileUpdateResult::Read says why); it was
                 // left alone
    NotLocked,   // the lock could not be had (Step Open or Lock); the file is as it was
    NotWritten,  // the changed tree could not be written; the file is as it was
};
using DataFileFault = Fault<DataFileFaultKind>;

class DataFileLock {
public:
    // Waits up to `patience` for the lock of the data file at `hostPath`.
    explicit DataFileLock(const std::filesystem::path& hostPath,
                          std::chrono::milliseconds patience = std::chrono::seconds(10));
    ~DataFileLock();
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;

    // Held, or why not: NotLocked at FileStep::Open (the lock file could be neither opened nor
    // made; EISDIR or EINVAL: something other than a regular file has its name) or at
    // FileStep::Lock (with EWOULDBLOCK: another process kept it for longer than the patience).
    const DataFileFault& Failure() const { return failure_; }
    explicit operator bool() const { return !failure_; }

private:
    int fd_ = -1;
    DataFileFault failure_;
};

// The lock file of a data file.
std::filesystem::path LockPathOf(const std::filesystem::path& hostPath);

struct DataFileUpdateResult {
    DataFileFault Fault;     // none: the file holds what the change left
    bool Written = false;    // without a fault: the changed tree is the file now; false: the change
                             // declined and nothing was written
    DataFileReadFault Read;  // with Refused: why the file was refused (ReadDataFile)
};

// Under the lock: reads the data file at `suitePath` with ReadDataFile (a missing file gives an
// empty tree), lets `change` alter the tree (it returns false to write nothing) and writes the tree
// back. A file that ReadDataFile finds fault with, also one that still lists what it holds, is
// refused: never offered for change and never written over.
DataFileUpdateResult UpdateDataFile(const std::string& suitePath,
                                    const std::function<bool(COxlinDpData&)>& change);

}  // namespace zelk
