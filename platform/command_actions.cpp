/*
 * Turns menu and accelerator tables into one shared QAction per command, so that a menu item and
 * its keys trigger and grey out together. Handlers and actions are matched by command number and
 * may arrive in either order. A triggered action goes through Run, which also serves direct calls
 * and refuses while the whole set is switched off.
 */
#include "platform/command_actions.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "res/menu.h"
#include "res/strings.h"

namespace zelk {
namespace {

QKeySequence KeyOf(const res::Accelerator& a) {
    // Qt keeps modifiers in the high bits, so key and modifiers combine by OR: Ctrl+P is
    // 0x04000000 | 0x50 = 0x04000050.
    return QKeySequence(QKeyCombination::fromCombined(a.Key | static_cast<int>(a.Modifiers)));
}

// "打印(&P)...\tCtrl+P": the menu text before the tab; the key comes from the accelerator table.
QString MenuText(const char* text) {
    return QString::fromUtf8(text).section(QLatin1Char('\t'), 0, 0);
}

}  // namespace

CommandActions::CommandActions(QWidget* window) : QObject(window), window_(window) {}

QAction* CommandActions::ActionFor(int command, const QString& text) {
    // The first caller's text stays. BindKeys passes an empty one, so a command that has a menu
    // item must get its action from the menu first.
    if (QAction* existing = actions_.value(command))
        return existing;
    auto* action = new QAction(text, window_);
    action->setObjectName(QStringLiteral("id%1").arg(command));
    action->setStatusTip(QString::fromUtf8(res::CommandPrompt(command)));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled(enabled_ && handlers_.contains(command));
    connect(action, &QAction::triggered, this, [this, command] { Run(command); });
    // Adding the action to the window lets its keys work even when no menu contains it.
    window_->addAction(action);
    actions_.insert(command, action);
    return action;
}

void CommandActions::BuildMenuBar(QMenuBar* bar, int menuId, int acceleratorId) {
    const res::MenuTemplate* menu = res::FindMenu(menuId);
    if (menu == nullptr)
        return;
    QList<QMenu*> open;  // the popup of each depth from 1 on
    for (const res::MenuItem& item : menu->Items) {
        // Cuts the path back to the item's ancestors. After a popup at depth 0 and another at
        // depth 1 the list holds both; an item at depth 2 goes into the second, and a following
        // one at depth 1 shortens the list to the first.
        open.resize(item.Depth);
        QMenu* into = item.Depth == 0 ? nullptr : open.value(item.Depth - 1);
        if (item.Flags & res::kMenuPopup) {
            QMenu* popup = into != nullptr ? into->addMenu(MenuText(item.Text))
                                           : bar->addMenu(MenuText(item.Text));
            open.append(popup);
        } else if (item.Flags & res::kMenuSeparator) {
            if (into != nullptr)
                into->addSeparator();
        } else {
            QAction* action = ActionFor(item.Command, MenuText(item.Text));
            if (into != nullptr)
                into->addAction(action);
            else
                bar->addAction(action);
        }
    }
    BindKeys(acceleratorId);
}

void CommandActions::BindKeys(int acceleratorId) {
    const res::AcceleratorTable* table = res::FindAcceleratorTable(acceleratorId);
    if (table == nullptr)
        return;
    for (const res::Accelerator& a : table->Keys) {
        QAction* action = ActionFor(a.Command, QString());
        // Appends to the keys already bound, since a table may list several for one command.
        QList<QKeySequence> keys = action->shortcuts();
        keys.append(KeyOf(a));
        action->setShortcuts(keys);
    }
}

void CommandActions::SetHandler(int command, std::function<void()> handler) {
    handlers_.insert(command, std::move(handler));
    // Without an action yet there is nothing to enable; ActionFor looks the handler up when it
    // makes one.
    if (QAction* action = actions_.value(command))
        action->setEnabled(enabled_);
}

bool CommandActions::Run(int command) {
    const auto it = handlers_.constFind(command);
    if (it == handlers_.constEnd() || !enabled_)
        return false;
    // A copy: the handler may replace itself.
    const std::function<void()> handler = *it;
    handler();
    return true;
}

void CommandActions::SetAllEnabled(bool enabled) {
    enabled_ = enabled;
    // Switching on again leaves commands without a handler disabled.
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
        it.value()->setEnabled(enabled && handlers_.contains(it.key()));
}

}  // namespace zelk
