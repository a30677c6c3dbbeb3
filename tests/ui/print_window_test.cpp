// The print window's printing and preview: the print dialog, the status window and its 取消, a job
// that cannot start or whose PDF cannot be written, page ranges and order, the PDF's pages against
// those of the command line, and the preview with its toolbar, keys and status-bar texts.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_windows.h"
#include "calc/load_calc_dlg.h"
#include "output/main_frame.h"
#include "output/preview_pages.h"
#include "output/preview_view.h"
#include "output/print_job.h"
#include "output/printing_dlg.h"
#include "output/zelk_view.h"
#include "platform/command_actions.h"
#include "res/resource_ids.h"
#include "res/templates/dlg_30722_ids.h"
#include "tests/support/main_dialog.h"
#include "tests/support/message_boxes.h"
#include "tests/support/modal_watch.h"

namespace {

using namespace zelk::res;
using zelk::test::ById;
using zelk::test::WhenModal;

// pdftotext's text of a PDF, pages separated by form feeds.
QString PdfText(const QString& pdf) {
    // The final "-" sends the text to standard output. A tool that does not start, or runs longer
    // than a minute, gives an empty string, so that a caller looking for text or pages fails.
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext ends the last page with a form feed too, so the number of form feeds is the number of
// pages: four for a four-page report.
int PdfPages(const QString& pdf) {
    return static_cast<int>(PdfText(pdf).count(QLatin1Char('\f')));
}

// One line of pdfinfo's, e.g. "Page size:       595.276 x 841.89 pts (A4)".
QString PdfInfo(const QString& pdf, const char* field) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {pdf});
    if (!process.waitForFinished(60000))
        return {};
    // The colon belongs to the prefix, so that a field is matched by its whole name. What follows
    // it is trimmed of the padding that aligns pdfinfo's columns. A field that is not there gives
    // an empty string.
    const QString prefix = QString::fromUtf8(field) + QLatin1Char(':');
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    }
    return {};
}

// A file that cannot be opened reads as empty.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Looks at the status window of a print run each time the run lets events through, that is once
// before each page.
class WhileStatusWindowIsUp {
public:
    // Must be alive before the command is run, since the run holds the caller until the job has
    // ended and only the timer gets in between. The callback may act on the window, for example
    // click its button.
    explicit WhileStatusWindowIsUp(std::function<void(CPrintingDlg*)> look)
        : look_(std::move(look)) {
        // An interval of 0 makes the timer due whenever events are processed, so no page is missed
        // by waiting for a later tick.
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The timer also fires when no status window is up or another dialog is modal; the
            // cast lets those ticks pass without a call.
            if (auto* status = qobject_cast<CPrintingDlg*>(QApplication::activeModalWidget()))
                look_(status);
        });
        timer_.start();
    }

private:
    // Declared before the timer, so that it is destroyed after it and no tick can find the
    // callback gone.
    std::function<void(CPrintingDlg*)> look_;
    QTimer timer_;
};

// Starts with five groups, which fit on one page, and the report on show. Tests that need several
// pages set 200 groups, four pages on A4, before they print or open the preview.
class PrintWindow : public zelk::test::PrintWindowTest<> {
protected:
    void SetUp() override {
        PrintWindowTest::SetUp();
        SetGroups(5);
        frame_->ShowReport();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
    }

    // `count` calculated groups, each with its own values.
    void SetGroups(int count) {
        // Clearing first lets a test replace the groups of SetUp. Group number n gets 10.0 + (n -
        // 1) as its first value, so group 91 has 100. GroupCount is set apart from the list and
        // must agree with it before the calculation; a true result from Calculate is a failure.
        dlg_->Groups.clear();
        for (int j = 0; j < count; ++j) {
            dlg_->AddGroup(std::make_unique<EquipmentGroup>(10.0 + j, 0.8, 0.9, 0, 0, 0, 0, 0));
        }
        dlg_->GroupCount = count;
        ASSERT_FALSE(dlg_->Calculate());
    }

