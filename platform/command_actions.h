// Commands of a window's menus and keys, built from the menu and accelerator tables: one action per
// command, named id<command>, with its menu text, its keys and its status-bar prompt. A window
// gives each command a handler; a command without one is shown disabled.
#pragma once

#include <functional>

#include <QHash>
#include <QObject>

class QAction;
class QMenuBar;
class QWidget;

namespace zelk {

class CommandActions : public QObject {
    Q_OBJECT
public:
    // Actions belong to `window`, so that their keys work wherever the focus is inside it.
    explicit CommandActions(QWidget* window);

    // Builds the menu bar from menu table `menuId` and binds the keys of accelerator table
    // `acceleratorId` (0: none) to the commands; a key whose command has no menu item gets an
    // action of its own.
    void BuildMenuBar(QMenuBar* bar, int menuId, int acceleratorId);
    // Binds the keys of an accelerator table to commands without adding menu items.
    void BindKeys(int acceleratorId);

    // What the command does from now on; the command is enabled.
    void SetHandler(int command, std::function<void()> handler);
    // Runs the command's handler; false when the command has none.
    bool Run(int command);

    QAction* Action(int command) const { return actions_.value(command); }
    // Switches every key and menu item of these commands on or off at once.
    void SetAllEnabled(bool enabled);

private:
    QAction* ActionFor(int command, const QString& text);

    QWidget* window_;
    QHash<int, QAction*> actions_;
    QHash<int, std::function<void()>> handlers_;
    bool enabled_ = true;
};

}  // namespace zelk
