// The report's table as Qt's accessibility interfaces give it to any screen reader, offscreen:
// cells and headers found by index, by row and column and by a point of the screen, and the
// texts as the view draws them.
#include "output/report_accessible.h"

#include <gtest/gtest.h>
#include <memory>

#include <QAccessible>
#include <QTest>

#include "calc/load_calculation.h"
#include "output/zelk_view.h"

namespace {

class ReportTable : public ::testing::Test {
protected:
    // The groups' first inputs run from 10 to 39, so each row can be told from the others by its
    // value in column 1.
    void SetUp() override {
        for (int j = 0; j < 30; ++j)
            calc_.AddGroup(std::make_unique<EquipmentGroup>(10.0 + j, 0.8, 0.9, 0, 0, 0, 0, 0));
        calc_.GroupCount = 30;
        ASSERT_FALSE(calc_.Calculate());
        // The view is kept too low for all the rows, which leaves the totals row outside it for
        // the visibility test.
        view_.resize(700, 300);
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }

    // Qt keeps the interface in its cache and owns it, so callers must not delete it; repeated
    // calls give the same object while the view lives.
    QAccessibleInterface* Table() { return QAccessible::queryAccessibleInterface(&view_); }

    // calc_ is declared before view_, which is built from it, and so also outlives it.
    LoadCalculation calc_;
    CZelkView view_{calc_};
};

TEST_F(ReportTable, HasTheGroupsAndTheTotalsUnderTheColumnHeadings) {
    QAccessibleInterface* table = Table();
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("需用系数法负荷计算结果"));
    QAccessibleTableInterface* rows = table->tableInterface();
    // The 30 groups and the totals make 31 rows, numbered 0 to 30; the headings are not counted as
    // a row here.
    ASSERT_EQ(rows->rowCount(), 31);
    ASSERT_EQ(rows->columnCount(), 8);
    EXPECT_EQ(rows->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("1"));
    // Row 29 is the last group, made with j = 29, hence 10 + 29 = 39.00.
    EXPECT_EQ(rows->cellAt(29, 1)->text(QAccessible::Name), QStringLiteral("39.00"));
    EXPECT_EQ(rows->cellAt(30, 0)->text(QAccessible::Name), QStringLiteral("总计"));
    EXPECT_EQ(rows->cellAt(30, 2)->text(QAccessible::Name), QStringLiteral("---"));
    EXPECT_EQ(rows->cellAt(31, 0), nullptr) << "past the last row";
    QAccessibleTableCellInterface* cell = rows->cellAt(5, 3)->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->rowIndex(), 5);
    EXPECT_EQ(cell->columnIndex(), 3);
    ASSERT_EQ(cell->columnHeaderCells().size(), 1);
    EXPECT_EQ(cell->columnHeaderCells()[0]->text(QAccessible::Name),
              QStringLiteral("功率因数Cosφ"));
    EXPECT_EQ(cell->columnHeaderCells()[0]->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(rows->columnDescription(7), QStringLiteral("计算电流A"));
}

TEST_F(ReportTable, EveryChildIsFoundAgainByItsIndex) {
    QAccessibleInterface* table = Table();
    // Unlike rowCount(), the child count takes in the headings: 8 of them and 31 * 8 = 248 cells
    // make 256.
    ASSERT_EQ(table->childCount(), 8 * 32) << "headers, then 31 rows of cells";
    for (int i = 0; i < table->childCount(); ++i) {
        QAccessibleInterface* child = table->child(i);
        ASSERT_NE(child, nullptr) << i;
        EXPECT_EQ(table->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), table);
        // Interfaces are compared by pointer, so a new object on each call would break both this
        // and a client that holds on to a cell.
        EXPECT_EQ(table->child(i), child) << "the same object every time";
    }
}

TEST_F(ReportTable, ACellOnTheScreenIsFoundByAPointInItAndAHiddenOneIsInvisible) {
    QAccessibleTableInterface* rows = Table()->tableInterface();
    QAccessibleInterface* shown = rows->cellAt(2, 4);
    // The rectangle is in screen coordinates, as childAt() expects, and must be mapped back before
    // it is compared with the viewport.
    const QRect rect = shown->rect();
    ASSERT_FALSE(rect.isEmpty());
    EXPECT_TRUE(view_.viewport()->rect().contains(view_.viewport()->mapFromGlobal(rect.center())));
    EXPECT_EQ(Table()->childAt(rect.center().x(), rect.center().y()), shown);
    EXPECT_FALSE(shown->state().invisible);
    // A cell scrolled out of sight still exists and can be read; only its state says that it is
    // not on show.
    EXPECT_TRUE(rows->cellAt(30, 0)->state().invisible) << "the totals, below the view";
}

}  // namespace
