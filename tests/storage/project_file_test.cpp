/*
 * Tests boards carried through storage: calculated, kept in a user's data file, written out as a
 * project file, then read back and merged into another data file. One small three-board schedule
 * serves as the sample throughout, and the round trips are judged by comparing the text of its
 * report before and after. The other tests cover name clashes settled by a callback, unreadable
 * project files, failed writes, and finding the top board of an opened project. Each test works on
 * files under its own fixture's scratch directory.
 */
#include "storage/project_file.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "output/schedule_report.h"
#include "storage/board_sets.h"
#include "storage/oxlin_dp_data.h"
#include "tests/support/scratch_files.h"

namespace {

using storage_test::ReadFile;
using storage_test::ScratchDir;
using storage_test::WriteFile;
using zelk::Board;
using zelk::LoadSchedule;

// The first constructor argument is the product of count and unit, so 10 pieces of 5 give 50.
// Count and UnitPower are then set as well, so that the three values agree.
EquipmentGroup Named(const std::string& name, int count, double unit, double kx, double cosPhi) {
    EquipmentGroup g(count * unit, kx, cosPhi, 0, 0, 0, 0, 0);
    g.Name = name;
    g.Count = count;
    g.UnitPower = unit;
    return g;
}

// Source ties this group to another board by name, so the string must match that board's Name
// exactly. The group brings no power of its own: the first argument is 0.
EquipmentGroup FedBy(const std::string& board) {
    EquipmentGroup g(0, 1, 1, 0, 0, 0, 0, 0);
    g.Name = board;
    g.Source = board;
    return g;
}

// Two boards feeding the main board, which is compensated and taken through a transformer.
LoadSchedule Project() {
    // The order matters to the callers: AP1 is Boards[0] and the main board comes last. AP2 keeps
    // the default Kp and Kq.
    Board ap1;
    ap1.Name = "AP1";
    ap1.Groups = {Named("车床", 10, 5, 0.2, 0.5), Named("通风机", 1, 3, 0.8, 0.8),
                  Named("电阻炉", 1, 2, 0.7, 1)};
    ap1.Kp = 0.95;
    ap1.Kq = 0.97;
    Board ap2;
    ap2.Name = "AP2";
    ap2.Groups = {Named("水泵", 4, 15, 0.75, 0.8), Named("照明", 1, 20, 0.8, 0.9)};
    Board main;
    main.Name = "变电所低压母线";
    main.Groups = {FedBy("AP1"), FedBy("AP2")};
    main.Kp = 0.9;
    main.Kq = 0.95;
    main.Compensation = zelk::CompensationSettings{};
    main.Transformer = zelk::TransformerSettings{};
    return LoadSchedule{{ap1, ap2, main}};
}

// Calculates the schedule in place, as the window does before it stores it.
std::string ReportOf(LoadSchedule& schedule) {
    // Calculation has to come before the report, which is given both the schedule and the results.
    // The check is an EXPECT because ASSERT macros only compile in functions returning void.
    const zelk::ScheduleResults results = zelk::CalculateSchedule(schedule);
    EXPECT_FALSE(results.Fault) << results.Fault.Message;
    return zelk::ScheduleReportUtf8(schedule, results);
}

class ProjectFiles : public ::testing::Test {
protected:
    std::string DataFile() const { return (dir_ / "ZELK.Oxd").string(); }
    std::filesystem::path ProjectPath() const { return dir_ / "工程.oxd"; }