    // Only sets up the printer that the frame prints with; the file is written when a print
    // command runs. Call it before Run.
    void ToPdf(const QString& path) {
        frame_->Printer().setOutputFormat(QPrinter::PdfFormat);
        frame_->Printer().setOutputFileName(path);
    }
    // A print command returns when its job is over, so the tests read the PDF straight after it. A
    // modal dialog or message box must therefore have its answer prepared before this call.
    void Run(int command) { ASSERT_TRUE(frame_->Commands().Run(command)) << command; }
    QString Message() { return ById<QLabel>(frame_->StatusBar(), ID_SEPARATOR)->text(); }
    CPreviewView* Preview() { return frame_->Preview(); }
    QPushButton* PreviewButton(int id) { return ById<QPushButton>(Preview(), id); }
    // The key is sent to the preview widget directly, so these tests do not depend on which widget
    // has the focus.
    void PreviewKey(Qt::Key key) { QTest::keyClick(Preview(), key); }
    // The preview may not have been created yet; that counts as not previewing.
    bool Previewing() {
        auto* stack = qobject_cast<QStackedWidget*>(frame_->centralWidget());
        return Preview() != nullptr && stack->currentWidget() == Preview();
    }

    QTemporaryDir dir_;
};

TEST_F(PrintWindow, PrintingShowsTheStatusWindowForEveryPageAndWritesEveryPage) {
    SetGroups(200);  // 41.1 in: four bands on A4 at the printer's resolution
    const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
    ToPdf(pdf);
    // Collects the window's title, document and port at the first look, then the page label
    // whenever it differs from the last entry. Repeated looks at one page add nothing, so four
    // pages give 3 + 4 = 7 entries.
    QStringList seen;
    // Stays true only if the window was application-modal at every look.
    bool modal = true;
    WhileStatusWindowIsUp look([&](CPrintingDlg* status) {
        modal = modal && status->windowModality() == Qt::ApplicationModal;
        const QString page = ById<QLabel>(status, dlg30722::kPageNumber)->text();
        if (seen.isEmpty()) {
            seen << status->windowTitle() << ById<QLabel>(status, dlg30722::kDocumentName)->text()
                 << ById<QLabel>(status, dlg30722::kPortName)->text();
        }
        if (seen.last() != page)
            seen << page;
    });
    Run(ID_FILE_PRINT_DIRECT);
    const int pages = frame_->View()->PageCount(frame_->Printer());
    ASSERT_EQ(pages, 4);
    EXPECT_EQ(PdfPages(pdf), pages);
    EXPECT_EQ(seen, (QStringList{"打印", "无标题", "到 " + pdf, "第 1 页", "第 2 页", "第 3 页",
                                 "第 4 页"}));
    EXPECT_TRUE(modal) << "the print window takes no input while the job runs";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the status window has gone";
}

