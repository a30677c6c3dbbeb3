// The faults that every file the program writes is tested against: each step of a durable write
// failing in turn, with the error a real system gives there.
#pragma once

#include <cerrno>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

#include "storage/durable_file.h"
#include "tests/support/failing_file_calls.h"

namespace zelk::test {

struct FileFault {
    const char* Name;
    FileStep Step;
    int Nth;  // which call of the step fails, from 1
    int Error;
    std::size_t WriteChunk = 0;  // > 0: writes take at most this many bytes each
};

#if defined(EDQUOT)
inline constexpr int kOverQuota = EDQUOT;
#else
inline constexpr int kOverQuota = ENOSPC;  // Windows has no error code of its own for a quota
#endif

inline const FileFault kFileFaults[] = {
    {"OpenOnAFullDisk", FileStep::Open, 1, ENOSPC},
    {"OpenOnAReadOnlyFileSystem", FileStep::Open, 1, EROFS},
    {"WriteOnAFullDisk", FileStep::Write, 1, ENOSPC},
    {"WriteFailingMidway", FileStep::Write, 3, EIO, 7},
    {"FsyncFailing", FileStep::Sync, 1, EIO},
    {"CloseOverQuota", FileStep::Close, 1, kOverQuota},
    {"RenameAcrossDevices", FileStep::Rename, 1, EXDEV},
    {"RenameRefused", FileStep::Rename, 1, EACCES},
};

inline void PrintTo(const FileFault& fault, std::ostream* os) {
    *os << fault.Name;
}

inline std::string FileFaultName(const ::testing::TestParamInfo<FileFault>& info) {
    return info.param.Name;
}

// Puts the fault in place for the life of the object.
class InjectedFault {
public:
    explicit InjectedFault(const FileFault& fault) : calls_(fault.Step, fault.Nth, fault.Error) {
        calls_.SetWriteChunk(fault.WriteChunk);
    }
    bool Injected() const { return calls_.Injected(); }

private:
    FailingFileCalls calls_;
};

}  // namespace zelk::test
