// The load schedule window worked with real keys under an X server and read back as a screen
// reader reads it: groups typed row by row, ten rows pasted from a spreadsheet and the paste
// undone, compensation and a transformer set; the table, its totals and the board's figures read
// through AT-SPI are the core's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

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
    // One group typed from its name to its power factor: Tab between the cells, Enter at the
    // end, then Home goes back to the first column of the next row.
    static void TypeGroup(const QString& name, const QString& ps, const QString& kx,
                          const QString& cosPhi) {
        Type(name);
        Keys(QStringLiteral("Tab"));
        Keys(QStringLiteral("Tab"));
        Keys(QStringLiteral("Tab"));
        Type(ps);
        Keys(QStringLiteral("Tab"));
        Type(kx);
        Keys(QStringLiteral("Tab"));
        Type(cosPhi);
        Keys(QStringLiteral("Return"));
    }
    void ClickMark(int id) {
        auto* box = zelk::test::ById<QCheckBox>(wnd_, id);
        ASSERT_TRUE(RealInput::ClickAt(box->mapToGlobal(QPoint(6, box->height() / 2))));
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->isChecked(); }));
    }

    zelk::CLoadScheduleWnd* wnd_ = nullptr;
};

TEST_F(LoadScheduleForScreenReader, TypedPastedUndoneAndCompensatedFiguresAreTheCores) {
    ASSERT_TRUE(RealInput::Key(QStringLiteral("ctrl+t")));
    ASSERT_TRUE(QTest::qWaitFor([this] {
        wnd_ = dlg_->findChild<zelk::CLoadScheduleWnd*>();
        return wnd_ != nullptr && QApplication::activeWindow() == wnd_;
    }));
    zelk::GroupTableModel* model = wnd_->Model();
    wnd_->Table()->setCurrentIndex(model->index(0, static_cast<int>(GroupColumn::Name)));
    // The second group over the one the dialog starts with; Ctrl+I gives a row before it for
    // the first.
    TypeGroup(QStringLiteral("F1"), QStringLiteral("3"), QStringLiteral("0.8"),
              QStringLiteral("0.8"));
    Keys(QStringLiteral("ctrl+i"));
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->rowCount() == 2; }));
    wnd_->Table()->setCurrentIndex(model->index(0, static_cast<int>(GroupColumn::Name)));
    TypeGroup(QStringLiteral("M1"), QStringLiteral("50"), QStringLiteral("0.2"),
              QStringLiteral("0.5"));
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(dlg_->Groups[0]->Ps, 50);
    EXPECT_EQ(dlg_->Groups[1]->CosPhi, 0.8);
    EXPECT_EQ(wnd_->Table()->currentIndex().row(), 1) << "Enter went down";

    QString rows;
    for (int i = 1; i <= 10; ++i)
        rows += QStringLiteral("P%1\t2\t%2\t\t0.7\t0.8\n").arg(i).arg(i);
    QApplication::clipboard()->setText(rows);
    // Pasted over the second group, whose row is the first of the ten.
    wnd_->Table()->setCurrentIndex(model->index(1, static_cast<int>(GroupColumn::Name)));
    Keys(QStringLiteral("ctrl+v"));
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->rowCount() == 11; }));
    EXPECT_EQ(dlg_->Groups[1]->Name, "P1");
    Keys(QStringLiteral("ctrl+z"));
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->rowCount() == 2; }));
    EXPECT_EQ(dlg_->Groups[1]->Name, "F1") << "the paste undone";
    Keys(QStringLiteral("ctrl+y"));
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->rowCount() == 11; }));

    ClickMark(zelk::res::wnd129::kCompensationCheck);
    ClickMark(zelk::res::wnd129::kTransformerCheck);

    // The core's figures for the same groups.
    zelk::LoadSchedule schedule;
    schedule.Boards.push_back(zelk::BoardOfCalculation(*dlg_, zelk::kMainBoardName));
    zelk::Board& board = schedule.Boards.front();
    board.Compensation = zelk::CompensationSettings{};
    board.Transformer = zelk::TransformerSettings{};
    const zelk::ScheduleResults results = zelk::CalculateSchedule(schedule);
    ASSERT_FALSE(results.Fault) << results.Fault.Message;
    const zelk::BoardResults& r = results.Boards.front();
    ASSERT_EQ(board.Groups.size(), 11u);
    EXPECT_EQ(board.Groups[10].Ps, 20) << "2 × 10 kW";

    const QJsonObject table = zelk::test::ReadAtSpiTable(QStringLiteral("设备组"));
    ASSERT_FALSE(table.contains(QStringLiteral("error")))
        << table.value(QStringLiteral("error")).toString().toStdString();
    EXPECT_EQ(table.value(QStringLiteral("columns")).toInt(), zelk::kGroupColumnCount);
    const QList<QStringList> cells = Cells(table);
    ASSERT_EQ(cells.size(), 11);
    for (int row = 0; row < 11; ++row) {
        for (int c = 0; c < zelk::kGroupColumnCount; ++c) {
            EXPECT_EQ(
                cells[row][c].toStdString(),
                zelk::GroupCellText(board.Groups[row], static_cast<GroupColumn>(c), row + 1, 0))
                << "row " << row + 1 << " column " << c;
        }
    }
    const QJsonArray headers = table.value(QStringLiteral("headers")).toArray();
    ASSERT_EQ(headers.size(), zelk::kGroupColumnCount);
    EXPECT_EQ(headers[static_cast<int>(GroupColumn::Kx)].toString(), QStringLiteral("需用系数Kx"));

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

}  // namespace
