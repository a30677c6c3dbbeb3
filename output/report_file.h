// Writing a report file the user has chosen: the whole new content, or a failure.
#pragma once

#include <filesystem>
#include <string_view>

namespace zelk {

// Makes `bytes` the whole content of the file at `path`, creating the file or replacing an
// existing one; false when it could not be created, written, flushed or closed. An existing
// regular file is replaced only once the new content is completely written beside it (the link
// is followed, the file's permissions kept), so that a failure such as a full disk leaves it as
// it was. A new file, a device or a pipe is written in place.
bool WriteReportFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zelk