TEST_F(PrintWindow, CancelInTheStatusWindowStopsTheJobAndLeavesNoFile) {
    SetGroups(200);
    const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
    ToPdf(pdf);
    int pagesSeen = 0;
    // Clicks at the first look. A job that went on to another page would bring a second look and
    // raise the count to 2.
    WhileStatusWindowIsUp cancel([&](CPrintingDlg* status) {
        ++pagesSeen;
        QTest::mouseClick(ById<QPushButton>(status, dlg30722::kCancelButton), Qt::LeftButton);
    });
    Run(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(pagesSeen, 1) << "the job stops at the page at hand";
    EXPECT_FALSE(QFile::exists(pdf));
    // The print window is usable again after a cancelled job.
    EXPECT_TRUE(frame_->isEnabled());
}

TEST_F(PrintWindow, CancelOverAnExistingPdfLeavesItWhole) {
    SetGroups(200);
    const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
    // A complete report is put in place first, by the command line's routine, so that the
    // cancelled job has a file to spare. A true result would mean an error.
    ASSERT_FALSE(zelk::WriteReportPdf(pdf, *dlg_));
    const QByteArray before = FileBytes(pdf);
    ToPdf(pdf);
    WhileStatusWindowIsUp cancel([](CPrintingDlg* status) {
        QTest::mouseClick(ById<QPushButton>(status, dlg30722::kCancelButton), Qt::LeftButton);
    });
    Run(ID_FILE_PRINT_DIRECT);
    // The whole contents are compared, so a file cut short or partly overwritten shows up as well
    // as a missing one.
    EXPECT_EQ(FileBytes(pdf), before);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")})
        << "no temporary file is left";
}

// The print window's PDF and `zelk calc --pdf` go through one job routine: on the same paper
// they are the same pages.
TEST_F(PrintWindow, ItsPdfHasThePagesOfTheCommandLinesPdf) {
    SetGroups(200);
    const QString fromCommandLine = dir_.filePath(QStringLiteral("calc.pdf"));
    ASSERT_FALSE(zelk::WriteReportPdf(fromCommandLine, *dlg_));
    const QString fromWindow = dir_.filePath(QStringLiteral("window.pdf"));
    ToPdf(fromWindow);
    // Paper of another height would break the pages elsewhere and make the texts differ, so the
    // size is set here rather than left to the printer's default.
    frame_->Printer().setPageSize(QPageSize(QPageSize::A4));
    Run(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(PdfPages(fromWindow), 4);
    // The text includes the form feeds, so this compares where the pages break as well as what
    // they say.
    EXPECT_EQ(PdfText(fromWindow), PdfText(fromCommandLine));
    EXPECT_EQ(PdfInfo(fromWindow, "Page size"), PdfInfo(fromCommandLine, "Page size"));
    EXPECT_EQ(PdfInfo(fromWindow, "Title"), PdfInfo(fromCommandLine, "Title"));
}

TEST_F(PrintWindow, ReverseOrderPrintsTheLastPageFirst) {
    SetGroups(200);
    const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
    ToPdf(pdf);
    frame_->Printer().setPageOrder(QPrinter::LastPageFirst);
    Run(ID_FILE_PRINT_DIRECT);
    // The parts come in the order of printing: pages[0] is the first sheet out and pages[3] the
    // fourth. The heading 序号 stands on page 1 only, which tells the two ends of the report apart.
    const QStringList pages = PdfText(pdf).split(QLatin1Char('\f'));
    ASSERT_EQ(pages.size(), 5);  // four pages and what follows the last form feed
    EXPECT_TRUE(pages.last().trimmed().isEmpty());
    EXPECT_TRUE(pages[3].contains(QStringLiteral("序号"))) << "page 1, with the headings, last";
    EXPECT_FALSE(pages[0].contains(QStringLiteral("序号")));
}

// A7 on its side is 74 mm high; margins of 33 mm at the top and bottom leave 74 - 66 = 8 mm for
// the report.
TEST_F(PrintWindow, AJobThatCannotStartIsReported) {
    ToPdf(dir_.filePath(QStringLiteral("report.pdf")));
    // A page too low for a band of the report between its insets.
    ASSERT_TRUE(frame_->Printer().setPageLayout(
        QPageLayout(QPageSize(QPageSize::A7), QPageLayout::Landscape, QMarginsF(5, 33, 5, 33),
                    QPageLayout::Millimeter)));
    // Has to exist before the command runs, so that the message box is answered and its text and
    // caption are recorded.
    zelk::test::MessageBoxAnswerer answer;
    Run(ID_FILE_PRINT_DIRECT);
    // Gives the event loop a moment, so that a message box shown late is counted too and the list
    // holds all the texts.
    QTest::qWait(20);
    EXPECT_EQ(answer.Texts(), QStringList{QStringLiteral("无法启动打印作业。")});
    EXPECT_EQ(answer.Captions(), QStringList{QStringLiteral("负荷计算")});
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("report.pdf"))));
    EXPECT_TRUE(frame_->isEnabled());
}

