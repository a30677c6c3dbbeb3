// The load schedule's text report (负荷计算书): a block per board with a box-drawn table of its
// groups (序号, 设备名称, 台数, Pe, Kx, cosφ, tanφ, Pjs, Qjs, Sjs, Ijs) and its subtotal rows, then
// the board's figures; at the board that has them, the compensation and the transformer. GBK,
// CR LF, as the calculation's own text report.
#pragma once

#include <string>

#include "calc/load_schedule.h"
#include "output/text_report.h"

namespace zelk {

// The report as UTF-8 text of a schedule that CalculateSchedule has calculated (`results` is what
// it returned, without a fault). Nothing is calculated here: groups are printed with their stored
// results, boards with theirs.
std::string ScheduleReportUtf8(const LoadSchedule& schedule, const ScheduleResults& results);

// The report file's bytes in GBK, or the fault that names a character GBK cannot hold.
TextReportBytes ScheduleReport(const LoadSchedule& schedule, const ScheduleResults& results);

// The width a text takes in a GBK report: one column for ASCII, two for every other character.
std::size_t ReportWidth(std::string_view utf8);

}  // namespace zelk
