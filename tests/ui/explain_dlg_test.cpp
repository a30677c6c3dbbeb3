#include "explain/explain_dlg.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextFrame>
#include <QTextTable>

#include "app/main_windows.h"
#include "calc/load_calc_dlg.h"
#include "explain/explain_pane.h"
#include "explain/help_viewer.h"
#include "explain/shuo_ming_view.h"
#include "res/templates/dlg_102_ids.h"
#include "res/templates/dlg_141_ids.h"
#include "storage/suite_resources.h"
#include "tests/support/main_dialog.h"
#include "tests/support/message_boxes.h"
#include "tests/support/modal_watch.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;
using storage_test::ScratchInstall;
using storage_test::WriteFile;
using zelk::test::ById;
using zelk::test::MessageBoxAnswerer;
using zelk::test::NextAnswers;
using zelk::test::WhenModal;

std::string Hex(const QByteArray& bytes) {
    return bytes.toHex().toStdString();
}

std::string PngBytes() {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A page as a Chinese word processor writes it: GBK text, a bordered table, a picture.
std::string PageRtf() {
    return "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 "
           "\\'cb\\'ce\\'cc\\'e5;}}\\f0\\fs21 \\'b8\\'ba\\'ba\\'c9\\'bc\\'c6\\'cb\\'e3 Ps=Pe\\par "
           "\\trowd\\clbrdrt\\brdrs\\cellx1500\\cellx3000\\pard\\intbl cos\\'a6\\'d5\\cell "
           "0.5\\cell\\row\\trowd\\clbrdrt\\brdrs\\cellx1500\\cellx3000\\pard\\intbl "
           "p\\cell 1.0\\cell\\row\\pard{\\pict\\pngblip\\picwgoal600\\pichgoal300 " +
           Hex(QByteArray::fromStdString(PngBytes())) + "}\\par}";
}

// The suite's system directory in a scratch folder, named by the registry the program reads.
class Explanations : public zelk::test::MainDialogTest<> {
protected:
    void BeforeDialog() override {
        dir_.NameDirectories(System(), dir_ / "use");
        fs::create_directories(System() / "Image");
        fs::create_directories(System() / "Hlp");
    }

    fs::path System() const { return dir_.Path / "sys"; }
    static void Return(CExplainDlg* dialog) {
        QTest::mouseClick(ById<QPushButton>(dialog, zelk::res::dlg141::kReturnButton),
                          Qt::LeftButton);
    }
    static CShuoMingView* View(CExplainDlg* dialog) { return dialog->Pane()->View(); }

    ScratchInstall dir_;
};

struct PageCase {
    const char* Name;
    int Button;
    const char* Caption;
    const char* File;
};

class ExplanationPages : public Explanations, public testing::WithParamInterface<PageCase> {};

TEST_P(ExplanationPages, ShowTheirFileUnderTheirCaptionReadOnly) {
    WriteFile(System() / "Image" / GetParam().File, PageRtf());
    QString caption;
    QString text;
    bool readOnly = false;
    bool wraps = true;
    bool fills = false;
    WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
        caption = dialog->windowTitle();
        CShuoMingView* view = View(dialog);
        text = view->toPlainText();
        readOnly = view->isReadOnly();
        wraps = view->lineWrapMode() != QTextEdit::NoWrap;
        fills = view->size() == dialog->Control(zelk::res::dlg141::kPane)->size();
        Return(dialog);
    });
    Click(GetParam().Button);
    EXPECT_TRUE(watch.Seen());
    EXPECT_EQ(caption, QString::fromUtf8(GetParam().Caption));
    EXPECT_TRUE(text.startsWith(QStringLiteral("负荷计算 Ps=Pe"))) << text.toStdString();
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(wraps);
    EXPECT_TRUE(fills) << "the view fills the frame 1065";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "返回 ended the dialog";
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ExplanationPages,
    testing::Values(PageCase{"Capacity", zelk::res::dlg102::kCapacityExplainButton, "容量计算说明",
                             "Rljs.RTF"},
                    PageCase{"SinglePhase", zelk::res::dlg102::kSinglePhaseExplainButton,
                             "单相设备负荷确定说明", "dxfhqd.RTF"}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.Name); });

