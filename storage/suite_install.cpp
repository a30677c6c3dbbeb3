#include "storage/suite_install.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "storage/durable_file.h"
#include "storage/host_path.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

// The file's place below the directory; empty for a name that would leave it.
fs::path RelativePlace(std::string_view name) {
    fs::path place;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view segment = name.substr(start, end - start);
        if (segment == "." || segment == ".." || segment.find(':') != std::string_view::npos)
            return {};
        if (!segment.empty())
            place /= fs::path(std::string(segment));
        start = end + 1;
    }
    return place;
}

bool WriteAll(const fs::path& folder, const std::vector<SuiteFile>& files) {
    for (const SuiteFile& file : files) {
        const fs::path place = RelativePlace(file.Name);
        if (place.empty())
            return false;
        std::error_code error;
        fs::create_directories((folder / place).parent_path(), error);
        if (error) {
            LogWriteFailure("suite folder", (folder / place).parent_path(),
                            FileWriteFailure(FileStep::Open, error.value()));
            return false;
        }
        if (const FileWriteFault fault = WriteNewFileDurably(folder / place, file.Bytes)) {
            LogWriteFailure("suite file", folder / place, fault);
            return false;
        }
    }
    return true;
}

// A new, empty folder beside the target that no one else uses.
fs::path CreateStagingFolder(const fs::path& target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path staging = target;
        staging += ".installing-" + std::to_string(attempt);
        std::error_code error;
        if (fs::create_directory(staging, error))
            return staging;
        if (error)
            return {};
    }
    return {};
}

fs::path TargetOf(std::string_view systemDirectory) {
    fs::path target = HostPath(systemDirectory);
    while (target.has_relative_path() && !target.has_filename())
        target = target.parent_path();  // "C:\Olx30\" names the same directory
    return target;
}

}  // namespace

std::optional<SuiteInstall> FoundSuiteDirectory(std::string_view systemDirectory) {
    const fs::path target = TargetOf(systemDirectory);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(target, error)))
        return std::nullopt;
    return fs::is_directory(fs::status(target, error)) ? SuiteInstall::Present
                                                       : SuiteInstall::Failed;
}

SuiteInstall InstallSuiteIfMissing(std::string_view systemDirectory,
                                   const std::vector<SuiteFile>& files) {
    if (const std::optional<SuiteInstall> found = FoundSuiteDirectory(systemDirectory))
        return *found;
    const fs::path target = TargetOf(systemDirectory);
    std::error_code error;
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), error);
    const fs::path staging = error ? fs::path() : CreateStagingFolder(target);
    if (staging.empty())
        return SuiteInstall::Failed;
    if (WriteAll(staging, files)) {
        // Fails when the directory has come into being meanwhile: a second start raced this one.
        const FileWriteFault fault = MoveIntoPlace(staging, target);
        if (!fault)
            return SuiteInstall::Installed;
        LogWriteFailure("system directory", target, fault);
    }
    fs::remove_all(staging, error);
    return fs::is_directory(target, error) ? SuiteInstall::Present : SuiteInstall::Failed;
}

}  // namespace zelk
