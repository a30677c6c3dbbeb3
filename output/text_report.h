// The text report file: the results of a calculation as a title and one box-drawn table, with a
// row per equipment group and a totals row, in the bytes the file holds.
#pragma once

#include <string>
#include <string_view>

#include "calc/load_calculation.h"
#include "platform/fault.h"

namespace zelk {

enum class TextReportFaultKind {
    None,
    NotGbk,  // the report's text holds a character that GBK cannot hold
};
// Message names the character for the user ("字符“😀”无法以 GBK 编码保存。"); no file is involved.
using TextReportFault = Fault<TextReportFaultKind>;

// The report file's bytes, or why there are none.
struct TextReportBytes {
    std::string Bytes;  // empty with a fault
    TextReportFault Fault;
};

// The report as UTF-8 text, every line ended by CR LF. The groups are printed with their stored
// results as they are (nothing is calculated here); the totals are those of Totals().
std::string TextReportUtf8(const LoadCalculation& calc);

// The report text in GBK; a fault (NotGbk) and no bytes rather than a character written wrongly.
TextReportBytes EncodeReport(std::string_view utf8);

// The whole report file: the text of TextReportUtf8 in GBK, or the fault of EncodeReport.
TextReportBytes TextReport(const LoadCalculation& calc);

}  // namespace zelk
