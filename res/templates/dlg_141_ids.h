// Control ids of template 141, the explanation dialog: used by its template, its dialog and its
// tests, so that each control is named once.
#pragma once

namespace zelk::res::dlg141 {

enum Id : int {
    kReturnButton = 1,  // IDOK
    kPane = 1065,       // host of the read-only rich-text view
};

}  // namespace zelk::res::dlg141
