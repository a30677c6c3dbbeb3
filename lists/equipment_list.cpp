#include "lists/equipment_list.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>

#include "output/report_file.h"
#include "platform/gbk_codec.h"
#include "platform/number_text.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

enum class Column { Ps, Kx, CosPhi };
constexpr std::array<Column, 3> kNeededColumns = {Column::Ps, Column::Kx, Column::CosPhi};

// The header text that messages use for a column.
const char* ColumnTitle(Column column) {
    switch (column) {
        case Column::Ps:
            return kLoadTableHeader[1];
        case Column::Kx:
            return kLoadTableHeader[2];
        case Column::CosPhi:
            return kLoadTableHeader[3];
    }
    return "";
}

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
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F;
    });
}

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
        if (i + length > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

struct DecodedText {
    std::string Utf8;
    ListEncoding Encoding = ListEncoding::Utf8Bom;
    bool Ok = false;
};

// A mark says UTF-8; without one, text that is valid UTF-8 is taken as such (a GBK file with
// Chinese text almost never is), else GBK.
DecodedText Decode(std::string_view bytes) {
    if (bytes.substr(0, kBom.size()) == kBom) {
        bytes.remove_prefix(kBom.size());
        return {std::string(bytes), ListEncoding::Utf8Bom, IsValidUtf8(bytes)};
    }
    if (IsValidUtf8(bytes))
        return {std::string(bytes), ListEncoding::Utf8, true};
    GbkResult converted = GbkToUtf8(bytes);
    return {std::move(converted.Text), ListEncoding::Gbk, !converted.Fault};
}

// --- Text to records -----------------------------------------------------------------------

struct Record {
    int Line = 0;  // where the record begins
    std::vector<std::string> Cells;
};

// The delimiter is the one of the two that the header line uses more.
char DetectDelimiter(std::string_view text) {
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

// Cells as spreadsheets write them: a cell in double quotes may hold the delimiter, line breaks
// and doubled quotes. Lines end with LF or CR LF. False when a quote is never closed; `line`
// then gives where its record began.
bool SplitRecords(std::string_view text, char delimiter, std::vector<Record>& records, int& line) {
    Record record{1, {std::string()}};
    line = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string& cell = record.Cells.back();
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                if (c == '\n')
                    ++line;
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == delimiter) {
            record.Cells.emplace_back();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            records.push_back(std::move(record));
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
    records.push_back(std::move(record));
    return true;
}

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

// --- The header ----------------------------------------------------------------------------

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to), at += to.size();
}

