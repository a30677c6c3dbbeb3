// The load schedule window worked with real keys under an X server and read back as a screen
// reader reads it: groups typed row by row, ten rows pasted from a spreadsheet and the paste
// undone, compensation and a transformer set; the table, its totals and the board's figures read
// through AT-SPI are the core's. With two boards, the sub-board is made, reached and typed into
// from the keyboard alone, and the main board's row that takes its load shows what the core
// works out for the whole schedule.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTreeWidget>

#include "calc/load_calc_dlg.h"
#include "calc/load_schedule.h"
#include "output/schedule_figures.h"
#include "platform/number_text.h"
#include "res/templates/wnd_129_ids.h"
#include "schedule/group_cells.h"
#include "schedule/group_table_model.h"
#include "schedule/group_table_view.h"
#include "schedule/load_schedule_wnd.h"
#include "tests/support/atspi_bus.h"
#include "tests/support/main_dialog_on_screen.h"
#include "tests/support/modal_script.h"

namespace {

using zelk::GroupColumn;
using zelk::test::RealInput;

QList<QStringList> Cells(const QJsonObject& table) {
    QList<QStringList> rows;
    for (const QJsonValue& row : table.value(QStringLiteral("cells")).toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells.append(cell.toString());
        rows.append(cells);
    }
    return rows;
}

// A group as the user types it into the table, from its name to its power factor.
struct TypedGroup {
    const char* Name;
    const char* Ps;
    const char* Kx;
    const char* CosPhi;
};

// A new group with the texts entered by the table's own cell rules: what the window must hold
// after the same texts are typed into it.
EquipmentGroup GroupOfTexts(std::initializer_list<std::pair<GroupColumn, QString>> texts) {
    EquipmentGroup group = *LoadCalculation::NewGroup();
    for (const auto& [column, text] : texts) {
        EXPECT_EQ(zelk::EnterGroupCell(group, column, text.toStdString(), 0), "")
            << text.toStdString();
    }
    return group;
}

EquipmentGroup GroupOf(const TypedGroup& typed) {
    return GroupOfTexts({{GroupColumn::Name, QString::fromUtf8(typed.Name)},
                         {GroupColumn::Ps, QString::fromUtf8(typed.Ps)},
                         {GroupColumn::Kx, QString::fromUtf8(typed.Kx)},
                         {GroupColumn::CosPhi, QString::fromUtf8(typed.CosPhi)}});
}

// Ten rows as a spreadsheet copies them: name, 台数, 单台功率, an empty Ps, Kx and cosφ.
constexpr int kPastedRows = 10;
QStringList PastedCells(int i) {
    return {QStringLiteral("P%1").arg(i), QStringLiteral("2"),  QString::number(i), QString(),
            QStringLiteral("0.7"),        QStringLiteral("0.8")};
}
QString PastedText() {
    QString rows;
    for (int i = 1; i <= kPastedRows; ++i)
        rows += PastedCells(i).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return rows;
}
EquipmentGroup PastedGroup(int i) {
    const QStringList cells = PastedCells(i);
    return GroupOfTexts({{GroupColumn::Name, cells[0]},
                         {GroupColumn::Count, cells[1]},
                         {GroupColumn::UnitPower, cells[2]},
                         {GroupColumn::Kx, cells[4]},
                         {GroupColumn::CosPhi, cells[5]}});
}

// The table named 设备组 as a screen reader reads it: every cell as the core's group shows it.
void ExpectGroupTable(const std::vector<EquipmentGroup>& groups, int phaseMode) {
    const QJsonObject table = zelk::test::ReadAtSpiTable(QStringLiteral("设备组"));
    ASSERT_FALSE(table.contains(QStringLiteral("error")))
        << table.value(QStringLiteral("error")).toString().toStdString();
    EXPECT_EQ(table.value(QStringLiteral("columns")).toInt(), zelk::kGroupColumnCount);
    const QList<QStringList> cells = Cells(table);
    ASSERT_EQ(cells.size(), static_cast<int>(groups.size()));
    for (int row = 0; row < cells.size(); ++row) {
        ASSERT_EQ(cells[row].size(), zelk::kGroupColumnCount);
        for (int c = 0; c < zelk::kGroupColumnCount; ++c) {
            EXPECT_EQ(
                cells[row][c].toStdString(),
                zelk::GroupCellText(groups[row], static_cast<GroupColumn>(c), row + 1, phaseMode))
                << "row " << row + 1 << " " << zelk::GroupColumnTitle(static_cast<GroupColumn>(c));
        }
    }
    const QJsonArray headers = table.value(QStringLiteral("headers")).toArray();
    ASSERT_EQ(headers.size(), zelk::kGroupColumnCount);
    EXPECT_EQ(headers[static_cast<int>(GroupColumn::Kx)].toString(), QStringLiteral("需用系数Kx"));
}

// The main board's totals rows and the panel's 母线计算结果, with compensation and a transformer.
void ExpectBoardFigures(const zelk::Board& board, const zelk::BoardResults& r) {
    const QList<QStringList> totals = Cells(zelk::test::ReadAtSpiTable(QStringLiteral("合计")));
    ASSERT_EQ(totals.size(), 3);
    EXPECT_EQ(totals[1][static_cast<int>(GroupColumn::Pjs)].toStdString(), zelk::FormatFixed2(r.P));
    EXPECT_EQ(totals[2][static_cast<int>(GroupColumn::Sjs)].toStdString(),
              zelk::FormatFixed2(r.SAfter));

    std::vector<zelk::ScheduleFigure> expected = zelk::BoardTotalFigures(r);
    for (const auto& more :
         {zelk::CompensationFigures(board, r), zelk::TransformerFigures(board, r)})
        expected.insert(expected.end(), more.begin(), more.end());
    const QList<QStringList> figures =
        Cells(zelk::test::ReadAtSpiTable(QStringLiteral("母线计算结果")));
    ASSERT_EQ(figures.size(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(figures[i][0].toStdString(), expected[i].Label);
        EXPECT_EQ(figures[i][1].toStdString(), expected[i].Value) << expected[i].Label;
    }
}

class LoadScheduleForScreenReader : public zelk::test::MainDialogOnScreen {
protected:
    // Keys as a user types them, then a short wait for the window to take them.
    static void Keys(const QString& keys) {
        ASSERT_TRUE(RealInput::Key(keys));
        QTest::qWait(50);
    }
    static void Type(const QString& text) {
        ASSERT_TRUE(RealInput::Type(text));
        QTest::qWait(50);
    }
    // Ctrl+T in the main dialog opens the window, with the focus in its table.
    void OpenWindow() {
        ASSERT_TRUE(RealInput::Key(QStringLiteral("ctrl+t")));
        ASSERT_TRUE(QTest::qWaitFor([this] {
            wnd_ = dlg_->findChild<zelk::CLoadScheduleWnd*>();
            return wnd_ != nullptr && QApplication::activeWindow() == wnd_;
        }));
    }
    // One group typed from its name to its power factor: Tab between the cells, Enter at the
    // end, which goes down a row where there is one.
    static void TypeGroup(const TypedGroup& group) {
        Type(QString::fromUtf8(group.Name));
        Keys(QStringLiteral("Tab"));
        Keys(QStringLiteral("Tab"));
        Keys(QStringLiteral("Tab"));
        Type(QString::fromUtf8(group.Ps));
        Keys(QStringLiteral("Tab"));
        Type(QString::fromUtf8(group.Kx));
        Keys(QStringLiteral("Tab"));
        Type(QString::fromUtf8(group.CosPhi));
        Keys(QStringLiteral("Return"));
    }
    void ClickMark(int id) {
        auto* box = zelk::test::ById<QCheckBox>(wnd_, id);
        ASSERT_TRUE(RealInput::ClickAt(box->mapToGlobal(QPoint(6, box->height() / 2))));
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->isChecked(); }));
    }
    void WaitForRows(int rows) {
        zelk::GroupTableModel* model = wnd_->Model();
        ASSERT_TRUE(QTest::qWaitFor([model, rows] { return model->rowCount() == rows; }))
            << model->rowCount() << " rows, not " << rows;
    }
    // Home and Right: the name cell of the current row, where a group is typed from.
    void ToNameCell(int row) {
        Keys(QStringLiteral("Home"));
        Keys(QStringLiteral("Right"));
        const QModelIndex current = wnd_->Table()->currentIndex();
        ASSERT_EQ(current.row(), row);
        ASSERT_EQ(current.column(), static_cast<int>(GroupColumn::Name));
    }
    // F6 puts the focus into the board tree, an arrow key shows the board above or below, and
    // Enter goes back to the table on its first name cell.
    void GoToBoard(const char* arrow, const std::string& board) {
        QTreeWidget* tree = wnd_->BoardTree();
        Keys(QStringLiteral("F6"));
        ASSERT_TRUE(QTest::qWaitFor([tree] { return QApplication::focusWidget() == tree; }))
            << "F6 leaves the focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none")
                   .toStdString();
        Keys(QString::fromLatin1(arrow));
        ASSERT_TRUE(QTest::qWaitFor([this, &board] { return wnd_->ShownBoard() == board; }))
            << "shown: " << wnd_->ShownBoard();
        ASSERT_NE(tree->currentItem(), nullptr);
        EXPECT_EQ(tree->currentItem()->text(0).toStdString(), board);
        Keys(QStringLiteral("Return"));
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return QApplication::focusWidget() == wnd_->Table(); }));
        const QModelIndex current = wnd_->Table()->currentIndex();
        EXPECT_EQ(current.row(), 0);
        EXPECT_EQ(current.column(), static_cast<int>(GroupColumn::Name));
    }

    zelk::CLoadScheduleWnd* wnd_ = nullptr;
};

