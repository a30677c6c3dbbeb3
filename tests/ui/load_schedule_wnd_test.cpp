// The load schedule window 负荷计算表 as a user works in it: opened from the main dialog's key and
// the print window's menu, typed into cell by cell, pasted into, undone; and the dialog showing
// what the table changed, and the table what the dialog changed.
#include "schedule/load_schedule_wnd.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

#include "calc/load_calc_dlg.h"
#include "calc/load_schedule.h"
#include "output/main_frame.h"
#include "output/schedule_figures.h"
#include "output/zelk_view.h"
#include "platform/command_actions.h"
#include "platform/gbk_codec.h"
#include "platform/message_box.h"
#include "platform/number_text.h"
#include "res/resource_ids.h"
#include "res/strings.h"
#include "res/templates/dlg_102_ids.h"
#include "res/templates/dlg_137_ids.h"
#include "res/templates/dlg_138_ids.h"
#include "res/templates/wnd_129_ids.h"
#include "schedule/board_panel.h"
#include "schedule/group_cells.h"
#include "schedule/group_table_model.h"
#include "schedule/group_table_view.h"
#include "storage/board_sets.h"
#include "storage/oxlin_dp_data.h"
#include "storage/parameter_sets.h"
#include "storage/project_file.h"
#include "tests/support/main_dialog.h"
#include "tests/support/message_boxes.h"
#include "tests/support/modal_script.h"
#include "tests/support/scratch_files.h"
#include "tests/support/typing.h"

