/*
 * Turns the bytes of an equipment table into checked rows, and a calculation back into such a
 * table. Reading runs in stages: the bytes are decoded to UTF-8, split into records, the first
 * record is matched to known columns, and the records after it are read cell by cell into rows.
 * The first fault refuses the whole list, so a caller gets no half-read one. The format found
 * while reading travels with the list; given to the writer, it keeps the file's encoding,
 * delimiter and "sep=" line. Message text is put together here, with the row and column where
 * there is one.
 */
#include "lists/equipment_list.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>

#include "output/report_file.h"
#include "platform/gbk_codec.h"
#include "platform/number_text.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

// The UTF-8 mark: Decode strips it before the table is looked at, and EquipmentListCsv puts it
// back for a list whose format has it.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The values serve as indexes into the arrays of ColumnPlaces, so they must run from 0 without
// gaps, and kColumnKinds must grow with them.
enum class Column { Ps, Kx, CosPhi, Name, Count, UnitPower, Board };
constexpr std::size_t kColumnKinds = 7;

// The header text that messages use for a column.
const char* ColumnTitle(Column column) {
    // The first three titles come from the header row that EquipmentListCsv writes, so a message
    // names a column just as a written list does. "单台功率(kW)" goes into written lists too:
    // ColumnKey reduces it to "单台功率", which ColumnOf knows, so changing a title here needs a look
    // at that table.
    switch (column) {
        case Column::Ps:
            return kLoadTableHeader[1];
        case Column::Kx:
            return kLoadTableHeader[2];
        case Column::CosPhi:
            return kLoadTableHeader[3];
        case Column::Name:
            return "设备名称";
        case Column::Count:
            return "台数";
        case Column::UnitPower:
            return "单台功率(kW)";
        case Column::Board:
            return "配电箱";
    }
    return "";
}

// Line and column count from 1; 0 stands for a fault without a place, such as a file that is too
// large. Step and Errno are left for the callers that have a failed file step to report.
ListFault FaultOf(ListFault::Kind kind, std::string message, int line = 0, int column = 0) {
    ListFault fault;
    fault.What = kind;
    fault.Line = line;
    fault.Column = column;
    fault.Message = std::move(message);
    return fault;
}

std::string Place(int line, int column) {
    return "第" + ShowInteger(line) + "行第" + ShowInteger(column) + "列";
}

// --- Bytes to text -------------------------------------------------------------------------

// Control bytes other than tab, line feed and carriage return do not occur in a CSV file.
bool HasBinaryBytes(std::string_view bytes) {
    // The cast matters where char is signed: the bytes of Chinese text would be negative, fall
    // below 0x20 and make each such file look binary.
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F;
    });
}

// Strict on purpose, since Decode takes a "no" here as the sign of GBK. Besides broken sequences
// it refuses overlong forms, surrogates and values above U+10FFFF. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // The range starts at C2 because C0 and C1 could only begin overlong forms of ASCII.
            // In the same way the four-byte range ends at F4, as F5 and above would lie beyond
            // U+10FFFF.
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        // Checked before the inner loop, which reads up to text[i + length - 1]; a character cut
        // off at the end of the file fails here.
        if (i + length > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Indexed by the sequence's length: the smallest value that needs so many bytes. E0 80 AF,
        // for example, decodes to 0x2F with length 3; that is below 0x800, so it is an overlong
        // form and refused.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Appends one code point in one to four bytes; the caller must not pass a surrogate. Example: 台 is
// U+53F0, below 0x10000, so it becomes E0|5 = E5, 80|0F = 8F and 80|30 = B0.
void AppendUtf8(std::string& text, char32_t value) {
    if (value < 0x80) {
        text += static_cast<char>(value);
    } else if (value < 0x800) {
        text += static_cast<char>(0xC0 | (value >> 6));
        text += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        text += static_cast<char>(0xE0 | (value >> 12));
        text += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (value >> 18));
        text += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (value & 0x3F));
    }
}

// Valid UTF-8 (as the program's own text is) to UTF-16 with its mark.
std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian) {
    std::string bytes(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    // One UTF-8 byte gives at most one 16-bit unit, so twice the size plus the mark is enough for
    // any text.
    bytes.reserve(2 + utf8.size() * 2);
    const auto append = [&](char32_t unit) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The length is read from the lead byte alone, which holds only because the input is valid
        // UTF-8. The mask 0x7F >> length on the next line then keeps the lead's payload: 0x1F,
        // 0x0F or 0x07 for two, three or four bytes.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t value = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            value = (value << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (value >= 0x10000) {
            // Beyond the 16-bit range a character takes two units. U+1F600 less 0x10000 is 0xF600;
            // its upper bits give D800 + 3D = D83D, its lower ten DC00 + 200 = DE00.
            append(0xD800 + ((value - 0x10000) >> 10));
            append(0xDC00 + ((value - 0x10000) & 0x3FF));
        } else {
            append(value);
        }
    }
    return bytes;
}

// Utf8 is only to be used when Ok is true; after a failed conversion it may hold the part
// converted so far.
struct DecodedText {
    std::string Utf8;
    ListEncoding Encoding = ListEncoding::Utf8Bom;
    bool Ok = false;
};

constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Files shorter than two bytes compare unequal to both marks. Neither mark can begin valid UTF-8,
// as FE and FF do not occur there, so testing for UTF-16 first takes nothing from the other
// encodings.
bool IsUtf16(std::string_view bytes) {
    return bytes.substr(0, 2) == kUtf16LeBom || bytes.substr(0, 2) == kUtf16BeBom;
}

// UTF-16 after its mark, as spreadsheets write "Unicode text", to UTF-8; false on a lone
// surrogate or an odd byte.
bool Utf16ToUtf8(std::string_view bytes, std::string& utf8) {
    // The caller has checked IsUtf16, so a mark is there to be removed; anything but the
    // big-endian one counts as little-endian.
    const bool bigEndian = bytes.substr(0, 2) == kUtf16BeBom;
    bytes.remove_prefix(2);
    if (bytes.size() % 2 != 0)
        return false;
    const auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    // A two-byte unit becomes at most three bytes of UTF-8, and a surrogate pair's four bytes
    // become four, so this reserve covers every input.
    utf8.reserve(bytes.size() * 3 / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t value = unit(i);
        // A low half can only be met here without its high half, because the step below consumes
        // the low half of a proper pair.
        if (value >= 0xDC00 && value <= 0xDFFF)
            return false;
        if (value >= 0xD800 && value <= 0xDBFF) {
            // Moves on to the low half; the loop's own step then passes it. The bound is tested
            // before unit(i) reads, for a file that ends after a high half.
            i += 2;
            if (i >= bytes.size() || unit(i) < 0xDC00 || unit(i) > 0xDFFF)
                return false;
            value = 0x10000 + ((value - 0xD800) << 10) + (unit(i) - 0xDC00);
        }
        AppendUtf8(utf8, value);
    }
    return true;
}

// A mark says UTF-8 or UTF-16; without one, text that is valid UTF-8 is taken as such (a GBK
// file with Chinese text almost never is), else GBK.
DecodedText Decode(std::string_view bytes) {
    if (IsUtf16(bytes)) {
        DecodedText text;
        text.Encoding =
            bytes.substr(0, 2) == kUtf16LeBom ? ListEncoding::Utf16Le : ListEncoding::Utf16Be;
        text.Ok = Utf16ToUtf8(bytes, text.Utf8);
        return text;
    }
    if (bytes.substr(0, kBom.size()) == kBom) {
        bytes.remove_prefix(kBom.size());
        // A marked file with broken UTF-8 is refused and not tried as GBK: the mark has already
        // settled the encoding.
        return {std::string(bytes), ListEncoding::Utf8Bom, IsValidUtf8(bytes)};
    }
    if (IsValidUtf8(bytes))
        return {std::string(bytes), ListEncoding::Utf8, true};
    GbkResult converted = GbkToUtf8(bytes);
    return {std::move(converted.Text), ListEncoding::Gbk, !converted.Fault};
}

// --- Text to records -----------------------------------------------------------------------

struct Record {
    // Counted after a "sep=" line has been taken away, so the row below that line is number 1.
    int Line = 0;  // the spreadsheet's row: a record with quoted line breaks is one row
    std::vector<std::string> Cells;
};

bool IsDelimiter(char c) {
    return c == ',' || c == ';' || c == '\t';
}

// A first line "sep=;" (any case), as spreadsheets write and read it, names the delimiter; the
// line is no row of the table. Returns the delimiter and removes the line from `text`.
std::optional<char> TakeSeparatorLine(std::string_view& text) {
    // The line ends at whichever break comes first, so LF, CR LF and CR all work; with no break at
    // all `end` is npos and the whole text is the line.
    const std::size_t end = std::min(text.find('\n'), text.find('\r'));
    std::string_view line = text.substr(0, end);
    while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (line.size() != 5 || lower(line[0]) != 's' || lower(line[1]) != 'e' ||
        lower(line[2]) != 'p' || line[3] != '=' || !IsDelimiter(line[4]))
        return std::nullopt;
    std::string_view rest = end == std::string_view::npos ? std::string_view() : text.substr(end);
    // Removes one line break, CR LF counting as one. Taking more would swallow blank rows and
    // shift the row numbers in later messages.
    if (!rest.empty() && rest.front() == '\r')
        rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '\n')
        rest.remove_prefix(1);
    text = rest;
    return line[4];
}

// The delimiter is the one of the three that the first line with text uses most; a comma when
// none is there.
char DetectDelimiter(std::string_view text) {
    // Delimiters inside quotes are not counted: a;b;"c,d,e" gives two semicolons and no comma. A
    // doubled quote flips the state twice and so leaves it unchanged.
    std::array<int, 3> counts{};  // commas, semicolons, tabs
    bool quoted = false;
    bool seen = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            seen = true;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            // Text is anything but blanks and delimiters, or a quote. Lines before the first text
            // do not end the search, so a file may start with empty lines.
            if (seen)
                break;
        } else if (!quoted && c == ',') {
            ++counts[0];
        } else if (!quoted && c == ';') {
            ++counts[1];
        } else if (!quoted && c == '\t') {
            ++counts[2];
        } else if (c != ' ') {
            seen = true;
        }
    }
    // On equal counts a comma wins over both others, and a semicolon over a tab. Text with none of
    // them has a single column, for which the comma does no harm.
    if (counts[1] > counts[0] && counts[1] >= counts[2])
        return ';';
    return counts[2] > counts[0] && counts[2] > counts[1] ? '\t' : ',';
}

