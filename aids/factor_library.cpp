/*
 * Turns the GBK library file into entries of three texts and back, and works out a demand factor
 * from such a text on request. Reading fetches all bytes, decodes them as a whole and then splits
 * the lines. Writing joins and encodes all lines before the file is touched, so a character GBK
 * cannot hold leaves the file unchanged. Failures travel as LibraryFileError values, which
 * LibraryFileMessage turns into the user's sentence.
 */
#include "aids/factor_library.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include "calc/load_calculation.h"
#include "platform/gbk_codec.h"
#include "platform/number_text.h"
#include "res/resource_ids.h"
#include "res/strings.h"
#include "storage/durable_file.h"
#include "storage/host_path.h"
#include "storage/install_path.h"
#include "storage/regular_file.h"

namespace zelk {
namespace {

// Used for writing only; on reading, a single space is enough to end a field and further ones are
// trimmed.
constexpr std::string_view kFieldSeparator = "    ";
constexpr std::string_view kLineEnd = "\r\n";
// The white space the file's reader trims, as the C library's isspace knows it.
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// The result is a view into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

// The signs that join the two ends of a range: the hyphen, and the dashes and tildes Chinese
// handbooks print (full-width tilde and hyphen, en dash, em dash).
constexpr std::string_view kRangeSigns[] = {"-", "~", "～", "–", "—", "－"};

// The text before and after the first range sign; the second is null when there is none.
std::pair<std::string_view, std::string_view> SplitAtRangeSign(std::string_view text) {
    // npos is greater than every real position, so the first sign found replaces it, and a sign
    // that is absent never does. The length is kept because the signs differ in bytes: in
    // "0.3～0.4" the sign starts at 3 and takes 3 bytes, leaving "0.3" and "0.4".
    std::size_t first = std::string_view::npos;
    std::size_t signLength = 0;
    for (std::string_view sign : kRangeSigns) {
        const std::size_t at = text.find(sign);
        if (at < first) {
            first = at;
            signLength = sign.size();
        }
    }
    if (first == std::string_view::npos)
        return {text, {}};
    return {text.substr(0, first), text.substr(first + signLength)};
}

// A demand factor written as one number, read whole as a field reads it, within 0 … 1.
std::optional<double> FactorNumber(std::string_view text) {
    const std::optional<double> value = ReadDoubleText(text);
    if (!value || !LoadCalculation::IsValidKx(*value))
        return std::nullopt;
    return value;
}

// Takes the text before the first space off `rest` (all of it stays when there is no space, and
// the field is empty), then trims what is left.
std::string TakeField(std::string_view& rest) {
    rest = Trimmed(rest);
    const std::size_t space = rest.find(' ');
    // A line of one word thus leaves Name and KxText empty and ends up whole in CosPhiText. Only
    // the space splits; a tab inside the line stays part of its field.
    if (space == std::string_view::npos)
        return {};
    std::string field(rest.substr(0, space));
    rest = Trimmed(rest.substr(space + 1));
    return field;
}

// Replaces the first occurrence only; a text without the placeholder comes back unchanged.
std::string Replaced(std::string text, std::string_view placeholder, std::string_view value) {
    const std::size_t at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

// The file-error message of an errno, as the platform words them.
int FileErrorMessageId(int error) {
    switch (error) {
        case ENOENT:
            return res::IDP_FILE_NOT_FOUND;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL:
            return res::IDP_FILE_BAD_PATH;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            return res::IDP_FILE_ACCESS_DENIED;
        case ENOSPC:
#if defined(EDQUOT)
        case EDQUOT:
#endif
            return res::IDP_FILE_DISK_FULL;
        default:
            return res::IDP_FILE_GENERIC;
    }
}

std::size_t LineOf(std::string_view bytes, std::size_t offset) {
    const std::string_view before = bytes.substr(0, std::min(offset, bytes.size()));
    return static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
}

// The UTF-8 character that begins at offset.
std::string CharacterAt(std::string_view utf8, std::size_t offset) {
    std::size_t end = offset + 1;
    // UTF-8 continuation bytes have the form 10xxxxxx; the character ends before the first byte
    // that is not one, or at the end of the text.
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        ++end;
    return std::string(utf8.substr(offset, end - offset));
}

// The whole content of a regular file; nothing waits on a pipe or a device of its name.
LibraryFileError ReadLibraryBytes(const std::filesystem::path& path, std::string& bytes) {
    const RegularFileBytes file =
        ReadRegularFile(path, std::numeric_limits<std::size_t>::max() / 4);
    switch (file.Fault.What) {
        case RegularFileFaultKind::None:
            bytes.assign(file.Text());
            return {};
        // A folder is refused as reading it would be, as every file error words it.
        case RegularFileFaultKind::Folder:
            return LibraryFileError::OfFile(LibraryFileFaultKind::Unreadable, FileStep::Read,
                                            EISDIR);
        case RegularFileFaultKind::NotRegular:
            // There is no errno for this case, so 0 is stored; LibraryFileMessage words the kind
            // without looking at it.
            return LibraryFileError::OfFile(LibraryFileFaultKind::NotAFile, FileStep::Open, 0);
        default:
            return LibraryFileError::OfFile(LibraryFileFaultKind::Unreadable, file.Fault.Step,
                                            file.Fault.Errno);
    }
}

}  // namespace

// "A  0.3-0.4  0.8 x" gives "A", "0.3-0.4" and "0.8 x". Each TakeField call shortens `rest`, so
// the order of the calls is the order of the columns. A blank line gives an entry with three empty
// texts.
FactorEntry SplitFactorLine(std::string_view line) {
    FactorEntry entry;
    std::string_view rest = line;
    entry.Name = TakeField(rest);
    entry.KxText = TakeField(rest);
    entry.CosPhiText = std::string(Trimmed(rest));
    return entry;
}

// Nothing is checked or escaped here. Name and KxText must be non-empty and free of white space to
// read back the same: the name "A B" would return as Name "A" and KxText "B", with the real factor
// pushed into CosPhiText.
std::string JoinFactorLine(const FactorEntry& entry) {
    std::string line = entry.Name;
    line += kFieldSeparator;
    line += entry.KxText;
    line += kFieldSeparator;
    line += entry.CosPhiText;
    return line;
}

std::optional<double> DemandFactorOf(std::string_view kxText) {
    // The whole text is tried as one number first. "-0.5" fails here by its range, is then split
    // at the hyphen, and fails again because its first half is empty.
    if (const std::optional<double> number = FactorNumber(kxText))
        return number;
    const auto [low, high] = SplitAtRangeSign(kxText);
    // A null pointer means no sign was found. "0.3-" has an empty second half that still points
    // into the text, so it passes here and fails as a number below.
    if (high.data() == nullptr)
        return std::nullopt;
    const std::optional<double> a = FactorNumber(low);
    const std::optional<double> b = FactorNumber(high);
    if (!a || !b)
        return std::nullopt;
    // "0.3-0.4" gives 0.35. The order of the ends does not matter, and with both ends in range the
    // mean is too.
    return (*a + *b) * 0.5;
}

std::string DemandFactorMessage(std::string_view kxText) {
    // Trimmed first, so that a text of white space alone gets the request to fill in the field
    // instead of being quoted.
    const std::string_view shown = Trimmed(kxText);
    const std::string start = shown.empty() ? std::string("请填入需用系数：")
                                            : "需用系数“" + std::string(shown) + "”无法识别：";
    return start +
           "应为0到1之间的一个数（如0.75），或用“-”或“~”连接的两个数（如0.3-0.4，取其平均值）。";
}

bool SurvivesLibraryFile(std::string_view text) {
    // The same set that Trimmed strips, so the two must stay in step. The full-width space is not
    // in it and passes.
    return text.find_first_of(kWhiteSpace) == std::string_view::npos;
}

std::string LibraryFileMessage(const LibraryFileError& error, std::string_view path) {
    switch (error.What) {
        case LibraryFileFaultKind::None:
            return {};
        case LibraryFileFaultKind::NotText:
            return Replaced(Replaced("无法读取 %1：第%2行含有不是 GBK 编码的字节。", "%1", path),
                            "%2", std::to_string(error.Line));
        case LibraryFileFaultKind::NotGbk:
            return Replaced(Replaced("无法写入 %1：字符“%2”无法以 GBK 编码保存。", "%1", path),
                            "%2", error.Character);
        case LibraryFileFaultKind::NotAFile:
            return Replaced("无法读取 %1：它已损坏，或不是需用系数库文件。", "%1", path);
        case LibraryFileFaultKind::Unreadable:
        case LibraryFileFaultKind::Unwritable:
            break;
    }
    // Failed reads and writes share this wording, chosen by the errno alone.
    return Replaced(res::LoadResourceString(FileErrorMessageId(error.Errno)), "%1", path);
}

FactorLibrary ParseFactorLibrary(std::string_view bytes) {
    FactorLibrary library;
    const GbkResult text = GbkToUtf8(bytes);
    // One bad byte refuses the whole file, so a partly read library cannot be mistaken for a
    // complete one and saved back.
    if (text.Fault) {
        library.Error.What = LibraryFileFaultKind::NotText;
        library.Error.Offset = text.Fault.Offset;
        // The line is counted in `bytes`, not in the decoded text, because the offset refers to
        // the file.
        library.Error.Line = LineOf(bytes, text.Fault.Offset);
        return library;
    }
    std::string_view rest = text.Text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        library.Entries.push_back(SplitFactorLine(line));
        // Without the npos check, end + 1 would wrap to 0 and the last line would be read forever.
        // A final line feed leaves `rest` empty and adds no entry, while a blank line between
        // others does add one.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return library;
}

LibraryBytes FormatFactorLibrary(const std::vector<FactorEntry>& entries) {
    std::string text;
    for (const FactorEntry& entry : entries) {
        text += JoinFactorLine(entry);
        text += kLineEnd;
    }
    LibraryBytes result;
    GbkResult gbk = Utf8ToGbk(text);
    if (gbk.Fault) {
        result.Error.What = LibraryFileFaultKind::NotGbk;
        result.Error.Offset = gbk.Fault.Offset;
        // Here the offset refers to the UTF-8 text that was to be encoded, so the character is cut
        // from `text`.
        result.Error.Character = CharacterAt(text, gbk.Fault.Offset);
        return result;
    }
    result.Bytes = std::move(gbk.Text);
    return result;
}

FactorLibrary ReadFactorLibrary(const std::filesystem::path& path) {
    FactorLibrary library;
    std::string bytes;
    if (const LibraryFileError error = ReadLibraryBytes(path, bytes)) {
        library.Error = error;
        return library;
    }
    return ParseFactorLibrary(bytes);
}

LibraryFileError WriteFactorLibrary(const std::filesystem::path& path,
                                    const std::vector<FactorEntry>& entries) {
    LibraryBytes bytes = FormatFactorLibrary(entries);
    if (bytes.Error)
        return bytes.Error;
    const FileWriteFault written = ReplaceWritableFile(path, bytes.Bytes);
    if (!written)
        return {};
    // Only a failed file step is logged; an encoding fault has already returned above.
    LogWriteFailure("demand-factor library", path, written);
    return LibraryFileError::OfFile(LibraryFileFaultKind::Unwritable, written.Step, written.Errno);
}

std::string FactorLibraryPath() {
    // The name brings its own leading backslash, so no separator is added; HostPath gets the
    // complete path.
    return HostPath(SuiteDirectory(kSystemDirectoryValue) + kFactorLibraryName);
}

}  // namespace zelk