namespace {

using zelk::CLoadScheduleWnd;
using zelk::GroupColumn;
using zelk::test::ById;
namespace dlg = zelk::res::dlg102;

// The enumerators serve directly as column indexes of the group table, the totals table and the
// cell ranges below, so a reordered GroupColumn moves the columns in all of them.
constexpr int Col(GroupColumn c) {
    return static_cast<int>(c);
}

// The fixture works on two windows over one calculation: dlg_, which the base class provides, and
// wnd_, the table opened from it. wnd_ is null until a test assigns it, and Table(), Model(),
// Cell(), Total(), TypeInto(), Command() and Check() dereference it, so Open() and its null check
// come first. SetUpGroups() is called before Open() where a test needs known groups.
class LoadScheduleWindow : public zelk::test::MainDialogTest<> {
protected:
    // Ctrl+T in the dialog, as the help names it.
    CLoadScheduleWnd* Open() {
        QTest::keyClick(dlg_, Qt::Key_T, Qt::ControlModifier);
        // The window is looked up among the dialog's children, so it is found whichever command
        // made it, and null means that the key opened nothing.
        auto* wnd = dlg_->findChild<CLoadScheduleWnd*>();
        if (wnd == nullptr)
            return nullptr;
        // Typing goes to the widget with the focus, and focus follows the active window, so the
        // table's window has to be active before a test types.
        Activate(wnd);
        return wnd;
    }
    // The window with the keyboard: a window owned by the dialog counts as active with it, so
    // that only the application's active window tells.
    static void Activate(QWidget* window) {
        // Activation is asynchronous: the call only asks the window system for it, and the wait
        // runs the event loop until it has taken place.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    }
    // Replaces the dialog's groups by copies of those given. The first three numbers of a group
    // are Ps, Kx and cosφ: EquipmentGroup(100, 0.8, 0.8, ...) is 100 kW at Kx 0.8, which gives Pjs
    // 80.
    void SetUpGroups(std::initializer_list<EquipmentGroup> groups) {
        LoadCalculation& calc = dlg_->Calculation();
        calc.Groups.clear();
        for (const EquipmentGroup& g : groups)
            calc.AddGroup(std::make_unique<EquipmentGroup>(g));
        // The count is a field beside the vector, so both have to agree before the dialog fills
        // its fields from the calculation.
        calc.GroupCount = static_cast<int>(groups.size());
        dlg_->ShowFields();
        dlg_->ShowFirstGroup();
    }
    zelk::CGroupTableView* Table() { return wnd_->Table(); }
    zelk::GroupTableModel* Model() { return wnd_->Model(); }
    QString Cell(int row, GroupColumn column) {
        // data() without a role gives the display text, so the comparisons are with what the user
        // sees, "80.00" and not 80.
        return Model()->index(row, Col(column)).data().toString();
    }
    // Row 0 is the plain sum Σ, row 1 the sum with the factors applied, and row 2 the compensated
    // figures, which exist only while compensation is on.
    QString Total(int row, GroupColumn column) {
        return wnd_->TotalsTable()->model()->index(row, Col(column)).data().toString();
    }
    // Goes to a cell, types the text into it as a user does, and ends with `key`.
    void TypeInto(int row, GroupColumn column, const QString& text, Qt::Key key = Qt::Key_Return) {
        // An earlier step may have left the dialog or another window active, so the window and
        // then the table get the keyboard back first.
        Activate(wnd_);
        Table()->setFocus(Qt::OtherFocusReason);
        // An ASSERT in a helper leaves only the helper; the test that called it runs on, with the
        // failure recorded.
        ASSERT_EQ(QApplication::focusWidget(), Table())
            << QApplication::focusWidget()->objectName().toStdString() << " in "
            << QApplication::focusWidget()->window()->windowTitle().toStdString() << " active "
            << QApplication::activeWindow()->windowTitle().toStdString();
        Table()->setCurrentIndex(Model()->index(row, Col(column)));
        for (const QChar c : text) {
            // The focus is asked for anew at each character because the first one opens the cell's
            // editor: of "100", the 1 goes to the table and both zeros to the editor that has
            // taken the focus.
            QWidget* into = QApplication::focusWidget();
            // keyClick takes a plain char, which cannot hold a Chinese character; such a character
            // is sent as a key event that carries it as its text.
            if (c.unicode() < 0x80)
                QTest::keyClick(into, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, into, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
        // The ending key goes to the editor if one is open, or else to the table itself.
        QTest::keyClick(QApplication::focusWidget(), key);
        // Enter ends an edit through a queued call of the delegate.
        QTest::qWait(0);
        // The end of the edit may post further events, such as those that update the dialog; they
        // are handled before the test looks at the results.
        QApplication::processEvents();
    }
    // Run reports whether the command was carried out. A command that opens a modal window does
    // not return until that window closes, so its answers have to be arranged before this call.
    void Command(int id) { ASSERT_TRUE(wnd_->Commands().Run(id)); }
    // A click on a check box's mark.
    void Check(int id) {
        // A check box reacts only to clicks on its mark and label, and the middle of a stretched
        // box can lie beyond both; six pixels from the left edge hits the mark. The assertion
        // makes this a helper for switching on: a box that was ticked already would end up cleared
        // and fail.
        auto* box = ById<QCheckBox>(wnd_, id);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        ASSERT_TRUE(box->isChecked());
    }
    // A reference to the live calculation, not a copy. It holds the groups of the board shown, so
    // once there are sub-boards its contents change with the board chosen.
    const LoadCalculation& Calc() { return dlg_->Calculation(); }

    // Not owned here: the window is a child of dlg_ and is deleted with it.
    CLoadScheduleWnd* wnd_ = nullptr;
};

TEST_F(LoadScheduleWindow, TheDialogsKeyShowsEveryGroupWithItsResults) {
    // Only Ps, Kx and cosφ are given, so the results checked below can come only from a
    // calculation made when the window opens.
    SetUpGroups({EquipmentGroup(100, 0.8, 0.8, 0, 0, 0, 0, 0),
                 EquipmentGroup(50, 0.7, 0.85, 0, 0, 0, 0, 0)});
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    // [*] is Qt's placeholder for the modified mark; windowTitle() returns it as it was set, and
    // it is replaced only when the title is drawn.
    EXPECT_EQ(wnd_->windowTitle(), QStringLiteral("负荷计算表[*]"));
    EXPECT_FALSE(wnd_->isWindowModified());
    ASSERT_EQ(Model()->rowCount(), 2);
    EXPECT_EQ(Cell(0, GroupColumn::Pjs), "80.00") << "the rows are calculated as they open";
    // Pjs is 100 × 0.8 = 80 kW, at cosφ 0.8 Sjs is 100 kVA, and 100 / (√3 × 0.38 kV) = 151.93 A.
    EXPECT_EQ(Cell(0, GroupColumn::Ijs), "151.93");
    // Pjs is 50 × 0.7 = 35 kW, and tanφ at cosφ 0.85 is 0.6197, so Qjs is 35 × 0.6197 = 21.69
    // kvar.
    EXPECT_EQ(Cell(1, GroupColumn::Qjs), "21.69");
    EXPECT_EQ(Cell(1, GroupColumn::Number), "2");
    EXPECT_EQ(Total(0, GroupColumn::Ps), "150.00");
    // The expected text is formatted from the calculation's own totals, so the test holds the
    // table to that calculation and not to a number worked out apart from it.
    EXPECT_EQ(Total(1, GroupColumn::Sjs),
              QString::fromStdString(zelk::FormatFixed2(Calc().Totals().S)));
    // The dialog writes 80 where the table writes 80.00: the fields drop trailing zeros, the
    // calculated columns keep two decimals.
    EXPECT_EQ(Text(dlg::kPjsEdit), "80") << "the dialog shows the results of its group";
    // The key is sent to the dialog although the table's window is the active one, as when the
    // user goes back and presses it again.
    QTest::keyClick(dlg_, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(dlg_->findChildren<CLoadScheduleWnd*>().size(), 1) << "one window, brought back";
}

TEST_F(LoadScheduleWindow, EnterGoesDownTabGoesRightAndEachRowIsCalculatedAsTyped) {
    // A new group has Kx 1, which is why typing Ps 100 alone gives Pjs 100.00 below.
    SetUpGroups({*LoadCalculation::NewGroup(), *LoadCalculation::NewGroup()});
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    TypeInto(0, GroupColumn::Ps, "100");
    EXPECT_EQ(Table()->currentIndex(), Model()->index(1, Col(GroupColumn::Ps)));
    EXPECT_EQ(Calc().Groups[0]->Ps, 100);
    EXPECT_EQ(Cell(0, GroupColumn::Pjs), "100.00");
    TypeInto(0, GroupColumn::Kx, "0.8", Qt::Key_Tab);
    // Tab moves one column on in the same row, whereas Enter above moved one row down in the same
    // column.
    EXPECT_EQ(Table()->currentIndex(), Model()->index(0, Col(GroupColumn::CosPhi)));
    TypeInto(0, GroupColumn::CosPhi, "0.8");
    // With Kx 0.8 and cosφ 0.8, Pjs is 80 kW and tanφ is 0.75, so Qjs is 60 kvar; Sjs is then 100
    // kVA and the current 100 / (√3 × 0.38) = 151.93 A.
    EXPECT_EQ(Cell(0, GroupColumn::Qjs), "60.00");
    EXPECT_EQ(Cell(0, GroupColumn::Ijs), "151.93");
    // The second group still has no load, so the total is the first group's 80 alone.
    EXPECT_EQ(Total(1, GroupColumn::Pjs), "80.00");
    EXPECT_EQ(Text(dlg::kPsEdit), "100") << "the dialog shows its group as changed";
    EXPECT_EQ(Text(dlg::kKxEdit), "0.8");
    EXPECT_EQ(Text(dlg::kIjsEdit), "151.93");
    TypeInto(1, GroupColumn::Name, QStringLiteral("水泵"));
    // The group keeps its name as UTF-8 bytes, so it can be compared with the literal directly.
    EXPECT_EQ(Calc().Groups[1]->Name, "水泵");
}

// A refused text stays in its cell, named beside it, in the status bar and to a screen reader;
// the group keeps its value until the cell is typed over with one the rule takes.
TEST_F(LoadScheduleWindow, ARefusedTextIsNamedBesideItsCellAndNeverReachesTheGroup) {
    SetUpGroups({EquipmentGroup(10, 0.5, 0.9, 0, 0, 0, 0, 0)});
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    // 1.2 is a number but lies outside the range for Kx. Tab takes the current cell away from it,
    // which shows that the refused text stays without the cell being current.
    TypeInto(0, GroupColumn::Kx, "1.2", Qt::Key_Tab);
    EXPECT_EQ(Calc().Groups[0]->Kx, 0.5);
    // The cell shows the text that was typed while the group still holds 0.5, so the model keeps
    // refused text apart from the calculation.
    EXPECT_EQ(Cell(0, GroupColumn::Kx), "1.2");
    EXPECT_EQ(Cell(0, GroupColumn::Pjs), "5.00") << "the results are the group's";
    // The message belongs to the current cell, so it shows again only when the refused cell is
    // gone back to.
    Table()->setCurrentIndex(Model()->index(0, Col(GroupColumn::Kx)));
    QLabel* label = ById<QLabel>(wnd_, zelk::res::wnd129::kCellMessage);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QString::fromUtf8(zelk::res::kUnitRange));
    EXPECT_EQ(label->accessibleName(), label->text()) << "a screen reader reads the message";
    EXPECT_EQ(wnd_->statusBar()->currentMessage(), label->text());
    // visualRect is in the viewport's coordinates, which begin below and to the right of the
    // headers; adding the viewport's position gives the table's coordinates, in which the label's
    // geometry can be compared with it.
    const QRect cell =
        Table()->visualRect(Table()->currentIndex()).translated(Table()->viewport()->pos());
    EXPECT_FALSE(label->geometry().intersects(cell)) << "beside the cell, not over it";
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Table());
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr) << "a table to a screen reader";
    // The refusal is also read from the accessible cell: the message as its description, the typed
    // text as its name, so that neither has to be seen on the screen.
    QAccessibleInterface* kx = table->tableInterface()->cellAt(0, Col(GroupColumn::Kx));
    ASSERT_NE(kx, nullptr);
    EXPECT_EQ(kx->text(QAccessible::Description), label->text());
    EXPECT_EQ(kx->text(QAccessible::Name), QStringLiteral("1.2"));
    EXPECT_EQ(table->tableInterface()->columnCount(), zelk::kGroupColumnCount);
    // Typing over the cell with a value in range replaces the refused text: 10 × 0.6 gives Pjs
    // 6.00.
    TypeInto(0, GroupColumn::Kx, "0.6");
    EXPECT_EQ(Calc().Groups[0]->Kx, 0.6);
    EXPECT_EQ(Cell(0, GroupColumn::Pjs), "6.00");
    // The cell is made current once more, since the label would be hidden on another cell in any
    // case.
    Table()->setCurrentIndex(Model()->index(0, Col(GroupColumn::Kx)));
    EXPECT_FALSE(label->isVisible());
}

TEST_F(LoadScheduleWindow, PastedRowsAreAppendedAndOneUndoTakesThemBack) {
    SetUpGroups({EquipmentGroup(10, 0.5, 0.9, 0, 0, 0, 0, 0)});
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    QString rows;
    // The six columns are name, number of units, power of one unit, Ps left blank, Kx and cosφ. A
    // blank Ps is worked out from the two before it: row 10 is 2 × 15 = 30 kW, and at Kx 0.8 Pjs
    // is 24 kW.
    for (int i = 1; i <= 10; ++i)
        rows += QStringLiteral("风机%1\t2\t%2\t\t0.8\t0.8\n").arg(i).arg(i * 1.5);
    QApplication::clipboard()->setText(rows);
    Table()->setCurrentIndex(Model()->index(1, Col(GroupColumn::Name)));
    // The block is laid down from the current cell, here the first row's name, so its first line
    // overwrites the existing group and the other nine need new rows.
    Table()->setCurrentIndex(Model()->index(0, Col(GroupColumn::Name)));
    Command(zelk::res::ID_EDIT_PASTE);
    ASSERT_EQ(Model()->rowCount(), 10) << "the first row pasted over, nine appended";
    EXPECT_EQ(Calc().GroupCount, 10);
    EXPECT_EQ(Calc().Groups[9]->Name, "风机10");
    EXPECT_EQ(Calc().Groups[9]->Ps, 30) << "2 × 15 kW";
    EXPECT_EQ(Cell(9, GroupColumn::Pjs), "24.00");
    // Ranges are QRect(first column, first row, number of columns, number of rows): six columns
    // and ten rows, exactly the block pasted.
    EXPECT_EQ(Table()->SelectedRange(), QRect(Col(GroupColumn::Name), 0, 6, 10));
    // The dialog's count of groups follows the rows appended, and below it follows their removal
    // by the undo.
    EXPECT_EQ(Text(dlg::kGroupCountEdit), "10");
    Command(zelk::res::ID_EDIT_UNDO);
    // A single undo takes away nine rows and gives the first its old values back, so the paste is
    // one step and not one for each row or cell.
    ASSERT_EQ(Model()->rowCount(), 1);
    EXPECT_EQ(Calc().Groups[0]->Ps, 10);
    EXPECT_EQ(Calc().Groups[0]->Name, "");
    EXPECT_EQ(Text(dlg::kGroupCountEdit), "1");
    Command(zelk::res::ID_EDIT_REDO);
    EXPECT_EQ(Model()->rowCount(), 10);
}

TEST_F(LoadScheduleWindow, APasteWithARefusedCellChangesNothingAndSaysWhere) {
    SetUpGroups({EquipmentGroup(10, 0.5, 0.9, 0, 0, 0, 0, 0)});
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    // The first line is valid and the second is not. Were the lines applied one by one, Ps would
    // be 20 by the time abc was met, so the whole block has to be checked before any group
    // changes.
    QApplication::clipboard()->setText(QStringLiteral("20\t0.7\n30\tabc\n"));
    Table()->setCurrentIndex(Model()->index(0, Col(GroupColumn::Ps)));
    Command(zelk::res::ID_EDIT_PASTE);
    EXPECT_EQ(Model()->rowCount(), 1);
    EXPECT_EQ(Calc().Groups[0]->Ps, 10);
    EXPECT_EQ(wnd_->statusBar()->currentMessage(),
              QStringLiteral("粘贴的第2行第2个单元格（需用系数Kx）“abc”：请键入一个数。"));
    // No step may be left either, or the next undo would appear to do nothing.
    EXPECT_FALSE(Model()->UndoStack()->canUndo());
}

// A first line with the equipment lists' column names is read as a list, in any column order.
TEST_F(LoadScheduleWindow, APasteWithAListHeaderTakesItsColumnsByName) {
    SetUpGroups({*LoadCalculation::NewGroup()});
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    // The columns are in another order than the table's, and the name is not the first of them, so
    // cells taken by position would land in the wrong fields.
    QApplication::clipboard()->setText(
        QStringLiteral("功率因数cosφ\t设备名称\t需用系数Kx\t设备容量Ps(kW)\n0.5\t机床\t0.2\t50\n"
                       "0.8\t风机\t0.8\t3\n"));
    // The current cell is Kx, to the right of the name column; the header decides the columns, so
    // the names still arrive where they belong.
    Table()->setCurrentIndex(Model()->index(0, Col(GroupColumn::Kx)));
    Command(zelk::res::ID_EDIT_PASTE);
    // The header makes no row: two lines of data give two groups, the first of them over the
    // existing one.
    ASSERT_EQ(Model()->rowCount(), 2);
    EXPECT_EQ(Calc().Groups[0]->Name, "机床");
    EXPECT_EQ(Calc().Groups[0]->Ps, 50);
    EXPECT_EQ(Calc().Groups[1]->CosPhi, 0.8);
    // The power, the first row's fourth cell, is 50 and its Kx 0.2, so Pjs is 10 kW.
    EXPECT_EQ(Cell(0, GroupColumn::Pjs), "10.00");
}

TEST_F(LoadScheduleWindow, CopiedCellsAreTabSeparatedAndReadBack) {
    SetUpGroups({EquipmentGroup(100, 0.8, 0.8, 0, 0, 0, 0, 0),
                 EquipmentGroup(50, 0.7, 0.85, 0, 0, 0, 0, 0)});
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    // Three columns from Ps, that is Ps, Kx and cosφ, in both rows.
    Table()->SelectRange(QRect(Col(GroupColumn::Ps), 0, 3, 2));
    Command(zelk::res::ID_EDIT_COPY);
    // The cells are copied in their short form, and each row ends with a line break, the last one
    // included; the same form is taken back by the paste below.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("100\t0.8\t0.8\n50\t0.7\t0.85\n"));
    Command(zelk::res::ID_ROW_INSERT);
    ASSERT_EQ(Model()->rowCount(), 4) << "as many new rows as were selected, before them";
    EXPECT_EQ(Calc().Groups[0]->Ps, 0);
    // The old first group has moved from row 0 to row 2, since two rows were selected and two were
    // put in above them.
    EXPECT_EQ(Calc().Groups[2]->Ps, 100);
    Table()->setCurrentIndex(Model()->index(0, Col(GroupColumn::Ps)));
    Command(zelk::res::ID_EDIT_PASTE);
    EXPECT_EQ(Calc().Groups[1]->CosPhi, 0.85);
    // The second copied line fell on the second new row: 50 × 0.7 = 35.
    EXPECT_EQ(Cell(1, GroupColumn::Pjs), "35.00");
}

TEST_F(LoadScheduleWindow, RowsAreDeletedAndMovedAsOneStepEach) {
    SetUpGroups({EquipmentGroup(1, 1, 1, 0, 0, 0, 0, 0), EquipmentGroup(2, 1, 1, 0, 0, 0, 0, 0),
                 EquipmentGroup(3, 1, 1, 0, 0, 0, 0, 0)});
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    // One column and two rows from row 1: the groups with Ps 2 and 3. One selected cell is enough
    // to stand for its row.
    Table()->SelectRange(QRect(Col(GroupColumn::Ps), 1, 1, 2));
    Command(zelk::res::ID_ROW_MOVE_UP);
    // The two rows change places with the one above them as a block, so 1, 2, 3 becomes 2, 3, 1
    // and their own order is kept.
    EXPECT_EQ(Calc().Groups[0]->Ps, 2);
    EXPECT_EQ(Calc().Groups[1]->Ps, 3);
    EXPECT_EQ(Calc().Groups[2]->Ps, 1);
    EXPECT_EQ(Table()->SelectedRange(), QRect(Col(GroupColumn::Ps), 0, 1, 2)) << "they go along";
    // Because the selection moved with the rows, the deletion takes the groups 2 and 3 and leaves
    // the group 1.
    Command(zelk::res::ID_ROW_DELETE);
    ASSERT_EQ(Model()->rowCount(), 1);
    EXPECT_EQ(Calc().Groups[0]->Ps, 1);
    Table()->SelectRange(QRect(0, 0, 1, 1));
    Command(zelk::res::ID_ROW_DELETE);
    EXPECT_EQ(Model()->rowCount(), 1) << "one group always stays";
    // The first undo brings back the deleted rows and the second the order before the move. The
    // refused deletion has left no step, for otherwise the second undo would stop at 2, 3, 1.
    Command(zelk::res::ID_EDIT_UNDO);
    Command(zelk::res::ID_EDIT_UNDO);
    EXPECT_EQ(Calc().Groups[0]->Ps, 1);
    EXPECT_EQ(Calc().Groups[2]->Ps, 3);
}

TEST_F(LoadScheduleWindow, WhatTheDialogChangesShowsInTheTable) {
    SetUpGroups({EquipmentGroup(100, 0.8, 0.8, 0, 0, 0, 0, 0)});
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    // The dialog's fields are typed into and left, so the keyboard has to come back from the
    // table's window first.
    Activate(dlg_);
    TypeAndLeave(dlg::kGroupCountEdit, "3");
    EXPECT_EQ(Model()->rowCount(), 3);
    TypeAndLeave(dlg::kKtEdit, "0.9");
    // Pjs is 80, the two added groups have no load yet, and Kt 0.9 gives 72.00 in the row with the
    // factors.
    EXPECT_EQ(Total(1, GroupColumn::Pjs), "72.00");
    TypeAndLeave(dlg::kKxEdit, "0.5");
    // The dialog's fields edit the group it shows, the first one: 100 × 0.5 = 50.
    EXPECT_EQ(Cell(0, GroupColumn::Pjs), "50.00");
    Choose(dlg::kVoltageCombo, 1);
    EXPECT_EQ(Cell(0, GroupColumn::Phase), QStringLiteral("单相"));
    // At one phase the current is S divided by 0.22 kV without √3: S is 50 / 0.8 = 62.5 kVA, and
    // 62.5 / 0.22 = 284.09 A.
    EXPECT_EQ(Cell(0, GroupColumn::Ijs), QStringLiteral("284.09"));
}

// The title marks a change not yet saved; reading a set over it asks first, and No keeps it.
TEST_F(LoadScheduleWindow, AnUnsavedChangeIsMarkedAndReadingOverItAsksFirst) {
    SetUpGroups({EquipmentGroup(10, 0.5, 0.9, 0, 0, 0, 0, 0)});
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    EXPECT_FALSE(wnd_->isWindowModified());
    Activate(dlg_);
    // Kt is 1 already, so leaving the field must compare the value and not just note that it was
    // typed in.
    TypeAndLeave(dlg::kKtEdit, "1");
    EXPECT_FALSE(wnd_->isWindowModified()) << "a field left as it was is no change";
    TypeInto(0, GroupColumn::Ps, "20");
    EXPECT_TRUE(wnd_->isWindowModified());
    {
        // The answer is queued before the command because the message box is modal and would
        // otherwise wait for a user. The inner block limits the answers to this one command.
        zelk::test::NextAnswers answers({zelk::kIdNo});
        Command(zelk::res::ID_SCHEDULE_READ_PARAMS);
        // No ends the command at the question. The list of sets, which would need an answer of its
        // own, is not opened.
        ASSERT_EQ(answers.Texts().size(), 1);
        EXPECT_TRUE(answers.Texts()[0].contains(QStringLiteral("还没有保存")));
    }
    EXPECT_EQ(Calc().Groups[0]->Ps, 20);
    EXPECT_TRUE(wnd_->isWindowModified());
}

TEST_F(LoadScheduleWindow, ThePrintWindowsMenuOpensIt) {
    // The frame works on the dialog's calculation and JoinPrintWindow ties its menu to the dialog,
    // so both steps are needed before the command can open the table.
    CMainFrame frame(*dlg_);
    zelk::JoinPrintWindow(frame, *dlg_);
    QAction* item = frame.Commands().Action(zelk::res::ID_VIEW_LOAD_SCHEDULE);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("负荷计算表(&L)..."));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // The table is a child of the dialog even when the print window's menu opens it, so it is the
    // same window that Ctrl+T brings up.
    auto* wnd = dlg_->findChild<CLoadScheduleWnd*>();
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(wnd->isVisible());
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // The counter must go before or with the widget's use in the test; Qt drops a destroyed filter
    // from the widget by itself, so no removal is needed here.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison adds 1 for a paint event and 0 for any other.
        Paints += event->type() == QEvent::Paint;
        // False lets the event go on to the widget, so counting does not keep it from being drawn.
        return false;
    }
};