// Cells as spreadsheets write them: a cell in double quotes may hold the delimiter, line breaks
// and doubled quotes. Lines end with LF, CR LF or CR. False when a quote is never closed; `line`
// then gives the row where its record began.
bool SplitRecords(std::string_view text, char delimiter, std::vector<Record>& records, int& line) {
    // A record starts with one empty cell, so Cells.back() below is valid at every character, and
    // an empty line becomes a record with one empty cell.
    Record record{1, {std::string()}};
    line = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string& cell = record.Cells.back();
        if (quoted) {
            // The doubled quote must be tested before the closing one; otherwise "a""b" would end
            // after a and lose its inner quote.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            // A quote opens a quoted stretch anywhere in a cell, not only at its start: x"1,2"
            // reads as the one cell x1,2.
            quoted = true;
        } else if (c == delimiter) {
            record.Cells.emplace_back();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            records.push_back(std::move(record));
            // Advances only at a break outside quotes, so the number stays that of the
            // spreadsheet's row however many text lines a wrapped cell takes up.
            ++line;
            record = Record{line, {std::string()}};
        } else {
            cell += c;
        }
    }
    if (quoted) {
        line = record.Line;
        return false;
    }
    // The last record has no break to end it. After a final line break this one is empty, and
    // ParseEquipmentList drops it with the other blank records.
    records.push_back(std::move(record));
    return true;
}

// Strips only ASCII blanks and tabs. A no-break or full-width space stays in the cell, so
// RowCells::Read can show it to the user. The result is a view into the argument and must not
// outlive it.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsBlankRecord(const Record& record) {
    return std::all_of(record.Cells.begin(), record.Cells.end(),
                       [](const std::string& cell) { return Trimmed(cell).empty(); });
}

// Going on after the inserted text keeps a replacement that contains `from` from being replaced
// again without end. `from` must not be empty, as an empty text is found at every place.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to), at += to.size();
}

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// A cell as a message quotes it: characters that look like a blank, or like nothing, named.
std::string Visible(std::string_view cell) {
    std::string text(cell);
    ReplaceAll(text, kNoBreakSpace, "[不间断空格]");
    ReplaceAll(text, "\xE3\x80\x80", "[全角空格]");
    ReplaceAll(text, "\xE2\x80\x8B", "[零宽空格]");
    ReplaceAll(text, "\xEF\xBB\xBF", "[零宽空格]");
    ReplaceAll(text, "\t", "[制表符]");
    // CR LF goes before its single characters, or one line break would be shown as two.
    ReplaceAll(text, "\r\n", "[换行]");
    ReplaceAll(text, "\n", "[换行]");
    ReplaceAll(text, "\r", "[换行]");
    return text;
}

// --- The header ----------------------------------------------------------------------------

// A trailing unit, "(kW)", "[kW]" or "/kW", dropped from a header key.
void DropUnit(std::string& key) {
    if (key.empty())
        return;
    const char close = key.back();
    if (close == ')' || close == ']') {
        const std::size_t open = key.rfind(close == ')' ? '(' : '[');
        if (open != std::string::npos && open > 0)
            key.erase(open);
        return;
    }
    static constexpr std::string_view kUnits[] = {"/kw", "/kvar", "/kva", "/a", "/台"};
    for (std::string_view unit : kUnits) {
        if (key.size() > unit.size() &&
            key.compare(key.size() - unit.size(), unit.size(), unit) == 0) {
            key.erase(key.size() - unit.size());
            return;
        }
    }
}

// A header cell reduced to what names it: no blanks or line breaks (a cell may be wrapped in the
// spreadsheet), ASCII in lower case, full-width brackets and slash as ASCII ones, Φ, "phi" and ϕ
// as φ, and a trailing unit dropped.
std::string ColumnKey(std::string_view cell) {
    std::string key;
    for (char c : cell) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        // Bytes of UTF-8 characters beyond ASCII are 0x80 or more, so lowering byte by byte cannot
        // damage them.
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    ReplaceAll(key, "\xE3\x80\x80", "");  // ideographic space
    ReplaceAll(key, kNoBreakSpace, "");
    ReplaceAll(key, "（", "(");
    ReplaceAll(key, "）", ")");
    ReplaceAll(key, "［", "[");
    ReplaceAll(key, "］", "]");
    ReplaceAll(key, "／", "/");
    ReplaceAll(key, "Φ", "φ");
    ReplaceAll(key, "ϕ", "φ");
    ReplaceAll(key, "phi", "φ");
    // Last, because the units are compared in lower case and the brackets and slash as ASCII.
    // "设备容量Ps（kW）" thus becomes "设备容量ps(kw)" and then "设备容量ps".
    DropUnit(key);
    return key;
}

