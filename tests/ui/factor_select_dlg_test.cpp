// 需用系数和功率因数选择: the library file read into the list, the buttons and their rules, the
// fields filled by a click, 确认 and 取消 with the file, and what the main dialog's <- takes over.
#include "aids/factor_select_dlg.h"

#include <gtest/gtest.h>
#include <optional>

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "app/main_windows.h"
#include "calc/load_calc_dlg.h"
#include "platform/gbk_codec.h"
#include "platform/message_box.h"
#include "platform/number_text.h"
#include "res/templates/dlg_102_ids.h"
#include "res/templates/dlg_133_ids.h"
#include "storage/suite_resources.h"
#include "tests/support/accessibility.h"
#include "tests/support/dialog_input.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/main_dialog.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch_files.h"

namespace {

using namespace zelk::res::dlg133;
using storage_test::ReadFile;
using storage_test::ScratchInstall;
using storage_test::WriteFile;
using zelk::test::ById;
using zelk::test::Click;
using zelk::test::MessageBoxAnswerer;
using zelk::test::NextAnswers;
using zelk::test::TextOf;
using zelk::test::Type;
using zelk::test::TypeAndLeave;
using Act = std::function<void(CFactorSelectDlg&)>;

// Runs the demand-factor dialog modally on a GBK library file in a scratch system directory. A
// test writes the file with Library, hands Run an action that works the controls and closes the
// dialog, then checks the return code, the values handed back and the bytes on disk. Rows, Fields
// and Buttons turn the dialog's state into short strings to compare. LibraryIntoGroup puts the
// main dialog on top of the same fixture to check what its button takes over, and the last test
// checks the shipped library without a dialog.
std::string Gbk(const char* utf8) {
    return zelk::Utf8ToGbk(utf8).Text;
}

// Laid out as 确认 writes it, with four spaces between the texts and CRLF after each row, so the
// expected files below can repeat untouched rows as they stand. One power factor has two decimals
// and two have one, which tells a row kept as read from a row formatted anew.
const char* const kThreeRows =
    "电焊机组    0.3-0.4    0.50\r\n"
    "冷冻机    0.85-0.9    0.8\r\n"
    "卷扬机    0.3    0.7\r\n";

// A system directory of its own, named by a registry file of its own, with the library in it.
class LibraryDialog : public ::testing::Test {
protected:
    // Built from dir_, which therefore has to stay declared before library_.
    LibraryDialog() : library_(dir_ / "Olx30/Zaruza/Xyglsj.dat") {}

    void SetUp() override {
        dir_.NameDirectories(dir_ / "Olx30");
        std::filesystem::create_directories(library_.parent_path());
        owner_.resize(200, 200);
        owner_.show();
        owner_.activateWindow();
        // Several tests check the focus or send keys, which needs an active window to start from.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner_));
    }

    void Library(const char* utf8) { WriteFile(library_, Gbk(utf8)); }
    std::string LibraryBytes() { return ReadFile(library_); }

    // The action is armed first because DoModal does not return until the dialog has ended. It
    // runs inside that call, so it has to close the dialog itself, with 确认 or 取消.
    int Run(CFactorSelectDlg& dialog, Act act) {
        zelk::test::WhenModalOpens<CFactorSelectDlg>(std::move(act));
        return dialog.DoModal();
    }