// A header cell reduced to what names it: no blanks, ASCII in lower case, full-width brackets
// as ASCII ones, "phi" and ϕ as φ, and a trailing unit in brackets dropped.
std::string ColumnKey(std::string_view cell) {
    std::string key;
    for (char c : cell) {
        if (c == ' ' || c == '\t')
            continue;
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    ReplaceAll(key, "\xE3\x80\x80", "");  // ideographic space
    ReplaceAll(key, "（", "(");
    ReplaceAll(key, "）", ")");
    ReplaceAll(key, "ϕ", "φ");
    ReplaceAll(key, "phi", "φ");
    if (!key.empty() && key.back() == ')') {
        const std::size_t open = key.rfind('(');
        if (open != std::string::npos && open > 0)
            key.erase(open);
    }
    return key;
}

std::optional<Column> ColumnOf(std::string_view cell) {
    static const std::pair<const char*, Column> kNames[] = {
        {"设备容量ps", Column::Ps},
        {"设备容量", Column::Ps},
        {"设备容量pe", Column::Ps},
        {"容量", Column::Ps},
        {"ps", Column::Ps},
        {"pe", Column::Ps},
        {"capacity", Column::Ps},
        {"installedcapacity", Column::Ps},
        {"需用系数kx", Column::Kx},
        {"需用系数", Column::Kx},
        {"kx", Column::Kx},
        {"demandfactor", Column::Kx},
        {"功率因数cosφ", Column::CosPhi},
        {"功率因数", Column::CosPhi},
        {"cosφ", Column::CosPhi},
        {"cos", Column::CosPhi},
        {"powerfactor", Column::CosPhi},
    };
    const std::string key = ColumnKey(cell);
    for (const auto& [name, column] : kNames)
        if (key == name)
            return column;
    return std::nullopt;
}

struct ColumnPlaces {
    std::array<int, 3> Index = {-1, -1, -1};  // 0-based cell index of Ps, Kx, CosPhi
    std::array<std::string, 3> Title;         // as the header writes it
};

ListFault FindColumns(const Record& header, ColumnPlaces& places) {
    for (std::size_t i = 0; i < header.Cells.size(); ++i) {
        const std::optional<Column> column = ColumnOf(header.Cells[i]);
        if (!column)
            continue;
        const auto slot = static_cast<std::size_t>(*column);
        const int number = static_cast<int>(i) + 1;
        if (places.Index[slot] >= 0) {
            return FaultOf(ListFault::Kind::DuplicateColumn,
                           Place(header.Line, number) + "：“" + ColumnTitle(*column) +
                               "”列出现了两次，设备表的每一列只能有一个。",
                           header.Line, number);
        }
        places.Index[slot] = static_cast<int>(i);
        places.Title[slot] = std::string(Trimmed(header.Cells[i]));
    }
    std::string missing;
    for (Column column : kNeededColumns) {
        if (places.Index[static_cast<std::size_t>(column)] < 0)
            missing += std::string(missing.empty() ? "" : "、") + "“" + ColumnTitle(column) + "”";
    }
    if (!missing.empty()) {
        return FaultOf(ListFault::Kind::MissingColumn,
                       "设备表缺少" + missing +
                           "列。第一行应是列名，例如：设备容量Ps(kW),需用系数Kx,功率因数cosφ。",
                       header.Line);
    }
    return {};
}

// --- The rows ------------------------------------------------------------------------------

// The dialog's input rules.
bool Accepted(Column column, double value) {
    switch (column) {
        case Column::Ps:
            return LoadCalculation::IsValidPs(value);
        case Column::Kx:
            return LoadCalculation::IsValidKx(value);
        case Column::CosPhi:
            return LoadCalculation::IsValidCosPhi(value);
    }
    return false;
}

const char* RangeText(Column column) {
    switch (column) {
        case Column::Ps:
            return "不能小于0";
        case Column::Kx:
            return "应在0和1之间";
        case Column::CosPhi:
            return "应大于0且不大于1";
    }
    return "";
}

ListFault ReadCell(const Record& record, const ColumnPlaces& places, Column column, double& value) {
    const auto slot = static_cast<std::size_t>(column);
    const int index = places.Index[slot];
    const int number = index + 1;
    const std::string where = Place(record.Line, number) + "（" + places.Title[slot] + "）";
    const std::string_view cell =
        static_cast<std::size_t>(index) < record.Cells.size() ? Trimmed(record.Cells[index]) : "";
    if (cell.empty()) {
        return FaultOf(ListFault::Kind::BadNumber, where + "是空的，应填一个数。", record.Line,
                       number);
    }
    const std::optional<double> number_value = ReadDoubleText(cell);
    if (!number_value) {
        return FaultOf(ListFault::Kind::BadNumber,
                       where + "：“" + std::string(cell) + "”不是一个数。", record.Line, number);
    }
    if (!Accepted(column, *number_value)) {
        return FaultOf(ListFault::Kind::OutOfRange,
                       where + "：" + std::string(cell) + " " + RangeText(column) + "。",
                       record.Line, number);
    }
    value = *number_value;
    return {};
}

ListFault ReadRow(const Record& record, const ColumnPlaces& places, EquipmentRow& row) {
    if (ListFault fault = ReadCell(record, places, Column::Ps, row.Ps))
        return fault;
    if (ListFault fault = ReadCell(record, places, Column::Kx, row.Kx))
        return fault;
    return ReadCell(record, places, Column::CosPhi, row.CosPhi);
}

EquipmentList Refused(ListFault fault) {
    EquipmentList list;
    list.Fault = std::move(fault);
    return list;
}

// The message of a fault of the bytes, before any row is read.
EquipmentList RefusedText(ListFault::Kind kind) {
    switch (kind) {
        case ListFault::Kind::TooLarge:
            return Refused(FaultOf(kind, "文件太大，不是设备表（最大64 MB）。"));
        case ListFault::Kind::Empty:
            return Refused(FaultOf(kind, "文件是空的，没有可导入的设备。"));
        default:
            return Refused(FaultOf(ListFault::Kind::NotText,
                                   "文件不是文本格式的设备表（CSV，UTF-8或GBK编码），不能导入。"));
    }
}

// --- Writing -------------------------------------------------------------------------------

void AppendCell(std::string& line, std::string_view text, char delimiter) {
    if (!line.empty())
        line += delimiter;
    line += text;
}

// An input as a field shows it (15 digits) where that text reads back as the very value; else
// with the 16 or 17 digits that do. A list read back then holds the same groups, and its results
// are the ones written beside them.
std::string InputText(double value) {
    std::string text = ShowDouble(value);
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

double TanPhi(double cosPhi) {
    return std::sqrt(1 - cosPhi * cosPhi) / cosPhi;
}

EquipmentList ParseEquipmentList(std::string_view bytes) {
    if (bytes.size() > kMaxListFileBytes)
        return RefusedText(ListFault::Kind::TooLarge);
    if (HasBinaryBytes(bytes))
        return RefusedText(ListFault::Kind::NotText);
    DecodedText text = Decode(bytes);
    if (!text.Ok)
        return RefusedText(ListFault::Kind::NotText);

    ListFormat format{text.Encoding, DetectDelimiter(text.Utf8)};
    std::vector<Record> records;
    int line = 0;
    if (!SplitRecords(text.Utf8, format.Delimiter, records, line)) {
        return Refused(FaultOf(ListFault::Kind::UnclosedQuote,
                               "第" + ShowInteger(line) + "行：引号（\"）没有结束。", line));
    }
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
        if (ListFault fault = ReadRow(records[i + 1], places, list.Rows[i]))
            return Refused(std::move(fault));
    }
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
    if (fs::is_directory(path, ec))
        return unreadable(FileStep::Open, EISDIR);
    const std::uintmax_t size = fs::file_size(path, ec);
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
    while (bytes.size() <= kMaxListFileBytes) {
        in.read(buffer.data(), buffer.size());
        bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
        if (!in)
            break;
    }
    if (in.bad())
        return unreadable(FileStep::Read, EIO);
    EquipmentList list = ParseEquipmentList(bytes);
    if (list.Fault)
        list.Fault.Message = "设备表" + name + "：" + list.Fault.Message;
    return list;
}

std::string EquipmentListCsv(const LoadCalculation& calc, const ListFormat& format) {
    const char delimiter = format.Delimiter;
    std::string text;
    std::string line;
    for (const char* title : kLoadTableHeader)
        AppendCell(line, title, delimiter);
    text += line + "\r\n";
    int number = 0;
    for (const std::unique_ptr<EquipmentGroup>& g : calc.Groups) {
        line.clear();
        AppendCell(line, ShowInteger(++number), delimiter);
        AppendCell(line, InputText(g->Ps), delimiter);
        AppendCell(line, InputText(g->Kx), delimiter);
        AppendCell(line, InputText(g->CosPhi), delimiter);
        for (double value : {TanPhi(g->CosPhi), g->Pjs, g->Qjs, g->Sjs, g->Ijs})
            AppendCell(line, FormatFixed2(value), delimiter);
        text += line + "\r\n";
    }
    if (format.Encoding == ListEncoding::Gbk)
        return Utf8ToGbk(text).Text;  // the header and the numbers are all GBK characters
    return format.Encoding == ListEncoding::Utf8Bom ? std::string(kBom) + text : text;
}

ListFault WriteEquipmentList(const fs::path& path, const LoadCalculation& calc,
                             const ListFormat& format) {
    if (format.Encoding != ListEncoding::Gbk)
        return WriteFault(path.string(), WriteReportFile(path, EquipmentListCsv(calc, format)));
    // The converter itself may be unavailable (iconv_open failing): then nothing is written.
    ListFormat asUtf8 = format;
    asUtf8.Encoding = ListEncoding::Utf8;
    const GbkResult gbk = Utf8ToGbk(EquipmentListCsv(calc, asUtf8));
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

void ReplaceGroups(LoadCalculation& calc, const std::vector<EquipmentRow>& rows) {
    calc.Groups.clear();
    for (const EquipmentRow& row : rows)
        calc.AddGroup(std::make_unique<EquipmentGroup>(row.Ps, row.Kx, row.CosPhi, 0, 0, 0, 0, 0));
    calc.GroupCount = static_cast<int>(calc.Groups.size());
    calc.CurrentGroup = 1;
    calc.TakeCurrentGroup(calc.Ue);
}

}  // namespace zelk