std::optional<Column> ColumnOf(std::string_view cell) {
    // The names are compared with the output of ColumnKey, so a new entry must be in that form:
    // lower case, no blanks, no unit, φ for phi. An entry written "Unit Power" would match
    // nothing. A header cell that matches no entry is skipped by FindColumns, so lists may carry
    // further columns.
    static const std::pair<const char*, Column> kNames[] = {
        {"设备容量ps", Column::Ps},
        {"设备容量", Column::Ps},
        {"设备容量pe", Column::Ps},
        {"设备功率pe", Column::Ps},
        {"设备功率ps", Column::Ps},
        {"设备功率", Column::Ps},
        {"容量", Column::Ps},
        {"ps", Column::Ps},
        {"pe", Column::Ps},
        {"capacity", Column::Ps},
        {"installedcapacity", Column::Ps},
        {"需用系数kx", Column::Kx},
        {"需用系数", Column::Kx},
        {"需要系数kx", Column::Kx},
        {"需要系数", Column::Kx},
        {"kx", Column::Kx},
        {"demandfactor", Column::Kx},
        {"功率因数cosφ", Column::CosPhi},
        {"功率因数", Column::CosPhi},
        {"cosφ", Column::CosPhi},
        {"cos", Column::CosPhi},
        {"powerfactor", Column::CosPhi},
        {"设备名称", Column::Name},
        {"用电设备名称", Column::Name},
        {"用电设备", Column::Name},
        {"名称", Column::Name},
        {"name", Column::Name},
        {"equipment", Column::Name},
        {"台数", Column::Count},
        {"台数n", Column::Count},
        {"数量", Column::Count},
        {"count", Column::Count},
        {"quantity", Column::Count},
        {"单台功率", Column::UnitPower},
        {"单台功率pe", Column::UnitPower},
        {"单台容量", Column::UnitPower},
        {"单台设备容量", Column::UnitPower},
        {"unitpower", Column::UnitPower},
        {"配电箱", Column::Board},
        {"配电箱编号", Column::Board},
        {"箱号", Column::Board},
        {"board", Column::Board},
    };
    const std::string key = ColumnKey(cell);
    for (const auto& [name, column] : kNames)
        if (key == name)
            return column;
    return std::nullopt;
}

struct ColumnPlaces {
    std::array<int, kColumnKinds> Index;          // 0-based cell index; -1 when not there
    std::array<std::string, kColumnKinds> Title;  // as the header writes it
    // Index has no initial value of its own; without the fill, Has would read indeterminate
    // numbers.
    ColumnPlaces() { Index.fill(-1); }

    bool Has(Column column) const { return Index[static_cast<std::size_t>(column)] >= 0; }
    // Ps is worked out of these two where the list gives both.
    bool HasUnits() const { return Has(Column::Count) && Has(Column::UnitPower); }
};

// What line 1 holds, for the message of a missing column: its cells as they are written.
std::string FoundCells(const Record& header) {
    constexpr std::size_t kShown = 12;
    std::string found;
    std::size_t count = 0;
    for (const std::string& cell : header.Cells) {
        const std::string_view text = Trimmed(cell);
        if (text.empty())
            continue;
        // Counts on past the limit so that the total is right: a header with 15 named cells shows
        // the first 12 and then "等15列".
        if (++count <= kShown)
            found += std::string(found.empty() ? "" : "、") + "“" + Visible(text) + "”";
    }
    if (count == 0)
        return "第" + ShowInteger(header.Line) + "行没有列名";
    if (count > kShown)
        found += "等" + ShowInteger(static_cast<long long>(count)) + "列";
    return "第" + ShowInteger(header.Line) + "行是：" + found;
}

// Collects all the missing columns into one message. Ps is needed only where the list does not
// have both 台数 and 单台功率. With 台数 alone the message asks for 单台功率, the shorter way to a complete
// list.
ListFault MissingColumns(const Record& header, const ColumnPlaces& places) {
    std::vector<Column> missing;
    if (!places.Has(Column::Ps) && !places.HasUnits()) {
        // A list that names its units only half needs the other half, or Ps.
        if (places.Has(Column::Count))
            missing.push_back(Column::UnitPower);
        else if (places.Has(Column::UnitPower))
            missing.push_back(Column::Count);
        else
            missing.push_back(Column::Ps);
    }
    for (Column column : {Column::Kx, Column::CosPhi})
        if (!places.Has(column))
            missing.push_back(column);
    if (missing.empty())
        return {};
    std::string names;
    for (Column column : missing)
        names += std::string(names.empty() ? "" : "、") + "“" + ColumnTitle(column) + "”";
    return FaultOf(ListFault::Kind::MissingColumn,
                   "设备表缺少" + names + "列（" + FoundCells(header) +
                       "）。第一行应是列名，例如：设备容量Ps(kW),需用系数Kx,功率因数cosφ。",
                   header.Line);
}

// Fills `places` from the header; ReadRow relies on its success. Afterwards Kx and CosPhi are
// there, and Ps or both unit columns.
ListFault FindColumns(const Record& header, ColumnPlaces& places) {
    for (std::size_t i = 0; i < header.Cells.size(); ++i) {
        const std::optional<Column> column = ColumnOf(header.Cells[i]);
        if (!column)
            continue;
        const auto slot = static_cast<std::size_t>(*column);
        const int number = static_cast<int>(i) + 1;
        // Two different headings for one column count as a repeat as well: "容量" beside "Ps" is
        // refused at the second cell, since the code could not tell which numbers to use.
        if (places.Index[slot] >= 0) {
            return FaultOf(ListFault::Kind::DuplicateColumn,
                           Place(header.Line, number) + "：“" + ColumnTitle(*column) +
                               "”列出现了两次，设备表的每一列只能有一个。",
                           header.Line, number);
        }
        places.Index[slot] = static_cast<int>(i);
        places.Title[slot] = Visible(Trimmed(header.Cells[i]));
    }
    return MissingColumns(header, places);
}

