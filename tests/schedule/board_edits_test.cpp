// The board tree's edits on a schedule: what is under what after adding, renaming, removing and
// moving boards, and the moves the schedule refuses.
#include "schedule/board_edits.h"

#include <gtest/gtest.h>

namespace {

using zelk::LoadSchedule;

// 母线 ← AP1 ← AP2, and AP3 under 母线.
LoadSchedule Tree() {
    // Boards are added from the top down. 母线 has a group of its own at index 0, so the groups that
    // take AP1 and AP3 follow at 1 and 2.
    LoadSchedule s;
    s.Boards.push_back({});
    s.Boards.back().Name = "母线";
    s.Boards.back().Groups.push_back(EquipmentGroup(50, 0.8, 0.8, 0, 0, 0, 0, 0));
    zelk::AddBoardUnder(s, "母线", "AP1");
    zelk::AddBoardUnder(s, "AP1", "AP2");
    zelk::AddBoardUnder(s, "母线", "AP3");
    return s;
}

// BoardsUnder lists direct sub-boards only, so AP2 is absent from the list of 母线.
// BoardAndBoardsUnder begins with the board itself. The top board has an empty name above it.
TEST(BoardEdits, AddedBoardsStandUnderTheBoardThatTakesThem) {
    const LoadSchedule s = Tree();
    EXPECT_EQ(zelk::BoardsUnder(s, "母线"), (std::vector<std::string>{"AP1", "AP3"}));
    EXPECT_EQ(zelk::BoardAbove(s, "AP2"), "AP1");
    EXPECT_EQ(zelk::BoardAbove(s, "母线"), "");
    EXPECT_EQ(zelk::BoardAndBoardsUnder(s, "AP1"), (std::vector<std::string>{"AP1", "AP2"}));
    ASSERT_EQ(s.Find("母线")->Groups.size(), 3u) << "its own group and two that take boards";
    EXPECT_EQ(s.Find("母线")->Groups[1].Source, "AP1");
    EXPECT_EQ(s.Find("母线")->Groups[1].Name, "AP1");
}

// The link between boards is the name, so renaming must also change the Source and Name of the
// group that takes the board. Its place among the groups stays.
TEST(BoardEdits, ARenamedBoardIsTakenUnderItsNewName) {
    LoadSchedule s = Tree();
    zelk::RenameBoard(s, "AP1", "动力箱");
    EXPECT_EQ(s.Find("AP1"), nullptr);
    EXPECT_EQ(zelk::BoardAbove(s, "AP2"), "动力箱");
    EXPECT_EQ(zelk::BoardsUnder(s, "母线"), (std::vector<std::string>{"动力箱", "AP3"}));
    EXPECT_EQ(s.Find("母线")->Groups[1].Name, "动力箱");
}

// Of the three groups of 母线, its own and the one for AP3 remain.
TEST(BoardEdits, ARemovedBoardTakesItsSubBoardsAndTheRowsThatTookThem) {
    LoadSchedule s = Tree();
    zelk::RemoveBoard(s, "AP1");
    EXPECT_EQ(s.Find("AP1"), nullptr);
    EXPECT_EQ(s.Find("AP2"), nullptr);
    EXPECT_EQ(zelk::BoardsUnder(s, "母线"), (std::vector<std::string>{"AP3"}));
    EXPECT_EQ(s.Find("母线")->Groups.size(), 2u);
}

TEST(BoardEdits, MovesThatWouldFeedRoundAreRefused) {
    struct Case {
        const char* Name;
        const char* Board;
        const char* Above;
        bool Refused;
    };
    const Case cases[] = {
        {"to a sibling", "AP3", "AP1", false},
        {"up to the top board", "AP2", "母线", false},
        {"under its own sub-board", "AP1", "AP2", true},
        {"under itself", "AP1", "AP1", true},
    };
    for (const Case& c : cases) {
        // A fresh tree for each case, so that one move does not change the start of the next.
        LoadSchedule s = Tree();
        const std::string message = zelk::MoveBoardUnder(s, c.Board, c.Above);
        EXPECT_EQ(!message.empty(), c.Refused) << c.Name << ": " << message;
        if (c.Refused) {
            // Only the beginning of the message is compared.
            EXPECT_EQ(message.rfind("配电箱之间不能循环供电", 0), 0u) << c.Name << ": " << message;
            // After a refusal the board still hangs where an untouched tree has it; AP1, for
            // example, stays under 母线.
            EXPECT_EQ(zelk::BoardAbove(s, c.Board), zelk::BoardAbove(Tree(), c.Board)) << c.Name;
        } else {
            EXPECT_EQ(zelk::BoardAbove(s, c.Board), c.Above) << c.Name;
        }
    }
}

// The optional last argument is the board's present name, which does not count as taken: AP1 may
// stay AP1, but no other board may become AP1.
TEST(BoardEdits, NamesAreCheckedAsParameterSetNames) {
    const LoadSchedule s = Tree();
    EXPECT_EQ(zelk::BoardNameProblem(s, "AP4"), "");
    EXPECT_EQ(zelk::BoardNameProblem(s, "AP1", "AP1"), "") << "a board keeps its own name";
    EXPECT_NE(zelk::BoardNameProblem(s, "AP1"), "");
    EXPECT_NE(zelk::BoardNameProblem(s, " "), "");
    EXPECT_NE(zelk::BoardNameProblem(s, "A\\B"), "") << "no key of the data file";
}

}  // namespace
