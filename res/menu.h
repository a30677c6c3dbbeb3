// Menus, accelerator tables and toolbars as tables; the window layer builds its actions from
// these. Nothing here depends on a window system.
#pragma once

#include <cstdint>
#include <span>

namespace zelk::res {

enum MenuItemFlags : std::uint32_t {
    kMenuCommand = 0,
    kMenuPopup = 1u << 0,      // opens the items of the next depth that follow it
    kMenuSeparator = 1u << 1,  // a line; no command, no text
};

// One entry of a menu, in menu order. Depth 0 is the menu bar; the items of a popup follow it at
// its depth + 1. Text marks the mnemonic with '&' and may end in '\t' and the shortcut's name.
struct MenuItem {
    int Command;  // 0 for a popup or a separator
    const char* Text;
    int Depth;
    std::uint32_t Flags;
};

struct MenuTemplate {
    int Id;
    std::span<const MenuItem> Items;
};

// Key codes, the same numbers as Qt's key codes, so that a key and its modifiers combine into a
// key sequence directly. Letters and digits are their upper-case ASCII codes.
enum Key : int {
    kKeyEscape = 0x01000000,
    kKeyBackspace = 0x01000003,
    kKeyInsert = 0x01000006,
    kKeyDelete = 0x01000007,
    kKeyPageUp = 0x01000016,
    kKeyPageDown = 0x01000017,
    kKeyF1 = 0x01000030,
    kKeyF6 = 0x01000035,
    kKeyUp = 0x01000013,
    kKeyDown = 0x01000015,
    kKeyC = 'C',
    kKeyI = 'I',
    kKeyP = 'P',
    kKeyPlus = '+',
    kKeyMinus = '-',
    kKeyT = 'T',
    kKeyV = 'V',
    kKeyX = 'X',
    kKeyY = 'Y',
    kKeyZ = 'Z',
};

// Modifier bits, the same numbers as Qt's keyboard modifiers.
enum KeyModifier : std::uint32_t {
    kNoModifier = 0,
    kShift = 0x02000000,
    kControl = 0x04000000,
    kAlt = 0x08000000,
};

struct Accelerator {
    int Command;
    int Key;
    std::uint32_t Modifiers;
};

struct AcceleratorTable {
    int Id;
    std::span<const Accelerator> Keys;
};

// A toolbar's buttons, left to right; Text marks the mnemonic with '&'.
struct ToolbarButton {
    int Command;
    const char* Text;
};

struct ToolbarTemplate {
    int Id;
    std::span<const ToolbarButton> Buttons;
};

// The table with this resource number, or nullptr.
const MenuTemplate* FindMenu(int id);
const AcceleratorTable* FindAcceleratorTable(int id);
const ToolbarTemplate* FindToolbar(int id);

// Every table of each kind.
std::span<const MenuTemplate> Menus();
std::span<const AcceleratorTable> AcceleratorTables();
std::span<const ToolbarTemplate> Toolbars();

// The command that a key with exactly these modifiers gives in a table, or 0.
int AcceleratorCommand(const AcceleratorTable& table, int key, std::uint32_t modifiers);

}  // namespace zelk::res
