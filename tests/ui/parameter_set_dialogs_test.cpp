// 保存计算参数 and 读入计算参数: the two dialogs, and the main dialog's calculation saved into the
// data file of the user directory and read back from it.
#include <gtest/gtest.h>
#include <initializer_list>
#include <sys/stat.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app/main_windows.h"
#include "calc/load_calc_dlg.h"
#include "platform/gbk_codec.h"
#include "platform/message_box.h"
#include "res/templates/dlg_102_ids.h"
#include "res/templates/dlg_137_ids.h"
#include "res/templates/dlg_138_ids.h"
#include "storage/oxlin_dp_data.h"
#include "storage/read_param_dlg.h"
#include "storage/save_param_dlg.h"
#include "tests/support/accessibility.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/main_dialog.h"
#include "tests/support/message_boxes.h"
#include "tests/support/modal_script.h"
#include "tests/support/scratch_files.h"
#include "tests/support/typing.h"

namespace {

namespace fs = std::filesystem;
namespace dlg102 = zelk::res::dlg102;
namespace dlg137 = zelk::res::dlg137;
namespace dlg138 = zelk::res::dlg138;
using storage_test::ReadFile;
using storage_test::ScratchInstall;
using storage_test::WriteFile;
using zelk::test::ById;
using zelk::test::ModalScript;
using zelk::test::NextAnswers;
using zelk::test::TypeText;

// Keys in the data file are GBK bytes, while the literals in these tests are Unicode, so key text
// goes through here before it is stored or compared. Only the Text of the conversion result is
// used, so pass names that GBK can express.
std::string Gbk(const QString& text) {
    return zelk::Utf8ToGbk(text.toStdString()).Text;
}

// inode and modification time: a file written anew is another file, even with the same bytes.
std::pair<ino_t, long> Identity(const fs::path& path) {
    struct stat st {};
    // A path that cannot be examined gives {0, 0}, so two missing files compare as the same one.
    // Check that the file exists, or compare its bytes as well, where that matters.
    if (stat(path.c_str(), &st) != 0)
        return {0, 0};
    // Seconds and nanoseconds are joined into one number, so two writes within the same second
    // still differ: 2 s and 5 ns give 2000000005. Present-day times come to about 1.7e18, which
    // needs a 64-bit long.
    return {st.st_ino, st.st_mtim.tv_nsec + st.st_mtim.tv_sec * 1000000000L};
}

// The click goes to the viewport because visualItemRect() gives viewport coordinates; sent to the
// list itself it would be off by the frame. The row must exist, as item() returns null outside the
// list.
void ClickItem(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

// The text of the label that names the control (its buddy), as a screen reader announces it.
QString LabelOf(QWidget* dialog, QWidget* control) {
    // A buddy label wins over the accessible name, which is the answer only when no label in the
    // dialog points at the control.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->buddy() == control)
            return label->text();
    }
    return control->accessibleName();
}

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

// The user directory is a scratch folder, found through the registry file as the program finds it.
class ParameterSetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the folder is made, not ZELK.Oxd, so each test starts without a data file and the
        // first save has to create it.
        fs::create_directory(UserDir());
        UseUserDirectory(UserDir().string());
    }

    // A test may call this again to send the program to another directory. UserDir() and
    // DataFile() do not follow: they keep naming the original folder, which lets a test check that
    // the old file was left alone.
    void UseUserDirectory(const std::string& directory) { Dir.NameDirectories({}, directory); }
    fs::path UserDir() const { return Dir / "user"; }
    fs::path DataFile() const { return UserDir() / "ZELK.Oxd"; }

    // A data file holding sets under these names, each a calculation of `groups` groups.
    void StoreSets(const QStringList& names, int groups = 1) {
        COxlinDpData tree;
        // Reading first makes the call add to the sets already in the file instead of replacing
        // them, which the test with a set saved meanwhile relies on. The result is not checked
        // because on the first call there is no file yet.
        tree.ReadDataFromOxdFile(DataFile().c_str());
        for (const QString& name : names) {
            const std::string key = Gbk(name);
            const std::string count = std::to_string(groups);
            // The length passed with each value counts the terminating null: a count of "3" is
            // stored as 2 bytes, and "0.38" below as 5.
            tree.SetSubValue((key + Gbk("\\设备组数")).c_str(),
                             static_cast<int16_t>(count.size() + 1), count.c_str());
            tree.SetSubValue((key + Gbk("\\额定电压")).c_str(), 5, "0.38");
            tree.SetSubValue((key + Gbk("\\同时系数")).c_str(), 5, "0.90");
            // Groups are numbered from 1 in the paths, and every value of the inner list holds its
            // group's number: for set s, group 2 gets "2.00" under s\2\容量 and the other six names.
            // A value shown for the wrong group is therefore recognisable.
            for (int g = 1; g <= groups; ++g) {
                for (const char* value : {"\\容量", "\\需用系数", "\\功率因数", "\\有功负荷",
                                          "\\无功负荷", "\\视在负荷", "\\计算电流"}) {
                    const std::string path = key + "\\" + std::to_string(g) + Gbk(value);
                    const std::string text = std::to_string(g) + ".00";
                    tree.SetSubValue(path.c_str(), static_cast<int16_t>(text.size() + 1),
                                     text.c_str());
                }
                tree.SetSubValue((key + "\\" + std::to_string(g) + Gbk("\\用电设备")).c_str(), 2,
                                 "0");
            }
        }
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on,
        // already marked as failed.
        ASSERT_EQ(tree.WriteDataToOxdFile(DataFile().c_str()), 1);
    }

    // Reads the file afresh, so it shows what is on disk and not what a dialog holds in memory.
    // The result is the top-level names as GBK bytes, in file order. The check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    std::vector<std::string> StoredKeys() {
        COxlinDpData tree;
        EXPECT_EQ(tree.ReadDataFromOxdFile(DataFile().c_str()), 1);
        return tree.SubKeys;
    }

    ScratchInstall Dir;
};

