#include "output/report_file.h"

#include <fstream>
#include <string>
#include <system_error>

namespace zelk {
namespace {

namespace fs = std::filesystem;

enum class WriteOutcome { Written, NotCreated, Failed };

// Binary: the content has its own CR LF line ends. The flush and the close are checked, since a
// full disk often shows only there.
WriteOutcome WriteWhole(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        return WriteOutcome::NotCreated;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    const bool written = out.good();
    out.close();
    return written && !out.fail() ? WriteOutcome::Written : WriteOutcome::Failed;
}

// A name beside the target that no file has yet: nothing of the user's is overwritten by it.
fs::path UnusedSiblingName(const fs::path& target) {
    std::error_code ec;
    for (int attempt = 1;; ++attempt) {
        fs::path name = ".";
        name += target.filename();
        name += ".new" + std::to_string(attempt);
        const fs::path candidate = target.parent_path() / name;
        if (!fs::exists(fs::symlink_status(candidate, ec)))
            return candidate;
    }
}

bool ReplaceRegularFile(const fs::path& target, std::string_view bytes) {
    const fs::path temporary = UnusedSiblingName(target);
    std::error_code ec;
    switch (WriteWhole(temporary, bytes)) {
        case WriteOutcome::NotCreated:
            // The folder takes no new files; the file itself may still be writable.
            return WriteWhole(target, bytes) == WriteOutcome::Written;
        case WriteOutcome::Failed:
            fs::remove(temporary, ec);
            return false;
        case WriteOutcome::Written:
            break;
    }
    const fs::file_status old = fs::status(target, ec);
    if (!ec)
        fs::permissions(temporary, old.permissions(), ec);
    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

}  // namespace

bool WriteReportFile(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(path, ec);
    if (!ec && fs::is_regular_file(fs::status(target, ec)))
        return ReplaceRegularFile(target, bytes);
    return WriteWhole(path, bytes) == WriteOutcome::Written;
}

}  // namespace zelk