    static QTreeWidget* List(CFactorSelectDlg& d) { return ById<QTreeWidget>(&d, kList); }
    // Every row as "name|kx|cosφ", the selected one marked with "*".
    static QStringList Rows(CFactorSelectDlg& d) {
        QStringList rows;
        QTreeWidget* list = List(d);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            rows.append((item->isSelected() ? QStringLiteral("*") : QString()) + item->text(0) +
                        '|' + item->text(1) + '|' + item->text(2));
        }
        return rows;
    }
    // visualItemRect is in viewport coordinates, so the event goes to the viewport. It passes
    // through the list's own mouse handling, also when the row is already selected.
    static void ClickRow(CFactorSelectDlg& d, int row) {
        QTreeWidget* list = List(d);
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // The power factor appears here as the edit shows the number, so a row reading 0.50 gives 0.5.
    static QString Fields(CFactorSelectDlg& d) {
        return TextOf(&d, kNameEdit) + '|' + TextOf(&d, kKxEdit) + '|' + TextOf(&d, kCosPhiEdit);
    }
    // Which of 加入 删除 替换 ↑ ↓ are enabled.
    static QString Buttons(CFactorSelectDlg& d) {
        // One digit for each button in that order, 1 for enabled: "11101" means that ↑ alone is
        // off. Tests take mid(0, 3) for the first three and mid(3) for the arrows.
        QString enabled;
        for (int id : {kAddButton, kDeleteButton, kReplaceButton, kUpButton, kDownButton})
            enabled += d.Control(id)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return enabled;
    }

    ScratchInstall dir_;
    std::filesystem::path library_;
    QWidget owner_;
};

TEST_F(LibraryDialog, OpensWithTheFirstRowChosen) {
    Library(kThreeRows);
    CFactorSelectDlg dialog(&owner_);
    const int code = Run(dialog, [](CFactorSelectDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("需用系数和功率因数选择"));
        QTreeWidget* list = List(d);
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("用电设备组名称"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("需用系数"));
        EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("功率因数"));
        // Whole-number division, as in the expected widths: a list 303 wide would have columns of
        // 181, 60 and 60.
        EXPECT_EQ(list->columnWidth(0), list->width() * 3 / 5);
        EXPECT_EQ(list->columnWidth(1), list->width() / 5);
        EXPECT_EQ(list->columnWidth(2), list->width() / 5);
        EXPECT_EQ(Rows(d),
                  (QStringList{"*电焊机组|0.3-0.4|0.50", "冷冻机|0.85-0.9|0.8", "卷扬机|0.3|0.7"}));
        EXPECT_EQ(Fields(d), "电焊机组|0.3-0.4|0.5");
        EXPECT_EQ(Buttons(d), "11101");
        Click(&d, kOkButton);
    });
    EXPECT_EQ(code, zelk::kIdOk);
    // No row was clicked, so this comes from the row chosen on opening: 0.3-0.4 gives (0.3 + 0.4)
    // / 2 = 0.35.
    EXPECT_DOUBLE_EQ(dialog.ResultKx, 0.35);
    EXPECT_EQ(dialog.EditCosPhi, 0.5);
}

// Ranges as handbooks print them give their mean; a text that stands for no factor is refused on
// 确认, which stays open, so that no group takes a Kx nobody chose.
TEST_F(LibraryDialog, DemandFactorTextGivesItsValueOrIsRefusedOnConfirm) {
    // An empty kx marks a text that 确认 has to refuse.
    struct Case {
        const char* text;
        std::optional<double> kx;
    };
    // The range from 0.3 to 0.4 comes with five separators besides the plain hyphen of the first
    // case, each giving 0.35. A leading minus is no separator, and a percent sign, a decimal
    // comma, full-width digits or a range without its end give no value.
    for (const Case& c :
         {Case{"0.6-0.7", 0.65}, Case{"0.75", 0.75}, Case{"0.3~0.4", 0.35}, Case{"0.3～0.4", 0.35},
          Case{"0.3–0.4", 0.35}, Case{"0.3—0.4", 0.35}, Case{"0.3－0.4", 0.35},
          Case{"-0.5", std::nullopt}, Case{"", std::nullopt}, Case{"35%", std::nullopt},
          Case{"0,35", std::nullopt}, Case{"０.３５", std::nullopt}, Case{"0.3-", std::nullopt}}) {
        // Written anew for each case, since 确认 in the case before may have rewritten the file.
        Library(kThreeRows);
        NextAnswers answerer;
        CFactorSelectDlg dialog(&owner_);
        const int code = Run(dialog, [&c, &answerer](CFactorSelectDlg& d) {
            Type(&d, kKxEdit, QString::fromUtf8(c.text));
            Click(&d, kOkButton);
            // An accepted text has already ended the dialog here; the rest of the action is for
            // refused ones, which leave it open.
            if (c.kx)
                return;
            EXPECT_TRUE(d.isVisible()) << c.text;
            EXPECT_EQ(d.focusWidget(), d.Control(kKxEdit)) << c.text;
            ASSERT_EQ(answerer.Texts().size(), 1) << c.text;
            EXPECT_TRUE(answerer.Texts().front().contains(QStringLiteral("0.3-0.4")))
                << answerer.Texts().front().toStdString();
            Click(&d, kCancelButton);
        });
        if (c.kx) {
            EXPECT_EQ(code, zelk::kIdOk) << c.text;
            EXPECT_DOUBLE_EQ(dialog.ResultKx, *c.kx) << c.text;
            EXPECT_TRUE(answerer.Texts().isEmpty()) << c.text;
        } else {
            EXPECT_EQ(code, zelk::kIdCancel) << c.text;
            EXPECT_EQ(LibraryBytes(), Gbk(kThreeRows)) << "nothing written: " << c.text;
        }
    }
}