// ---- 保存计算参数 ----

using SaveDialog = ParameterSetFiles;

TEST_F(SaveDialog, OkFollowsTheName) {
    CSaveParamDlg dlg;
    // The script must be set up before DoModal(), which does not return until the dialog has
    // closed; its steps run against the open dialog. It therefore has to end by closing the
    // dialog, here with the cancel button.
    ModalScript script({[](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("保存计算参数"));
        EXPECT_EQ(zelk::test::UnnamedControls(w), QStringList());
        auto* edit = ById<QLineEdit>(w, dlg138::kNameEdit);
        auto* ok = ById<QPushButton>(w, dlg138::kOkButton);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(edit->text(), "");
        EXPECT_EQ(LabelOf(w, edit), QStringLiteral("请输入保存数据名称:"));
        EXPECT_FALSE(ok->isEnabled()) << "empty";
        QTest::keyClick(edit, Qt::Key_Space);
        EXPECT_FALSE(ok->isEnabled()) << "a blank";
        QTest::keyClick(edit, Qt::Key_A);
        EXPECT_TRUE(ok->isEnabled()) << "a letter";
        // The blank typed earlier is still in the field, so this goes back from " a" to " " and
        // not to an empty text: the button has to follow the content, not merely the length.
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_FALSE(ok->isEnabled()) << "the letter deleted";
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(w->isVisible()) << "Enter does not confirm a blank name";
        QTest::mouseClick(ById<QPushButton>(w, dlg138::kCancelButton), Qt::LeftButton);
    }});
    EXPECT_EQ(dlg.DoModal(), zelk::kIdCancel);
}

TEST_F(SaveDialog, TheNameComesBackAsTypedWithItsBlanks) {
    CSaveParamDlg dlg;
    ModalScript script({[](QWidget* w) {
        TypeText(ById<QLineEdit>(w, dlg138::kNameEdit), QStringLiteral("  车间 A "));
        QTest::mouseClick(ById<QPushButton>(w, dlg138::kOkButton), Qt::LeftButton);
    }});
    ASSERT_EQ(dlg.DoModal(), zelk::kIdOk);
    // Two leading blanks and one trailing blank must survive in both forms of the name, the
    // readable one and the GBK key. Trimming either would store the set under another name than
    // the one typed.
    EXPECT_EQ(dlg.DataName, "  车间 A ");
    EXPECT_EQ(dlg.DataKey, Gbk(QStringLiteral("  车间 A ")));
}

struct RefusedName {
    // Used as the suffix of the generated test's name, so it must be unique and consist of
    // letters, digits and underscores.
    const char* Name;
    QString Typed;
    QString Reason;  // a part of the message
};

class SaveDialogRefuses : public SaveDialog, public ::testing::WithParamInterface<RefusedName> {};

