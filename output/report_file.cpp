#include "output/report_file.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace zelk {
namespace {

namespace fs = std::filesystem;

FileWriteFault Failure(FileStep step) {
    return FileWriteFailure(step, errno != 0 ? errno : EIO);
}

// Binary: the content has its own CR LF line ends. The flush and the close are checked, since a
// full disk often shows only there.
FileWriteFault WriteInPlace(const fs::path& path, std::string_view bytes) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        return Failure(FileStep::Open);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out.good())
        return Failure(FileStep::Write);
    out.close();
    if (out.fail())
        return Failure(FileStep::Close);
    return {};
}

}  // namespace

FileWriteFault WriteReportFile(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(path, ec);
    if (!ec && fs::is_regular_file(fs::status(target, ec)))
        return ReplaceWritableFile(target, bytes);
    // Nothing has the name yet: the file is made new, and a failed write removes it again.
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found)
        return WriteNewFileDurably(path, bytes);
    return WriteInPlace(path, bytes);
}

}  // namespace zelk