// A row of the file with a text that is no factor can be chosen, and corrected, but not taken.
TEST_F(LibraryDialog, AFileRowThatIsNoFactorIsRefusedOnConfirm) {
    Library("照明    35%    0.9\r\n");
    NextAnswers answerer;
    CFactorSelectDlg dialog(&owner_);
    const int code = Run(dialog, [](CFactorSelectDlg& d) {
        EXPECT_EQ(Fields(d), "照明|35%|0.9");
        Click(&d, kOkButton);
        ASSERT_TRUE(d.isVisible());
        Type(&d, kKxEdit, "0.35");
        // 替换 carries the corrected text into the row, and with it into the file.
        Click(&d, kReplaceButton);
        Click(&d, kOkButton);
    });
    EXPECT_EQ(answerer.Texts(),
              QStringList{QString::fromStdString(zelk::DemandFactorMessage("35%"))});
    EXPECT_EQ(code, zelk::kIdOk);
    EXPECT_DOUBLE_EQ(dialog.ResultKx, 0.35);
    // The power factor was read as 0.9 and is written as 0.90, because 替换 formats it with two
    // decimals.
    EXPECT_EQ(LibraryBytes(), Gbk("照明    0.35    0.90\r\n"));
}

// 加入 and 替换 take only a number or a range; 替换 may leave the factor empty for later.
TEST_F(LibraryDialog, AddAndReplaceRefuseATextThatIsNoFactor) {
    // 1.5 is refused although it is a plain number, and 约0.5 although a number stands in it. The
    // empty text is left out: 加入 is switched off for it and 替换 accepts it.
    for (const char* text : {"35%", "0,35", "０.３５", "0.3-", "-0.5", "1.5", "约0.5"}) {
        for (int button : {kAddButton, kReplaceButton}) {
            Library(kThreeRows);
            NextAnswers answerer;
            CFactorSelectDlg dialog(&owner_);
            Run(dialog, [text, button](CFactorSelectDlg& d) {
                Type(&d, kKxEdit, QString::fromUtf8(text));
                Click(&d, button);
                EXPECT_EQ(Rows(d), (QStringList{"*电焊机组|0.3-0.4|0.50", "冷冻机|0.85-0.9|0.8",
                                                "卷扬机|0.3|0.7"}))
                    << text << " by " << button;
                EXPECT_EQ(d.focusWidget(), d.Control(kKxEdit));
                Click(&d, kCancelButton);
            });
            // One click, one message: the list is compared whole, and it has to quote the text
            // that was typed.
            EXPECT_EQ(answerer.Texts(),
                      QStringList{QString::fromStdString(zelk::DemandFactorMessage(text))})
                << text << " by " << button;
        }
    }
}

TEST_F(LibraryDialog, AddAndReplaceTakeRangesAsHandbooksPrintThem) {
    Library(kThreeRows);
    CFactorSelectDlg dialog(&owner_);
    Run(dialog, [](CFactorSelectDlg& d) {
        Type(&d, kKxEdit, "0.3～0.4");
        Click(&d, kReplaceButton);
        // The new row goes after the replaced one and becomes the selected row; its 0.50 comes
        // from the power factor field, which nobody changed. The separators stay as typed in the
        // list and in the file, and just the result is turned into a mean: (0.7 + 0.8) / 2 = 0.75.
        Type(&d, kNameEdit, "水泵");
        Type(&d, kKxEdit, "0.7—0.8");
        Click(&d, kAddButton);
        EXPECT_EQ(Rows(d).mid(0, 2), (QStringList{"电焊机组|0.3～0.4|0.50", "*水泵|0.7—0.8|0.50"}));
        Click(&d, kOkButton);
    });
    EXPECT_DOUBLE_EQ(dialog.ResultKx, 0.75);
    EXPECT_EQ(LibraryBytes(), Gbk("电焊机组    0.3～0.4    0.50\r\n"
                                  "水泵    0.7—0.8    0.50\r\n"
                                  "冷冻机    0.85-0.9    0.8\r\n"
                                  "卷扬机    0.3    0.7\r\n"));
}