// The name stays in the field for the user to mend; nothing is handed back.
TEST_P(SaveDialogRefuses, NamesThatCannotBeStoredSayingWhy) {
    const RefusedName& c = GetParam();
    CSaveParamDlg dlg;
    // Supplies the answer to the message box that the refusal opens. It lives outside the script
    // so that the texts can be counted both while the dialog is open and after it has closed.
    NextAnswers answers({zelk::kIdOk});
    ModalScript script({[&](QWidget* w) {
        auto* edit = ById<QLineEdit>(w, dlg138::kNameEdit);
        // The text is set in one step instead of typed, so the emoji and the 128 characters arrive
        // whole.
        edit->setText(c.Typed);
        QTest::mouseClick(ById<QPushButton>(w, dlg138::kOkButton), Qt::LeftButton);
        EXPECT_EQ(answers.Texts().size(), 1) << "told at once";
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(ById<QLineEdit>(w, dlg138::kNameEdit)->text(), c.Typed);
        QTest::mouseClick(ById<QPushButton>(w, dlg138::kCancelButton), Qt::LeftButton);
    }});
    EXPECT_EQ(dlg.DoModal(), zelk::kIdCancel);
    // Counted again after the cancel: closing the dialog with the refused name still in the field
    // must not bring a second message.
    ASSERT_EQ(answers.Texts().size(), 1);
    EXPECT_TRUE(answers.Texts()[0].contains(c.Reason)) << answers.Texts()[0].toStdString();
    EXPECT_FALSE(fs::exists(DataFile()));
}

// 乗 is 81 5C in GBK, and 5C is also the backslash that separates the parts of a path, so the
// character would split the key just as a typed backslash does. The last case is one byte over the
// limit: 128 characters of two bytes each make 256.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDialogRefuses,
    ::testing::Values(
        RefusedName{"backslash", QStringLiteral("一层\\二层"), QStringLiteral("“\\”")},
        RefusedName{"gbk_character_ending_in_5C", QStringLiteral("乗务"), QStringLiteral("“乗”")},
        RefusedName{"not_gbk", QStringLiteral("车间😀"), QStringLiteral("“😀”")},
        RefusedName{"over_255_bytes", QString(128, QChar(0x8BBE)), QStringLiteral("256个字节")}),
    [](const ::testing::TestParamInfo<RefusedName>& info) { return std::string(info.param.Name); });

// ---- 读入计算参数 ----

using ReadDialog = ParameterSetFiles;

TEST_F(ReadDialog, ListsTheNamesInKeyOrderNothingSelected) {
    // Stored out of order on purpose. The expected order compares the names as text and not as
    // numbers, so "10" comes between "1" and "2".
    StoreSets({"2", "10", "1"});
    CReadParamDlg dlg;
    ModalScript script({[](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("读入计算参数"));
        auto* list = ById<QListWidget>(w, dlg137::kNameList);
        EXPECT_EQ(Items(list), (QStringList{"1", "10", "2"}));
        EXPECT_TRUE(list->selectedItems().isEmpty());
        EXPECT_FALSE(ById<QPushButton>(w, dlg137::kOkButton)->isEnabled());
        EXPECT_FALSE(ById<QPushButton>(w, dlg137::kDeleteButton)->isEnabled());
        EXPECT_EQ(LabelOf(w, list), QStringLiteral("数据名称:"));
        // The list's accessible interface says no label's text: the list has it as its name.
        EXPECT_EQ(zelk::test::AccessibleName(list), QStringLiteral("数据名称:"));
        EXPECT_EQ(zelk::test::UnnamedControls(w), QStringList());
        QTest::mouseClick(ById<QPushButton>(w, dlg137::kCancelButton), Qt::LeftButton);
    }});
    EXPECT_EQ(dlg.DoModal(), zelk::kIdCancel);
}

TEST_F(ReadDialog, TheChosenNameIsHandedBackDoubleClickOnlySelects) {
    StoreSets({"甲", "乙"});
    CReadParamDlg dlg;
    ModalScript script({[](QWidget* w) {
        auto* list = ById<QListWidget>(w, dlg137::kNameList);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(list->item(1)).center());
        EXPECT_TRUE(w->isVisible()) << "a double click only selects";
        EXPECT_TRUE(ById<QPushButton>(w, dlg137::kOkButton)->isEnabled());
        EXPECT_TRUE(ById<QPushButton>(w, dlg137::kDeleteButton)->isEnabled());
        QTest::mouseClick(ById<QPushButton>(w, dlg137::kOkButton), Qt::LeftButton);
    }});
    ASSERT_EQ(dlg.DoModal(), zelk::kIdOk);
    // 乙 (D2 D2) sorts after 甲 (BC D7) in GBK.
    EXPECT_EQ(dlg.DataName, "乙");
    EXPECT_EQ(dlg.DataKey, Gbk(QStringLiteral("乙")));
}