// Opened from the print window, the table edits the calculation whose report the window shows:
// the report follows each change, not only the next 计算.
TEST_F(LoadScheduleWindow, ThePrintWindowsReportFollowsTheTable) {
    CMainFrame frame(*dlg_);
    zelk::JoinPrintWindow(frame, *dlg_);
    frame.ShowReport();
    // A window that is not yet exposed gets no paint events, so the test waits for that before it
    // relies on them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(frame.Commands().Run(zelk::res::ID_VIEW_LOAD_SCHEDULE));
    wnd_ = dlg_->findChild<CLoadScheduleWnd*>();
    ASSERT_NE(wnd_, nullptr);
    ASSERT_TRUE(wnd_->isVisible()) << "the table stays while the dialog hides";
    Activate(wnd_);
    // Paint events still pending from opening and activating the windows are handled before the
    // counter is installed, so that what it counts comes from the typing.
    QApplication::processEvents();
    PaintCounter painted(frame.View()->viewport());
    TypeInto(0, GroupColumn::Ps, "75");
    // A precondition for the check after it: the typed value must have been calculated, or a
    // missing repaint would say nothing about the report.
    ASSERT_EQ(Calc().Groups[0]->Pjs, 75 * Calc().Groups[0]->Kx);
    // Repaints are queued and may come after TypeInto returns, so the test waits for one for up to
    // a second.
    EXPECT_TRUE(QTest::qWaitFor([&painted] { return painted.Paints > 0; }, 1000))
        << "the report was not drawn again";
}

