#include "storage/durable_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/code_page.h"
#include "storage/regular_file.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
constexpr int kCloseOnExec = 0;
constexpr int kBinary = O_BINARY;
#else
constexpr int kCloseOnExec = O_CLOEXEC;
constexpr int kBinary = 0;
#endif
constexpr int kCreateNew = O_WRONLY | O_CREAT | O_EXCL | kCloseOnExec | kBinary;
constexpr int kWriteInPlace = O_WRONLY | O_TRUNC | kCloseOnExec | kBinary;
constexpr int kNewFileMode = 0666;  // narrowed by the umask, as fopen's files are

class OperatingSystemCalls final : public FileCalls {
public:
    int Open(const char* path, int flags, int mode) override {
#if defined(_WIN32)
        return OpenFile(fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(path))), flags,
                        mode);
#else
        return open(path, flags, mode);
#endif
    }
    long Write(int fd, const void* bytes, std::size_t size) override {
#if defined(_WIN32)
        return _write(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
#else
        return static_cast<long>(write(fd, bytes, size));
#endif
    }
    int Sync(int fd) override {
#if defined(_WIN32)
        // Through the C library's buffers (it keeps none for _write) to the disk.
        if (FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != 0)
            return 0;
        errno = ErrnoOfWindowsError(GetLastError());
        return -1;
#else
        return fsync(fd);
#endif
    }
    int Close(int fd) override {
#if defined(_WIN32)
        return _close(fd);
#else
        return close(fd);
#endif
    }
    int Rename(const char* from, const char* to) override {
#if defined(_WIN32)
        // One rename that replaces an existing target at once and returns only once it is on the
        // disk. ReplaceFileW is not used: some of its failures leave the old file under another
        // name or none.
        if (MoveFileExW(Utf8ToWide(from).c_str(), Utf8ToWide(to).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
            return 0;
        errno = ErrnoOfWindowsError(GetLastError());
        return -1;
#else
        std::error_code error;
        fs::rename(from, to, error);
        if (error) {
            errno = error.value();
            return -1;
        }
        return 0;
#endif
    }
};

// A path as this module hands it to FileCalls: its bytes on POSIX systems, UTF-8 on Windows.
std::string CallPath(const fs::path& path) {
#if defined(_WIN32)
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

FileCalls* g_calls = nullptr;

FileCalls& Calls() {
    return g_calls != nullptr ? *g_calls : SystemFileCalls();
}

int ProcessId() {
#if defined(_WIN32)
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

// Writes everything, resuming after a partial write or an interruption.
FileWriteFault WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const long written = Calls().Write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return FileWriteFailure(FileStep::Write, written < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Writes, flushes and closes; the close is checked too, since a full disk may show only there.
// The file is closed on every way out.
FileWriteFault WriteSyncClose(int fd, std::string_view bytes) {
    FileWriteFault fault = WriteAll(fd, bytes);
    if (!fault && Calls().Sync(fd) != 0)
        fault = FileWriteFailure(FileStep::Sync, errno);
    if (Calls().Close(fd) != 0 && !fault)
        fault = FileWriteFailure(FileStep::Close, errno);
    return fault;
}

// Makes the rename itself durable. Best effort: the file is complete either way.
void FlushDirectory([[maybe_unused]] const fs::path& directory) {
#if !defined(_WIN32)
    const int fd = Calls().Open(directory.empty() ? "." : directory.c_str(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd >= 0) {
        Calls().Sync(fd);
        Calls().Close(fd);
    }
#endif
}

// A new file beside the target, under a name that no file has: nothing of the user's is
// overwritten by it. -1, with errno, when none can be made.
int CreateTemporaryBeside(const fs::path& target, fs::path& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = TemporaryPathBeside(target, attempt);
        const int fd = Calls().Open(CallPath(temporary).c_str(), kCreateNew, kNewFileMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// How much later than a file's last change a process must have started to be surely not the one
// that wrote it: the boot time that /proc gives is whole seconds.
constexpr double kStartMargin = 2.0;

// The number at the start of the text, or nullopt.
std::optional<unsigned long long> NumberIn(std::string_view text) {
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

#if defined(_WIN32)
// A moment of Windows (100 ns since 1601) in seconds since the epoch.
double EpochSeconds(const FILETIME& time) {
    const unsigned long long ticks =
        (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (static_cast<double>(ticks) - 116444736000000000.0) / 1e7;
}

// Whether the process of that id may be the one that wrote a file last changed at `changed`
// (seconds since the epoch): it runs, and it started before then, as far as can be learnt.
bool MayOwn(long pid, double changed) {
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr)
        return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process
    DWORD exitCode = 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    const bool ended = GetExitCodeProcess(process, &exitCode) != 0 && exitCode != STILL_ACTIVE;
    const bool timed = GetProcessTimes(process, &created, &exited, &kernel, &user) != 0;
    CloseHandle(process);
    if (ended)
        return false;
    return !timed || EpochSeconds(created) <= changed + kStartMargin;
}

// When a regular file that is no link was last changed, in seconds since the epoch.
std::optional<double> RegularFileChanged(const fs::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) == 0)
        return std::nullopt;
    if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return std::nullopt;
    return EpochSeconds(data.ftLastWriteTime);
}
#else
// The start of the process in seconds since the epoch, from /proc/<pid>/stat and the boot time in
// /proc/stat; nullopt where that cannot be learnt.
std::optional<double> ProcessStart(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    // The fields after the command in parentheses, which may hold spaces: field 22 is the start
    // in clock ticks since the boot.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int number = 3; number <= 22; ++number) {
        if (!(fields >> field))
            return std::nullopt;
    }
    const std::optional<unsigned long long> ticks = NumberIn(field);
    std::ifstream system("/proc/stat");
    std::optional<unsigned long long> boot;
    while (!boot && std::getline(system, line)) {
        if (line.rfind("btime ", 0) == 0)
            boot = NumberIn(std::string_view(line).substr(6));
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!ticks || !boot || ticksPerSecond <= 0)
        return std::nullopt;
    return static_cast<double>(*boot) + static_cast<double>(*ticks) / ticksPerSecond;
}

// Whether the process of that id may be the one that wrote a file last changed at `changed`
// (seconds since the epoch): it runs, and it started before then, as far as can be learnt.
bool MayOwn(long pid, double changed) {
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    const std::optional<double> start = ProcessStart(pid);
    return !start || *start <= changed + kStartMargin;
}

// When a regular file that is no link was last changed, in seconds since the epoch.
std::optional<double> RegularFileChanged(const fs::path& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return static_cast<double>(status.st_mtim.tv_sec) +
           static_cast<double>(status.st_mtim.tv_nsec) / 1e9;
}
#endif

// The process id in the name of a temporary file that a write of the target made
// (TemporaryPathBeside: the name, ".tmp<pid>-<attempt>"); nullopt for any other name.
std::optional<long> TemporaryOwner(const fs::path& target, const std::string& name) {
    const std::size_t tmp = name.rfind(".tmp");
    const std::size_t dash = name.rfind('-');
    if (tmp == std::string::npos || dash == std::string::npos || dash < tmp)
        return std::nullopt;
    const std::optional<unsigned long long> pid =
        NumberIn(std::string_view(name).substr(tmp + 4, dash - tmp - 4));
    const std::optional<unsigned long long> attempt =
        NumberIn(std::string_view(name).substr(dash + 1));
    if (!pid || !attempt || *pid == 0 || *pid > static_cast<unsigned long long>(LONG_MAX))
        return std::nullopt;
    const std::string suffix = ".tmp" + std::to_string(*pid) + "-" + std::to_string(*attempt);
    if (NameBeside(target, suffix).filename().string() != name)
        return std::nullopt;
    return static_cast<long>(*pid);
}

// Removes the temporary files that earlier writes of the target left beside it when their process
// was ended in the middle (kill -9, a crash): files of the writer's own name pattern whose process
// no longer runs, or runs but started after the file was last changed (its id reused). Nothing
// else is touched: no other name, no folder or link, no file that a running writer may own.
void RemoveStaleTemporaries(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::optional<long> pid = TemporaryOwner(target, name);
        if (!pid)
            continue;
        const std::optional<double> changed = RegularFileChanged(entry->path());
        std::error_code removal;
        if (changed && !MayOwn(*pid, *changed))
            fs::remove(entry->path(), removal);
    }
}

// The file at a symbolic link is the one to replace, not the link.
fs::path ResolvedTarget(const fs::path& path) {
    std::error_code error;
    if (fs::is_symlink(path, error)) {
        const fs::path resolved = fs::canonical(path, error);
        if (!error)
            return resolved;
    }
    return path;
}

}  // namespace

FileCalls& SystemFileCalls() {
    static OperatingSystemCalls calls;
    return calls;
}

FileCalls* UseFileCalls(FileCalls* calls) {
    FileCalls* const previous = g_calls != nullptr ? g_calls : &SystemFileCalls();
    g_calls = calls;
    return previous;
}

// File systems hold names of at most this many bytes.
constexpr std::size_t kMaxNameLength = 255;

fs::path NameBeside(const fs::path& target, const std::string& suffix) {
    std::string name = target.filename().string();
    // Cut never inside a UTF-8 character.
    if (name.size() + suffix.size() > kMaxNameLength) {
        std::size_t keep = kMaxNameLength - suffix.size();
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
        name.resize(keep);
    }
    return target.parent_path() / FilePath(name + suffix);
}

fs::path TemporaryPathBeside(const fs::path& target, int attempt) {
    return NameBeside(target, ".tmp" + std::to_string(ProcessId()) + "-" + std::to_string(attempt));
}

FileWriteFault WriteNewFileDurably(const fs::path& path, std::string_view bytes) {
    const int fd = Calls().Open(CallPath(path).c_str(), kCreateNew, kNewFileMode);
    if (fd < 0)
        return FileWriteFailure(FileStep::Open, errno);
    const FileWriteFault fault = WriteSyncClose(fd, bytes);
    if (fault) {
        std::error_code error;
        fs::remove(path, error);
    }
    return fault;
}

FileWriteFault ReplaceFileAtomically(const fs::path& path, std::string_view bytes) {
    const fs::path target = ResolvedTarget(path);
    std::error_code error;
    const fs::file_status old = fs::status(target, error);
    // Only a regular file is replaced: a folder, a FIFO, a device or a socket under the target's
    // name is left as it is.
    if (fs::exists(old) && !fs::is_regular_file(old))
        return FileWriteFailure(FileStep::Open, fs::is_directory(old) ? EISDIR : EINVAL);
    RemoveStaleTemporaries(target);
    fs::path temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0)
        return FileWriteFailure(FileStep::Open, errno);
    if (fs::is_regular_file(old))
        fs::permissions(temporary, old.permissions(), error);
    FileWriteFault fault = WriteSyncClose(fd, bytes);
    if (!fault && Calls().Rename(CallPath(temporary).c_str(), CallPath(target).c_str()) != 0)
        fault = FileWriteFailure(FileStep::Rename, errno);
    if (fault) {
        fs::remove(temporary, error);
        return fault;
    }
    FlushDirectory(target.parent_path());
    return {};
}

FileWriteFault ReplaceWritableFile(const fs::path& path, std::string_view bytes) {
    const fs::path target = ResolvedTarget(path);
    std::error_code error;
    const bool exists = fs::exists(fs::status(target, error));
#if defined(_WIN32)
    constexpr int kWritable = 2;
    const bool writable = !exists || _waccess(target.c_str(), kWritable) == 0;
#else
    const bool writable = !exists || access(target.c_str(), W_OK) == 0;
#endif
    if (!writable)
        return FileWriteFailure(FileStep::Open, errno);
    const FileWriteFault fault = ReplaceFileAtomically(target, bytes);
    const bool folderRefuses =
        fault.Step == FileStep::Open && (fault.Errno == EACCES || fault.Errno == EPERM);
    if (!folderRefuses || !exists)
        return fault;
    const int fd = Calls().Open(CallPath(target).c_str(), kWriteInPlace, 0);
    if (fd < 0)
        return FileWriteFailure(FileStep::Open, errno);
    return WriteSyncClose(fd, bytes);
}

FileWriteFault MoveIntoPlace(const fs::path& from, const fs::path& to) {
    if (Calls().Rename(CallPath(from).c_str(), CallPath(to).c_str()) != 0)
        return FileWriteFailure(FileStep::Rename, errno);
    FlushDirectory(to.parent_path());
    return {};
}

void LogWriteFailure(std::string_view what, const fs::path& path, std::string_view reason) {
    std::cerr << "zelk: " << what << " " << path.string() << " not written: " << reason << '\n';
}

}  // namespace zelk