    ScratchDir dir_;
};

TEST_F(ProjectFiles, AProjectStoredHandedOnAndOpenedGivesTheSameFigures) {
    // Calculated, stored in the user's data file and read back.
    LoadSchedule project = Project();
    const std::string expected = ReportOf(project);
    // The callback reports success as true, while StoreBoards returns a fault that tests true on
    // failure, hence the negation.
    ASSERT_FALSE(zelk::UpdateParameterFile(DataFile(), [&](COxlinDpData& root) {
        return !zelk::StoreBoards(project, "变电所低压母线", root);
    }));
    COxlinDpData stored;
    ASSERT_FALSE(zelk::ReadParameterFile(DataFile(), stored));
    const zelk::BoardsRead read =
        zelk::ReadBoards(stored, zelk::SetKeyOfName("变电所低压母线").Key);
    ASSERT_FALSE(read.Fault) << read.Fault.Message;
    // Equal text covers whatever the report prints; a stored field that does not reach the report
    // would go unnoticed here.
    EXPECT_EQ(zelk::ScheduleReportUtf8(read.Schedule, read.Results), expected);

    // Handed on as a project file and opened on another machine, into an empty data file.
    ASSERT_FALSE(zelk::WriteProjectFile(ProjectPath(), read.Schedule, "变电所低压母线"));
    const zelk::ProjectFile opened = zelk::ReadProjectFile(ProjectPath());
    ASSERT_FALSE(opened.Fault) << opened.Fault.Message;
    EXPECT_EQ(opened.Boards, (std::vector<std::string>{"AP1", "AP2", "变电所低压母线"}));
    const std::string elsewhere = (dir_ / "elsewhere.Oxd").string();
    // The callback agrees to everything, so only the three names in Added show that each board was
    // taken as new.
    const zelk::ProjectAdded added =
        zelk::AddProjectBoards(elsewhere, opened, [](const std::string&) { return true; });
    ASSERT_FALSE(added.Fault) << added.Fault.Message;
    EXPECT_EQ(added.Added.size(), 3u);
    COxlinDpData there;
    ASSERT_FALSE(zelk::ReadParameterFile(elsewhere, there));
    const zelk::BoardsRead again =
        zelk::ReadBoards(there, zelk::SetKeyOfName("变电所低压母线").Key);
    ASSERT_FALSE(again.Fault) << again.Fault.Message;
    EXPECT_EQ(zelk::ScheduleReportUtf8(again.Schedule, again.Results), expected);
}

// AP1 has one group in the data file and three in the project, AP2 one and two, so the group count
// tells afterwards whose set is there.
TEST_F(ProjectFiles, ASetOfTheSameNameIsReplacedOnlyWhereTheUserAgrees) {
    ASSERT_FALSE(zelk::WriteProjectFile(ProjectPath(), Project(), "变电所低压母线"));
    // The user's own AP1 and AP2, of one group each.
    LoadSchedule own{{Board{}, Board{}}};
    own.Boards[0].Name = "AP1";
    own.Boards[0].Groups = {Named("自己的", 1, 1, 1, 1)};
    own.Boards[1].Name = "AP2";
    own.Boards[1].Groups = {Named("自己的", 1, 1, 1, 1)};
    ASSERT_FALSE(zelk::UpdateParameterFile(DataFile(), [&](COxlinDpData& root) {
        return !zelk::StoreBoard(own.Boards[0], root) && !zelk::StoreBoard(own.Boards[1], root);
    }));
    std::vector<std::string> asked;
    const zelk::ProjectAdded added = zelk::AddProjectBoards(
        DataFile(), zelk::ReadProjectFile(ProjectPath()), [&asked](const std::string& name) {
            // Recording the names shows that the question is put once for each clash, in order,
            // and not for the main board, which the data file lacks.
            asked.push_back(name);
            return name == "AP2";
        });
    ASSERT_FALSE(added.Fault) << added.Fault.Message;
    EXPECT_EQ(asked, (std::vector<std::string>{"AP1", "AP2"}));
    EXPECT_EQ(added.Kept, std::vector<std::string>{"AP1"});
    EXPECT_EQ(added.Replaced, std::vector<std::string>{"AP2"});
    EXPECT_EQ(added.Added, std::vector<std::string>{"变电所低压母线"});
    COxlinDpData root;
    ASSERT_FALSE(zelk::ReadParameterFile(DataFile(), root));
    // One group means the user's AP1 survived the refusal; two mean the project's AP2 took the
    // place of the user's single group.
    EXPECT_EQ(zelk::ReadBoard(root, "AP1").Board.Groups.size(), 1u);
    EXPECT_EQ(zelk::ReadBoard(root, "AP2").Board.Groups.size(), 2u);
}

TEST_F(ProjectFiles, FilesThatAreNoProjectAreRefusedWithTheirReason) {
    const struct {
        const char* Name;
        const char* Bytes;  // null: no file
        const char* Said;
    } cases[] = {
        {"missing.oxd", nullptr, "不存在"},
        {"text.oxd", "负荷计算\r\n", "无法读取：它不是本程序的工程文件或数据文件。"},
    };
    for (const auto& c : cases) {
        if (c.Bytes != nullptr)
            WriteFile(dir_ / c.Name, c.Bytes);
        const zelk::ProjectFile opened = zelk::ReadProjectFile(dir_ / c.Name);
        EXPECT_EQ(opened.Fault.What, zelk::ParameterSetFaultKind::ReadFile) << c.Name;
        EXPECT_NE(opened.Fault.Message.find("工程文件"), std::string::npos) << opened.Fault.Message;
        EXPECT_NE(opened.Fault.Message.find(c.Said), std::string::npos) << opened.Fault.Message;
        EXPECT_FALSE(opened.Tree);
        // A project that failed to open can be passed straight on: the result carries a fault and
        // no data file is created, even though the callback agrees to everything.
        const zelk::ProjectAdded added =
            zelk::AddProjectBoards(DataFile(), opened, [](const std::string&) { return true; });
        EXPECT_TRUE(added.Fault);
        EXPECT_FALSE(std::filesystem::exists(DataFile()));
    }
}

TEST_F(ProjectFiles, AFileThatCannotBeWrittenIsNamedAndAnExistingOneStaysWhole) {
    const zelk::ParameterSetFault missing =
        zelk::WriteProjectFile(dir_ / "no-such-folder" / "p.oxd", Project(), "变电所低压母线");
    EXPECT_EQ(missing.What, zelk::ParameterSetFaultKind::WriteFile);
    EXPECT_NE(missing.Message.find("所在的文件夹不存在"), std::string::npos) << missing.Message;
    // A board that cannot be stored (no groups) writes nothing over an existing file.
    WriteFile(ProjectPath(), "old");
    LoadSchedule empty = Project();
    // Boards[0] is AP1, which the main board still takes as a source.
    empty.Boards[0].Groups.clear();
    EXPECT_TRUE(zelk::WriteProjectFile(ProjectPath(), empty, "变电所低压母线"));
    EXPECT_EQ(ReadFile(ProjectPath()), "old");
}

// The sub-boards' names come first in the file's key order: the top is the board no group takes.
TEST_F(ProjectFiles, TheScheduleOfAProjectStartsAtTheBoardNoGroupTakes) {
    LoadSchedule project = Project();
    const std::string expected = ReportOf(project);
    ASSERT_FALSE(zelk::WriteProjectFile(ProjectPath(), project, "变电所低压母线"));
    const zelk::ProjectFile opened = zelk::ReadProjectFile(ProjectPath());
    ASSERT_FALSE(opened.Fault) << opened.Fault.Message;
    ASSERT_EQ(opened.Boards.front(), "AP1");
    // Project() lists the main board last, but the schedule read back has it first; the report
    // still comes out the same.
    const zelk::BoardsRead read = zelk::ReadProjectSchedule(opened);
    ASSERT_FALSE(read.Fault) << read.Fault.Message;
    // The size is asserted first because front() on an empty vector is undefined.
    ASSERT_EQ(read.Schedule.Boards.size(), 3u);
    EXPECT_EQ(read.Schedule.Boards.front().Name, "变电所低压母线");
    EXPECT_EQ(zelk::ScheduleReportUtf8(read.Schedule, read.Results), expected);
    // A default ProjectFile, with nothing opened, yields an empty schedule.
    EXPECT_TRUE(zelk::ReadProjectSchedule(zelk::ProjectFile{}).Schedule.Boards.empty());
}

}  // namespace
