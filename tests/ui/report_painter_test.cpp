// The report's one drawing routine on images and on a PDF writer: cells cut at their edges, page
// bands that join without a gap or an overlap, and a PDF whose text reads back as drawn.
#include "output/report_painter.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtMath>

#include "output/print_job.h"
#include "output/report_geometry.h"
#include "output/report_pages.h"
#include "platform/number_text.h"
#include "tests/support/message_boxes.h"
#include "tests/support/pdf_text.h"

namespace {

using namespace zelk;

// A calculation of `count` groups with different inputs, calculated.
struct Calculated : LoadCalculation {
    explicit Calculated(int count, const char* ue = zelk::kVoltageThreePhase) {
        for (int j = 0; j < count; ++j) {
            AddGroup(std::make_unique<EquipmentGroup>(3.25 + 17.5 * j, 0.35 + 0.015 * (j % 40),
                                                      0.62 + 0.009 * (j % 40), 0, 0, 0, 0, 0));
        }
        GroupCount = count;
        Kt = 0.85;
        ChooseVoltage(ue);
        EXPECT_FALSE(Calculate());
    }
};

QImage WhiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);  // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}

bool InkInColumns(const QImage& image, int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

TEST(ReportPainter, ATextWiderThanItsCellStaysCentredAndIsCutAtBothEdges) {
    Calculated calc(1);
    calc.Groups[0]->Ps = 123456789012345.0;  // "123456789012345.00", far wider than 0.75 in
    QImage image = WhiteImage(700, 200);
    {
        QPainter painter(&image);
        DrawReport(painter, calc, QPointF(0, 0), image.rect());
    }
    // At 96 dpi: row 2 lies from y 105.6 to 124.8, column 1 from x 100.8 to 172.8, and the
    // column lines at 100.8 and 172.8 are left out of the look.
    const int y0 = 108, y1 = 123;
    EXPECT_TRUE(InkInColumns(image, 103, 106, y0, y1)) << "text reaches the left edge";
    EXPECT_TRUE(InkInColumns(image, 168, 171, y0, y1)) << "text reaches the right edge";
    EXPECT_FALSE(InkInColumns(image, 85, 99, y0, y1)) << "nothing spills into column 0";
    EXPECT_FALSE(InkInColumns(image, 175, 190, y0, y1)) << "nothing spills into column 2";
}

// The ink's bounding box in the rectangle: left, top, right, bottom; all -1 without ink.
std::array<int, 4> InkBox(const QImage& image, const QRect& area) {
    std::array<int, 4> box = {-1, -1, -1, -1};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) >= 160)
                continue;
            if (box[0] < 0)
                box = {x, y, x, y};
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                   std::max(box[3], y)};
        }
    }
    return box;
}

// Each number stands where drawText centres it in its cell's box worked out from the report's
// units, within a pixel, on every resolution.
TEST(ReportPainter, NumbersStandWhereDrawTextCentresThem) {
    const Calculated calc(6);
    const ReportTotals totals = calc.Totals();
    for (int dpi : {96, 300}) {
        const int dotsPerMeter = qRound(dpi / 0.0254);
        QImage drawn = WhiteImage(qCeil(660 * dpi / 100.0), qCeil(400 * dpi / 100.0));
        drawn.setDotsPerMeterX(dotsPerMeter);
        drawn.setDotsPerMeterY(dotsPerMeter);
        QImage expected = drawn.copy();
        {
            QPainter painter(&drawn);
            DrawReport(painter, calc, QPointF(0, 0), drawn.rect());
        }
        QPainter painter(&expected);
        painter.setFont(ReportFont());
        const double scale = dpi / 100.0;
        for (int row = 2; row < 2 + 6; ++row) {
            const auto texts = report::RowTexts(calc, totals, row);
            for (int column = 0; column < report::kColumnCount; ++column) {
                const report::Rect r = report::CellBox(row, column);
                const QRectF box = QRectF(QPointF(r.Left * scale, -r.Top * scale),
                                          QPointF(r.Right * scale, -r.Bottom * scale))
                                       .normalized();
                painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                                 QString::fromStdString(texts[column]));
                const QRect inside = box.toAlignedRect().adjusted(3, 3, -3, -3);
                const std::array<int, 4> want = InkBox(expected, inside);
                const std::array<int, 4> got = InkBox(drawn, inside);
                ASSERT_GE(want[0], 0) << texts[column];
                for (int side = 0; side < 4; ++side) {
                    EXPECT_NEAR(got[side], want[side], 1)
                        << dpi << " dpi, row " << row << ", column " << column << ": "
                        << texts[column] << ", side " << side;
                }
            }
        }
    }
}

