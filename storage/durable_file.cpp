#include "storage/durable_file.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zelk {
namespace {

namespace fs = std::filesystem;

int ProcessId() {
#if defined(_WIN32)
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

bool FlushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0)
        return false;
#if defined(_WIN32)
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

std::error_code LastError() {
    return std::error_code(errno, std::generic_category());
}

// Writes, flushes and closes; the close is checked too, since a full disk may show only there.
// `cause` keeps the error of the first step that failed.
bool WriteAndClose(std::FILE* file, std::string_view bytes, std::error_code& cause) {
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (!written)
        cause = LastError();
    if (!FlushToDisk(file)) {
        if (written)
            cause = LastError();
        written = false;
    }
    if (std::fclose(file) != 0) {
        if (written)
            cause = LastError();
        written = false;
    }
    return written;
}

// Makes the rename itself durable. Best effort: the file is complete either way.
void FlushDirectory([[maybe_unused]] const fs::path& directory) {
#if !defined(_WIN32)
    const int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
#endif
}

// File systems hold names of at most this many bytes.
constexpr std::size_t kMaxNameLength = 255;

// The target's name followed by the suffix, the name cut (never inside a UTF-8 character) so that
// the whole stays a name the file system can hold.
fs::path NameBeside(const fs::path& target, const std::string& suffix) {
    std::string name = target.filename().string();
    if (name.size() + suffix.size() > kMaxNameLength) {
        std::size_t keep = kMaxNameLength - suffix.size();
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
        name.resize(keep);
    }
    return target.parent_path() / (name + suffix);
}

// A new file beside the target, under a name that no file has: nothing of the user's is
// overwritten by it.
std::FILE* CreateTemporaryBeside(const fs::path& target, fs::path& temporary,
                                 std::error_code& cause) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = NameBeside(
            target, ".tmp" + std::to_string(ProcessId()) + "-" + std::to_string(attempt));
        if (std::FILE* file = std::fopen(temporary.string().c_str(), "wbx"))
            return file;
        cause = LastError();
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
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

bool WriteNewFileDurably(const fs::path& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.string().c_str(), "wbx");
    std::error_code cause;
    return file != nullptr && WriteAndClose(file, bytes, cause);
}

ReplaceOutcome ReplaceFileAtomically(const fs::path& path, std::string_view bytes) {
    std::error_code cause;
    return ReplaceFileAtomically(path, bytes, cause);
}

ReplaceOutcome ReplaceFileAtomically(const fs::path& path, std::string_view bytes,
                                     std::error_code& cause) {
    cause.clear();
    const fs::path target = ResolvedTarget(path);
    fs::path temporary;
    std::FILE* file = CreateTemporaryBeside(target, temporary, cause);
    if (file == nullptr)
        return ReplaceOutcome::NoTemporary;
    std::error_code error;
    const fs::file_status old = fs::status(target, error);
    if (fs::is_regular_file(old))
        fs::permissions(temporary, old.permissions(), error);
    bool replaced = WriteAndClose(file, bytes, cause);
    if (replaced) {
        fs::rename(temporary, target, error);
        replaced = !error;
        if (error)
            cause = error;
    }
    if (!replaced) {
        fs::remove(temporary, error);
        return ReplaceOutcome::Failed;
    }
    FlushDirectory(target.parent_path());
    return ReplaceOutcome::Replaced;
}

}  // namespace zelk