TEST_F(LibraryDialog, SpacingVariantsReadAlikeAndReadRowsKeepTheirPowerFactorText) {
    // One row in four layouts: single spaces, extra spaces at both ends, a bare LF, and tabs with
    // no line end at all. Each has to count as a row, and the tab between spaces before 0.8 leaves
    // no trace.
    Library(
        "电焊机组 0.3-0.4 0.8\r\n"
        "  电焊机组      0.3-0.4  0.8  \r\n"
        "电焊机组    0.3-0.4    0.8\n"
        "电焊机组\t 0.3-0.4 \t 0.8");
    CFactorSelectDlg dialog(&owner_);
    Run(dialog, [](CFactorSelectDlg& d) {
        const QStringList rows = Rows(d);
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows[0], "*电焊机组|0.3-0.4|0.8");
        EXPECT_EQ(rows[1], "电焊机组|0.3-0.4|0.8");
        EXPECT_EQ(rows[2], "电焊机组|0.3-0.4|0.8");
        EXPECT_EQ(rows[3], "电焊机组\t|0.3-0.4|0.8") << "a tab before the first space is kept";
        // Nothing was edited, so this adds a second row with the same texts: duplicates are
        // accepted.
        Click(&d, kAddButton);
        EXPECT_EQ(Rows(d).at(1), "*电焊机组|0.3-0.4|0.80") << "an added row has two decimals";
        Click(&d, kCancelButton);
    });
}

TEST_F(LibraryDialog, EmptyFileOpensWithTheRangeMessageAndAddWaitsForAPowerFactor) {
    Library("");
    NextAnswers answerer;
    CFactorSelectDlg dialog(&owner_);
    Run(dialog, [&answerer](CFactorSelectDlg& d) {
        const QString range = QStringLiteral("“请填入一个在0.1和1之间的数字。”");
        EXPECT_EQ(answerer.Texts(), (QStringList{range, range})) << "both reads at opening";
        EXPECT_TRUE(Rows(d).isEmpty());
        // With no row to read from, the power factor stands at 0, which is below 0.1 and so draws
        // the range message.
        EXPECT_EQ(Fields(d), "||0");
        // A failed read switches off 加入 and 替换 only; the others keep the template's state.
        EXPECT_EQ(Buttons(d), "01011");
        TypeAndLeave(&d, kCosPhiEdit, "0.5");
        Type(&d, kNameEdit, "木工机械");
        Type(&d, kKxEdit, "0.7");
        // The three texts are enough for 加入. The other buttons need a selected row, and the list
        // is still empty.
        EXPECT_EQ(Buttons(d), "10000");
        Click(&d, kAddButton);
        EXPECT_EQ(Rows(d), QStringList{"*木工机械|0.7|0.50"});
        // A single row is the first and the last at once, so both arrows stay off.
        EXPECT_EQ(Buttons(d), "11100");
        Click(&d, kOkButton);
    });
    EXPECT_EQ(LibraryBytes(), Gbk("木工机械    0.7    0.50\r\n"));
}

TEST_F(LibraryDialog, AddGoesAfterTheSelectedRowOrAtTheEnd) {
    Library(kThreeRows);
    CFactorSelectDlg dialog(&owner_);
    Run(dialog, [](CFactorSelectDlg& d) {
        ClickRow(d, 1);
        // Just the name is typed; the new row's 0.85-0.9 and 0.80 come from the fields that the
        // click on 冷冻机 filled.
        Type(&d, kNameEdit, "冷库");
        Click(&d, kAddButton);
        EXPECT_EQ(Rows(d), (QStringList{"电焊机组|0.3-0.4|0.50", "冷冻机|0.85-0.9|0.8",
                                        "*冷库|0.85-0.9|0.80", "卷扬机|0.3|0.7"}));
        // The insertion has pushed 卷扬机 from row 2 to row 3, the last.
        ClickRow(d, 3);
        Click(&d, kDeleteButton);
        EXPECT_EQ(Buttons(d), "10000") << "no row selected after deleting the last";
        Type(&d, kNameEdit, "吊车");
        // Without a selected row the new one goes to the end. Its 0.3 and 0.70 are what the fields
        // kept from the deleted 卷扬机.
        Click(&d, kAddButton);
        EXPECT_EQ(Rows(d).last(), "*吊车|0.3|0.70");
        Click(&d, kCancelButton);
    });
}