TEST_F(ReadDialog, DeletingSelectsTheNameThatFollowed) {
    StoreSets({"a", "b", "c"});
    CReadParamDlg dlg;
    ModalScript script({[](QWidget* w) {
        auto* list = ById<QListWidget>(w, dlg137::kNameList);
        auto* ok = ById<QPushButton>(w, dlg137::kOkButton);
        auto* del = ById<QPushButton>(w, dlg137::kDeleteButton);
        ClickItem(list, 1);
        QTest::mouseClick(del, Qt::LeftButton);
        EXPECT_EQ(Items(list), (QStringList{"a", "c"}));
        // An ASSERT, because the next line indexes the selection and must not run on an empty one.
        ASSERT_EQ(list->selectedItems().size(), 1);
        EXPECT_EQ(list->selectedItems()[0]->text(), "c") << "the middle one deleted";
        EXPECT_TRUE(ok->isEnabled());
        // Deletes "c" without another click, using the selection that the first deletion left.
        // Nothing follows "c", so this time no name is selected and both buttons go off.
        QTest::mouseClick(del, Qt::LeftButton);
        EXPECT_EQ(Items(list), QStringList{"a"});
        EXPECT_TRUE(list->selectedItems().isEmpty()) << "the last one deleted";
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_FALSE(del->isEnabled());
        ClickItem(list, 0);
        QTest::mouseClick(ok, Qt::LeftButton);
    }});
    ASSERT_EQ(dlg.DoModal(), zelk::kIdOk);
    EXPECT_EQ(dlg.DataName, "a");
    EXPECT_EQ(StoredKeys(), std::vector<std::string>{"a"}) << "written before the dialog ends";
}

TEST_F(ReadDialog, DeletionsAreWrittenAlsoOnCancel) {
    StoreSets({"a", "b"});
    CReadParamDlg dlg;
    ModalScript script({[](QWidget* w) {
        ClickItem(ById<QListWidget>(w, dlg137::kNameList), 0);
        QTest::mouseClick(ById<QPushButton>(w, dlg137::kDeleteButton), Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_Escape);
    }});
    EXPECT_EQ(dlg.DoModal(), zelk::kIdCancel);
    // The dialog was left with Escape and returned kIdCancel, yet "a" is gone: cancelling gives up
    // the choice of a set, not the deletions.
    EXPECT_EQ(StoredKeys(), std::vector<std::string>{"b"});
}

// A set that another program saved while the dialog was open survives the dialog's deletions.
TEST_F(ReadDialog, DeletionsKeepWhatWasSavedMeanwhile) {
    StoreSets({"a", "b"});
    CReadParamDlg dlg;
    ModalScript script({[this](QWidget* w) {
        ClickItem(ById<QListWidget>(w, dlg137::kNameList), 0);
        QTest::mouseClick(ById<QPushButton>(w, dlg137::kDeleteButton), Qt::LeftButton);
        // Plays the other program. The deletion of "a" is not on disk yet, so the file now holds
        // a, b and c. On closing, the dialog has to remove "a" from that newer content; writing
        // back the list it opened with would lose "c".
        StoreSets({"c"});
        QTest::keyClick(w, Qt::Key_Escape);
    }});
    dlg.DoModal();
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"b", "c"}));
}

TEST_F(ReadDialog, WithoutDeletionNothingIsWritten) {
    StoreSets({"a", "b"});
    const std::string bytes = ReadFile(DataFile());
    // Comparing bytes alone would miss a rewrite with the same content. A replaced file has
    // another inode and one rewritten in place has another modification time, so the pair catches
    // both.
    const auto identity = Identity(DataFile());
    // Both ways out of the dialog are tried with a set selected, because a selection must not
    // count as a change either.
    for (const bool confirm : {false, true}) {
        CReadParamDlg dlg;
        ModalScript script({[confirm](QWidget* w) {
            ClickItem(ById<QListWidget>(w, dlg137::kNameList), 1);
            QTest::mouseClick(
                ById<QPushButton>(w, confirm ? dlg137::kOkButton : dlg137::kCancelButton),
                Qt::LeftButton);
        }});
        dlg.DoModal();
        EXPECT_EQ(ReadFile(DataFile()), bytes) << confirm;
        EXPECT_EQ(Identity(DataFile()), identity) << confirm << ": not even written again";
    }
}

// A file that exists but is refused is said to be unreadable, not listed as empty, and never
// written over.
TEST_F(ReadDialog, ARefusedFileIsReportedAndKept) {
    // The fixture takes the place of the data file before the dialog is created, so the dialog
    // meets it on its first read.
    fs::copy_file(fs::path(ZELK_STORAGE_FIXTURES) / "keys_out_of_order.Oxd", DataFile());
    const std::string bytes = ReadFile(DataFile());
    CReadParamDlg dlg;
    NextAnswers answers({zelk::kIdOk});
    ModalScript script({[](QWidget* w) {
        EXPECT_EQ(ById<QListWidget>(w, dlg137::kNameList)->count(), 0);
        QTest::keyClick(w, Qt::Key_Escape);
    }});
    dlg.DoModal();
    ASSERT_EQ(answers.Texts().size(), 1);
    EXPECT_TRUE(answers.Texts()[0].contains(QStringLiteral("无法读取")));
    EXPECT_TRUE(answers.Texts()[0].contains(QString::fromStdString(DataFile().string())));
    EXPECT_EQ(ReadFile(DataFile()), bytes);
}