TEST_F(PrintWindow, APdfThatCannotBeWrittenIsReportedWithItsName) {
    // The folder does not exist, so the paper suits the job but the file cannot be created. The
    // message is expected to name the path with the platform's own separators.
    const QString pdf = dir_.filePath(QStringLiteral("no such folder/report.pdf"));
    ToPdf(pdf);
    zelk::test::NextAnswers answer;
    Run(ID_FILE_PRINT_DIRECT);
    QTest::qWait(20);
    EXPECT_EQ(answer.Texts(), QStringList{QStringLiteral("无法写入文件“%1”，打印的报表没有保存。")
                                              .arg(QDir::toNativeSeparators(pdf))});
    EXPECT_TRUE(frame_->isEnabled());
}

TEST_F(PrintWindow, ThePrintDialogComesFirstAndCancellingItPrintsNothing) {
    const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
    ToPdf(pdf);
    // Set up before the command because the dialog is modal and keeps Run from returning until it
    // is closed.
    WhenModal<QPrintDialog> reject([](QPrintDialog* dialog) { dialog->reject(); });
    Run(ID_FILE_PRINT);
    // Without this check a missing file would prove little: the dialog might not have come up at
    // all.
    EXPECT_TRUE(reject.Seen());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintWindow, ThePrintDialogsOkPrintsToTheFileItNames) {
    const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
    ToPdf(pdf);
    WhenModal<QPrintDialog> accept([](QPrintDialog* dialog) { dialog->accept(); });
    // Goes through the Ctrl+P shortcut instead of the command number, so the key binding is
    // covered as well.
    QTest::keyClick(frame_, Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(accept.Seen());
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("需用系数法负荷计算结果:")));
}

TEST_F(PrintWindow, APageRangePrintsOnlyThosePagesBands) {
    SetGroups(200);
    const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
    ToPdf(pdf);
    // Both settings are needed: the range mode makes the job heed the page numbers, and 2 to 2
    // selects a single page.
    frame_->Printer().setPrintRange(QPrinter::PageRange);
    frame_->Printer().setFromTo(2, 2);
    Run(ID_FILE_PRINT_DIRECT);
    const QString text = PdfText(pdf);
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1);
    EXPECT_FALSE(text.contains(QStringLiteral("序号"))) << "the headings are on page 1";
    // Group 91 is the one with j = 90, and 10.0 + 90 prints as 100.00.
    EXPECT_TRUE(text.contains(QStringLiteral("100.00"))) << "group 91's Ps is on page 2";
}