TEST_F(LoadScheduleForScreenReader, TypedPastedUndoneAndCompensatedFiguresAreTheCores) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    zelk::GroupTableModel* model = wnd_->Model();
    wnd_->Table()->setCurrentIndex(model->index(0, static_cast<int>(GroupColumn::Name)));
    // The second group over the one the dialog starts with; Ctrl+I gives a row before it for
    // the first.
    const TypedGroup m1{"M1", "50", "0.2", "0.5"};
    TypeGroup({"F1", "3", "0.8", "0.8"});
    Keys(QStringLiteral("ctrl+i"));
    ASSERT_NO_FATAL_FAILURE(WaitForRows(2));
    wnd_->Table()->setCurrentIndex(model->index(0, static_cast<int>(GroupColumn::Name)));
    TypeGroup(m1);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(dlg_->Groups[0]->Ps, 50);
    EXPECT_EQ(dlg_->Groups[1]->CosPhi, 0.8);
    EXPECT_EQ(wnd_->Table()->currentIndex().row(), 1) << "Enter went down";

    QApplication::clipboard()->setText(PastedText());
    // Pasted over the second group, whose row is the first of the ten.
    wnd_->Table()->setCurrentIndex(model->index(1, static_cast<int>(GroupColumn::Name)));
    Keys(QStringLiteral("ctrl+v"));
    ASSERT_NO_FATAL_FAILURE(WaitForRows(1 + kPastedRows));
    EXPECT_EQ(dlg_->Groups[1]->Name, "P1");
    Keys(QStringLiteral("ctrl+z"));
    ASSERT_NO_FATAL_FAILURE(WaitForRows(2));
    EXPECT_EQ(dlg_->Groups[1]->Name, "F1") << "the paste undone";
    Keys(QStringLiteral("ctrl+y"));
    ASSERT_NO_FATAL_FAILURE(WaitForRows(1 + kPastedRows));

    ClickMark(zelk::res::wnd129::kCompensationCheck);
    ClickMark(zelk::res::wnd129::kTransformerCheck);

    // The core's figures for the groups typed and pasted.
    zelk::LoadSchedule schedule;
    schedule.Boards.push_back(zelk::BoardOfCalculation(*dlg_, zelk::kMainBoardName));
    zelk::Board& board = schedule.Boards.front();
    board.Groups = {GroupOf(m1)};
    for (int i = 1; i <= kPastedRows; ++i)
        board.Groups.push_back(PastedGroup(i));
    board.Compensation = zelk::CompensationSettings{};
    board.Transformer = zelk::TransformerSettings{};
    const zelk::ScheduleResults results = zelk::CalculateSchedule(schedule);
    ASSERT_FALSE(results.Fault) << results.Fault.Message;
    EXPECT_EQ(board.Groups[10].Ps, 20) << "2 × 10 kW";
    EXPECT_EQ(dlg_->Groups[10]->Ps, 20) << "the dialog holds the pasted group";

    ExpectGroupTable(board.Groups, board.PhaseMode);
    ExpectBoardFigures(board, results.Boards.front());
}