// A file with bytes behind its tree, which no save writes: its sets are listed, it is said to be
// damaged, and nothing in it is deleted.
TEST_F(ReadDialog, ADamagedFileThatStillListsItsSetsIsNotWrittenOver) {
    StoreSets({"a", "b"});
    // One extra byte behind a well-formed tree is enough: the sets can still be read, but the file
    // no longer ends where its tree does.
    WriteFile(DataFile(), ReadFile(DataFile()) + "x");
    const std::string bytes = ReadFile(DataFile());
    CReadParamDlg dlg;
    NextAnswers answers({zelk::kIdOk});
    ModalScript script({[](QWidget* w) {
        auto* list = ById<QListWidget>(w, dlg137::kNameList);
        EXPECT_EQ(Items(list), (QStringList{"a", "b"}));
        ClickItem(list, 0);
        // A set is selected here, so the button is off because of the damage and not for want of a
        // selection. The Delete key is tried next, since the keyboard must not get round the
        // disabled button.
        EXPECT_FALSE(ById<QPushButton>(w, dlg137::kDeleteButton)->isEnabled());
        QTest::keyClick(list, Qt::Key_Delete);
        QTest::keyClick(w, Qt::Key_Escape);
    }});
    dlg.DoModal();
    ASSERT_EQ(answers.Texts().size(), 1);
    EXPECT_TRUE(answers.Texts()[0].contains(QStringLiteral("已损坏")));
    EXPECT_TRUE(answers.Texts()[0].contains(QString::fromStdString(DataFile().string())));
    EXPECT_EQ(ReadFile(DataFile()), bytes);
}

TEST_F(ReadDialog, AFailedWriteOfTheDeletionsIsReported) {
    StoreSets({"a", "b"});
    const std::string bytes = ReadFile(DataFile());
    CReadParamDlg dlg;
    NextAnswers answers({zelk::kIdOk});
    ModalScript script({[this](QWidget* w) {
        ClickItem(ById<QListWidget>(w, dlg137::kNameList), 0);
        QTest::mouseClick(ById<QPushButton>(w, dlg137::kDeleteButton), Qt::LeftButton);
        // The folder goes away before the dialog closes.
        fs::rename(UserDir(), Dir / "moved");
        QTest::keyClick(w, Qt::Key_Escape);
    }});
    dlg.DoModal();
    ASSERT_EQ(answers.Texts().size(), 1);
    EXPECT_TRUE(answers.Texts()[0].contains(QStringLiteral("无法写入")));
    EXPECT_TRUE(answers.Texts()[0].contains(QStringLiteral("删除的参数仍在文件中")));
    // The file is looked up where the folder went. It still holds both sets, which shows that the
    // click on the delete button changed nothing on disk and that the write comes as the dialog
    // closes.
    EXPECT_EQ(ReadFile(Dir / "moved/ZELK.Oxd"), bytes);
}

// ---- The main dialog's buttons ----

class MainDialogSets : public zelk::test::MainDialogTest<ParameterSetFiles> {
protected:
    void ChooseVoltage(int index) { Choose(dlg102::kVoltageCombo, index); }

    // What the dialog shows: the calculation-wide fields, then per group its caption, inputs and
    // results, stepping through the groups with "+" and back to group 1 with "-".
    QStringList Shown() {
        // Group 1 must be on show when this is called. The list starts with 3 calculation-wide
        // entries, followed by 8 per group, a caption and seven fields, so group g begins at 3 + 8
        // * (g - 1): group 2 at index 11, with its Kx at 13.
        QStringList shown{Edit(dlg102::kGroupCountEdit)->text(),
                          ById<QComboBox>(dlg_, dlg102::kVoltageCombo)->currentText(),
                          Edit(dlg102::kKtEdit)->text()};
        const int groups = Edit(dlg102::kGroupCountEdit)->text().toInt();
        for (int g = 1; g <= groups; ++g) {
            shown.append(ById<QGroupBox>(dlg_, dlg102::kResultsBox)->title());
            for (int id : {dlg102::kPsEdit, dlg102::kKxEdit, dlg102::kCosPhiEdit, dlg102::kPjsEdit,
                           dlg102::kQjsEdit, dlg102::kSjsEdit, dlg102::kIjsEdit})
                shown.append(Edit(id)->text());
            // There is no step after the last group, so three groups take two clicks forward, and
            // the loop below makes the same number back.
            if (g < groups)
                Click(dlg102::kNextButton);
        }
        for (int g = groups; g > 1; --g)
            Click(dlg102::kPreviousButton);
        return shown;
    }

