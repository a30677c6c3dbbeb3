// Control ids of template 138, 保存计算参数 (the name of the set to save): used by its template,
// its dialog and its tests, so that each control is named once.
#pragma once

namespace zelk::res::dlg138 {

enum Id : int {
    kNameEdit = 1000,
    kOkButton = 1,      // IDOK, 确认
    kCancelButton = 2,  // IDCANCEL, 取消
};

}  // namespace zelk::res::dlg138
