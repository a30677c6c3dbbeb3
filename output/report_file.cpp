#include "output/report_file.h"

#include <fstream>
#include <system_error>

#include "storage/durable_file.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

// Binary: the content has its own CR LF line ends. The flush and the close are checked, since a
// full disk often shows only there.
bool WriteWhole(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    const bool written = out.good();
    out.close();
    return written && !out.fail();
}

bool ReplaceRegularFile(const fs::path& target, std::string_view bytes) {
    switch (ReplaceFileAtomically(target, bytes)) {
        case ReplaceOutcome::Replaced:
            return true;
        case ReplaceOutcome::NoTemporary:
            // The folder takes no new files; the file itself may still be writable.
            return WriteWhole(target, bytes);
        case ReplaceOutcome::Failed:
            break;
    }
    return false;
}

}  // namespace

bool WriteReportFile(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(path, ec);
    if (!ec && fs::is_regular_file(fs::status(target, ec)))
        return ReplaceRegularFile(target, bytes);
    return WriteWhole(path, bytes);
}

}  // namespace zelk
