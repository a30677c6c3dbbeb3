// Dialog templates: every dialog of the program as a table of its controls, in dialog units.
// The window layer builds the widgets from these; nothing here depends on a window system.
#pragma once

#include <cstdint>
#include <span>

namespace zelk::res {

inline constexpr int kNoId = -1;  // a static text that no code addresses

enum class ControlKind {
    Static,  // a label or unit text
    Edit,
    PushButton,
    GroupBox,
    RadioButton,
    CheckBox,
    ComboBox,  // drop-down list unless kEditable
    ListBox,
    ListView,  // report view with column headers
    UpDown,    // arrows stepping the control just before it (its buddy)
    Custom,    // a host for a view of the program's own (the rich-text pane)
};

// Styles of a control; a control without kTabStop is skipped by Tab.
enum ControlStyle : std::uint32_t {
    kNone = 0,
    kTabStop = 1u << 0,
    kGroupStart = 1u << 1,     // first control of a group (radio buttons)
    kDisabled = 1u << 2,       // disabled in the template
    kDefaultButton = 1u << 3,  // default-button style; the last one in the template wins
    kBorder = 1u << 4,
    kAutoHScroll = 1u << 5,
    kAutoVScroll = 1u << 6,
    kVScroll = 1u << 7,
    kHScroll = 1u << 8,
    kMultiLine = 1u << 9,
    kReadOnly = 1u << 10,
    kEditable = 1u << 11,  // combo box whose text can be typed
    kSort = 1u << 12,      // list box or combo box keeps its items sorted
    kNotify = 1u << 13,    // list box notifies its parent
    kNoIntegralHeight = 1u << 14,
    kSingleSelection = 1u << 15,
    kNoSortHeader = 1u << 16,
    kArrowKeys = 1u << 17,   // up-down reacts to Up/Down in its buddy
    kAlignRight = 1u << 18,  // static text
    kAlignCenter = 1u << 19,
    kWantReturn = 1u << 20,
    kShowSelectionAlways = 1u << 21,
    kNoHideSelection = 1u << 22,
    kHidden = 1u << 23,
    kAuto = 1u << 24,  // radio button that checks itself when clicked and clears the rest of its
                       // group; without it a click only notifies the dialog
    // A static text that labels the control after it although that control shows a text of its
    // own (the buttons or radio buttons of a row it names).
    kLabelsNext = 1u << 25,
    // A static text that labels the control before it (a list whose label stands after it).
    kLabelsPrevious = 1u << 26,
};

struct ControlTemplate {
    int Id;
    ControlKind Kind;
    const char* Text;  // UTF-8; "" for none
    int X, Y, Width, Height;
    std::uint32_t Style;
    const char* Items = nullptr;  // combo box initialisation data, items separated by '\n'
    // What a screen reader says for a control whose text says too little when spoken (an arrow,
    // a sign); nullptr: its text, or its label's.
    const char* Name = nullptr;
};

enum DialogStyle : std::uint32_t {
    kPopup = 1u << 0,
    kCaption = 1u << 1,
    kSystemMenu = 1u << 2,  // close box only
    kModalFrame = 1u << 3,
    kAppWindow = 1u << 4,  // a taskbar entry of its own although owned
    kChild = 1u << 5,
    kResizable = 1u << 6,
};

struct DialogTemplate {
    int Id;
    const char* Title;
    int Width, Height;  // dialog units
    const char* FontName;
    int FontPointSize;
    std::uint32_t Style;
    std::span<const ControlTemplate> Controls;
};

// The template with this resource number, or nullptr.
const DialogTemplate* FindDialogTemplate(int id);
// Every template of the program, in the order of their numbers.
std::span<const DialogTemplate* const> DialogTemplates();

}  // namespace zelk::res
