// Another program that a test runs beside itself: started, waited for, or ended at the end.
#pragma once

#include <string>
#include <vector>
#if defined(_WIN32)
#include <windows.h>

#include "platform/code_page.h"
#else
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace zelk::test {

class ProgramProcess {
public:
    // args[0] is the program's path.
    explicit ProgramProcess(const std::vector<std::string>& args) {
#if defined(_WIN32)
        std::wstring commandLine;
        for (const std::string& arg : args)
            commandLine += (commandLine.empty() ? L"\"" : L" \"") + Utf8ToWide(arg) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &started) == 0)
            return;
        CloseHandle(started.hThread);
        process_ = started.hProcess;
        id_ = static_cast<long>(started.dwProcessId);
#else
        std::vector<std::string> copies = args;
        std::vector<char*> argv;
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0)
            id_ = pid;
#endif
    }
    ~ProgramProcess() {
        if (!waited_ && id_ > 0) {
#if defined(_WIN32)
            TerminateProcess(process_, 1);
#else
            kill(static_cast<pid_t>(id_), SIGKILL);
#endif
            Wait();
        }
#if defined(_WIN32)
        if (process_ != nullptr)
            CloseHandle(process_);
#endif
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // The process id; 0 when the program could not be started.
    long Id() const {
        return id_;
    }

    // Waits for the end; the exit code, or -1 when it did not end by itself.
    int Wait() {
        if (id_ <= 0 || waited_)
            return -1;
        waited_ = true;
#if defined(_WIN32)
        DWORD code = 0;
        if (WaitForSingleObject(process_, INFINITE) != WAIT_OBJECT_0 ||
            GetExitCodeProcess(process_, &code) == 0)
            return -1;
        return static_cast<int>(code);
#else
        int status = 0;
        if (waitpid(static_cast<pid_t>(id_), &status, 0) != id_ || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
#endif
    }

private:
    long id_ = 0;
    bool waited_ = false;
#if defined(_WIN32)
    HANDLE process_ = nullptr;
#endif
};

}  // namespace zelk::test