// Two boards from the keyboard alone: 配电箱 > 新建下级配电箱 (Alt+P, N) makes a sub-board with a
// row of the main board that takes its load, F6 and the arrow keys go between the boards, the
// sub-board's groups are typed and pasted, Alt+B and Alt+T set the main board's compensation and
// transformer. The main board's table, totals and figures, and the sub-board's table, are the
// core's for the schedule of what was typed.
TEST_F(LoadScheduleForScreenReader, ASubBoardTypedFromTheKeyboardFeedsTheMainBoardAsTheCoreSays) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    const QModelIndex start = wnd_->Table()->currentIndex();
    ASSERT_EQ(start.row(), 0);
    ASSERT_EQ(start.column(), static_cast<int>(GroupColumn::Name));
    const TypedGroup m1{"M1", "50", "0.2", "0.5"};
    TypeGroup(m1);

    const std::string sub = "AL1";
    {
        zelk::test::ModalScript script({[&sub](QWidget* modal) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->windowTitle().toStdString();
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("新建下级配电箱"));
            RealInput::Key(QStringLiteral("ctrl+a"));
            RealInput::Type(QString::fromStdString(sub));
            RealInput::Key(QStringLiteral("Return"));
        }});
        Keys(QStringLiteral("alt+p"));
        Keys(QStringLiteral("n"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return wnd_->Boards().Boards.size() == 2; }));
    }
    // The main board stays shown, with the new row at its end, and the user goes on in the
    // table. Xvfb runs no window manager to give the window the X focus back once the dialog is
    // gone, as a desktop's does: the test does it.
    EXPECT_EQ(wnd_->ShownBoard(), zelk::kMainBoardName);
    ASSERT_NO_FATAL_FAILURE(WaitForRows(2));
    wnd_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wnd_));
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == wnd_->Table(); }));
    EXPECT_EQ(dlg_->Groups.at(1)->Source, sub) << "the new row takes the board's load";

    // The sub-board's one group is typed over; Ctrl+I gives a row before it for another, and
    // the ten rows are pasted over the second, then undone and done again.
    ASSERT_NO_FATAL_FAILURE(GoToBoard("Down", sub));
    ASSERT_NO_FATAL_FAILURE(WaitForRows(1));
    const TypedGroup l1{"L1", "12", "0.8", "0.9"};
    const TypedGroup l2{"L2", "7.5", "0.9", "0.85"};
    TypeGroup(l1);
    Keys(QStringLiteral("ctrl+i"));
    ASSERT_NO_FATAL_FAILURE(WaitForRows(2));
    ASSERT_NO_FATAL_FAILURE(ToNameCell(0));
    TypeGroup(l2);
    ASSERT_NO_FATAL_FAILURE(ToNameCell(1));
    QApplication::clipboard()->setText(PastedText());
    Keys(QStringLiteral("ctrl+v"));
    ASSERT_NO_FATAL_FAILURE(WaitForRows(1 + kPastedRows));
    Keys(QStringLiteral("ctrl+z"));
    ASSERT_NO_FATAL_FAILURE(WaitForRows(2));
    EXPECT_EQ(dlg_->Groups[1]->Name, "L1") << "the paste undone";
    Keys(QStringLiteral("ctrl+y"));
    ASSERT_NO_FATAL_FAILURE(WaitForRows(1 + kPastedRows));

    ASSERT_NO_FATAL_FAILURE(GoToBoard("Up", zelk::kMainBoardName));
    ASSERT_NO_FATAL_FAILURE(WaitForRows(2));
    const QCheckBox* compensation =
        zelk::test::ById<QCheckBox>(wnd_, zelk::res::wnd129::kCompensationCheck);
    const QCheckBox* transformer =
        zelk::test::ById<QCheckBox>(wnd_, zelk::res::wnd129::kTransformerCheck);
    Keys(QStringLiteral("alt+b"));
    ASSERT_TRUE(QTest::qWaitFor([compensation] { return compensation->isChecked(); }));
    Keys(QStringLiteral("alt+t"));
    ASSERT_TRUE(QTest::qWaitFor([transformer] { return transformer->isChecked(); }));

    // The schedule of what was typed: the sub-board at the main board's voltage and Kt, as a new
    // board is made, and fed by the main board's second row.
    zelk::LoadSchedule schedule;
    zelk::Board main;
    main.Name = zelk::kMainBoardName;
    main.Ue = dlg_->Ue;
    main.PhaseMode = dlg_->PhaseMode;
    main.Kt = dlg_->Kt;
    zelk::Board board = main;
    board.Name = sub;
    EquipmentGroup fed = *LoadCalculation::NewGroup();
    fed.Name = sub;
    fed.Source = sub;
    main.Groups = {GroupOf(m1), fed};
    main.Compensation = zelk::CompensationSettings{};
    main.Transformer = zelk::TransformerSettings{};
    board.Groups = {GroupOf(l2)};
    for (int i = 1; i <= kPastedRows; ++i)
        board.Groups.push_back(PastedGroup(i));
    schedule.Boards = {main, board};
    const zelk::ScheduleResults results = zelk::CalculateSchedule(schedule);
    ASSERT_FALSE(results.Fault) << results.Fault.Message;
    const zelk::Board& mainAfter = schedule.Boards[0];
    const zelk::Board& subAfter = schedule.Boards[1];
    EXPECT_EQ(mainAfter.Groups[1].Ps, results.Boards[1].P) << "the fed row takes the sub-board's P";

    ExpectGroupTable(mainAfter.Groups, mainAfter.PhaseMode);
    ExpectBoardFigures(mainAfter, results.Boards[0]);

    // The sub-board shows its own groups and its own totals; the panel is the main board's.
    ASSERT_NO_FATAL_FAILURE(GoToBoard("Down", sub));
    ASSERT_NO_FATAL_FAILURE(WaitForRows(1 + kPastedRows));
    ExpectGroupTable(subAfter.Groups, subAfter.PhaseMode);
    const QList<QStringList> totals = Cells(zelk::test::ReadAtSpiTable(QStringLiteral("合计")));
    ASSERT_EQ(totals.size(), 2);
    EXPECT_EQ(totals[1][static_cast<int>(GroupColumn::Pjs)].toStdString(),
              zelk::FormatFixed2(results.Boards[1].P));
    const QJsonObject figures = zelk::test::ReadAtSpiTable(QStringLiteral("母线计算结果"));
    ASSERT_FALSE(figures.contains(QStringLiteral("error")));
    EXPECT_EQ(figures.value(QStringLiteral("rows")).toInt(), 0);
}

}  // namespace
