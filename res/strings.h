// The program's string table: messages, titles and the status texts of the print window's
// commands, looked up by resource number. Texts are UTF-8.
#pragma once

#include <span>
#include <string_view>

namespace zelk::res {

// The field exchange's messages for a text that is no number and for a number out of range.
inline constexpr const char* kNotAnInteger = "请键入一个整数。";
inline constexpr const char* kNotANumber = "请键入一个数。";
// %1 and %2 are the bounds.
inline constexpr const char* kOutOfRange = "“请填入一个在%1和%2之间的数字。”";

// Messages of the load schedule's table, shown beside a cell it refuses.
inline constexpr const char* kCountOutOfRange = "请填入一个不小于0的整数。";
inline constexpr const char* kNotNegative = "请填入一个不小于0的数字。";
inline constexpr const char* kUnitRange = "“请填入一个在0和1之间的数字。”";
inline constexpr const char* kPowerFactorRange = "请填入一个大于0且不大于1的数字。";
inline constexpr const char* kNameNotGbk = "设备名称中有GBK编码不能表示的字符，不能保存。";
inline constexpr const char* kPhaseChoice = "请填入“三相”或“单相”。";
inline constexpr const char* kSinglePhaseOnly = "额定电压为0.22kV时只能是单相。";
inline constexpr const char* kCalculatedCell = "这一列是计算结果，不能填写。";

struct StringEntry {
    int Id;
    const char* Text;
};

// Every string, in ascending order of id.
std::span<const StringEntry> StringTable();

// The string with this number, or nullptr.
const char* LoadResourceString(int id);

// A command's string is "prompt\ntip": the prompt goes into the status bar while the command's menu
// item is highlighted, the tip names the command on a button. Both are empty when the command has
// no string; the tip is empty when the string has no "\n".
std::string_view CommandPrompt(int command);
std::string_view CommandTip(int command);

}  // namespace zelk::res
