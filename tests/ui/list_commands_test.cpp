// 导入设备表 and 导出Excel表格 on the main dialog's data: the question before groups are replaced,
// what the dialog shows afterwards, and bad lists that are named and change nothing.
#include "lists/list_commands.h"

#include <gtest/gtest.h>
#include <string>

#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app/main_windows.h"
#include "calc/load_calc_dlg.h"
#include "lists/equipment_list.h"
#include "res/templates/dlg_102_ids.h"
#include "tests/support/main_dialog.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch_files.h"

namespace {

using namespace zelk::res::dlg102;
using storage_test::ScratchDir;
using zelk::test::ById;
using zelk::test::NextAnswers;

constexpr int kYes = zelk::kIdYes;
constexpr int kNo = zelk::kIdNo;

// shown_ holds the box texts of the latest Import alone, since each call overwrites it; a test
// that imports twice has to check the first texts before the second call.
class ListCommands : public zelk::test::MainDialogTest<> {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        // The state a user left: two groups, the second shown, with a value of its own.
        zelk::ReplaceGroups(*dlg_, {{7, 0.5, 0.5}, {9, 0.4, 0.6}});
        // The group moves first; UpdateData(false) and ShowGroup then bring the members into the
        // fields, so the screen agrees with the data when ExpectUnchanged compares both.
        dlg_->NextGroup();
        dlg_->UpdateData(false);
        dlg_->ShowGroup();
        dlg_->UpdateGroupButtons();
    }

    // The bytes come as a std::string, which keeps embedded NULs, so one helper writes the text
    // lists and the binary one.
    QString Path(const std::string& name, const std::string& bytes) {
        storage_test::WriteFile(dir_ / name, bytes);
        return QString::fromStdString((dir_ / name).string());
    }
    bool Import(const QString& path, int answer) {
        // The answerer has to exist before the import, which does not return until its boxes are
        // closed; its texts are copied out because it is destroyed on return.
        NextAnswers answerer({answer});
        const bool imported = zelk::ImportEquipmentListFile(*dlg_, path, dlg_);
        shown_ = answerer.Texts();
        dlg_->activateWindow();
        return imported;
    }
    // A failing ASSERT leaves only this helper, but it keeps Groups[0] from being read out of an
    // empty list. The 9 in the field is the second group's own Ps, so a silent jump to the first
    // group, whose Ps is 7, would show.
    void ExpectUnchanged() {
        ASSERT_EQ(dlg_->Groups.size(), 2u);
        EXPECT_EQ(dlg_->CurrentGroup, 2);
        EXPECT_EQ(Text(kGroupCountEdit), "2");
        EXPECT_EQ(Text(kPsEdit), "9");
        EXPECT_EQ(dlg_->Groups[0]->Ps, 7);
    }

    ScratchDir dir_;
    QStringList shown_;
};

TEST_F(ListCommands, ImportAsksThenReplacesTheGroupsAndShowsTheFirst) {
    const QString list = Path("list.csv", "Ps,Kx,cosφ\n100,0.8,0.8\n50,0.7,0.85\n30,0.6,0.5\n");
    EXPECT_TRUE(Import(list, kYes));
    EXPECT_EQ(shown_, QStringList{QStringLiteral("导入的3组设备将替换现有的2组设备，是否继续?")});
    ASSERT_EQ(dlg_->Groups.size(), 3u);
    EXPECT_EQ(Text(kGroupCountEdit), "3");
    EXPECT_EQ(Text(kPsEdit), "100");
    EXPECT_EQ(Text(kKxEdit), "0.8");
    EXPECT_EQ(Text(kPjsEdit), "0") << "results wait for 计算";
    EXPECT_EQ(ById<QGroupBox>(dlg_, kParametersBox)->title(), QStringLiteral("第1组设备参数"));
    EXPECT_TRUE(ById<QPushButton>(dlg_, kNextButton)->isEnabled());
    EXPECT_FALSE(ById<QPushButton>(dlg_, kPreviousButton)->isEnabled());

    QTest::mouseClick(ById<QPushButton>(dlg_, kCalculateButton), Qt::LeftButton);
    // 100 * 0.8 gives 80 for the group shown. The same click calculates groups not shown: the
    // third has 30 * 0.6 / 0.5 = 36, and 36 / (√3 * 0.38) = 54.7.
    EXPECT_EQ(Text(kPjsEdit), "80");
    EXPECT_EQ(dlg_->Groups[2]->Ijs, 54.7);
}

// A count beside Ps alone leaves Ps as the group's total; the question says so, and the count
// goes with the group.
TEST_F(ListCommands, ACountBesidePsIsToldInTheQuestionAndKept) {
    const QString list =
        Path("list.txt", "设备名称\t台数\tPs\tKx\tcosφ\n照明\t12\t2.4\t0.9\t0.9\n");
    EXPECT_TRUE(Import(list, kYes));
    ASSERT_EQ(shown_.size(), 1);
    EXPECT_TRUE(shown_[0].startsWith(QStringLiteral("设备表有“台数”列而没有“单台功率”列")))
        << shown_[0].toStdString();
    EXPECT_TRUE(shown_[0].endsWith(QStringLiteral("导入的1组设备将替换现有的2组设备，是否继续?")));
    ASSERT_EQ(dlg_->Groups.size(), 1u);
    // 2.4 is kept as it stands and not multiplied by the count of 12, which would give 28.8.
    EXPECT_EQ(Text(kPsEdit), "2.4");
    EXPECT_EQ(dlg_->Groups[0]->Count, 12);
    EXPECT_EQ(dlg_->Groups[0]->Name, "照明");
}