TEST_F(LibraryDialog, DeleteSelectsTheRowThatMovesIntoThePlace) {
    Library(kThreeRows);
    CFactorSelectDlg dialog(&owner_);
    Run(dialog, [](CFactorSelectDlg& d) {
        ClickRow(d, 1);
        Click(&d, kDeleteButton);
        EXPECT_EQ(Rows(d), (QStringList{"电焊机组|0.3-0.4|0.50", "*卷扬机|0.3|0.7"}));
        EXPECT_EQ(Fields(d), "冷冻机|0.85-0.9|0.8") << "the fields keep their contents";
        // Removes 卷扬机, by now the last row, so no row moves into its place and the selection ends
        // up empty.
        Click(&d, kDeleteButton);
        Click(&d, kDeleteButton);  // nothing selected: nothing happens
        // The click without a selection left 电焊机组 in the list, so there is still a row 0 to choose
        // and delete.
        ClickRow(d, 0);
        Click(&d, kDeleteButton);
        EXPECT_TRUE(Rows(d).isEmpty());
        EXPECT_EQ(Buttons(d), "10000");
        Click(&d, kCancelButton);
    });
}

TEST_F(LibraryDialog, MovingARowKeepsItSelectedAndStopsAtTheEnds) {
    Library(kThreeRows);
    CFactorSelectDlg dialog(&owner_);
    Run(dialog, [](CFactorSelectDlg& d) {
        EXPECT_EQ(Buttons(d).mid(3), "01") << "first row: ↑ off, ↓ on";
        // Two steps take the first of three rows to the end; the second works because the row
        // stays selected after the first.
        Click(&d, kDownButton);
        Click(&d, kDownButton);
        EXPECT_EQ(Rows(d),
                  (QStringList{"冷冻机|0.85-0.9|0.8", "卷扬机|0.3|0.7", "*电焊机组|0.3-0.4|0.50"}));
        EXPECT_EQ(Buttons(d).mid(3), "10") << "last row: ↑ on, ↓ off";
        Click(&d, kUpButton);
        EXPECT_EQ(Rows(d).at(1), "*电焊机组|0.3-0.4|0.50");
        EXPECT_EQ(Buttons(d).mid(3), "11");
        Click(&d, kOkButton);
    });
    // Moving rows changes their order and not their texts: 0.8 and 0.7 gain no second decimal on
    // the way to the file.
    EXPECT_EQ(LibraryBytes(), Gbk("冷冻机    0.85-0.9    0.8\r\n"
                                  "电焊机组    0.3-0.4    0.50\r\n"
                                  "卷扬机    0.3    0.7\r\n"));
}

TEST_F(LibraryDialog, CancelLeavesTheFileAsItWas) {
    // Single spaces, a bare LF, a tab and no final line end differ from the layout 确认 writes, so
    // any rewriting would show in the bytes, even one with the same rows.
    const std::string file = Gbk("冷冻机 0.85-0.9 0.8\n卷扬机\t0.3  0.7");
    WriteFile(library_, file);
    CFactorSelectDlg dialog(&owner_);
    const int code = Run(dialog, [](CFactorSelectDlg& d) {
        Click(&d, kDeleteButton);
        Click(&d, kCancelButton);
    });
    EXPECT_EQ(code, zelk::kIdCancel);
    EXPECT_EQ(LibraryBytes(), file);
}

TEST_F(LibraryDialog, EmptyDemandFactorIsWrittenWithEightSpacesAndReadsBackEmpty) {
    Library(kThreeRows);
    CFactorSelectDlg first(&owner_);
    Run(first, [](CFactorSelectDlg& d) {
        ClickRow(d, 2);
        Type(&d, kKxEdit, "");
        EXPECT_EQ(Buttons(d).mid(0, 3), "011") << "替换 needs no demand factor, 加入 does";
        Click(&d, kReplaceButton);
        EXPECT_EQ(Rows(d).at(2), "*卷扬机||0.70");
        // An empty factor is handed to no group: confirmed with another row.
        ClickRow(d, 0);
        Click(&d, kOkButton);
    });
    // The four spaces before the empty factor and the four after it meet as eight.
    EXPECT_EQ(LibraryBytes(), Gbk("电焊机组    0.3-0.4    0.50\r\n"
                                  "冷冻机    0.85-0.9    0.8\r\n"
                                  "卷扬机        0.70\r\n"));
    // A second dialog reads the file the first one wrote. The eight spaces have to come back as an
    // empty factor, not as one wide gap that would move 0.70 into the factor's place.
    CFactorSelectDlg again(&owner_);
    Run(again, [](CFactorSelectDlg& d) {
        EXPECT_EQ(Rows(d).at(2), "卷扬机||0.70");
        Click(&d, kCancelButton);
    });
}

