// The printed report read by a screen reader: the print window's view and the preview's page are
// tables with the report's column headers and the rows as they are drawn, read through AT-SPI.
// The rows expected are those of the report's PDF as pdftotext reads it.
#include <gtest/gtest.h>
#include <memory>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "calc/load_calc_dlg.h"
#include "output/main_frame.h"
#include "output/preview_view.h"
#include "output/print_job.h"
#include "platform/command_actions.h"
#include "res/resource_ids.h"
#include "tests/support/atspi_bus.h"
#include "tests/support/main_dialog.h"
#include "tests/support/pdf_text.h"

namespace {

using namespace zelk::res;

const QStringList kHeaders = {
    QStringLiteral("序号"),
    QStringLiteral("设备容量kW"),
    QStringLiteral("需用系数Kx"),
    QStringLiteral("功率因数Cosφ"),
    QStringLiteral("有功计算负荷kW"),
    QStringLiteral("无功计算负荷kvar"),
    QStringLiteral("视在计算负荷kVA"),
    QStringLiteral("计算电流A"),
};

QStringList Strings(const QJsonValue& array) {
    QStringList strings;
    for (const QJsonValue& value : array.toArray())
        strings.append(value.toString());
    return strings;
}

// The table's body rows, each its cells' names.
QList<QStringList> Cells(const QJsonObject& table) {
    QList<QStringList> rows;
    for (const QJsonValue& row : table.value(QStringLiteral("cells")).toArray())
        rows.append(Strings(row));
    return rows;
}

// The lines of eight words on each page of a PDF: the groups' rows and the totals row.
QList<QList<QStringList>> PdfRows(const QString& pdf) {
    QList<QList<QStringList>> pages;
    for (const QString& page : zelk::test::PdfPageTexts(pdf)) {
        QList<QStringList>& rows = pages.emplace_back();
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() == 8 && words[0] != kHeaders[0])
                rows.append(words);
        }
    }
    return pages;
}

class ReportForScreenReader : public zelk::test::PrintWindowTest<> {
protected:
    void SetUp() override {
        PrintWindowTest::SetUp();
        SetGroups(3);
        frame_->ShowReport();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
    }

    void SetGroups(int count) {
        dlg_->Groups.clear();
        for (int j = 0; j < count; ++j) {
            dlg_->AddGroup(
                std::make_unique<EquipmentGroup>(10.0 + 7.25 * j, 0.8, 0.9, 0, 0, 0, 0, 0));
        }
        dlg_->GroupCount = count;
        ASSERT_FALSE(dlg_->Calculate());
    }

    // The report on the print window's printer as a PDF, read back page by page.
    QList<QList<QStringList>> PrintedRows() {
        const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
        EXPECT_FALSE(zelk::WriteReportPdf(pdf, *dlg_, zelk::PaperOf(frame_->Printer())));
        return PdfRows(pdf);
    }

    static void ExpectATable(const QJsonObject& table) {
        EXPECT_EQ(table.value(QStringLiteral("columns")).toInt(), 8);
        EXPECT_EQ(Strings(table.value(QStringLiteral("headers"))), kHeaders);
        EXPECT_EQ(Strings(table.value(QStringLiteral("descriptions"))), kHeaders);
        EXPECT_EQ(Strings(table.value(QStringLiteral("roles"))),
                  QStringList({QStringLiteral("table"), QStringLiteral("table cell"),
                               QStringLiteral("table column header")}));
    }

    QTemporaryDir dir_;
};

TEST_F(ReportForScreenReader, TheViewIsATableOfEveryGroupAndTheTotals) {
    const QJsonObject table = zelk::test::ReadAtSpiTable(QStringLiteral("需用系数法负荷计算结果"));
    ASSERT_FALSE(table.contains(QStringLiteral("error")))
        << table.value(QStringLiteral("error")).toString().toStdString();
    ExpectATable(table);
    EXPECT_EQ(table.value(QStringLiteral("rows")).toInt(), 4);
    const QList<QList<QStringList>> printed = PrintedRows();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(Cells(table), printed[0]);
}

TEST_F(ReportForScreenReader, ThePreviewIsATableOfTheRowsOnThePageShown) {
    SetGroups(200);
    ASSERT_TRUE(frame_->Commands().Run(ID_FILE_PRINT_PREVIEW));
    QTest::keyClick(frame_->Preview(), Qt::Key_PageDown);
    ASSERT_EQ(frame_->Preview()->CurrentPage(), 2);
    const QList<QList<QStringList>> printed = PrintedRows();
    ASSERT_GE(printed.size(), 3);

    const QJsonObject table = zelk::test::ReadAtSpiTable(QStringLiteral("打印预览"));
    ASSERT_FALSE(table.contains(QStringLiteral("error")))
        << table.value(QStringLiteral("error")).toString().toStdString();
    ExpectATable(table);
    EXPECT_EQ(Cells(table), printed[1]);

    QTest::keyClick(frame_->Preview(), Qt::Key_PageDown);
    EXPECT_EQ(Cells(zelk::test::ReadAtSpiTable(QStringLiteral("打印预览"))), printed[2])
        << "the table follows the page shown";
}

}  // namespace
