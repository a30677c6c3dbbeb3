// Control ids of template 137, 读入计算参数 (the list of stored parameter sets): used by its
// template, its dialog and its tests, so that each control is named once.
#pragma once

namespace zelk::res::dlg137 {

enum Id : int {
    kOkButton = 1,      // IDOK, 确认
    kCancelButton = 2,  // IDCANCEL, 取消
    kNameList = 1029,
    kDeleteButton = 1003,
};

}  // namespace zelk::res::dlg137
