// Writing a report file the user has chosen: the whole new content, or a failure with its reason.
#pragma once

#include <filesystem>
#include <string_view>

#include "storage/durable_file.h"

namespace zelk {

// Makes `bytes` the whole content of the file at `path`, creating the file or replacing an
// existing one. An existing regular file is replaced only once the new content is completely
// written beside it (the link is followed, the file's permissions kept), so that a failure such
// as a full disk leaves it as it was. A file the user may not write (made read-only) is refused
// and stays as it is. Only where the folder refuses new files for want of permission while the
// file itself may be written is an existing file written in place (ReplaceWritableFile); a full
// disk or any other failure to make the file beside it leaves the old file whole. A new file is
// created, written and flushed to the disk, and removed again when any of that fails, so that a
// failed write leaves no file where there was none. A device or a pipe is written in place. No
// fault when written, else the failed step and its errno.
FileWriteFault WriteReportFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zelk