// A space would split the text when the file is read again.
TEST_F(LibraryDialog, AddAndReplaceRefuseTextsWithSpaces) {
    Library(kThreeRows);
    NextAnswers answerer;
    CFactorSelectDlg dialog(&owner_);
    Run(dialog, [](CFactorSelectDlg& d) {
        Type(&d, kNameEdit, "分体 空调");
        Click(&d, kAddButton);
        Click(&d, kReplaceButton);
        // The name is put right first, so that the factor alone can be the text refused and given
        // the focus.
        Type(&d, kNameEdit, "分体空调");
        Type(&d, kKxEdit, "0.6 - 0.8");
        Click(&d, kAddButton);
        EXPECT_EQ(Rows(d),
                  (QStringList{"*电焊机组|0.3-0.4|0.50", "冷冻机|0.85-0.9|0.8", "卷扬机|0.3|0.7"}));
        EXPECT_EQ(d.focusWidget(), d.Control(kKxEdit)) << "the focus goes to the text refused";
        Click(&d, kCancelButton);
    });
    // Three clicks, three refusals: 加入 and 替换 for the name with a space, then 加入 for the factor
    // with spaces.
    ASSERT_EQ(answerer.Texts().size(), 3);
    EXPECT_TRUE(answerer.Texts().front().contains(QStringLiteral("不能含有空格")));
}

// The selection moved by the keyboard fills the fields and sets the buttons as a click does, so
// that 确认 hands back the row shown; the dialog's own moves of the selection keep the fields.
TEST_F(LibraryDialog, KeyboardSelectionFillsTheFieldsAsAClickDoes) {
    Library(kThreeRows);
    CFactorSelectDlg dialog(&owner_);
    const int code = Run(dialog, [](CFactorSelectDlg& d) {
        List(d)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(List(d), Qt::Key_Down);
        EXPECT_EQ(Rows(d).at(1), "*冷冻机|0.85-0.9|0.8");
        EXPECT_EQ(Fields(d), "冷冻机|0.85-0.9|0.8");
        // The middle row has a neighbour on either side, so both arrows are on.
        EXPECT_EQ(Buttons(d), "11111");
        QTest::keyClick(List(d), Qt::Key_End);
        EXPECT_EQ(Fields(d), "卷扬机|0.3|0.7");
        EXPECT_EQ(Buttons(d), "11110");
        Type(&d, kNameEdit, "typed");
        // Row 2 is already selected, so this click changes no selection; the fields have to be
        // filled again all the same.
        ClickRow(d, 2);
        EXPECT_EQ(Fields(d), "卷扬机|0.3|0.7") << "a click replaces what was typed";
        Type(&d, kNameEdit, "冷库");
        Click(&d, kUpButton);
        EXPECT_EQ(Fields(d), "冷库|0.3|0.7") << "↑ moves the selection, not the fields";
        List(d)->setFocus(Qt::TabFocusReason);
        // ↑ has moved 卷扬机 to row 1, so one key press reaches 电焊机组 in row 0. This time the user
        // moves the selection, and the typed 冷库 gives way to that row's texts.
        QTest::keyClick(List(d), Qt::Key_Up);
        EXPECT_EQ(Fields(d), "电焊机组|0.3-0.4|0.5");
        Click(&d, kOkButton);
    });
    EXPECT_EQ(code, zelk::kIdOk);
    EXPECT_DOUBLE_EQ(dialog.ResultKx, 0.35);
    EXPECT_EQ(dialog.EditCosPhi, 0.5);
}

TEST_F(LibraryDialog, ConfirmAfterTheDownKeyHandsBackTheRowReached) {
    Library(kThreeRows);
    CFactorSelectDlg dialog(&owner_);
    Run(dialog, [](CFactorSelectDlg& d) {
        List(d)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(List(d), Qt::Key_Down);
        // Nothing else closes this dialog, so Enter in the list has to act as 确认.
        QTest::keyClick(List(d), Qt::Key_Return);
    });
    // The row reached is 冷冻机 with 0.85-0.9: (0.85 + 0.9) / 2 = 0.875.
    EXPECT_DOUBLE_EQ(dialog.ResultKx, 0.875);
    EXPECT_EQ(dialog.EditCosPhi, 0.8);
}