// The main board's panel: compensation and a transformer set, its figures are the schedule's own
// (as the reports print them), and the totals rows apply them.
TEST_F(LoadScheduleWindow, ThePanelShowsTheBoardsFiguresAsTheScheduleWorksThemOut) {
    SetUpGroups({EquipmentGroup(300, 0.7, 0.75, 0, 0, 0, 0, 0),
                 EquipmentGroup(200, 0.9, 0.8, 0, 0, 0, 0, 0)});
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    namespace ids = zelk::res::wnd129;
    // Each setting is typed and its field left, which is what makes the panel take it; the factors
    // are set first, then the two boxes are ticked.
    TypeAndLeave(wnd_, ids::kKpEdit, QStringLiteral("0.9"));
    TypeAndLeave(wnd_, ids::kKqEdit, QStringLiteral("0.95"));
    Check(ids::kCompensationCheck);
    Check(ids::kTransformerCheck);

    // The expected figures come from a schedule built here from the same groups and calculated
    // without the window. The default settings objects stand for what the panel holds when its
    // boxes have just been ticked.
    zelk::LoadSchedule schedule;
    schedule.Boards.push_back(zelk::BoardOfCalculation(Calc(), zelk::kMainBoardName));
    zelk::Board& board = schedule.Boards.front();
    board.Kp = 0.9;
    board.Kq = 0.95;
    board.Compensation = zelk::CompensationSettings{};
    board.Transformer = zelk::TransformerSettings{};
    const zelk::ScheduleResults results = zelk::CalculateSchedule(schedule);
    ASSERT_FALSE(results.Fault) << results.Fault.Message;
    const zelk::BoardResults& r = results.Boards.front();
    // The panel lists the board's totals first, then compensation, then the transformer, so the
    // expected list is put together in that order.
    std::vector<zelk::ScheduleFigure> expected = zelk::BoardTotalFigures(r);
    for (const auto& more :
         {zelk::CompensationFigures(board, r), zelk::TransformerFigures(board, r)})
        expected.insert(expected.end(), more.begin(), more.end());

    QTableWidget* figures = ById<QTableWidget>(wnd_, ids::kBoardResults);
    // The sizes are asserted before the loop, since it indexes expected by the table's rows.
    ASSERT_EQ(figures->rowCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < figures->rowCount(); ++i) {
        EXPECT_EQ(figures->item(i, 0)->text().toStdString(), expected[i].Label);
        EXPECT_EQ(figures->item(i, 1)->text().toStdString(), expected[i].Value)
            << expected[i].Label;
    }
    ASSERT_EQ(wnd_->TotalsTable()->model()->rowCount(), 3) << "Σ, the factors, compensated";
    EXPECT_EQ(Total(1, GroupColumn::Pjs).toStdString(), zelk::FormatFixed2(r.P));
    // Row 2 carries the reactive power and the current after compensation, while row 1 keeps the
    // figures before it.
    EXPECT_EQ(Total(2, GroupColumn::Qjs).toStdString(), zelk::FormatFixed2(r.QAfter));
    EXPECT_EQ(Total(2, GroupColumn::Ijs).toStdString(), zelk::FormatFixed2(r.IAfter));

    // The sum of Pjs goes from 210 + 180 = 390 to 240 + 180 = 420, so with KΣp 0.9 the total
    // changes from 351 to 378.
    TypeInto(0, GroupColumn::Kx, "0.8");
    EXPECT_NE(Total(1, GroupColumn::Pjs).toStdString(), zelk::FormatFixed2(r.P))
        << "a typed group changes the board's figures at once";
}

// A large board's figures run to ten digits; beside them every label is still shown whole, as is
// every figure.
TEST_F(LoadScheduleWindow, ALargeBoardsFiguresAndLabelsAreShownWhole) {
    SetUpGroups({EquipmentGroup(400000, 0.8, 0.7, 0, 0, 0, 0, 0),
                 EquipmentGroup(350000, 0.9, 0.75, 0, 0, 0, 0, 0)});
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    namespace ids = zelk::res::wnd129;
    Check(ids::kCompensationCheck);
    Check(ids::kTransformerCheck);
    QTableWidget* figures = ById<QTableWidget>(wnd_, ids::kBoardResults);
    // With an empty table the loop below would check nothing and pass.
    ASSERT_GT(figures->rowCount(), 0);
    // An item view leaves the style's focus margin plus one pixel on each side of a cell's text; a
    // column narrower than text and margins would cut the text with dots.
    const int margin =
        2 * (figures->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, figures) + 1);
    const QFontMetrics metrics(figures->font());
    qsizetype longest = 0;
    for (int row = 0; row < figures->rowCount(); ++row) {
        longest = std::max(longest, figures->item(row, 1)->text().size());
        // Both columns are measured, so room for long figures cannot be gained by cutting the
        // labels.
        for (int column : {0, 1}) {
            const QString text = figures->item(row, column)->text();
            EXPECT_LE(metrics.horizontalAdvance(text) + margin, figures->columnWidth(column))
                << text.toStdString() << " is cut short";
        }
    }
    // The length counts characters: seven digits, the point and two decimals. It makes sure that
    // the widths above were tested on figures this long.
    EXPECT_EQ(longest, 10) << "the current, 1.5 million amperes with its decimals";
}

TEST_F(LoadScheduleWindow, APanelSettingOutOfItsRangeIsNamedAndNothingIsShownForIt) {
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    namespace ids = zelk::res::wnd129;
    // The target power factor is one of the compensation's settings, so compensation has to be on
    // for its text to matter.
    Check(ids::kCompensationCheck);
    TypeAndLeave(wnd_, ids::kTargetCosPhiEdit, QStringLiteral("abc"));
    QLabel* message = ById<QLabel>(wnd_, ids::kBoardMessage);
    EXPECT_EQ(message->text(), QStringLiteral("补偿后功率因数cosφ2：请键入一个数。"));
    EXPECT_EQ(message->accessibleName(), message->text());
    // With a setting that cannot be read, the panel lists no figures at all, not even the totals
    // that do not depend on it.
    EXPECT_EQ(ById<QTableWidget>(wnd_, ids::kBoardResults)->rowCount(), 0);
    // 1.5 can be read as a number but is no possible cosφ, so this refusal comes from the
    // schedule's check of the settings and not from reading the text.
    TypeAndLeave(wnd_, ids::kTargetCosPhiEdit, QStringLiteral("1.5"));
    zelk::Board board;
    board.Name = zelk::kMainBoardName;
    board.Compensation = zelk::CompensationSettings{1.5, 10};
    // The panel must give the same words as the schedule's own check, so the test asks that
    // function and does not repeat the text.
    EXPECT_EQ(message->text().toStdString(), zelk::BoardSettingsProblem(board));
    // The sum and the factors stay, and the compensated row is left out while its setting is
    // refused.
    EXPECT_EQ(wnd_->TotalsTable()->model()->rowCount(), 2);
}

// Every menu item has a mnemonic and its prompt; every control its name.
TEST_F(LoadScheduleWindow, MenusHaveMnemonicsAndControlsNames) {
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    const auto mnemonic = [](const QString& text) {
        // The letter after the first ampersand is the mnemonic. It is put in upper case because
        // Alt makes no difference between the cases, so &s and &S would clash.
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        return at < 0 ? QChar() : text.at(at + 1).toUpper();
    };
    for (QAction* top : wnd_->menuBar()->actions()) {
        EXPECT_FALSE(mnemonic(top->text()).isNull()) << top->text().toStdString();
        // The list starts empty for each menu: letters have to differ within one menu, and may
        // come again in another.
        QList<QChar> taken;
        for (QAction* item : top->menu()->actions()) {
            // A separator is an action too, with neither text nor prompt, and would fail the
            // checks.
            if (item->isSeparator())
                continue;
            const QChar letter = mnemonic(item->text());
            EXPECT_FALSE(letter.isNull()) << item->text().toStdString();
            EXPECT_FALSE(taken.contains(letter))
                << "two items of one menu share " << item->text().toStdString();
            taken.append(letter);
            EXPECT_FALSE(item->statusTip().isEmpty()) << item->text().toStdString();
            // Undo and redo wait for a change; every other command is there from the start.
            const bool history = item == wnd_->Commands().Action(zelk::res::ID_EDIT_UNDO) ||
                                 item == wnd_->Commands().Action(zelk::res::ID_EDIT_REDO);
            // One comparison checks both ways: undo and redo must be disabled in a window just
            // opened, and every other item enabled.
            EXPECT_EQ(item->isEnabled(), !history) << item->text().toStdString();
        }
    }
    // The label for refused texts must have a name even now, when there is no refusal for it to
    // show.
    for (int id : {zelk::res::wnd129::kGroupTable, zelk::res::wnd129::kTotalsTable,
                   zelk::res::wnd129::kCellMessage})
        EXPECT_FALSE(ById<QWidget>(wnd_, id)->accessibleName().isEmpty()) << id;
}

}  // namespace

// The board tree beside the table: boards added, chosen, renamed, deleted and moved as a user
// does it, and the groups that take a sub-board's load showing its totals as the schedule
// calculates them.
class LoadScheduleBoards : public LoadScheduleWindow {
protected:
    // The groups are set before the window opens, so each test starts with one main board holding
    // a single 100 kW group with Pjs 80.
    void SetUp() override {
        LoadScheduleWindow::SetUp();
        SetUpGroups({EquipmentGroup(100, 0.8, 0.8, 0, 0, 0, 0, 0)});
        wnd_ = Open();
        ASSERT_NE(wnd_, nullptr);
    }
    void TearDown() override {
        // A test that ended early may leave answers queued; they are dropped before the base class
        // closes the windows, so they cannot answer a box there or in the next test.
        zelk::StopAnsweringMessages();
        LoadScheduleWindow::TearDown();
    }
    QTreeWidgetItem* Item(const char* name) {
        // The search goes through all levels of the tree. Null comes back for a name that is
        // missing and also for one that stands twice, so a board shown at two places fails a test
        // that looks for it.
        const auto items = wnd_->BoardTree()->findItems(QString::fromUtf8(name),
                                                        Qt::MatchExactly | Qt::MatchRecursive);
        return items.size() == 1 ? items.front() : nullptr;
    }
    // A click on the board's name in the tree.
    void Choose(const char* name) {
        // In this class the name Choose hides the base fixture's Choose for combo boxes, which
        // takes a control and an index; a test here that needs that one has to name its class.
        QTreeWidgetItem* item = Item(name);
        ASSERT_NE(item, nullptr) << name;
        QTreeWidget* tree = wnd_->BoardTree();
        // The click goes to the item's place in the viewport, so the item has to be scrolled into
        // view first.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
        // Checked at once, because the steps that follow type into whatever board is shown.
        ASSERT_EQ(wnd_->ShownBoard(), name);
    }
    std::string Above(const char* name) {
        QTreeWidgetItem* item = Item(name);
        // Empty for a board at the top of the tree and for a name not in it, so where the
        // difference matters a test also asks Item().
        return item && item->parent() ? item->parent()->text(0).toStdString() : std::string();
    }
    // What a box said, answered with `answer`, after `act`.
    QString Answered(int answer, const std::function<void()>& act) {
        // The answer is queued before the act, since a box opened inside it is modal. The messages
        // are read before the answering stops, and of several boxes the last one's text is
        // returned. An empty text means that no box came.
        zelk::SetNextMessageAnswers({answer});
        act();
        const auto answered = zelk::AnsweredMessages();
        zelk::StopAnsweringMessages();
        return answered.isEmpty() ? QString() : answered.back().Text;
    }
    int Row(const char* name) {
        // The first row with that name, or -1 if no row has it; the board shown is the one
        // searched.
        for (int r = 0; r < Model()->rowCount(); ++r) {
            if (Cell(r, GroupColumn::Name) == QString::fromUtf8(name))
                return r;
        }
        return -1;
    }
};

