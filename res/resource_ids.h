// Resource numbers of the program: dialog templates, menus, commands and strings.
#pragma once

namespace zelk::res {

// Dialog templates.
inline constexpr int IDD_LOADCALC = 102;

// End codes of a modal run and the standard buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

}  // namespace zelk::res