// Page p of a device `height` pixels high against the same drawing in one tall image.
TEST(ReportPainter, EachPageContinuesAtThePixelWhereThePageBeforeEnded) {
    Calculated calc(60);  // 12.7 in: three bands of 4.8 in at 96 dpi
    const int height = 861;
    const int band = height - 400;
    const QSizeF size = ReportSize(WhiteImage(1, 1), 60);
    QImage whole = WhiteImage(qCeil(size.width()), 200 + 3 * band);
    {
        QPainter painter(&whole);
        DrawReport(painter, calc, QPointF(0, 200), whole.rect());
    }
    for (int page = 1; page <= 3; ++page) {
        QImage sheet = WhiteImage(whole.width(), height);
        {
            QPainter painter(&sheet);
            DrawReportPage(painter, calc, page);
        }
        EXPECT_EQ(sheet.copy(0, 200, sheet.width(), band),
                  whole.copy(0, 200 + (page - 1) * band, whole.width(), band))
            << "page " << page;
        EXPECT_FALSE(InkInColumns(sheet, 0, sheet.width(), 0, 200)) << "top inset, page " << page;
        EXPECT_FALSE(InkInColumns(sheet, 0, sheet.width(), height - 200, height))
            << "bottom inset, page " << page;
    }
    EXPECT_EQ(ReportPageCount(WhiteImage(10, height), 60), 3);
}

QStringList Words(const QString& line) {
    return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList Texts(const std::array<std::string, zelk::report::kColumnCount>& row) {
    QStringList texts;
    for (const std::string& text : row) {
        if (!text.empty())
            texts.append(QString::fromStdString(text));
    }
    return texts;
}

// pdftotext's reading of the file, one entry per line of words.
std::vector<QStringList> PdfLines(const QString& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) is not installed";
        return {};
    }
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000));
    std::vector<QStringList> lines;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
        if (!line.trimmed().isEmpty())
            lines.push_back(Words(line));
    }
    return lines;
}

TEST(ReportPdf, FortyGroupsReadBackWithEveryDigitAndTheChineseHeadings) {
    Calculated calc(40);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_FALSE(zelk::WriteReportPdf(pdf, calc));
    const ReportTotals totals = calc.Totals();
    std::vector<QStringList> expected = {{QStringLiteral("需用系数法负荷计算结果:")}};
    for (int row = 0; row < 40 + 3; ++row)
        expected.push_back(Texts(zelk::report::RowTexts(calc, totals, row)));
    // The totals row is the drawing's last.
    std::rotate(expected.begin() + 3, expected.begin() + 4, expected.end());
    std::rotate(expected.begin() + 3, expected.end() - 1, expected.end());
    EXPECT_EQ(PdfLines(pdf), expected);
}

// The group numbers in each page's text: the first word of every line of a group's eight texts.
std::vector<std::vector<int>> GroupsInPageTexts(const QStringList& pages) {
    std::vector<std::vector<int>> groups;
    for (const QString& page : pages) {
        std::vector<int>& numbers = groups.emplace_back();
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            const QStringList words = Words(line);
            bool isNumber = false;
            const int number = words.value(0).toInt(&isNumber);
            if (words.size() == report::kColumnCount && isNumber)
                numbers.push_back(number);
        }
    }
    return groups;
}

// A search in the PDF finds a row only on the pages that show it. The text line of a row (the
// font's 0.12 in about the row's middle) that lies wholly in one page's band is in that page's
// text only; a row is in the text of no page whose band its text line does not reach; a row that
// a band's edge cuts through its text shows on both pages and may be found on both. 2000 groups
// make 38 pages, whose edges fall at every height within a row.
TEST(ReportPdf, EachPagesTextHoldsOnlyTheRowsShownOnIt) {
    constexpr int kGroups = 2000;
    Calculated calc(kGroups);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_FALSE(zelk::WriteReportPdf(pdf, calc));
    const QStringList pages = zelk::test::PdfPageTexts(pdf);
    ASSERT_FALSE(pages.isEmpty()) << "pdftotext (poppler-utils) could not read "
                                  << pdf.toStdString();

    QPdfWriter writer(dir.filePath(QStringLiteral("metrics.pdf")));
    const zelk::ReportPaper paper = zelk::DefaultReportPaper();
    writer.setResolution(paper.Resolution);
    writer.setPageLayout(paper.Layout);
    // Each band in hundredths of an inch below the drawing's origin.
    const double band = (writer.height() - 2.0 * report::kPageBandInset) * 100 / paper.Resolution;
    ASSERT_EQ(pages.size(), ReportPageCount(writer, kGroups));

    const std::vector<std::vector<int>> found = GroupsInPageTexts(pages);
    QMap<int, std::vector<int>> pagesOfGroup;
    for (int page = 1; page <= static_cast<int>(found.size()); ++page) {
        for (int group : found[page - 1])
            pagesOfGroup[group].push_back(page);
    }
    for (int group = 1; group <= kGroups; ++group) {
        const int row = group + report::kHeadingRowCount - 1;
        const double middle = -report::kFrameTop + report::kRowHeight * (row + 0.5);
        const double lineTop = middle - report::kFontHeight / 2.0;
        const double lineBottom = middle + report::kFontHeight / 2.0;
        std::vector<int> shownOn;
        for (int page = 1; page <= static_cast<int>(pages.size()); ++page) {
            if (lineTop < band * page && lineBottom > band * (page - 1))
                shownOn.push_back(page);
        }
        const std::vector<int> foundOn = pagesOfGroup.value(group);
        if (shownOn.size() == 1) {
            EXPECT_EQ(foundOn, shownOn) << "group " << group;
        } else {
            EXPECT_FALSE(foundOn.empty()) << "group " << group;
            for (int page : foundOn)
                EXPECT_NE(std::find(shownOn.begin(), shownOn.end(), page), shownOn.end())
                    << "group " << group << " on page " << page;
        }
    }
}

}  // namespace
