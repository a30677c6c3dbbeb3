// Control ids of template 133, the demand-factor library 需用系数和功率因数选择: used by its
// template, its dialog and its tests, so that each control is named once.
#pragma once

namespace zelk::res::dlg133 {

enum Id : int {
    kOkButton = 1,      // IDOK, 确认
    kCancelButton = 2,  // IDCANCEL, 取消
    kList = 1029,
    kNameEdit = 1000,
    kKxEdit = 1001,
    kCosPhiEdit = 1002,
    kAddButton = 1003,
    kDeleteButton = 1004,
    kReplaceButton = 1005,
    kUpButton = 1006,
    kDownButton = 1007,
};

}  // namespace zelk::res::dlg133