TEST_F(Explanations, TypingEnterEscAndCtrlKeysChangeNothing) {
    WriteFile(System() / "Image" / "Rljs.RTF", PageRtf());
    QString before;
    QString after;
    bool selected = true;
    bool stillOpen = false;
    WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
        CShuoMingView* view = View(dialog);
        before = view->toPlainText();
        view->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(view, QStringLiteral("xyz"));
        QTest::keyClick(view, Qt::Key_Delete);
        QTest::keyClick(view, Qt::Key_Backspace);
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        selected = view->textCursor().hasSelection();
        QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Escape);
        after = view->toPlainText();
        stillOpen = dialog->isVisible();
        Return(dialog);
    });
    Click(zelk::res::dlg102::kCapacityExplainButton);
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(after, before);
    EXPECT_FALSE(selected) << "Ctrl+A is dropped";
    EXPECT_TRUE(stillOpen) << "neither Enter nor Esc in the view ends the dialog";
}

TEST_F(Explanations, CaretKeysStillMoveAndSelect) {
    WriteFile(System() / "Image" / "Rljs.RTF", PageRtf());
    bool selected = false;
    WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
        CShuoMingView* view = View(dialog);
        view->setFocus(Qt::TabFocusReason);
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
        selected = view->textCursor().selectedText() == QStringLiteral("负");
        Return(dialog);
    });
    Click(zelk::res::dlg102::kCapacityExplainButton);
    EXPECT_TRUE(selected);
}

TEST_F(Explanations, DoubleClickSelectsNothing) {
    WriteFile(System() / "Image" / "Rljs.RTF", PageRtf());
    bool selected = true;
    WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
        CShuoMingView* view = View(dialog);
        QTextCursor word(view->document());
        word.setPosition(1);
        const QPoint onWord = view->cursorRect(word).center();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, onWord);
        selected = view->textCursor().hasSelection();
        Return(dialog);
    });
    Click(zelk::res::dlg102::kCapacityExplainButton);
    EXPECT_FALSE(selected);
}

TEST_F(Explanations, TablesAndPicturesOfThePageAreShown) {
    WriteFile(System() / "Image" / "dxfhqd.RTF", PageRtf());
    int rows = 0;
    int columns = 0;
    QString cell;
    QSize picture;
    WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
        QTextDocument* document = View(dialog)->document();
        for (QTextFrame* frame : document->rootFrame()->childFrames()) {
            if (auto* table = qobject_cast<QTextTable*>(frame)) {
                rows = table->rows();
                columns = table->columns();
                QTextCursor inCell = table->cellAt(0, 0).firstCursorPosition();
                inCell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                cell = inCell.selectedText();
            }
        }
        picture =
            document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtfpicture:0")))
                .value<QImage>()
                .size();
        Return(dialog);
    });
    Click(zelk::res::dlg102::kSinglePhaseExplainButton);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(cell, QStringLiteral("cosφ"));
    EXPECT_EQ(picture, QSize(8, 4));
}

struct BadPageCase {
    const char* Name;
    const char* Content;     // nullptr: no file at all
    const char* Message;     // %1: the file's path
    bool Directory = false;  // a folder stands where the file should be
};

class BadPages : public Explanations, public testing::WithParamInterface<BadPageCase> {};

TEST_P(BadPages, GiveAMessageNamingTheFileThenAnEmptyPage) {
    const fs::path file = System() / "Image" / "dxfhqd.RTF";
    if (GetParam().Content != nullptr)
        WriteFile(file, GetParam().Content);
    if (GetParam().Directory)
        fs::create_directories(file);
    MessageBoxAnswerer answerer;
    QString text = QStringLiteral("?");
    QStringList messagesBefore;
    WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
        messagesBefore = answerer.Texts();
        text = View(dialog)->toPlainText();
        Return(dialog);
    });
    Click(zelk::res::dlg102::kSinglePhaseExplainButton);
    EXPECT_TRUE(watch.Seen());
    EXPECT_EQ(
        messagesBefore,
        QStringList{
            QString::fromUtf8(GetParam().Message).arg(QString::fromStdString(file.string()))});
    EXPECT_EQ(answerer.Captions(), QStringList{QStringLiteral("负荷计算")});
    EXPECT_EQ(text, QString());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "返回 works on the empty page";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadPages,
    testing::Values(BadPageCase{"Missing", nullptr, "没有找到 %1。"},
                    BadPageCase{"NotRtf", "plain text", "%1 不是 RTF 格式的文件，无法显示。"},
                    BadPageCase{"FolderInItsPlace", nullptr, "访问 %1 时出现意外错误。", true}),
    [](const testing::TestParamInfo<BadPageCase>& info) { return std::string(info.param.Name); });

const char* const kBook =
    "<html><head><meta charset=\"utf-8\"><title>负荷计算 帮助</title>"
    "<style>h1 { color: #003366; }</style></head><body>"
    "<h1 id=\"900\">概述</h1><p>总览。<a href=\"#906\">使用</a></p>"
    "<h1 id=\"906\">如何使用负荷计算程序</h1><p>先输入设备组数。</p>"
    "<p>见<a href=\"#907\">公式</a>。</p>"
    "<h1 id=\"907\">计算公式</h1><p>Pjs = Kx·Ps</p>"
    "</body></html>";