// A refused power factor switches 加入 and 替换 off; typing a good one switches them on again at
// once, without leaving the field, and without a message for each key on the way.
TEST_F(LibraryDialog, CorrectedPowerFactorMakesAddAndReplaceUsableAtOnce) {
    Library(kThreeRows);
    NextAnswers answerer;
    CFactorSelectDlg dialog(&owner_);
    Run(dialog, [&answerer](CFactorSelectDlg& d) {
        // 5 is above 1, and leaving the field is what brings up the one message. 删除 stays on,
        // since it does not depend on the power factor.
        TypeAndLeave(&d, kCosPhiEdit, "5");
        ASSERT_EQ(answerer.Texts().size(), 1);
        EXPECT_EQ(Buttons(d).mid(0, 3), "010");
        Type(&d, kCosPhiEdit, "0.85");
        EXPECT_EQ(d.focusWidget(), d.Control(kCosPhiEdit));
        EXPECT_EQ(Buttons(d).mid(0, 3), "111");
        EXPECT_EQ(answerer.Texts().size(), 1) << "typing 0, 0. and 0.8 asked nothing";
        // Too large again, so 加入 and 替换 go off at once, but the message count stays at one because
        // the field has not been left.
        Type(&d, kCosPhiEdit, "1.2");
        EXPECT_EQ(Buttons(d).mid(0, 3), "010");
        EXPECT_EQ(answerer.Texts().size(), 1);
        Type(&d, kCosPhiEdit, "0.9");
        // The replaced row has to take the last value typed, 0.9, and not one refused on the way.
        Click(&d, kReplaceButton);
        EXPECT_EQ(Rows(d).at(0), "*电焊机组|0.3-0.4|0.90");
        Click(&d, kCancelButton);
    });
}

// A screen reader names every control; the arrows by what they do, not as arrows.
TEST_F(LibraryDialog, EveryControlHasAName) {
    Library(kThreeRows);
    CFactorSelectDlg dialog(&owner_);
    Run(dialog, [](CFactorSelectDlg& d) {
        EXPECT_EQ(zelk::test::UnnamedControls(&d), QStringList());
        EXPECT_EQ(zelk::test::AccessibleName(d.Control(kUpButton)), QStringLiteral("上移"));
        EXPECT_EQ(zelk::test::AccessibleName(d.Control(kDownButton)), QStringLiteral("下移"));
        EXPECT_EQ(ById<QPushButton>(&d, kUpButton)->text(), QStringLiteral("↑"));
        // The list goes by the same words as the dialog's title.
        EXPECT_EQ(zelk::test::AccessibleName(List(d)), QStringLiteral("需用系数和功率因数选择"));
        Click(&d, kCancelButton);
    });
}

TEST_F(LibraryDialog, MissingFileIsNamedAndTheDialogNeverOpens) {
    MessageBoxAnswerer answerer;
    CFactorSelectDlg dialog(&owner_);
    // SetUp made the folder and no test step has put a file in it. DoModal returns by itself with
    // its own code, so no action is armed through Run.
    EXPECT_EQ(dialog.DoModal(), CFactorSelectDlg::kLibraryUnreadable);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(answerer.Texts(),
              QStringList{
                  QStringLiteral("没有找到 %1。").arg(QString::fromStdString(library_.string()))});
    EXPECT_EQ(answerer.Captions(), QStringList{QStringLiteral("负荷计算")});
}

TEST_F(LibraryDialog, FailedWriteOnConfirmKeepsTheOldFileAndSaysSo) {
    Library(kThreeRows);
    const std::string old = LibraryBytes();
    NextAnswers answerer;
    CFactorSelectDlg dialog(&owner_);
    int code = 0;
    {
        // Set after the library has been written and confined to this block, so the limit meets
        // the dialog's run and not the test's own preparation.
        zelk::test::FileSizeLimit limit(8);
        code = Run(dialog, [](CFactorSelectDlg& d) {
            // Changes the order first, so the file can equal the old bytes just when the new list
            // was not written.
            Click(&d, kDownButton);
            Click(&d, kOkButton);
        });
    }
    EXPECT_EQ(code, zelk::kIdOk) << "the choice still counts";
    // The moved row, 电焊机组, is still the selected one, and its 0.3-0.4 gives 0.35.
    EXPECT_DOUBLE_EQ(dialog.ResultKx, 0.35);
    EXPECT_EQ(LibraryBytes(), old);
    EXPECT_EQ(answerer.Texts(), QStringList{QStringLiteral("访问 %1 时出现意外错误。")
                                                .arg(QString::fromStdString(library_.string()))});
    // A write that broke off must leave no second file beside the library.
    EXPECT_EQ(storage_test::FileNamesIn(library_.parent_path()),
              std::vector<std::string>{"Xyglsj.dat"});
}

// The main dialog's <- beside cos φ.
class LibraryIntoGroup : public zelk::test::MainDialogTest<LibraryDialog> {
protected:
    void SetUp() override {
        // Runs first, because the line after it types into the main dialog.
        MainDialogTest::SetUp();
        // A value unlike the others, by which a test can see that 确认 leaves Ps alone.
        TypeAndLeave(zelk::res::dlg102::kPsEdit, "7");
    }