    // 保存计算参数 with the name typed and confirmed; the message boxes that follow get `answers`.
    void Save(const QString& name, std::initializer_list<int> answers = {}) {
        // The answers and the script must be in place before the click on the button, because that
        // click runs the dialog, and any message box after it, to the end before it returns.
        NextAnswers given(answers);
        ModalScript script({[name](QWidget* w) {
            TypeText(ById<QLineEdit>(w, dlg138::kNameEdit), name);
            QTest::keyClick(ById<QLineEdit>(w, dlg138::kNameEdit), Qt::Key_Return);
        }});
        Click(dlg102::kSaveParametersButton);
        // `given` ends with this function, so what it recorded is copied out. Boxes is replaced on
        // each call: a test sees the messages of its latest save or read, not a running total.
        Boxes = given.Texts();
        BoxButtons.clear();
        for (const zelk::AnsweredMessage& asked : given.Asked())
            BoxButtons.append(asked.Buttons);
        Reactivate();
    }
    // Offscreen, a window is not made active again when a modal one over it closes.
    void Reactivate() {
        dlg_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_));
    }
    // 读入计算参数 with the name at `row` chosen and confirmed; the message boxes that follow get
    // `answers`.
    void Read(int row, std::initializer_list<int> answers = {}) {
        NextAnswers given(answers);
        ModalScript script({[row](QWidget* w) {
            ClickItem(ById<QListWidget>(w, dlg137::kNameList), row);
            QTest::mouseClick(ById<QPushButton>(w, dlg137::kOkButton), Qt::LeftButton);
        }});
        Click(dlg102::kReadParametersButton);
        // BoxButtons is not touched here and keeps what the last Save() put in it.
        Boxes = given.Texts();
        Reactivate();
    }

    void EnterThreeGroups() {
        // The count comes first, as "+" needs the further groups to exist. Group 1 must be on show
        // at the start, and it is again at the end, as Shown() expects.
        TypeAndLeave(dlg102::kGroupCountEdit, "3");
        ChooseVoltage(1);
        TypeAndLeave(dlg102::kKtEdit, "0.9");
        // 0.333 is the one input with three decimals; it makes visible what storing with two
        // decimals does to a value.
        const char* inputs[3][3] = {
            {"10", "0.8", "0.85"}, {"7.5", "0.333", "0.7"}, {"22", "0.6", "0.95"}};
        for (int g = 0; g < 3; ++g) {
            TypeAndLeave(dlg102::kPsEdit, inputs[g][0]);
            TypeAndLeave(dlg102::kKxEdit, inputs[g][1]);
            TypeAndLeave(dlg102::kCosPhiEdit, inputs[g][2]);
            if (g < 2)
                Click(dlg102::kNextButton);
        }
        Click(dlg102::kPreviousButton);
        Click(dlg102::kPreviousButton);
        Click(dlg102::kCalculateButton);
    }

    QStringList Boxes;
    QList<zelk::MessageButtons> BoxButtons;
};

TEST_F(MainDialogSets, SavedClearedAndReadBackShowsTheSameCalculation) {
    EnterThreeGroups();
    const QStringList before = Shown();
    ASSERT_EQ(before[1], "0.22");
    Save(QStringLiteral("车间"));
    EXPECT_TRUE(Boxes.isEmpty()) << "a save shows nothing";

    Click(dlg102::kClearButton);
    // Proves that clearing changed the display; otherwise a read that did nothing could pass the
    // comparison below.
    ASSERT_NE(Shown(), before);
    Read(0);
    EXPECT_TRUE(Boxes.isEmpty());
    // Every input is stored with two decimals, as the results are.
    QStringList rounded = before;
    // Index 13 is the Kx of group 2: 3 entries for the whole calculation, 8 for group 1, then the
    // caption and Ps of group 2.
    ASSERT_EQ(rounded[13], "0.333");
    rounded[13] = "0.33";
    EXPECT_EQ(Shown(), rounded);
    EXPECT_EQ(ById<QGroupBox>(dlg_, dlg102::kParametersBox)->title(),
              QStringLiteral("第1组设备参数"));
    EXPECT_FALSE(ById<QPushButton>(dlg_, dlg102::kPreviousButton)->isEnabled());
    EXPECT_TRUE(ById<QPushButton>(dlg_, dlg102::kNextButton)->isEnabled());
    COxlinDpData tree;
    ASSERT_EQ(tree.ReadDataFromOxdFile(DataFile().c_str()), 1);
    EXPECT_EQ(tree.SubKeys, std::vector<std::string>{Gbk(QStringLiteral("车间"))});
    const COxlinDpData* kx =
        tree.GetSubValueFromPath(0, Gbk(QStringLiteral("车间\\2\\需用系数")).c_str());
    ASSERT_NE(kx, nullptr);
    // The stored value includes its terminating null, so it is 5 bytes long. The expected string
    // is built with an explicit length, as it would otherwise stop at the null.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kx->MainValue.get()), kx->MainValueLength),
              std::string("0.33\0", 5));
}