// --- The rows ------------------------------------------------------------------------------

// The dialog's input rules; a count is a whole number of machines.
bool Accepted(Column column, double value) {
    switch (column) {
        case Column::Ps:
        case Column::UnitPower:
            return LoadCalculation::IsValidPs(value);
        case Column::Kx:
            return LoadCalculation::IsValidKx(value);
        case Column::CosPhi:
            return LoadCalculation::IsValidCosPhi(value);
        case Column::Count:
            // The upper bound lets ReadUnits cast the value to int without overflow. A NaN fails
            // the comparisons and is refused; 2.5 fails the test against its floor.
            return value >= 0 && value <= std::numeric_limits<int>::max() &&
                   value == std::floor(value);
        case Column::Name:
        case Column::Board:
            break;
    }
    return false;
}

const char* RangeText(Column column) {
    switch (column) {
        case Column::Ps:
        case Column::UnitPower:
            return "不能小于0";
        case Column::Kx:
            return "应在0和1之间";
        case Column::CosPhi:
            return "应大于0且不大于1";
        case Column::Count:
            return "应是不小于0的整数";
        case Column::Name:
        case Column::Board:
            break;
    }
    return "";
}

// One row's cells in the order of the header, with their places.
class RowCells {
public:
    RowCells(const Record& record, const ColumnPlaces& places) : record_(record), places_(places) {}

    std::string_view Text(Column column) const {
        const int index = places_.Index[static_cast<std::size_t>(column)];
        // Spreadsheets may leave out trailing empty cells, so a row can be shorter than the
        // header. Such a cell, like one of a column the list does not have, reads as empty.
        if (index < 0 || static_cast<std::size_t>(index) >= record_.Cells.size())
            return {};
        return Trimmed(record_.Cells[static_cast<std::size_t>(index)]);
    }
    bool IsEmpty(Column column) const { return Text(column).empty(); }
    int Number(Column column) const { return places_.Index[static_cast<std::size_t>(column)] + 1; }
    std::string Where(Column column) const {
        return Place(record_.Line, Number(column)) + "（" +
               places_.Title[static_cast<std::size_t>(column)] + "）";
    }
    ListFault Fault(ListFault::Kind kind, Column column, const std::string& message) const {
        return FaultOf(kind, message, record_.Line, Number(column));
    }

    // The cell's number; a fault when it is empty, no number, or out of the column's range.
    ListFault Read(Column column, double& value) const {
        const std::string_view cell = Text(column);
        if (cell.empty())
            return Fault(ListFault::Kind::BadNumber, column,
                         Where(column) + "是空的，应填一个数。");
        const std::optional<double> read = ReadDoubleText(cell);
        if (!read) {
            std::string message = Where(column) + "：“" + Visible(cell) + "”不是一个数。";
            // Trimmed leaves these spaces in place, and on the screen they look like ordinary
            // ones; without the hint the user would see a correct number called wrong.
            if (cell.find(kNoBreakSpace) != std::string_view::npos)
                message += "其中有不间断空格（常见于从网页复制的数），请删去。";
            return Fault(ListFault::Kind::BadNumber, column, message);
        }
        if (!Accepted(column, *read)) {
            return Fault(ListFault::Kind::OutOfRange, column,
                         Where(column) + "：" + std::string(cell) + " " + RangeText(column) + "。");
        }
        value = *read;
        return {};
    }

private:
    const Record& record_;
    const ColumnPlaces& places_;
};

// Ps given beside 台数 and 单台功率 agrees with their product as a table shows it, to the
// hundredth.
bool Agrees(double ps, double product) {
    // Half a hundredth is the rounding of a table with two decimals: 3 × 7.333 = 21.999 agrees
    // with 22.00. The relative term takes up binary rounding where the difference is just 0.005,
    // as for 3 × 7.335 = 22.005 beside 22.
    return std::fabs(ps - product) <= 0.005 + 1e-12 * std::fabs(product);
}

// 台数 and 单台功率 where the row gives them; Ps from them where it gives both.
ListFault ReadUnits(const RowCells& cells, EquipmentRow& row) {
    double value = 0;
    if (!cells.IsEmpty(Column::Count)) {
        if (ListFault fault = cells.Read(Column::Count, value))
            return fault;
        row.Count = static_cast<int>(value);
    }
    if (!cells.IsEmpty(Column::UnitPower)) {
        if (ListFault fault = cells.Read(Column::UnitPower, value))
            return fault;
        row.UnitPower = value;
    }
    return {};
}