    // The action is armed before the click, since the click opens the dialog and the action has to
    // run while it is up. The main window is then made active again for the steps that follow.
    void OpenAndDo(Act act) {
        zelk::test::WhenModalOpens<CFactorSelectDlg>(std::move(act));
        Click(zelk::res::dlg102::kFactorLibraryButton);
        dlg_->activateWindow();
    }
    QString MainText(int id) { return Text(id); }
};

TEST_F(LibraryIntoGroup, ConfirmSetsKxAndCosPhi) {
    Library(kThreeRows);
    OpenAndDo([](CFactorSelectDlg& d) {
        ClickRow(d, 1);
        Click(&d, kOkButton);
    });
    // The mean of row 1, 0.85-0.9, goes into the field, not the text of the range.
    EXPECT_EQ(MainText(zelk::res::dlg102::kKxEdit), "0.875");
    EXPECT_EQ(MainText(zelk::res::dlg102::kCosPhiEdit), "0.8");
    EXPECT_EQ(MainText(zelk::res::dlg102::kPsEdit), "7");
    // The group's own data is checked besides the edits, so a value that was shown but not stored
    // would fail.
    EXPECT_EQ(dlg_->Current().Kx, 0.875);
    EXPECT_EQ(dlg_->Current().CosPhi, 0.8);
}

TEST_F(LibraryIntoGroup, CancelOrAnUnreadableFileChangeNothing) {
    Library(kThreeRows);
    OpenAndDo([](CFactorSelectDlg& d) { Click(&d, kCancelButton); });
    std::filesystem::remove(library_);
    NextAnswers answerer;
    // Clicked directly and not through OpenAndDo: with the file gone no dialog opens, and an armed
    // action would have nothing to run on.
    Click(dlg_, zelk::res::dlg102::kFactorLibraryButton);
    EXPECT_EQ(answerer.Texts().size(), 1);
    // Kx and cos φ stand at 1 as before both attempts, 取消 and the missing file.
    EXPECT_EQ(MainText(zelk::res::dlg102::kKxEdit), "1");
    EXPECT_EQ(MainText(zelk::res::dlg102::kCosPhiEdit), "1");
    EXPECT_EQ(dlg_->Current().Kx, 1);
}

// The library a fresh installation gets: the dialog's own file format, so that 确认 with nothing
// changed writes it back byte for byte.
TEST(ShippedLibrary, IsWhatTheDialogWrites) {
    std::string shipped;
    for (const zelk::SuiteFile& file : zelk::ReadSuiteResources()) {
        if (file.Name == "\\Zaruza\\Xyglsj.dat")
            shipped = file.Bytes;
    }
    // Had no resource carried the name, the text would be empty here and the asserts below would
    // stop the test.
    const zelk::FactorLibrary library = zelk::ParseFactorLibrary(shipped);
    ASSERT_FALSE(library.Error);
    ASSERT_FALSE(library.Entries.empty());
    // Reading and writing back has to give the same bytes, so every space, decimal and line end of
    // the shipped file counts.
    EXPECT_EQ(zelk::FormatFactorLibrary(library.Entries).Bytes, shipped);
    for (const zelk::FactorEntry& entry : library.Entries) {
        EXPECT_FALSE(entry.Name.empty());
        // A text that stands for no factor counts as 0 here and so fails the comparison.
        EXPECT_GT(zelk::DemandFactorOf(entry.KxText).value_or(0), 0) << entry.Name;
        const double cosPhi = zelk::LeadingNumber(entry.CosPhiText);
        // The same limits as in the dialog's range message, both ends included, so that choosing a
        // shipped row does not bring that message up.
        EXPECT_TRUE(cosPhi >= 0.1 && cosPhi <= 1) << entry.Name;
    }
    // The welding machines' group, as the capacity conversion names it, for the designer who
    // converted a welding machine's rating and now wants its factors: the published tables list
    // welders by type, and the group takes the values of 单头手动弧焊变压器.
    const auto welding = std::find_if(library.Entries.begin(), library.Entries.end(),
                                      [](const auto& e) { return e.Name == "电焊机组"; });
    // Stops the test before the iterator is dereferenced, should the group be absent.
    ASSERT_NE(welding, library.Entries.end());
    EXPECT_EQ(zelk::DemandFactorOf(welding->KxText), 0.35);
    EXPECT_EQ(welding->CosPhiText, "0.35");
}

}  // namespace