// The dialog calculates one board; rows of several boards are calculated together, and the
// question says so. Rows of one board need no word.
TEST_F(ListCommands, RowsOfSeveralBoardsAreToldToBeCalculatedAsOne) {
    const std::string header = "配电箱,Ps,Kx,cosφ\n";
    // AP1 stands in two of the three rows but counts once, hence two boards and three groups.
    EXPECT_TRUE(Import(Path("boards.csv", header + "AP1,1,1,1\nAP2,2,1,1\nAP1,3,1,1\n"), kYes));
    ASSERT_EQ(shown_.size(), 1);
    EXPECT_TRUE(shown_[0].startsWith(QStringLiteral("设备表中的设备分属2个配电箱；")))
        << shown_[0].toStdString();
    EXPECT_EQ(dlg_->Groups.size(), 3u);

    EXPECT_TRUE(Import(Path("one.csv", header + "AP1,1,1,1\nAP1,2,1,1\n"), kYes));
    // The whole text is compared, so a leftover remark on boards would fail. The three existing
    // groups are those of the import above.
    EXPECT_EQ(shown_, QStringList{QStringLiteral("导入的2组设备将替换现有的3组设备，是否继续?")});
}

TEST_F(ListCommands, AnsweringNoChangesNothing) {
    EXPECT_FALSE(Import(Path("list.csv", "Ps,Kx,cosφ\n1,1,1\n"), kNo));
    EXPECT_EQ(shown_.size(), 1);
    ExpectUnchanged();
}

struct BadListCase {
    const char* Name;
    std::string Bytes;
    const char* Message;
};

// GoogleTest finds this overload by its signature, so a failure prints the case's name and not its
// bytes, which run to thousands of rows in one case.
void PrintTo(const BadListCase& c, std::ostream* os) {
    *os << c.Name;
}

class ImportOfABadList : public ListCommands, public ::testing::WithParamInterface<BadListCase> {};

TEST_P(ImportOfABadList, IsNamedInAMessageAndChangesNothing) {
    // Yes stands ready as the answer, so a question asked after all would replace the groups and
    // ExpectUnchanged would fail.
    EXPECT_FALSE(Import(Path("bad.csv", GetParam().Bytes), kYes));
    ASSERT_EQ(shown_.size(), 1) << "no question after the message";
    EXPECT_TRUE(shown_[0].contains(QStringLiteral("bad.csv"))) << shown_[0].toStdString();
    EXPECT_TRUE(shown_[0].contains(QString::fromUtf8(GetParam().Message)))
        << shown_[0].toStdString();
    ExpectUnchanged();
}

// The header is no row of equipment: ManyRows(32765) has 32766 lines, and the message expected for
// it says 32765.
std::string ManyRows(int count) {
    std::string text = "Ps,Kx,cosφ\n";
    for (int i = 0; i < count; ++i)
        text += "1,1,1\n";
    return text;
}

// Row numbers in a message count the header as row 1. The binary case gives its length of 8,
// because a string built from the literal alone would end at its first NUL, after four bytes.
INSTANTIATE_TEST_SUITE_P(
    Lists, ImportOfABadList,
    ::testing::Values(
        BadListCase{"ALetterInPs", "Ps,Kx,cosφ\n1,1,1\nl0,1,1\n",
                    "第3行第1列（Ps）：“l0”不是一个数"},
        BadListCase{"AMissingColumn", "Ps,cosφ\n1,1\n", "缺少“需用系数Kx”列"},
        BadListCase{"MoreRowsThanACalculationHolds", ManyRows(32765), "有32765行设备"},
        BadListCase{"ABinaryFile", std::string("PK\x03\x04\0\0\x08\0", 8), "不是文本格式"},
        BadListCase{"AnEmptyFile", "", "文件是空的"}),
    [](const ::testing::TestParamInfo<BadListCase>& info) { return std::string(info.param.Name); });

TEST_F(ListCommands, ExportWritesTheTableAndNamesAFileItCannotWrite) {
    ASSERT_TRUE(dlg_->CalculateAndShow());
    const QString table = QString::fromStdString((dir_ / "表.xlsx").string());
    {
        // The block ends this answerer before the next one is made, so the two do not compete for
        // the box of the failed export.
        NextAnswers answerer;
        EXPECT_TRUE(zelk::ExportLoadTableFile(*dlg_, table, dlg_));
        EXPECT_TRUE(answerer.Texts().isEmpty()) << answerer.Texts().join('\n').toStdString();
    }
    // An .xlsx file is a ZIP package, which begins with the letters "PK".
    EXPECT_EQ(storage_test::ReadFile(dir_ / "表.xlsx").substr(0, 2), "PK");

    const QString nowhere = QString::fromStdString((dir_ / "无此文件夹" / "表.xlsx").string());
    NextAnswers answerer;
    EXPECT_FALSE(zelk::ExportLoadTableFile(*dlg_, nowhere, dlg_));
    EXPECT_EQ(answerer.Texts(),
              QStringList{QStringLiteral("无法写入文件“%1”：文件或文件夹不存在。").arg(nowhere)});
}

}  // namespace