ListFault ReadPs(const RowCells& cells, const ColumnPlaces& places, EquipmentRow& row) {
    // Tests whether the values are given, not whether they are zero. A count of 0 is given and
    // makes Ps 0.
    if (!row.Count || !row.UnitPower) {
        // Without a Ps column both unit columns exist, or MissingColumns would have refused the
        // header; the fault can therefore name a real place. When both cells are empty it points
        // to 台数.
        if (!places.Has(Column::Ps)) {
            const Column empty = row.Count ? Column::UnitPower : Column::Count;
            return cells.Fault(ListFault::Kind::BadNumber, empty,
                               cells.Where(empty) +
                                   "是空的，应填一个数（没有设备容量Ps列时，"
                                   "Ps由台数×单台功率得出）。");
        }
        return cells.Read(Column::Ps, row.Ps);
    }
    const double product = *row.Count * *row.UnitPower;
    // Checked again although both factors were accepted: two large ones can multiply past what a
    // double holds.
    if (!LoadCalculation::IsValidPs(product)) {
        return cells.Fault(ListFault::Kind::OutOfRange, Column::UnitPower,
                           cells.Where(Column::UnitPower) + "：台数×单台功率太大。");
    }
    // The product stays Ps even where a rounded Ps stands beside it. For 3 × 7.333 and a cell of
    // 22.00 the calculation uses 21.999; the cell only serves as a check. A cell of 22 beside 3 ×
    // 7.5 = 22.5 is refused.
    row.Ps = product;
    if (cells.IsEmpty(Column::Ps))
        return {};
    double given = 0;
    if (ListFault fault = cells.Read(Column::Ps, given))
        return fault;
    if (!Agrees(given, product)) {
        return cells.Fault(ListFault::Kind::OutOfRange, Column::Ps,
                           cells.Where(Column::Ps) + "：" + std::string(cells.Text(Column::Ps)) +
                               " 不等于台数×单台功率（" + ShowInteger(*row.Count) + "×" +
                               ShowDouble(*row.UnitPower) + "=" + ShowDouble(product) + "）。");
    }
    return {};
}

ListFault ReadRow(const Record& record, const ColumnPlaces& places, EquipmentRow& row) {
    const RowCells cells(record, places);
    row.Name = std::string(cells.Text(Column::Name));
    row.Board = std::string(cells.Text(Column::Board));
    // Before ReadPs, which looks at the count and unit power set here. The first faulty cell in
    // this order is the one reported, which need not be the leftmost.
    if (ListFault fault = ReadUnits(cells, row))
        return fault;
    if (ListFault fault = ReadPs(cells, places, row))
        return fault;
    if (ListFault fault = cells.Read(Column::Kx, row.Kx))
        return fault;
    return cells.Read(Column::CosPhi, row.CosPhi);
}

// Beside Ps, a 台数 column without 单台功率 does not change Ps: the user is told so, once.
std::string NoticeOf(const ColumnPlaces& places) {
    // FindColumns has by now refused a list with 台数 but neither 单台功率 nor Ps, so Ps is known to
    // come from its own column.
    if (places.Has(Column::Count) && !places.Has(Column::UnitPower))
        return "设备表有“台数”列而没有“单台功率”列：每行的设备容量Ps按这一组设备的总容量计算，"
               "台数只记入报表。";
    return {};
}

// Starts from a new list, so rows read before the fault do not reach the caller.
EquipmentList Refused(ListFault fault) {
    EquipmentList list;
    list.Fault = std::move(fault);
    return list;
}

// The message of a fault of the bytes, before any row is read.
EquipmentList RefusedText(ListFault::Kind kind) {
    switch (kind) {
        case ListFault::Kind::TooLarge:
            // The limit is written into the text by hand and does not follow kMaxListFileBytes
            // when that changes.
            return Refused(FaultOf(kind, "文件太大，不是设备表（最大64 MB）。"));
        case ListFault::Kind::Empty:
            return Refused(FaultOf(kind, "文件是空的，没有可导入的设备。"));
        default:
            return Refused(FaultOf(
                ListFault::Kind::NotText,
                "文件不是文本格式的设备表（CSV或文本文件，UTF-8、UTF-16或GBK编码），不能导入。"));
    }
}

// --- Writing -------------------------------------------------------------------------------

void AppendCell(std::string& line, std::string_view text, char delimiter) {
    // An empty line means that no cell has been added yet, so the first cell of a row must not be
    // empty: its delimiter would be lost and the row would move one column to the left.
    // EquipmentListCsv starts its rows with their number.
    if (!line.empty())
        line += delimiter;
    line += text;
}

// A text cell, in quotes where it holds the delimiter, a quote or a line break.
std::string CellText(std::string_view text, char delimiter) {
    if (text.find_first_of(std::string{'"', '\r', '\n', delimiter}) == std::string_view::npos)
        return std::string(text);
    // The form that SplitRecords undoes: a"b is written as "a""b" and reads back as a"b.
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Whether any group has a name, a count or a unit power: only then has the list their columns,
// so that a list without them is written as it always was.
bool HasDescriptions(const LoadCalculation& calc) {
    return std::any_of(calc.Groups.begin(), calc.Groups.end(),
                       [](const auto& g) { return !g->Name.empty() || g->Count || g->UnitPower; });
}

// An input as a field shows it (15 digits) where that text reads back as the very value; else
// with the 16 or 17 digits that do. A list read back then holds the same groups, and its results
// are the ones written beside them.
std::string InputText(double value) {
    std::string text = ShowDouble(value);
    // The test runs before each longer attempt, so the shortest text that reads back wins. For 0.1
    // + 0.2, 15 and 16 digits both give 0.3, which is another double; 17 digits give
    // 0.30000000000000004 and end the loop.
    for (int digits = 16; digits <= 17 && ReadDoubleText(text) != value; ++digits) {
        std::array<char, 32> buffer{};
        const std::to_chars_result written =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                          std::chars_format::general, digits);
        text.assign(buffer.data(), written.ptr);
    }
    return text;
}

}  // namespace

