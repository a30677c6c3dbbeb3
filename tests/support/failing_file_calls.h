// Fault injection for the durable writes: while alive, one step (open, write, fsync, close or
// rename) fails at its n-th call with the error given; every other call is the system's. The
// paths opened are recorded, so that a test can see which files a writer really tried.
#pragma once

#include <cerrno>
#include <string>
#include <vector>

#include "storage/durable_file.h"

namespace zelk::test {

class FailingFileCalls final : public FileCalls {
public:
    // nth counts the calls of that step from 1; 0 fails none (the calls are only watched).
    FailingFileCalls(FileStep step, int nth, int error)
        : step_(step), nth_(nth), error_(error), system_(*UseFileCalls(this)) {}
    FailingFileCalls() : FailingFileCalls(FileStep::None, 0, 0) {}
    ~FailingFileCalls() override {
        UseFileCalls(&system_ == &SystemFileCalls() ? nullptr : &system_);
    }
    FailingFileCalls(const FailingFileCalls&) = delete;
    FailingFileCalls& operator=(const FailingFileCalls&) = delete;

    // Lets each write take at most this many bytes, so that a file is written in several calls.
    void SetWriteChunk(std::size_t bytes) { chunk_ = bytes; }

    // Whether the fault was met: a writer that never reached the step was not tested by it.
    bool Injected() const { return injected_; }
    const std::vector<std::string>& OpenedPaths() const { return opened_; }

    int Open(const char* path, int flags, int mode) override {
        opened_.emplace_back(path);
        if (Fails(FileStep::Open))
            return FailWith();
        return system_.Open(path, flags, mode);
    }
    long Write(int fd, const void* bytes, std::size_t size) override {
        if (Fails(FileStep::Write))
            return FailWith();
        return system_.Write(fd, bytes, chunk_ != 0 && size > chunk_ ? chunk_ : size);
    }
    int Sync(int fd) override {
        if (Fails(FileStep::Sync))
            return FailWith();
        return system_.Sync(fd);
    }
    // The descriptor is closed either way, as a failing close(2) releases it too.
    int Close(int fd) override {
        const bool fails = Fails(FileStep::Close);
        const int result = system_.Close(fd);
        return fails ? FailWith() : result;
    }
    int Rename(const char* from, const char* to) override {
        if (Fails(FileStep::Rename))
            return FailWith();
        return system_.Rename(from, to);
    }

private:
    bool Fails(FileStep step) {
        if (step != step_)
            return false;
        ++calls_;
        if (calls_ != nth_)
            return false;
        injected_ = true;
        return true;
    }
    int FailWith() {
        errno = error_;
        return -1;
    }

    FileStep step_;
    int nth_;
    int error_;
    FileCalls& system_;
    std::size_t chunk_ = 0;
    int calls_ = 0;
    bool injected_ = false;
    std::vector<std::string> opened_;
};

}  // namespace zelk::test