TEST_F(LoadScheduleBoards, AFedRowShowsItsSubBoardsTotalsAsTheScheduleCalculatesThem) {
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("照明箱")));
    EXPECT_EQ(Above("照明箱"), zelk::kMainBoardName) << "added under the board shown";
    EXPECT_EQ(wnd_->ShownBoard(), zelk::kMainBoardName);
    ASSERT_EQ(Model()->rowCount(), 2) << "the main board takes the new board's load in a row";
    // The new row comes after the main board's own group, hence index 1.
    const int fed = Row("照明箱");
    ASSERT_EQ(fed, 1);
    // The load of such a row is calculated from the sub-board, so Kx is locked, while its name
    // stays the user's to change.
    EXPECT_FALSE(Model()->flags(Model()->index(fed, Col(GroupColumn::Kx))) & Qt::ItemIsEditable);
    EXPECT_TRUE(Model()->flags(Model()->index(fed, Col(GroupColumn::Name))) & Qt::ItemIsEditable);

    Choose("照明箱");
    // Choosing a board exchanges the groups in the dialog's calculation: one here, and two again
    // once the main board is back.
    EXPECT_EQ(Calc().Groups.size(), 1u) << "the dialog holds the sub-board's groups";
    TypeInto(0, GroupColumn::Ps, "40");
    TypeInto(0, GroupColumn::Kx, "0.6");
    TypeInto(0, GroupColumn::CosPhi, "0.7");
    // 40 × 0.6 = 24 kW, which becomes the load of the main board's row.
    EXPECT_EQ(Cell(0, GroupColumn::Pjs), "24.00");
    Choose(zelk::kMainBoardName);
    EXPECT_EQ(Calc().Groups.size(), 2u);
    EXPECT_EQ(Cell(0, GroupColumn::Pjs), "80.00") << "the main board's own group as it was";

    // A copy of the window's schedule. CalculateSchedule fills in the groups' results in it, and
    // the expected cells are read from it afterwards.
    zelk::LoadSchedule schedule = wnd_->Boards();
    const zelk::ScheduleResults results = zelk::CalculateSchedule(schedule);
    ASSERT_FALSE(results.Fault) << results.Fault.Message;
    const EquipmentGroup& expected = schedule.Find(zelk::kMainBoardName)->Groups[fed];
    // The cells are compared as text through the formatter, with fed + 1 as the row's number
    // counted from 1, so both value and form have to agree.
    for (GroupColumn c : {GroupColumn::Ps, GroupColumn::Kx, GroupColumn::CosPhi, GroupColumn::Pjs,
                          GroupColumn::Qjs, GroupColumn::Sjs, GroupColumn::Ijs})
        EXPECT_EQ(Cell(fed, c).toStdString(), zelk::GroupCellText(expected, c, fed + 1, 0))
            << zelk::GroupColumnTitle(c);
    EXPECT_EQ(Cell(fed, GroupColumn::Ps), "24") << "Ps = the sub-board's Pjs";
    // 80 from the main board's own group and 24 from the sub-board.
    EXPECT_EQ(Total(0, GroupColumn::Pjs), "104.00") << "the totals take the sub-board's load";
}

TEST_F(LoadScheduleBoards, ANameThatCannotBeABoardsIsRefusedWithItsReason) {
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("动力箱")));
    struct Case {
        const char* Name;
        const char* Message;  // what the box begins with
    };
    // A name of blanks, one already in the tree, and the main board's own, which counts as taken
    // although no test step added it.
    const Case cases[] = {
        {"  ", "请键入配电箱的名称。"},
        {"动力箱", "已有名为“动力箱”的配电箱"},
        {zelk::kMainBoardName, "已有名为“变电所低压母线”的配电箱"},
    };
    for (const Case& c : cases) {
        // The box has only to be closed, so OK is the answer; the refusal itself is the false that
        // AddBoard returns.
        const QString said = Answered(zelk::kIdOk, [&] {
            EXPECT_FALSE(wnd_->AddBoard(QString::fromUtf8(c.Name))) << c.Name;
        });
        EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.Message))) << said.toStdString();
    }
    // This name is neither blank nor taken; it is refused because a board's name must also serve
    // as the key of a saved set.
    const QString backslash =
        Answered(zelk::kIdOk, [&] { EXPECT_FALSE(wnd_->AddBoard(QStringLiteral("一\\二"))); });
    EXPECT_FALSE(backslash.isEmpty()) << "a name that is no set's key";
    // The main board and 动力箱, so none of the four refused names left a board behind.
    EXPECT_EQ(wnd_->Boards().Boards.size(), 2u) << "nothing added";
}

TEST_F(LoadScheduleBoards, RenamingABoardRenamesTheRowThatTakesItsLoad) {
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("动力箱")));
    // RenameBoard works on the board shown, so it has to be chosen first.
    Choose("动力箱");
    ASSERT_TRUE(wnd_->RenameBoard(QStringLiteral("水泵箱")));
    EXPECT_EQ(Item("动力箱"), nullptr);
    EXPECT_EQ(Above("水泵箱"), zelk::kMainBoardName);
    Choose(zelk::kMainBoardName);
    ASSERT_EQ(Row("水泵箱"), 1);
    // The row refers to its board by name through Source. Both have to be renamed together, or the
    // row would point at a board that no longer exists.
    EXPECT_EQ(Calc().Groups[1]->Source, "水泵箱");
    // The main board is the one shown now, and it cannot be renamed.
    const QString said =
        Answered(zelk::kIdOk, [&] { EXPECT_FALSE(wnd_->RenameBoard(QStringLiteral("总箱"))); });
    EXPECT_TRUE(said.contains(QStringLiteral("不能改名"))) << said.toStdString();
}

TEST_F(LoadScheduleBoards, DeletingABoardAsksAndTakesItsRowAndItsSubBoards) {
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("动力箱")));
    // AddBoard puts a new board under the one shown, so choosing 动力箱 first gives a chain of three:
    // main board, 动力箱, 水泵箱.
    Choose("动力箱");
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("水泵箱")));
    EXPECT_EQ(Above("水泵箱"), "动力箱");
    // DeleteBoard returns false when the user says No, and the question names the board that would
    // go.
    const QString asked = Answered(zelk::kIdNo, [&] { EXPECT_FALSE(wnd_->DeleteBoard()); });
    EXPECT_TRUE(asked.contains(QStringLiteral("动力箱"))) << asked.toStdString();
    EXPECT_NE(Item("水泵箱"), nullptr) << "No keeps everything";

    Answered(zelk::kIdYes, [&] { EXPECT_TRUE(wnd_->DeleteBoard()); });
    EXPECT_EQ(Item("动力箱"), nullptr);
    // The sub-board goes with the board above it, though only the board shown was named for
    // deletion.
    EXPECT_EQ(Item("水泵箱"), nullptr);
    EXPECT_EQ(wnd_->ShownBoard(), zelk::kMainBoardName) << "the board above is shown";
    EXPECT_EQ(Model()->rowCount(), 1) << "the row that took its load is gone";
    EXPECT_EQ(Cell(0, GroupColumn::Pjs), "80.00");
}

TEST_F(LoadScheduleBoards, ABoardMovesUnderAnotherButNeverRound) {
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("动力箱")));
    // Adding a board does not change which one is shown, so both stand under the main board at
    // first.
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("水泵箱")));
    Choose("水泵箱");
    ASSERT_TRUE(wnd_->MoveBoard(QStringLiteral("动力箱")));
    EXPECT_EQ(Above("水泵箱"), "动力箱");
    Choose(zelk::kMainBoardName);
    // The tree is made of the rows that take loads: moving a board removes the row on the old
    // board and adds one on the new, and both sides are checked here.
    EXPECT_EQ(Row("水泵箱"), -1) << "the main board no longer takes it";
    Choose("动力箱");
    EXPECT_NE(Row("水泵箱"), -1) << "the board above takes it now";

    // 动力箱 is shown and already takes 水泵箱. Under 水泵箱 it would feed itself, and neither load could
    // be worked out.
    const QString said =
        Answered(zelk::kIdOk, [&] { EXPECT_FALSE(wnd_->MoveBoard(QStringLiteral("水泵箱"))); });
    EXPECT_TRUE(said.startsWith(QStringLiteral("配电箱之间不能循环供电"))) << said.toStdString();
    EXPECT_EQ(Above("动力箱"), zelk::kMainBoardName) << "the refused move changed nothing";
    EXPECT_EQ(Above("水泵箱"), "动力箱");
}

TEST_F(LoadScheduleBoards, ARowChosenToTakeABoardsLoadShowsItsTotalsAndUndoes) {
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("照明箱")));
    Choose("照明箱");
    TypeInto(0, GroupColumn::Ps, "30");
    Choose(zelk::kMainBoardName);
    // The arguments are the first row and the number of rows. Removing the row leaves the
    // sub-board in the schedule, only with nothing that takes it.
    ASSERT_TRUE(Model()->RemoveGroups(1, 1));
    EXPECT_EQ(Above("照明箱"), "") << "no row takes it: it stands at the top";
    // An ordinary row is put in at the same place, to be turned into a fed one through the menu.
    ASSERT_TRUE(Model()->InsertGroups(1, 1));

    // 行 > 取自配电箱…, the board chosen in its list.
    Table()->setCurrentIndex(Model()->index(1, Col(GroupColumn::Ps)));
    // Set before the command because the dialog blocks it: the timer fires inside the dialog's own
    // event loop, when the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* ask = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(ask, nullptr);
        ask->setTextValue(QStringLiteral("照明箱"));
        ask->accept();
    });
    Command(zelk::res::ID_ROW_FEED);
    EXPECT_EQ(Above("照明箱"), zelk::kMainBoardName);
    EXPECT_EQ(Cell(1, GroupColumn::Name), QStringLiteral("照明箱"));
    EXPECT_EQ(Cell(1, GroupColumn::Ps), "30") << "Ps = the sub-board's Pjs";
    // Ps is the load as calculated on the sub-board, so Kx is 1; any other factor would reduce it
    // a second time.
    EXPECT_EQ(Cell(1, GroupColumn::Kx), "1");

    Command(zelk::res::ID_EDIT_UNDO);
    // The choice changed the row's name, load and source, and all of it goes back in one step. The
    // row itself stays, since it was put in by an earlier step.
    EXPECT_EQ(Above("照明箱"), "") << "one step undoes it";
    EXPECT_TRUE(Calc().Groups[1]->Source.empty());
}

