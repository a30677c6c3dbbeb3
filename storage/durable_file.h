// Writing files so that they survive: flushed to the disk before they count as written, and an
// existing file replaced only by a complete new one. Shared by the data tree's file (oxlindp) and
// every other file the program writes.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace zelk {

// Creates the file (it must not exist yet), writes the bytes, flushes them to the disk and closes
// it; false when any step fails.
bool WriteNewFileDurably(const std::filesystem::path& path, std::string_view bytes);

enum class ReplaceOutcome {
    Replaced,     // the target holds exactly the new bytes
    NoTemporary,  // no file could be made beside the target; nothing was touched
    Failed,       // writing or renaming failed; the target is as it was
};

// Makes the bytes the whole content of target: they go to a new file beside it, which is made
// durable and then renamed over it, so that the target is at every moment the old file or the new
// one. A symbolic link is followed (the file it names is replaced, the link stays) and an existing
// file's permissions are kept.
ReplaceOutcome ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes);
// The same; `cause` receives the error of the step that failed (cleared on success), so that the
// user can be told why (a full disk, a folder without write access).
ReplaceOutcome ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                     std::error_code& cause);

}  // namespace zelk
