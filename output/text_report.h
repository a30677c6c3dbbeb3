// The text report file: the results of a calculation as a title and one box-drawn table, with a
// row per equipment group and a totals row, in the bytes the file holds.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "calc/load_calculation.h"

namespace zelk {

// The report's text holds a character that GBK cannot hold; what() names it for the user.
class ReportEncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The report as UTF-8 text, every line ended by CR LF. The groups are printed with their stored
// results as they are (nothing is calculated here); the totals are those of Totals().
std::string TextReportUtf8(const LoadCalculation& calc);

// The report text in GBK. Throws ReportEncodingError rather than write a character wrongly.
std::string EncodeReport(std::string_view utf8);

// The whole report file: the text of TextReportUtf8 in GBK.
std::string TextReport(const LoadCalculation& calc);

}  // namespace zelk