// Every change is one step of one history, across boards: the tree's edits, the settings, and
// typing on another board, whose step shows that board again.
TEST_F(LoadScheduleBoards, EveryChangeOfEveryBoardIsUndoneInTurn) {
    namespace ids = zelk::res::wnd129;
    // Four steps are made: the board added, Ps typed, compensation ticked, the board deleted.
    // Choosing a board makes no step, so the undos below meet only these four, from the last to
    // the first.
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("照明箱")));
    Choose("照明箱");
    TypeInto(0, GroupColumn::Ps, "30");
    Check(ids::kCompensationCheck);
    Choose(zelk::kMainBoardName);
    ASSERT_EQ(Cell(Row("照明箱"), GroupColumn::Ps), "30");
    ASSERT_TRUE(Answered(zelk::kIdYes, [&] {
                    Choose("照明箱");
                    EXPECT_TRUE(wnd_->DeleteBoard());
                }).contains(QStringLiteral("删除配电箱")));
    ASSERT_EQ(Item("照明箱"), nullptr);

    Command(zelk::res::ID_EDIT_UNDO);
    ASSERT_NE(Item("照明箱"), nullptr) << "the deletion undone";
    EXPECT_EQ(wnd_->ShownBoard(), "照明箱") << "shown as it was deleted";
    EXPECT_EQ(Cell(0, GroupColumn::Ps), "30");
    // The main board is chosen on purpose, so that the next undo concerns a board not in view and
    // has to bring it back.
    Choose(zelk::kMainBoardName);
    Command(zelk::res::ID_EDIT_UNDO);
    EXPECT_EQ(wnd_->ShownBoard(), "照明箱") << "the compensation's board shown";
    EXPECT_FALSE(ById<QCheckBox>(wnd_, ids::kCompensationCheck)->isChecked());
    Command(zelk::res::ID_EDIT_UNDO);
    // The typing is the next step back, and Ps returns to the 0 of a new group.
    EXPECT_EQ(Cell(0, GroupColumn::Ps), "0");
    Command(zelk::res::ID_EDIT_UNDO);
    EXPECT_EQ(Item("照明箱"), nullptr) << "the new board undone";
    EXPECT_EQ(wnd_->ShownBoard(), zelk::kMainBoardName);
    // The row that took the new board's load goes with it, so adding a board and its row is one
    // step.
    EXPECT_EQ(Model()->rowCount(), 1);
    EXPECT_FALSE(Model()->UndoStack()->canUndo());

    // The added board, the typed Ps and the compensation return; the fourth redo, further down, is
    // the deletion.
    for (int i = 0; i < 3; ++i)
        Command(zelk::res::ID_EDIT_REDO);
    EXPECT_EQ(wnd_->ShownBoard(), "照明箱");
    EXPECT_TRUE(ById<QCheckBox>(wnd_, ids::kCompensationCheck)->isChecked());
    EXPECT_EQ(Cell(0, GroupColumn::Ps), "30");
    // Redoing a deletion asks nothing: no answer is queued here, and a box would wait for a user.
    Command(zelk::res::ID_EDIT_REDO);
    EXPECT_EQ(Item("照明箱"), nullptr) << "deleted again";
}

// Sub-boards live in the window until they are saved: leaving the program asks first; changes
// the dialog holds itself are left without a question, as ever.
TEST_F(LoadScheduleBoards, LeavingWithBoardsNotSavedAsksFirst) {
    TypeInto(0, GroupColumn::Ps, "90");
    ASSERT_TRUE(wnd_->isWindowModified());
    // With the main board alone the changes are in the dialog's calculation, so MayDiscard allows
    // leaving without a box, and the No given here is not used.
    EXPECT_TRUE(Answered(zelk::kIdNo, [&] { EXPECT_TRUE(wnd_->MayDiscard()); }).isEmpty());

    // A sub-board exists only in the window's schedule, so from here on leaving the program would
    // lose it and the question is due.
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("照明箱")));
    const QString asked = Answered(zelk::kIdNo, [&] { Click(dlg::kExitButton); });
    EXPECT_TRUE(asked.contains(QStringLiteral("还没有保存"))) << asked.toStdString();
    EXPECT_TRUE(dlg_->isVisible()) << "the user stays";
    Answered(zelk::kIdYes, [&] { Click(dlg::kExitButton); });
    EXPECT_FALSE(dlg_->isVisible());
}

// Pasted or cleared over, a row that takes a sub-board's load keeps taking it: only its name is
// the user's, as in typing.
TEST_F(LoadScheduleBoards, APasteOrAClearOverAFedRowTakesOnlyItsName) {
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("照明箱")));
    Choose("照明箱");
    TypeInto(0, GroupColumn::Ps, "30");
    Choose(zelk::kMainBoardName);
    ASSERT_EQ(Row("照明箱"), 1);
    // The same data twice: once by position, with blanks for the number and power of one unit, and
    // once as a list with a header. The two are read in different ways, and both have to respect
    // the fed row.
    const struct {
        const char* Name;
        QString Text;
    } pastes[] = {
        {"cells", QStringLiteral("水泵\t\t\t55\t0.7\t0.8\n照明\t\t\t99\t0.5\t0.5\n")},
        {"list", QStringLiteral("设备名称\t设备容量Ps(kW)\t需用系数Kx\t功率因数cosφ\n"
                                "水泵\t55\t0.7\t0.8\n照明\t99\t0.5\t0.5\n")},
    };
    for (const auto& paste : pastes) {
        // Names the form of the paste in a failure's message, since both run through the same
        // lines.
        SCOPED_TRACE(paste.Name);
        QApplication::clipboard()->setText(paste.Text);
        Table()->setCurrentIndex(Model()->index(0, Col(GroupColumn::Name)));
        wnd_->PasteCells();
        EXPECT_EQ(Cell(0, GroupColumn::Ps), "55");
        EXPECT_EQ(Cell(1, GroupColumn::Name), QStringLiteral("照明"));
        // The second line brings a new name and 99 kW. The name is taken, while Source and the 30
        // kW from the sub-board stay as they were.
        EXPECT_EQ(Calc().Groups[1]->Source, "照明箱");
        EXPECT_EQ(Cell(1, GroupColumn::Ps), "30") << "the sub-board's load";
        EXPECT_EQ(Above("照明箱"), zelk::kMainBoardName);
        // Takes the paste back so that the second form starts from the same rows as the first.
        Command(zelk::res::ID_EDIT_UNDO);
    }
    // The whole width of both rows is selected, so the clear reaches the locked cells as well.
    Table()->SelectRange(QRect(0, 0, zelk::kGroupColumnCount, 2));
    wnd_->ClearCells();
    // The ordinary row is emptied, which shows that the clear took place and that the fed row was
    // passed over on purpose.
    EXPECT_EQ(Cell(0, GroupColumn::Ps), "0");
    EXPECT_EQ(Calc().Groups[1]->Source, "照明箱");
    EXPECT_EQ(Cell(1, GroupColumn::Ps), "30");
}

TEST_F(LoadScheduleBoards, ARowCannotTakeABoardAboveItsOwn) {
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("动力箱")));
    Choose("动力箱");
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("水泵箱")));
    // The chain is main board, 动力箱, 水泵箱. A row of 水泵箱 that took the load of 动力箱 would close a
    // loop, though the two boards are joined the other way already.
    Choose("水泵箱");
    const QString said =
        Answered(zelk::kIdOk, [&] { EXPECT_FALSE(wnd_->FeedRow(0, QStringLiteral("动力箱"))); });
    EXPECT_TRUE(said.contains(QStringLiteral("动力箱"))) << said.toStdString();
    // An empty Source marks a row with a load of its own; the refusal must not leave it half
    // changed.
    EXPECT_TRUE(Calc().Groups[0]->Source.empty()) << "the row keeps its own load";
    EXPECT_EQ(Above("水泵箱"), "动力箱");
}

TEST_F(LoadScheduleBoards, AProjectFileHoldsEveryBoardOfTheTree) {
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("照明箱")));
    Choose("照明箱");
    TypeInto(0, GroupColumn::Ps, "30");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("车间.oxd"));
    // The command blocks in the file dialog, so a repeating timer looks for that dialog every few
    // milliseconds and waits until it is visible before answering it.
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            files != nullptr && files->isVisible()) {
            files->selectFile(file);
            // accept() is protected in QFileDialog and public in QDialog, hence the cast; the call
            // is virtual and still runs the file dialog's own version.
            static_cast<QDialog*>(files)->accept();
        }
    });
    answerer.start(5);
    Command(zelk::res::ID_FILE_SAVE_PROJECT_AS);
    answerer.stop();
    const zelk::ProjectFile project = zelk::ReadProjectFile(file.toStdString());
    ASSERT_FALSE(project.Fault) << project.Fault.Message;
    std::vector<std::string> names = project.Boards;
    // Both lists are sorted, so the test does not depend on the order in which the file gives its
    // boards.
    std::ranges::sort(names);
    std::vector<std::string> expected{zelk::kMainBoardName, "照明箱"};
    std::ranges::sort(expected);
    EXPECT_EQ(names, expected);

    // Read back, the tree gives the figures the window's boards give.
    const zelk::BoardsRead read =
        zelk::ReadBoards(*project.Tree, zelk::SetKeyOfName(zelk::kMainBoardName).Key);
    ASSERT_FALSE(read.Fault) << read.Fault.Message;
    ASSERT_FALSE(read.Results.Boards.empty());
    zelk::LoadSchedule shown = wnd_->Boards();
    const zelk::ScheduleResults results = zelk::CalculateSchedule(shown);
    ASSERT_FALSE(results.Fault) << results.Fault.Message;
    // Both sides calculate from the same stored inputs, so the sums are compared exactly; a value
    // rounded on its way through the file would show here.
    EXPECT_EQ(read.Results.Boards.front().P, results.Boards.front().P);
    EXPECT_EQ(read.Results.Boards.front().P, 110) << "80 of its own, 30 from 照明箱";
}

