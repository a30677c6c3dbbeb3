// 打印设置: the printer, its paper and the copies that the next print and preview use.
#pragma once

class QPrinter;
class QWidget;

namespace zelk {

// The printer set-up dialog over `owner`; its choice goes into `printer` on 确定 only. Returns
// whether it was taken.
bool RunPrintSetup(QPrinter& printer, QWidget* owner);

}  // namespace zelk