// From sin² + cos² = 1: for 0.8 this is √0.36 / 0.8 = 0.75, and for 1 it is 0. The argument must
// be above 0 and at most 1; 0 would divide by zero and more than 1 gives NaN.
double TanPhi(double cosPhi) {
    return std::sqrt(1 - cosPhi * cosPhi) / cosPhi;
}

// One known column name is enough. Cells are split at plain tabs without regard to quotes, and an
// empty line names nothing.
bool NamesListColumns(std::string_view tabSeparatedLine) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = tabSeparatedLine.find('\t', start);
        // For the last cell `end` is npos; the length is then larger than what is left, and substr
        // stops at the end of the line.
        if (ColumnOf(tabSeparatedLine.substr(start, end - start)))
            return true;
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
}

EquipmentList ParseEquipmentList(std::string_view bytes) {
    if (bytes.size() > kMaxListFileBytes)
        return RefusedText(ListFault::Kind::TooLarge);
    // UTF-16 is let through because its ASCII characters contain zero bytes. The check after
    // decoding catches control characters in it.
    if (!IsUtf16(bytes) && HasBinaryBytes(bytes))
        return RefusedText(ListFault::Kind::NotText);
    DecodedText text = Decode(bytes);
    if (!text.Ok || HasBinaryBytes(text.Utf8))
        return RefusedText(ListFault::Kind::NotText);

    // A view into text.Utf8, which must stay unchanged until the records have been split.
    // TakeSeparatorLine moves its start past the "sep=" line.
    std::string_view table = text.Utf8;
    ListFormat format{text.Encoding, ','};
    if (const std::optional<char> delimiter = TakeSeparatorLine(table)) {
        // A named delimiter is taken without counting, even if the header uses another character
        // more often. SeparatorLine is remembered so that the writer puts the line back.
        format.Delimiter = *delimiter;
        format.SeparatorLine = true;
    } else {
        format.Delimiter = DetectDelimiter(table);
    }
    std::vector<Record> records;
    int line = 0;
    if (!SplitRecords(table, format.Delimiter, records, line)) {
        return Refused(FaultOf(ListFault::Kind::UnclosedQuote,
                               "第" + ShowInteger(line) + "行：引号（\"）没有结束。", line));
    }
    // Each record carries its own row number, so dropping blank ones leaves the numbers in
    // messages right. An empty file, which splits into one blank record, ends up here with none
    // left.
    records.erase(std::remove_if(records.begin(), records.end(), IsBlankRecord), records.end());
    if (records.empty())
        return RefusedText(ListFault::Kind::Empty);

    ColumnPlaces places;
    if (ListFault fault = FindColumns(records.front(), places))
        return Refused(std::move(fault));
    const std::size_t rowCount = records.size() - 1;
    if (rowCount == 0) {
        return Refused(
            FaultOf(ListFault::Kind::NoRows, "设备表只有列名，没有设备行。", records.front().Line));
    }
    if (rowCount > static_cast<std::size_t>(kMaxGroupCount)) {
        return Refused(FaultOf(ListFault::Kind::TooManyRows,
                               "设备表有" + ShowInteger(static_cast<long long>(rowCount)) +
                                   "行设备，一次最多只能计算" + ShowInteger(kMaxGroupCount) +
                                   "组。"));
    }

    EquipmentList list;
    list.Format = format;
    list.Rows.resize(rowCount);
    for (std::size_t i = 0; i < rowCount; ++i) {
        // Offset by one because records[0] is the header. One bad row refuses the list, so a total
        // is not worked out from part of the equipment.
        if (ListFault fault = ReadRow(records[i + 1], places, list.Rows[i]))
            return Refused(std::move(fault));
    }
    list.Notice = NoticeOf(places);
    return list;
}

