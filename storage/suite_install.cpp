/*
 * Puts the carried suite files into the system directory and repairs them there at later starts. A
 * first installation writes everything into a staging folder and moves that into place in one
 * step; a repair works file by file inside the existing directory. Both record hashes in a stamp,
 * from which the next repair sees whether an installed file has to be read at all. Both begin with
 * FoundSuiteDirectory and pass carried names through PlaceBelow, which keeps them inside the
 * folder.
 */
#include "storage/suite_install.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "platform/code_page.h"
#include "storage/durable_file.h"
#include "storage/host_path.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

// The file's place below the directory; empty for a name that would leave it.
fs::path RelativePlace(std::string_view name) {
    // Splits at either slash and drops empty segments, so the leading backslash does not make the
    // place absolute: "\Hlp\Olx30.Hlp" gives Hlp, then Olx30.Hlp. A name that is empty or made of
    // separators alone also gives an empty place, which PlaceBelow refuses.
    fs::path place;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view segment = name.substr(start, end - start);
        // A colon is refused because a segment such as "C:" is a root name on Windows, and
        // appending it would replace the place built so far.
        if (segment == "." || segment == ".." || segment.find(':') != std::string_view::npos)
            return {};
        if (!segment.empty())
            place /= FilePath(segment);
        start = end + 1;
    }
    return place;
}

// The place of a carried file below the folder; empty (and logged) for a name that would leave it.
fs::path PlaceBelow(const fs::path& folder, std::string_view name) {
    const fs::path place = RelativePlace(name);
    if (place.empty()) {
        LogWriteFailure("suite file", folder / FilePath(name),
                        "its name leaves the system directory");
        return {};
    }
    return folder / place;
}

// Makes the folder that is to hold the file; false (logged) when it cannot be made.
bool MakeFolderOf(const fs::path& path) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    // The error code is tested and not the result, because create_directories also returns false
    // when the folder was already there.
    if (!error)
        return true;
    LogWriteFailure("suite folder", path.parent_path(),
                    FileWriteFailure(FileStep::Open, error.value()));
    return false;
}

using Stamp = std::map<std::string, std::uint64_t>;

std::string HashText(std::uint64_t hash) {
    char text[17];
    // The fixed width matters: ReadStamp expects the space at index 16 and the name from index 17.
    // The buffer holds the 16 digits and the closing zero.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string StampBytes(const Stamp& stamp) {
    std::string bytes;
    for (const auto& [name, hash] : stamp)
        bytes += HashText(hash) + " " + name + "\n";
    return bytes;
}

// The stamp's records; a missing or unreadable stamp, or a line that is none, records nothing.
Stamp ReadStamp(const fs::path& path) {
    Stamp stamp;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // 18 is the shortest possible record: 16 digits, the space and one character of a name.
        if (line.size() < 18 || line[16] != ' ')
            continue;
        std::uint64_t hash = 0;
        bool digits = true;
        for (std::size_t i = 0; i < 16 && digits; ++i) {
            const char c = line[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
            digits = digit >= 0;
            hash = hash << 4 | static_cast<std::uint64_t>(digit);
        }
        // One wrong digit drops the whole line, and with it the -1 that was merged into hash.
        // Upper-case digits count as wrong, as HashText writes lower-case ones. When a name occurs
        // twice the last line wins.
        if (digits)
            stamp[line.substr(17)] = hash;
    }
    return stamp;
}

// Whether the file holds exactly the bytes; its size is compared before anything is read.
bool FileHolds(const fs::path& path, std::string_view bytes) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size != bytes.size())
        return false;
    std::ifstream in(path, std::ios::binary);
    const std::string content(std::istreambuf_iterator<char>(in), {});
    return !in.bad() && content == bytes;
}

// Stops at the first failure, since the caller then discards the whole staging folder. The stamp
// comes last and lists only the program's own files; without any of those no stamp is written.
bool WriteAll(const fs::path& folder, const std::vector<SuiteFile>& files) {
    Stamp stamp;
    for (const SuiteFile& file : files) {
        const fs::path path = PlaceBelow(folder, file.Name);
        if (path.empty() || !MakeFolderOf(path))
            return false;
        if (const FileWriteFault fault = WriteNewFileDurably(path, file.Bytes)) {
            LogWriteFailure("suite file", path, fault);
            return false;
        }
        if (!SuiteFileIsTheUsers(file.Name))
            stamp[file.Name] = SuiteFileHash(file.Bytes);
    }
    if (stamp.empty())
        return true;
    const fs::path stampPath = PlaceBelow(folder, kSuiteStampName);
    if (const FileWriteFault fault = WriteNewFileDurably(stampPath, StampBytes(stamp))) {
        LogWriteFailure("suite stamp", stampPath, fault);
        return false;
    }
    return true;
}