TEST_F(Explanations, HelpOpensTopic906WithBackForwardAndContents) {
    WriteFile(System() / "Hlp" / "Olx30.Hlp", kBook);
    Click(zelk::res::dlg102::kHelpButton);
    auto* viewer = dlg_->findChild<CHelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("负荷计算 帮助"));
    QTextBrowser* browser = viewer->Browser();
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("如何使用负荷计算程序")));
    EXPECT_FALSE(browser->toPlainText().contains(QStringLiteral("Pjs"))) << "one topic at a time";
    EXPECT_FALSE(viewer->BackButton()->isEnabled());

    // A link of the topic, as a click on it follows it.
    browser->setSource(browser->source().resolved(QUrl(QStringLiteral("#907"))));
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("计算公式")));
    ASSERT_TRUE(viewer->BackButton()->isEnabled());
    QTest::mouseClick(viewer->BackButton(), Qt::LeftButton);
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("如何使用")));
    ASSERT_TRUE(viewer->ForwardButton()->isEnabled());
    QTest::mouseClick(viewer->ForwardButton(), Qt::LeftButton);
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("计算公式")));

    QTest::mouseClick(viewer->ContentsButton(), Qt::LeftButton);
    const QString contents = browser->toPlainText();
    EXPECT_TRUE(contents.contains(QStringLiteral("概述")));
    EXPECT_TRUE(contents.contains(QStringLiteral("如何使用负荷计算程序")));
    EXPECT_TRUE(contents.contains(QStringLiteral("计算公式")));

    // 帮助 again brings the same window back to topic 906.
    Click(zelk::res::dlg102::kHelpButton);
    EXPECT_EQ(dlg_->findChildren<CHelpViewer*>().size(), 1);
    EXPECT_TRUE(browser->toPlainText().startsWith(QStringLiteral("如何使用")));
}

TEST_F(Explanations, MissingHelpBookGivesAClearMessageAndNoWindow) {
    NextAnswers answerer;
    Click(zelk::res::dlg102::kHelpButton);
    EXPECT_EQ(answerer.Texts(),
              QStringList{QStringLiteral("没有找到 %1。")
                              .arg(QString::fromStdString((System() / "Hlp/Olx30.Hlp").string()))});
    EXPECT_EQ(dlg_->findChild<CHelpViewer*>(), nullptr);
}

TEST_F(Explanations, HelpBookWithoutTheTopicSaysSoAndShowsTheContents) {
    WriteFile(System() / "Hlp" / "Olx30.Hlp",
              "<html><body><h1 id=\"900\">概述</h1><p>x</p></body></html>");
    NextAnswers answerer;
    Click(zelk::res::dlg102::kHelpButton);
    EXPECT_EQ(answerer.Texts(),
              QStringList{QStringLiteral("帮助文件中没有编号为 906 的主题，现显示目录。")});
    auto* viewer = dlg_->findChild<CHelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->Browser()->toPlainText().contains(QStringLiteral("概述")));
}

// The program's own pages and help book, installed as at a first start, open from the main dialog
// with their contents: the files are carried under the names the program opens.
TEST_F(Explanations, ShippedPagesAndHelpOpenFromAFreshInstallation) {
    fs::remove_all(System());
    ASSERT_EQ(zelk::InstallOrRepairSuite(), zelk::SuiteInstall::Installed);
    NextAnswers answerer;
    QStringList titles;
    QStringList firstLines;
    for (int button : {zelk::res::dlg102::kCapacityExplainButton,
                       zelk::res::dlg102::kSinglePhaseExplainButton}) {
        WhenModal<CExplainDlg> watch([&](CExplainDlg* dialog) {
            titles.append(dialog->windowTitle());
            firstLines.append(View(dialog)->toPlainText().section(QLatin1Char('\n'), 0, 0));
            Return(dialog);
        });
        Click(button);
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("容量计算说明"),
                                   QStringLiteral("单相设备负荷确定说明")}));
    EXPECT_EQ(firstLines, (QStringList{QStringLiteral("用电设备容量的确定"),
                                       QStringLiteral("单相用电设备负荷的确定")}));
    Click(zelk::res::dlg102::kHelpButton);
    auto* viewer = dlg_->findChild<CHelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(
        viewer->Browser()->toPlainText().startsWith(QStringLiteral("如何使用负荷计算程序")));
    EXPECT_TRUE(answerer.Texts().isEmpty())
        << answerer.Texts().join(QLatin1Char(' ')).toStdString();
}

}  // namespace
