// Control ids of the load schedule window 负荷计算表 (menu 129): used by the window and its tests,
// so that each control is named once. The window has no template: it lays its controls out
// itself and names each id<number>.
#pragma once

namespace zelk::res::wnd129 {

enum Id : int {
    kGroupTable = 1201,   // the groups of the calculation, one row each
    kTotalsTable = 1202,  // the subtotal rows below it
    kCellMessage = 1203,  // why the current cell's text was refused, beside the cell
    kBoardTree = 1204,    // the boards, the main board at the root
    // The main board's panel: its factors, compensation and transformer, and their results.
    kBoardPanel = 1210,
    kKpEdit = 1211,
    kKqEdit = 1212,
    kCompensationCheck = 1213,
    kTargetCosPhiEdit = 1214,
    kCapacitorStepEdit = 1215,
    kTransformerCheck = 1216,
    kUnitsCombo = 1217,
    kLoadRateEdit = 1218,
    kLossesFromDataCheck = 1219,
    kActiveLossEdit = 1220,
    kReactiveLossEdit = 1221,
    kRatedCapacityEdit = 1222,
    kNoLoadLossEdit = 1223,
    kLoadLossEdit = 1224,
    kNoLoadCurrentEdit = 1225,
    kImpedanceVoltageEdit = 1226,
    kBoardResults = 1227,  // the board's figures as the reports print them
    kBoardMessage = 1228,  // why the settings cannot be calculated with
};

}  // namespace zelk::res::wnd129