TEST_F(MainDialogSets, LoadingShowsGroupOneWithItsStoredResults) {
    StoreSets({"s"}, 2);
    Read(0);
    const QStringList shown = Shown();
    // Stored texts are shown without trailing zeros: "0.90" appears as "0.9", and "1.00" below as
    // "1". The results must be the stored ones and not recalculated, for a power factor of 2, as
    // in group 2, allows no calculation.
    EXPECT_EQ(shown.mid(0, 3), (QStringList{"2", "0.38", "0.9"}));
    EXPECT_EQ(shown.mid(3, 8),
              (QStringList{QStringLiteral("第1组计算结果"), "1", "1", "1", "1", "1", "1", "1"}));
    EXPECT_EQ(shown.mid(11, 8),
              (QStringList{QStringLiteral("第2组计算结果"), "2", "2", "2", "2", "2", "2", "2"}));
}

TEST_F(MainDialogSets, WritingOverAStoredSetIsAsked) {
    TypeAndLeave(dlg102::kPsEdit, "5");
    Save("A");
    const std::string bytes = ReadFile(DataFile());
    // The value has to change between the saves: saving the same 5 again could produce the same
    // bytes, and the check after Yes would prove nothing.
    TypeAndLeave(dlg102::kPsEdit, "6");
    Save("A", {zelk::kIdNo});
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes[0], QStringLiteral("此名称已存在,是否覆盖?"));
    EXPECT_EQ(BoxButtons[0], zelk::MessageButtons::YesNo);
    EXPECT_EQ(ReadFile(DataFile()), bytes) << "No leaves the file byte for byte";
    Save("A", {zelk::kIdYes});
    EXPECT_NE(ReadFile(DataFile()), bytes);
    Save("a");
    EXPECT_TRUE(Boxes.isEmpty()) << "a and A are two names";
    // Keys are compared by their bytes, so case matters, and "A" (41) comes before "a" (61).
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"A", "a"}));
}

TEST_F(MainDialogSets, TwoGroupsSavedOverThreeLoadAsTwo) {
    TypeAndLeave(dlg102::kGroupCountEdit, "3");
    Save("s");
    TypeAndLeave(dlg102::kGroupCountEdit, "2");
    Save("s", {zelk::kIdYes});
    Click(dlg102::kClearButton);
    Read(0);
    EXPECT_EQ(Edit(dlg102::kGroupCountEdit)->text(), "2");
    // The groups behind the display are counted too, so a third group left over from the first
    // save would be noticed even if the count field said 2.
    EXPECT_EQ(dlg_->Groups.size(), 2u);
}

// A data file that exists but is refused is never written over by a save.
TEST_F(MainDialogSets, ASaveOverARefusedFileWritesNothing) {
    for (const char* fixture : {"key_twice", "wrong_signature", "truncated"}) {
        fs::copy_file(fs::path(ZELK_STORAGE_FIXTURES) / (std::string(fixture) + ".Oxd"), DataFile(),
                      fs::copy_options::overwrite_existing);
        const std::string bytes = ReadFile(DataFile());
        Save("new", {zelk::kIdOk});
        // Exactly one box: the refusal is not preceded by the question about overwriting a name.
        ASSERT_EQ(Boxes.size(), 1) << fixture;
        EXPECT_TRUE(Boxes[0].contains(QStringLiteral("无法读取"))) << fixture;
        EXPECT_TRUE(Boxes[0].contains(QStringLiteral("没有保存"))) << fixture;
        EXPECT_EQ(ReadFile(DataFile()), bytes) << fixture;
    }
}