// The panel shows the settings of the board shown; a sub-board's KΣp reaches the row that takes
// its load.
TEST_F(LoadScheduleBoards, EachBoardHasSettingsOfItsOwn) {
    namespace ids = zelk::res::wnd129;
    // Set on the main board first, so that the sub-board chosen later can be seen not to have
    // taken it over.
    Check(ids::kCompensationCheck);
    ASSERT_EQ(wnd_->TotalsTable()->model()->rowCount(), 3) << "Σ, the factors, compensated";
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("照明箱")));
    Choose("照明箱");
    TypeInto(0, GroupColumn::Ps, "30");
    EXPECT_TRUE(wnd_->BoardPanel()->isEnabled());
    EXPECT_EQ(wnd_->BoardPanel()->accessibleName(), QStringLiteral("照明箱的设置"));
    EXPECT_FALSE(ById<QCheckBox>(wnd_, ids::kCompensationCheck)->isChecked());
    EXPECT_EQ(wnd_->TotalsTable()->model()->rowCount(), 2) << "Σ and the factors";
    auto* kp = ById<QLineEdit>(wnd_, ids::kKpEdit);
    kp->setFocus(Qt::OtherFocusReason);
    // keyClicks adds to what a field holds; a new board's KΣp is empty, so the text becomes 0.8.
    QTest::keyClicks(kp, "0.8");
    QTest::keyClick(kp, Qt::Key_Return);
    EXPECT_EQ(Total(1, GroupColumn::Pjs), "24.00") << "0.8 × 30";
    EXPECT_GT(ById<QTableWidget>(wnd_, ids::kBoardResults)->rowCount(), 0);

    Choose(zelk::kMainBoardName);
    EXPECT_TRUE(ById<QCheckBox>(wnd_, ids::kCompensationCheck)->isChecked());
    // KΣp was typed on the sub-board only, so the main board's field must still be empty.
    EXPECT_TRUE(ById<QLineEdit>(wnd_, ids::kKpEdit)->text().isEmpty());
    EXPECT_EQ(wnd_->TotalsTable()->model()->rowCount(), 3);
    // The row carries the sub-board's load after its factor, 0.8 × 30 = 24, and not the plain sum
    // of its groups.
    EXPECT_EQ(Cell(Row("照明箱"), GroupColumn::Pjs), "24.00") << "the sub-board's KΣp applied";
    Choose("照明箱");
    EXPECT_EQ(ById<QLineEdit>(wnd_, ids::kKpEdit)->text(), "0.8");
}

// Alt with a letter opens a menu or presses a control, never both: a menu's letter that a check
// box also has leaves the menu out of reach from the keyboard.
TEST_F(LoadScheduleWindow, NoMenuSharesItsLetterWithAControl) {
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    const auto letter = [](const QString& text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        // An ampersand at the very end names no letter; the size is checked before the character
        // after it is read.
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
    };
    QList<QChar> menus;
    for (const QAction* menu : wnd_->menuBar()->actions())
        menus << letter(menu->text());
    QStringList controls;
    // Push buttons and check boxes are both abstract buttons, so one search finds them all, also
    // inside the panel.
    for (const QAbstractButton* control : wnd_->findChildren<QAbstractButton*>())
        controls << control->text();
    for (const QLabel* label : wnd_->findChildren<QLabel*>()) {
        // A label's letter works only through its buddy, the field it hands the focus to; a label
        // without one cannot clash.
        if (label->buddy() != nullptr)
            controls << label->text();
    }
    QList<QChar> taken;
    for (const QString& text : controls) {
        const QChar key = letter(text);
        if (key.isNull())
            continue;
        EXPECT_FALSE(menus.contains(key))
            << text.toStdString() << " shares Alt+" << QString(key).toStdString() << " with a menu";
        EXPECT_FALSE(taken.contains(key)) << text.toStdString() << " shares Alt+"
                                          << QString(key).toStdString() << " with another control";
        taken << key;
    }
    // Without a lower bound the test would also pass if the letters were lost from the texts
    // altogether.
    EXPECT_GE(taken.size(), 16) << "every field of the panel has its letter";
}

// Alt with a field's letter puts the focus in it, from the table where the user types.
TEST_F(LoadScheduleWindow, EachPanelFieldIsReachedWithItsLetter) {
    wnd_ = Open();
    ASSERT_NE(wnd_, nullptr);
    namespace ids = zelk::res::wnd129;
    // The fields of compensation and transformer need their boxes ticked first, as a shortcut does
    // not reach a disabled or hidden field.
    Check(ids::kCompensationCheck);
    Check(ids::kTransformerCheck);
    Check(ids::kLossesFromDataCheck);
    const struct {
        Qt::Key Key;
        int Id;
    } fields[] = {{Qt::Key_K, ids::kKpEdit},
                  {Qt::Key_C, ids::kTargetCosPhiEdit},
                  {Qt::Key_N, ids::kUnitsCombo},
                  {Qt::Key_A, ids::kRatedCapacityEdit},
                  {Qt::Key_U, ids::kImpedanceVoltageEdit}};
    for (const auto& field : fields) {
        Activate(wnd_);
        // Each round starts from the table again, so that a letter is not judged by where the one
        // before it left the focus.
        Table()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), field.Key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), ById<QWidget>(wnd_, field.Id))
            << "Alt+" << QKeySequence(field.Key).toString().toStdString();
    }
}

TEST_F(LoadScheduleBoards, ClosedOnASubBoardTheDialogGetsTheMainBoardBack) {
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("照明箱")));
    Choose("照明箱");
    ASSERT_EQ(Calc().Groups.size(), 1u);
    // Closing hides the window and does not delete it, so wnd_ can still be asked below.
    Command(zelk::res::ID_FILE_CLOSE);
    EXPECT_FALSE(wnd_->isVisible());
    // While a sub-board is shown the dialog's calculation holds that board's groups. Closing has
    // to put the main board's back, or the dialog would go on with the wrong board.
    ASSERT_EQ(Calc().Groups.size(), 2u) << "its own group and the row that takes 照明箱";
    EXPECT_EQ(Calc().Groups[0]->Ps, 100);
    EXPECT_EQ(Calc().Groups[1]->Source, "照明箱");
}

// ---- The 文件 menu: the whole tree saved, read back, opened and exported ----

// The user directory is a scratch folder: 保存计算参数 and 打开工程文件 write its data file.
class LoadScheduleFiles : public LoadScheduleBoards {
protected:
    void SetUp() override {
        // The directories are named before the base fixture sets up the dialog and the window, so
        // that neither works with a user directory outside the scratch folder.
        std::filesystem::create_directory(install_.Path / "user");
        install_.NameDirectories({}, install_.Path / "user");
        LoadScheduleBoards::SetUp();
    }
    std::filesystem::path Scratch(const char* name) const { return install_.Path / name; }

    // A main board of its own group and one fed by 照明箱 (30 kW at KΣq 0.95), with KΣp,
    // compensation and a transformer set in the panel.
    void MakeTwoBoards() {
        namespace ids = zelk::res::wnd129;
        // The sub-board is filled while it is chosen, and the main board is chosen again before
        // its own settings are typed: the panel writes to the board shown, and callers find the
        // main board in view.
        ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("照明箱")));
        Choose("照明箱");
        TypeInto(0, GroupColumn::Ps, "30");
        TypeInto(0, GroupColumn::CosPhi, "0.9");
        TypeSetting(ids::kKqEdit, "0.95");
        Choose(zelk::kMainBoardName);
        TypeSetting(ids::kKpEdit, "0.9");
        Check(ids::kCompensationCheck);
        Check(ids::kTransformerCheck);
    }
    void TypeSetting(int id, const char* text) {
        // Focus, text and Enter: Enter is what makes the panel take the value. The text is added
        // to what the field holds, so this serves for fields still empty.
        auto* field = ById<QLineEdit>(wnd_, id);
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Runs the command with the windows it opens answered in turn and its message boxes given
    // `answers`; the boxes' texts are kept.
    void Run(int id, std::vector<zelk::test::ModalScript::Step> steps,
             std::initializer_list<int> answers = {}) {
        // The answers outlive the script: the inner block ends the script once the command has
        // returned, and only then are the boxes' texts read.
        zelk::test::NextAnswers given(answers);
        {
            zelk::test::ModalScript script(std::move(steps));
            Command(id);
        }
        // Replaced on every run, so Boxes holds the texts of the last command alone.
        Boxes = given.Texts();
        // The windows that opened and closed took the activation with them; later typing needs it
        // back.
        Activate(wnd_);
    }
    static zelk::test::ModalScript::Step Named(const QString& name) {
        // The name is captured by value because the step runs later, when the dialog is open and
        // the caller's argument may be gone.
        return [name](QWidget* w) {
            auto* edit = ById<QLineEdit>(w, zelk::res::dlg138::kNameEdit);
            zelk::test::TypeText(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
        };
    }
    static zelk::test::ModalScript::Step Listed(const QString& name) {
        return [name](QWidget* w) {
            auto* list = ById<QListWidget>(w, zelk::res::dlg137::kNameList);
            const auto items = list->findItems(name, Qt::MatchExactly);
            // Exactly one match: two sets of one name or none would make the click below
            // meaningless.
            ASSERT_EQ(items.size(), 1) << name.toStdString();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(items.front()).center());
            QTest::mouseClick(ById<QPushButton>(w, zelk::res::dlg137::kOkButton), Qt::LeftButton);
        };
    }
    static zelk::test::ModalScript::Step File(const std::filesystem::path& path) {
        return [path](QWidget* w) {
            auto* files = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(files, nullptr) << w->windowTitle().toStdString();
            // The name typed where a user types it: a selection made before the dialog has
            // shown gives way to the name it proposes.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(path.string()));
            static_cast<QDialog*>(files)->accept();
        };
    }
    // The schedule's text report as 输出计算文件 writes it.
    std::string ExportedText(const char* name) {
        const std::filesystem::path file = Scratch(name);
        // The file is written by the menu command, with its path typed into the file dialog, so
        // the text is read back just as a user would get it.
        Run(zelk::res::ID_SCHEDULE_OUTPUT_FILE, {File(file)});
        return storage_test::ReadFile(file);
    }
    // What the panel shows of the main board's figures.
    QStringList PanelFigures() {
        QStringList figures;
        const QTableWidget* results = wnd_->BoardPanel()->Results();
        // Label and value are joined into one text per row, so that two states of the panel can be
        // compared as lists, order included.
        for (int r = 0; r < results->rowCount(); ++r)
            figures << results->item(r, 0)->text() + "=" + results->item(r, 1)->text();
        return figures;
    }

    storage_test::ScratchInstall install_;
    QStringList Boxes;
};

