#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#if defined(_WIN32)
#include <process.h>
#else
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "storage/durable_file.h"
#include "tests/support/program_process.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::ReadFile;
using storage_test::ScratchDir;
using storage_test::WriteFile;

#if defined(_WIN32)
// The id of a process that has ended: the data file's writer, which ends at once without its
// arguments.
long EndedProcess() {
    zelk::test::ProgramProcess writer({ZELK_DATA_FILE_WRITER});
    writer.Wait();
    return writer.Id();
}

// A process that runs until the end of the test, started now: the writer waiting for a start file
// that never comes.
class RunningProcess {
public:
    RunningProcess()
        : process_({ZELK_DATA_FILE_WRITER, "ZELK.Oxd", "A", "1",
                    (fs::temp_directory_path() / "zelk-no-start" / "start").string()}) {}
    long Pid() const { return process_.Id(); }

private:
    zelk::test::ProgramProcess process_;
};

long ThisProcess() {
    return _getpid();
}

// A process that was started before the file it names was made.
long EarlierProcess() {
    static RunningProcess earlier;
    return earlier.Pid();
}
#else
// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// A process that runs until the end of the test, started now.
class RunningProcess {
public:
    RunningProcess() : pid_(fork()) {
        if (pid_ == 0) {
            pause();
            _exit(0);
        }
    }
    ~RunningProcess() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_;
};

long ThisProcess() {
    return getpid();
}

// A process that was started before the file it names was made.
long EarlierProcess() {
    return getppid();
}
#endif

std::string TemporaryName(long pid, int attempt) {
    return "ZELK.Oxd.tmp" + std::to_string(pid) + "-" + std::to_string(attempt);
}

// Sets the file's modification time an hour back.
void MakeOld(const fs::path& file) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// What lies beside the data file before its next write, and whether that write removes it.
struct BesideCase {
    const char* Name;
    std::function<std::string(const fs::path& dir)> Make;  // returns the name it made
    bool Removed;
};

const BesideCase kBeside[] = {
    // Left by a save ended with kill -9.
    {"TemporaryOfAnEndedProcess",
     [](const fs::path& dir) {
         const std::string name = TemporaryName(EndedProcess(), 0);
         WriteFile(dir / name, "half a tree");
         return name;
     },
     true},
    {"TemporaryOfALaterAttemptOfAnEndedProcess",
     [](const fs::path& dir) {
         const std::string name = TemporaryName(EndedProcess(), 7);
         WriteFile(dir / name, "half a tree");
         return name;
     },
     true},
    {"TemporaryOlderThanTheRunningProcessOfItsId",
     [](const fs::path& dir) {
         static RunningProcess reused;
         const std::string name = TemporaryName(reused.Pid(), 0);
         WriteFile(dir / name, "half a tree");
         MakeOld(dir / name);
         return name;
     },
     true},
    {"TemporaryOfThisProcess",
     [](const fs::path& dir) {
         const std::string name = TemporaryName(ThisProcess(), 3);
         WriteFile(dir / name, "being written");
         return name;
     },
     false},
    {"TemporaryOfAProcessThatRanBeforeItWasMade",
     [](const fs::path& dir) {
         const std::string name = TemporaryName(EarlierProcess(), 0);
         WriteFile(dir / name, "being written");
         return name;
     },
     false},
    {"TemporaryOfAnotherFile",
     [](const fs::path& dir) {
         const std::string name = "Zelkcal.txt.tmp" + std::to_string(EndedProcess()) + "-0";
         WriteFile(dir / name, "x");
         return name;
     },
     false},
    {"NameWithMoreAfterIt",
     [](const fs::path& dir) {
         const std::string name = TemporaryName(EndedProcess(), 0) + ".bak";
         WriteFile(dir / name, "x");
         return name;
     },
     false},
    {"NameWithoutAttempt",
     [](const fs::path& dir) {
         const std::string name = "ZELK.Oxd.tmp" + std::to_string(EndedProcess());
         WriteFile(dir / name, "x");
         return name;
     },
     false},
    {"NameWithLeadingZero",
     [](const fs::path& dir) {
         const std::string name = "ZELK.Oxd.tmp0" + std::to_string(EndedProcess()) + "-0";
         WriteFile(dir / name, "x");
         return name;
     },
     false},
    {"FolderOfTheName",
     [](const fs::path& dir) {
         const std::string name = TemporaryName(EndedProcess(), 0);
         fs::create_directory(dir / name);
         return name;
     },
     false},
#if !defined(_WIN32)  // symbolic links, which MinGW cannot make
    {"LinkOfTheName",
     [](const fs::path& dir) {
         const std::string name = TemporaryName(EndedProcess(), 0);
         WriteFile(dir / "kept", "x");
         fs::create_symlink(dir / "kept", dir / name);
         return name;
     },
     false},
#endif
};

class BesideTheDataFile : public ::testing::TestWithParam<BesideCase> {};

TEST_P(BesideTheDataFile, IsRemovedAtTheNextWriteOnlyWhenItIsAStaleTemporary) {
    ScratchDir dir;
    WriteFile(dir / "ZELK.Oxd", "old");
    const std::string name = GetParam().Make(dir.Path);
    ASSERT_FALSE(zelk::ReplaceFileAtomically(dir / "ZELK.Oxd", "new"));
    EXPECT_EQ(ReadFile(dir / "ZELK.Oxd"), "new");
    EXPECT_EQ(fs::exists(fs::symlink_status(dir / name)), !GetParam().Removed) << name;
    if (!GetParam().Removed && fs::is_regular_file(fs::symlink_status(dir / name))) {
        EXPECT_FALSE(ReadFile(dir / name).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Names, BesideTheDataFile, ::testing::ValuesIn(kBeside),
                         [](const ::testing::TestParamInfo<BesideCase>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