EquipmentList ReadEquipmentList(const fs::path& path) {
    const std::string name = QuotedFileName(path.string());
    const auto unreadable = [&](FileStep step, int error) {
        ListFault fault = FaultOf(ListFault::Kind::Unreadable,
                                  "无法读取设备表" + name + "：" + FileErrorText(error) + "。");
        fault.Step = step;
        fault.Errno = error;
        return Refused(std::move(fault));
    };
    std::error_code ec;
    // On POSIX systems a directory can often be opened for reading and fails only at the first
    // read; asking first gives the user the proper cause.
    if (fs::is_directory(path, ec))
        return unreadable(FileStep::Open, EISDIR);
    const std::uintmax_t size = fs::file_size(path, ec);
    // A size that cannot be had, as for a pipe or a missing file, is no fault yet: opening the
    // file reports its own error, and the loop below limits what is read.
    if (!ec && size > kMaxListFileBytes) {
        EquipmentList list = RefusedText(ListFault::Kind::TooLarge);
        list.Fault.Message = name + list.Fault.Message;
        return list;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return unreadable(FileStep::Open, errno);
    // Read to the end, but never more than a list can be: a device or pipe may not end.
    std::string bytes;
    std::array<char, 1 << 16> buffer{};
    // Stops at most one buffer past the limit, which is enough for ParseEquipmentList to refuse
    // the text as too large.
    while (bytes.size() <= kMaxListFileBytes) {
        in.read(buffer.data(), buffer.size());
        // Appended before the stream is tested: the last, shorter block sets the failure state as
        // well, and its bytes would be lost otherwise.
        bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
        if (!in)
            break;
    }
    // Only bad() means a failed read; eof and fail are the normal end. The stream gives no
    // dependable errno for it, so EIO stands in.
    if (in.bad())
        return unreadable(FileStep::Read, EIO);
    EquipmentList list = ParseEquipmentList(bytes);
    if (list.Fault)
        list.Fault.Message = "设备表" + name + "：" + list.Fault.Message;
    return list;
}

std::string EquipmentListCsv(const LoadCalculation& calc, const ListFormat& format) {
    const char delimiter = format.Delimiter;
    const bool described = HasDescriptions(calc);
    std::string text;
    if (format.SeparatorLine)
        text += std::string("sep=") + delimiter + "\r\n";
    std::string line;
    for (std::size_t i = 0; i < std::size(kLoadTableHeader); ++i) {
        AppendCell(line, kLoadTableHeader[i], delimiter);
        // The description columns follow the running number. The rows below must add their cells
        // in the same order and under the same condition, or the numbers would stand under the
        // wrong titles.
        if (i == 0 && described) {
            for (Column column : {Column::Name, Column::Count, Column::UnitPower})
                AppendCell(line, ColumnTitle(column), delimiter);
        }
    }
    text += line + "\r\n";
    int number = 0;
    for (const std::unique_ptr<EquipmentGroup>& g : calc.Groups) {
        line.clear();
        AppendCell(line, ShowInteger(++number), delimiter);
        if (described) {
            AppendCell(line, CellText(g->Name, delimiter), delimiter);
            // A value that is not given is written as an empty cell, which ReadUnits reads back as
            // not given; a 0 would come back as a count of zero.
            AppendCell(line, g->Count ? ShowInteger(*g->Count) : "", delimiter);
            AppendCell(line, g->UnitPower ? InputText(*g->UnitPower) : "", delimiter);
        }
        // Inputs keep every digit they need, while the results on the next lines are rounded for
        // display. Rounding the inputs too would make a list that is read back calculate
        // differently.
        AppendCell(line, InputText(g->Ps), delimiter);
        AppendCell(line, InputText(g->Kx), delimiter);
        AppendCell(line, InputText(g->CosPhi), delimiter);
        for (double value : {TanPhi(g->CosPhi), g->Pjs, g->Qjs, g->Sjs, g->Ijs})
            AppendCell(line, FormatFixed2(value), delimiter);
        text += line + "\r\n";
    }
    switch (format.Encoding) {
        case ListEncoding::Gbk:
            // Only the text is passed on here, without the converter's fault. WriteEquipmentList
            // needs that fault, so it does the conversion itself.
            return Utf8ToGbk(text).Text;
        case ListEncoding::Utf16Le:
        case ListEncoding::Utf16Be:
            return Utf8ToUtf16(text, format.Encoding == ListEncoding::Utf16Be);
        case ListEncoding::Utf8Bom:
            return std::string(kBom) + text;
        case ListEncoding::Utf8:
            break;
    }
    return text;
}

ListFault WriteEquipmentList(const fs::path& path, const LoadCalculation& calc,
                             const ListFormat& format) {
    if (format.Encoding != ListEncoding::Gbk)
        return WriteFault(path.string(), WriteReportFile(path, EquipmentListCsv(calc, format)));
    // The converter itself may be unavailable (iconv_open failing): then nothing is written.
    ListFormat asUtf8 = format;
    // Asks for UTF-8 without a mark, as the converter should be given the table's text alone.
    asUtf8.Encoding = ListEncoding::Utf8;
    const GbkResult gbk = Utf8ToGbk(EquipmentListCsv(calc, asUtf8));
    // Returns before WriteReportFile is called, so a failed conversion leaves the file at `path`
    // as it was.
    if (gbk.Fault) {
        ListFault fault;
        fault.What = ListFaultKind::Unwritable;
        fault.Step = gbk.Fault.Step;
        fault.Errno = gbk.Fault.Errno;
        fault.Message = "无法写入文件" + QuotedFileName(path.string()) + "：" + gbk.Fault.Message;
        return fault;
    }
    return WriteFault(path.string(), WriteReportFile(path, gbk.Text));
}

// Replaces all the groups with those of the rows. The five zeros are starting values, not results
// of the list; the row's board is not carried over.
void ReplaceGroups(LoadCalculation& calc, const std::vector<EquipmentRow>& rows) {
    calc.Groups.clear();
    for (const EquipmentRow& row : rows) {
        auto group = std::make_unique<EquipmentGroup>(row.Ps, row.Kx, row.CosPhi, 0, 0, 0, 0, 0);
        group->Name = row.Name;
        group->Count = row.Count;
        group->UnitPower = row.UnitPower;
        calc.AddGroup(std::move(group));
    }
    // Set after the loop from the groups themselves, so nothing remains of the former count. A
    // list accepted by ParseEquipmentList has at least one row, so there is a group 1 to make
    // current.
    calc.GroupCount = static_cast<int>(calc.Groups.size());
    calc.CurrentGroup = 1;
    calc.TakeCurrentGroup(calc.Ue);
}

}  // namespace zelk