TEST_F(LoadScheduleFiles, TheTreeSavedAsASetReadsBackWithItsSettingsAndTheSameFigures) {
    MakeTwoBoards();
    const QStringList figures = PanelFigures();
    ASSERT_FALSE(figures.isEmpty());
    const std::string report = ExportedText("before.txt");
    // The report is written in GBK, so the UTF-8 name has to be converted before it can be found
    // in the bytes.
    ASSERT_NE(report.find(zelk::Utf8ToGbk("照明箱").Text), std::string::npos);
    Run(zelk::res::ID_SCHEDULE_SAVE_PARAMS, {Named(QStringLiteral("车间"))});
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
    EXPECT_FALSE(wnd_->isWindowModified());

    // A change not saved, then the set read over it.
    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("水泵箱")));
    // The Yes answers the question about the unsaved board; the list of sets opens after it, and
    // the script picks the set there.
    Run(zelk::res::ID_SCHEDULE_READ_PARAMS, {Listed(QStringLiteral("车间"))}, {zelk::kIdYes});
    EXPECT_EQ(Boxes.size(), 1) << "the unsaved board was asked for";
    EXPECT_EQ(Item("水泵箱"), nullptr);
    EXPECT_EQ(Above("照明箱"), zelk::kMainBoardName);
    EXPECT_EQ(wnd_->ShownBoard(), zelk::kMainBoardName);
    EXPECT_TRUE(ById<QCheckBox>(wnd_, zelk::res::wnd129::kTransformerCheck)->isChecked());
    EXPECT_EQ(ById<QLineEdit>(wnd_, zelk::res::wnd129::kKpEdit)->text(), "0.9");
    EXPECT_EQ(PanelFigures(), figures);
    // The whole report is compared byte for byte, so any value lost or rounded in the set would
    // show, also one that the panel does not list.
    EXPECT_EQ(ExportedText("after.txt"), report);
    EXPECT_FALSE(wnd_->isWindowModified());
    // Reading a set starts a new history, since the earlier steps belong to boards that are no
    // longer there.
    EXPECT_FALSE(Model()->UndoStack()->canUndo());
    Choose("照明箱");
    // The sub-board's own setting is checked too; the panel's figures above were those of the main
    // board.
    EXPECT_EQ(ById<QLineEdit>(wnd_, zelk::res::wnd129::kKqEdit)->text(), "0.95");
}

// With the window made, the dialog's own buttons save and read the whole tree: a set of one board
// of a tree would lose the others.
TEST_F(LoadScheduleFiles, TheDialogsButtonsSaveAndReadTheWholeTree) {
    MakeTwoBoards();
    {
        zelk::test::NextAnswers given;
        zelk::test::ModalScript script({Named(QStringLiteral("车间"))});
        Click(dlg::kSaveParametersButton);
    }
    COxlinDpData tree;
    // The parameter file is read from disk and not through the window, so the check is of what the
    // button really wrote. The call returns a fault, and false means none.
    ASSERT_FALSE(zelk::ReadParameterFile(zelk::ParameterFilePath(), tree));
    const zelk::BoardsRead read = zelk::ReadBoards(tree, zelk::SetKeyOfName("车间").Key);
    ASSERT_FALSE(read.Fault) << read.Fault.Message;
    EXPECT_EQ(read.Schedule.Boards.size(), 2u);
    // The board saved under the set's name is the first of those read, and it has brought its
    // compensation with it.
    ASSERT_TRUE(read.Schedule.Boards.front().Compensation.has_value());

    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("水泵箱")));
    {
        zelk::test::NextAnswers given({zelk::kIdYes});
        zelk::test::ModalScript script({Listed(QStringLiteral("车间"))});
        Click(dlg::kReadParametersButton);
    }
    EXPECT_EQ(Item("水泵箱"), nullptr);
    EXPECT_EQ(Above("照明箱"), zelk::kMainBoardName);
}

TEST_F(LoadScheduleFiles, SavingOverSetsOfTheBoardsNamesAsksOnceNamingThem) {
    MakeTwoBoards();
    // The first save makes two sets: the main board under the name typed, the sub-board under its
    // own.
    Run(zelk::res::ID_SCHEDULE_SAVE_PARAMS, {Named(QStringLiteral("车间"))});
    // The second save finds both names in use and asks once for the two together.
    Run(zelk::res::ID_SCHEDULE_SAVE_PARAMS, {Named(QStringLiteral("车间"))}, {zelk::kIdNo});
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes[0], QStringLiteral("参数文件中已有名为“车间”、“照明箱”的参数，是否覆盖?"));
    // A name of a sub-board cannot be the main board's.
    Run(zelk::res::ID_SCHEDULE_SAVE_PARAMS, {Named(QStringLiteral("照明箱"))}, {zelk::kIdOk});
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].contains(QStringLiteral("另取一个名称"))) << Boxes[0].toStdString();
}

TEST_F(LoadScheduleFiles, ASetWithoutBoardsReadsAsTheDialogReadsItAndLeavesNoSubBoard) {
    // Saved while the window still has one board only, so this set names no sub-boards.
    Run(zelk::res::ID_SCHEDULE_SAVE_PARAMS, {Named(QStringLiteral("单台"))});
    MakeTwoBoards();
    Run(zelk::res::ID_SCHEDULE_READ_PARAMS, {Listed(QStringLiteral("单台"))}, {zelk::kIdYes});
    EXPECT_EQ(Item("照明箱"), nullptr);
    EXPECT_EQ(wnd_->Boards().Boards.size(), 1u);
    // The set has no compensation either, so the one ticked in MakeTwoBoards has to be cleared and
    // not kept from the earlier state.
    EXPECT_FALSE(ById<QCheckBox>(wnd_, zelk::res::wnd129::kCompensationCheck)->isChecked());
    EXPECT_EQ(Model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, GroupColumn::Ps), "100");
}

TEST_F(LoadScheduleFiles, AProjectSavedAndOpenedShowsTheSameBoardsAndExportsTheSame) {
    MakeTwoBoards();
    const QStringList figures = PanelFigures();
    const std::string report = ExportedText("before.txt");
    const std::filesystem::path project = Scratch("车间.oxd");
    Run(zelk::res::ID_FILE_SAVE_PROJECT_AS, {File(project)});
    EXPECT_FALSE(wnd_->isWindowModified());

    ASSERT_TRUE(wnd_->AddBoard(QStringLiteral("水泵箱")));
    ASSERT_TRUE(std::filesystem::exists(project));
    // Two boxes are answered in turn: Yes to giving up the unsaved board, then OK to the notice of
    // what was read.
    Run(zelk::res::ID_FILE_OPEN_PROJECT, {File(project)}, {zelk::kIdYes, zelk::kIdOk});
    ASSERT_EQ(Boxes.size(), 2) << Boxes.join('\n').toStdString();
    EXPECT_TRUE(Boxes[1].contains(QStringLiteral("已读入配电箱"))) << Boxes[1].toStdString();
    EXPECT_EQ(Item("水泵箱"), nullptr);
    EXPECT_EQ(Above("照明箱"), zelk::kMainBoardName);
    // The figures and the report cover both boards' settings, so equality here means that the
    // project file kept them all.
    EXPECT_EQ(PanelFigures(), figures);
    EXPECT_EQ(ExportedText("after.txt"), report);
}

TEST_F(LoadScheduleFiles, TheScheduleIsExportedAsAnExcelTableAndAPdf) {
    MakeTwoBoards();
    const std::filesystem::path xlsx = Scratch("负荷计算书.xlsx");
    const std::filesystem::path pdf = Scratch("负荷计算书.pdf");
    Run(zelk::res::ID_FILE_EXPORT_XLSX, {File(xlsx)});
    Run(zelk::res::ID_SCHEDULE_EXPORT_PDF, {File(pdf)});
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
    // An xlsx file is a zip archive, which begins with PK, and a PDF begins with %PDF-. The test
    // checks the kind of each file and not its contents.
    EXPECT_EQ(storage_test::ReadFile(xlsx).substr(0, 2), "PK");
    EXPECT_EQ(storage_test::ReadFile(pdf).substr(0, 5), "%PDF-");
}

TEST_F(LoadScheduleFiles, ABoardNoRowTakesIsNamedBeforeItIsLeftOutOfAFile) {
    MakeTwoBoards();
    // Row 1 is the one that took 照明箱. Without it the board is still in the window but can no
    // longer be reached from the main board, from which saving starts.
    ASSERT_TRUE(Model()->RemoveGroups(1, 1));
    // No at the question about the board left out stops the save, so the window still counts as
    // modified.
    Run(zelk::res::ID_SCHEDULE_SAVE_PARAMS, {Named(QStringLiteral("车间"))}, {zelk::kIdNo});
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].contains(QStringLiteral("“照明箱”"))) << Boxes[0].toStdString();
    EXPECT_TRUE(wnd_->isWindowModified()) << "nothing was saved";
}