TEST_F(MainDialogSets, AFailedSaveIsReported) {
    Save("first");
    const std::string bytes = ReadFile(DataFile());
    // Each Spoil points the program at another directory while the main dialog is already open, so
    // the test also requires every save to look the directory up anew.
    struct {
        const char* Name;
        std::function<void()> Spoil;
        QString Reason;
    } const cases[] = {
        {"missing user directory", [this] { UseUserDirectory((Dir / "nowhere").string()); },
         QStringLiteral("用户数据目录不存在")},
        {"user directory is a file",
         [this] {
             WriteFile(Dir / "plain", "x");
             UseUserDirectory((Dir / "plain").string());
         },
         QStringLiteral("用户数据目录不存在")},
    };
    for (const auto& c : cases) {
        c.Spoil();
        Save("second", {zelk::kIdOk});
        ASSERT_EQ(Boxes.size(), 1) << c.Name;
        EXPECT_TRUE(Boxes[0].contains(QStringLiteral("无法写入"))) << c.Name;
        EXPECT_TRUE(Boxes[0].contains(QStringLiteral("参数没有保存"))) << c.Name;
        EXPECT_TRUE(Boxes[0].contains(c.Reason)) << Boxes[0].toStdString();
    }
    // DataFile() still names the original directory, so this shows that the set saved first came
    // through both failures unchanged.
    EXPECT_EQ(ReadFile(DataFile()), bytes);
}

TEST_F(MainDialogSets, ASaveOnAFullDiskIsReportedAndTheOldFileKept) {
    Save("first");
    const std::string bytes = ReadFile(DataFile());
    // Twenty groups make the new file larger than the old one, whose size becomes the limit; a
    // save of the same size might still fit.
    TypeAndLeave(dlg102::kGroupCountEdit, "20");
    {
        // No file may grow beyond the old one's size: the new, bigger one cannot be written.
        const zelk::test::FileSizeLimit full(bytes.size());
        Save("second", {zelk::kIdOk});
    }
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].contains(QStringLiteral("磁盘已满"))) << Boxes[0].toStdString();
    EXPECT_EQ(ReadFile(DataFile()), bytes);
    // The lock file is expected to stay beside the data file. A third name would be the remains of
    // the failed write.
    EXPECT_EQ(storage_test::FileNamesIn(UserDir()),
              (std::vector<std::string>{"ZELK.Oxd", "ZELK.Oxd.lock"}))
        << "no temporary file left";
}

// A set that lacks a value is named with what it lacks, and the calculation stays as it was.
TEST_F(MainDialogSets, AnIncompleteSetIsRefusedAndTheCalculationKept) {
    StoreSets({"s"}, 2);
    COxlinDpData tree;
    tree.ReadDataFromOxdFile(DataFile().c_str());
    // Takes one value out of group 2, so group 1 is complete and the gap appears only further into
    // the set. "s\2" is plain ASCII, the same bytes in GBK, so only the Chinese part is converted.
    tree.DeleteSubKey(("s\\2" + Gbk("\\功率因数")).c_str());
    tree.WriteDataToOxdFile(DataFile().c_str());
    // Three groups with other values than the two stored ones, so that even a partly loaded set
    // would show in the comparison.
    EnterThreeGroups();
    const QStringList before = Shown();
    Read(0, {zelk::kIdOk});
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].contains(QStringLiteral("“s”"))) << Boxes[0].toStdString();
    EXPECT_TRUE(Boxes[0].contains(QStringLiteral("2\\功率因数"))) << Boxes[0].toStdString();
    EXPECT_EQ(Shown(), before);
}

// A power factor that Calculate cannot use loads; Calculate then says what is wrong.
TEST_F(MainDialogSets, ASetThatCannotBeCalculatedLoadsAndCalculateSaysWhy) {
    StoreSets({"s"}, 1);
    COxlinDpData tree;
    tree.ReadDataFromOxdFile(DataFile().c_str());
    // Replaces the stored "1.00" under the same path. The value is present and merely useless,
    // unlike the missing one in the previous test, so the read has to accept it.
    tree.SetSubValue(("s\\1" + Gbk("\\功率因数")).c_str(), 5, "0.00");
    tree.WriteDataToOxdFile(DataFile().c_str());
    Read(0);
    EXPECT_TRUE(Boxes.isEmpty());
    EXPECT_EQ(Edit(dlg102::kCosPhiEdit)->text(), "0");
    // Calculate is clicked directly and not through Save() or Read(), so the answer to its message
    // box has to be supplied here, before the click.
    NextAnswers answers({zelk::kIdOk});
    Click(dlg102::kCalculateButton);
    ASSERT_EQ(answers.Texts().size(), 1);
    EXPECT_TRUE(answers.Texts()[0].contains(QStringLiteral("功率因数")))
        << answers.Texts()[0].toStdString();
}

}  // namespace