TEST_F(PrintWindow, PreviewReplacesMenuAndViewAndPagesWithItsKeys) {
    SetGroups(200);
    Run(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(Previewing());
    EXPECT_FALSE(frame_->menuBar()->isVisible());
    // The preview and the view must divide the report alike for the same printer, or the preview
    // would show other pages than are printed.
    EXPECT_EQ(Preview()->PageCount(), frame_->View()->PageCount(frame_->Printer()));
    EXPECT_EQ(Message(), QStringLiteral("第 1 页"));
    PreviewKey(Qt::Key_PageDown);
    EXPECT_EQ(Message(), QStringLiteral("第 2 页"));
    PreviewKey(Qt::Key_PageDown);
    // The second Page Down went to page 3, so Page Up comes back to page 2, not to page 1.
    PreviewKey(Qt::Key_PageUp);
    EXPECT_EQ(Message(), QStringLiteral("第 2 页"));
    PreviewKey(Qt::Key_Escape);
    EXPECT_FALSE(Previewing());
    EXPECT_TRUE(frame_->menuBar()->isVisible());
    // Leaving the preview must also replace its page text in the status bar.
    EXPECT_EQ(Message(), QStringLiteral("就绪"));
}

TEST_F(PrintWindow, PreviewToolbarButtonsAndTheirStates) {
    SetGroups(200);
    Run(ID_FILE_PRINT_PREVIEW);
    const int last = Preview()->PageCount();
    ASSERT_EQ(last, 4);
    QStringList labels;
    for (int id : {ID_PREVIEW_PRINT, ID_PREVIEW_NEXT, ID_PREVIEW_PREV, ID_PREVIEW_NUMPAGE,
                   ID_PREVIEW_ZOOMIN, ID_PREVIEW_ZOOMOUT, ID_PREVIEW_CLOSE})
        labels << PreviewButton(id)->text();
    EXPECT_EQ(labels, (QStringList{"打印(&P)...", "下一页(&N)", "前一页(&V)", "两页(&T)",
                                   "放大(&I)", "缩小(&O)", "关闭(&C)"}));
    EXPECT_FALSE(PreviewButton(ID_PREVIEW_PREV)->isEnabled()) << "on the first page";
    EXPECT_FALSE(PreviewButton(ID_PREVIEW_ZOOMOUT)->isEnabled()) << "whole page shown";
    // The button's label names the mode a click would switch to, so with two pages shown it offers
    // one page.
    QTest::mouseClick(PreviewButton(ID_PREVIEW_NUMPAGE), Qt::LeftButton);
    EXPECT_EQ(PreviewButton(ID_PREVIEW_NUMPAGE)->text(), QStringLiteral("一页(&O)"));
    // Facing pages, as in a book: page 1 alone on the right, then 2 and 3, then 4.
    EXPECT_EQ(Message(), QStringLiteral("第 1 页"));
    QTest::mouseClick(PreviewButton(ID_PREVIEW_NEXT), Qt::LeftButton);
    EXPECT_EQ(Message(), QStringLiteral("第 2 页-第 3 页"));
    QTest::mouseClick(PreviewButton(ID_PREVIEW_NEXT), Qt::LeftButton);
    EXPECT_EQ(Message(), QStringLiteral("第 4 页"));
    // The pair that holds page 4 has no successor, although its right side is empty.
    EXPECT_FALSE(PreviewButton(ID_PREVIEW_NEXT)->isEnabled()) << "the last page is shown";
    // Going back moves by pairs as well: from 4 to 2 and 3, then to page 1 alone.
    QTest::mouseClick(PreviewButton(ID_PREVIEW_PREV), Qt::LeftButton);
    EXPECT_EQ(Message(), QStringLiteral("第 2 页-第 3 页"));
    QTest::mouseClick(PreviewButton(ID_PREVIEW_PREV), Qt::LeftButton);
    EXPECT_EQ(Message(), QStringLiteral("第 1 页"));
    // Three clicks are enough to reach the largest size from the whole page; a click on a button
    // that is already disabled does nothing.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(PreviewButton(ID_PREVIEW_ZOOMIN), Qt::LeftButton);
    EXPECT_FALSE(PreviewButton(ID_PREVIEW_ZOOMIN)->isEnabled()) << "at the largest size";
    EXPECT_TRUE(PreviewButton(ID_PREVIEW_ZOOMOUT)->isEnabled());
    QTest::mouseClick(PreviewButton(ID_PREVIEW_CLOSE), Qt::LeftButton);
    EXPECT_FALSE(Previewing());
}

TEST_F(PrintWindow, ClosingTheWindowWhilePreviewingKeepsThePreviewWithFreshPages) {
    Run(ID_FILE_PRINT_PREVIEW);
    ASSERT_EQ(Preview()->PageCount(), 1);
    // Closing only hides the print window, so the same frame and its preview can be shown again
    // below. The main dialog stays open.
    frame_->close();
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_TRUE(dlg_->isVisible());
    // The results change while the window is hidden. ShowReport must therefore count the pages
    // anew: one page for five groups becomes four for 200.
    SetGroups(200);
    frame_->ShowReport();
    EXPECT_TRUE(Previewing());
    EXPECT_EQ(Preview()->PageCount(), 4) << "drawn from the current results";
}

// A preview opened anew starts at page 1 whatever page the last one was closed at; one kept
// behind the hidden window keeps its page.
TEST_F(PrintWindow, APreviewOpensAtPageOneAndOneKeptBehindTheWindowKeepsItsPage) {
    SetGroups(200);
    Run(ID_FILE_PRINT_PREVIEW);
    PreviewKey(Qt::Key_PageDown);
    PreviewKey(Qt::Key_PageDown);
    ASSERT_EQ(Preview()->CurrentPage(), 3);
    // Escape ends the preview, unlike close() further down, which hides the window with the
    // preview still in it. That difference decides whether the page is kept.
    PreviewKey(Qt::Key_Escape);
    ASSERT_FALSE(Previewing());
    Run(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(Preview()->CurrentPage(), 1);
    EXPECT_EQ(Message(), QStringLiteral("第 1 页"));
    EXPECT_EQ(Preview()->Pages().verticalScrollBar()->value(), 0) << "from the page's top";

    // Moves off page 1, so that a kept page can be told from a preview that started over.
    PreviewKey(Qt::Key_PageDown);
    frame_->close();
    frame_->ShowReport();
    ASSERT_TRUE(Previewing());
    EXPECT_EQ(Preview()->CurrentPage(), 2);
    EXPECT_EQ(Message(), QStringLiteral("第 2 页"));
}

// 反向 in the print dialog prints the last page first, as the job's own setting does.
TEST_F(PrintWindow, ReverseInThePrintDialogPrintsTheLastPageFirst) {
    SetGroups(200);
    const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
    ToPdf(pdf);
    WhenModal<QPrintDialog> reverse([](QPrintDialog* dialog) {
        // Found by its object name in the dialog rather than by its label, so the search does not
        // depend on the language.
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("reverse"));
        ASSERT_NE(box, nullptr) << "the print dialog offers reverse order";
        box->setChecked(true);
        dialog->accept();
    });
    Run(ID_FILE_PRINT);
    ASSERT_TRUE(reverse.Seen());
    // Four form feeds split the text into five parts; the first printed sheet is page 4 of the
    // report, which holds the totals.
    const QStringList pages = PdfText(pdf).split(QLatin1Char('\f'));
    ASSERT_EQ(pages.size(), 5);  // four pages and what follows the last form feed
    EXPECT_TRUE(pages[3].contains(QStringLiteral("序号"))) << "page 1, with the headings, last";
    EXPECT_FALSE(pages[0].contains(QStringLiteral("序号")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("总计")))
        << "the last page, with the totals, first";
}

TEST_F(PrintWindow, PrintInThePreviewLeavesItForThePrintDialog) {
    Run(ID_FILE_PRINT_PREVIEW);
    // Prepared before the click, since the click itself opens the modal dialog and returns only
    // after it is rejected.
    WhenModal<QPrintDialog> reject([](QPrintDialog* dialog) { dialog->reject(); });
    QTest::mouseClick(PreviewButton(ID_PREVIEW_PRINT), Qt::LeftButton);
    EXPECT_TRUE(reject.Seen());
    // The preview is left before the dialog comes up, and cancelling the dialog does not bring it
    // back.
    EXPECT_FALSE(Previewing());
}

TEST_F(PrintWindow, AfterThePreviewPageDownScrollsTheViewAgain) {
    SetGroups(200);
    Run(ID_FILE_PRINT_PREVIEW);
    PreviewKey(Qt::Key_Escape);
    ASSERT_FALSE(Previewing());
    // The view has to start at the top, so that any positive value afterwards comes from the key.
    QScrollBar* bar = frame_->View()->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    QTest::keyClick(frame_->View(), Qt::Key_PageDown);
    EXPECT_GT(bar->value(), 0);
}

TEST_F(PrintWindow, ThePrintersPaperHoldsForTheNextPreview) {
    SetGroups(200);
    // Set on the frame's own printer before the preview opens. Landscape pages hold fewer rows, so
    // the 200 groups need more than the four pages they take upright.
    frame_->Printer().setPageOrientation(QPageLayout::Landscape);
    Run(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(Preview()->PageCount(), frame_->View()->PageCount(frame_->Printer()));
    EXPECT_GT(Preview()->PageCount(), 4) << "lower pages, more of them";
}

}  // namespace