// A new, empty folder beside the target that no one else uses; empty (and logged) when none can
// be made.
fs::path CreateStagingFolder(const fs::path& target) {
    // create_directory gives false without an error when the name is taken by a folder, and the
    // next number is tried. EEXIST therefore stands as the reason when all 100 names are taken;
    // any real error ends the search at once.
    int lastError = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The suffix is added to the name itself, so "Olx30" becomes "Olx30.installing-0" in the
        // same parent folder, and the later move does not cross into another one.
        fs::path staging = target;
        staging += ".installing-" + std::to_string(attempt);
        std::error_code error;
        if (fs::create_directory(staging, error))
            return staging;
        if (error) {
            lastError = error.value();
            break;
        }
    }
    LogWriteFailure("system directory", target, FileWriteFailure(FileStep::Open, lastError));
    return {};
}

fs::path TargetOf(std::string_view systemDirectory) {
    fs::path target = HostFilePath(systemDirectory);
    // A trailing separator leaves the path without a filename. It has to go, or the staging suffix
    // would name something inside the directory instead of beside it. The test for a relative path
    // stops the loop at a root.
    while (target.has_relative_path() && !target.has_filename())
        target = target.parent_path();  // "C:\Olx30\" names the same directory
    return target;
}

}  // namespace

bool SuiteFileIsTheUsers(std::string_view name) {
    // An exact comparison: case and the kind of slash count, which is why names have to arrive
    // with backslashes.
    return name == "\\Zaruza\\Xyglsj.dat";
}

std::uint64_t SuiteFileHash(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0x80 would widen with all its upper bits set and
        // give another hash, so the cast keeps stamps the same on every platform. The product
        // below wraps modulo 2 to the 64th by design of the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::optional<SuiteInstall> FoundSuiteDirectory(std::string_view systemDirectory) {
    const fs::path target = TargetOf(systemDirectory);
    std::error_code error;
    // symlink_status does not follow a link, so a link that leads nowhere still occupies the
    // place; the status call below follows it, finds no directory and the answer is Failed.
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
    if (error)
        LogWriteFailure("system directory", target,
                        FileWriteFailure(FileStep::Open, error.value()));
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
    // Reached only when the staging folder was not moved, so it can go. The target is looked at
    // once more because another start may have completed it meanwhile, which counts as Present.
    fs::remove_all(staging, error);
    return fs::is_directory(target, error) ? SuiteInstall::Present : SuiteInstall::Failed;
}

SuiteInstall RepairSuite(std::string_view systemDirectory, const std::vector<SuiteFile>& files) {
    if (FoundSuiteDirectory(systemDirectory) != SuiteInstall::Present)
        return SuiteInstall::Failed;
    const fs::path target = TargetOf(systemDirectory);
    const fs::path stampPath = PlaceBelow(target, kSuiteStampName);
    const Stamp found = ReadStamp(stampPath);
    // found stays as it was read, so that the comparison at the end shows whether the stamp has to
    // be rewritten.
    Stamp stamp = found;
    bool written = false;
    bool failed = false;
    for (const SuiteFile& file : files) {
        const fs::path path = PlaceBelow(target, file.Name);
        if (path.empty()) {
            failed = true;
            continue;
        }
        const bool theUsers = SuiteFileIsTheUsers(file.Name);
        const std::uint64_t hash = SuiteFileHash(file.Bytes);
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (fs::exists(status)) {
            // Something else at a file's place (a folder) is not the program's to remove.
            if (theUsers || !fs::is_regular_file(status))
                continue;
            // The record is compared with the hash of what the program carries now. Once the
            // program carries other bytes for a name, the old record no longer matches and the
            // file is compared by content.
            const auto record = found.find(file.Name);
            const bool recorded = record != found.end() && record->second == hash;
            if (recorded && fs::file_size(path, error) == file.Bytes.size() && !error)
                continue;
            // The file is right and only its record was missing or outdated; recording the hash
            // spares the reading at the next start.
            if (FileHolds(path, file.Bytes)) {
                stamp[file.Name] = hash;
                continue;
            }
        } else if (!MakeFolderOf(path)) {
            failed = true;
            continue;
        }
        if (const FileWriteFault fault = ReplaceFileAtomically(path, file.Bytes)) {
            LogWriteFailure("suite file", path, fault);
            // Unlike WriteAll, a repair goes on with the other files. The failed one keeps its old
            // record, or none.
            failed = true;
            continue;
        }
        written = true;
        if (!theUsers)
            stamp[file.Name] = hash;
    }
    if (stamp != found) {
        if (const FileWriteFault fault = ReplaceFileAtomically(stampPath, StampBytes(stamp))) {
            LogWriteFailure("suite stamp", stampPath, fault);
            failed = true;
        }
    }
    // A failure outranks files that were written: with one repaired and one failed the answer is
    // NotRepaired.
    if (failed)
        return SuiteInstall::NotRepaired;
    return written ? SuiteInstall::Repaired : SuiteInstall::Present;
}

}  // namespace zelk
