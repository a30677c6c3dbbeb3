// Control ids of the load schedule window 负荷计算表 (menu 129): used by the window and its tests,
// so that each control is named once. The window has no template: it lays its controls out
// itself and names each id<number>.
#pragma once

namespace zelk::res::wnd129 {

enum Id : int {
    kGroupTable = 1201,   // the groups of the calculation, one row each
    kTotalsTable = 1202,  // the subtotal rows below it
    kCellMessage = 1203,  // why the current cell's text was refused, beside the cell
};

}  // namespace zelk::res::wnd129
