// The explanation pages as the program installs them: they read without damage, and the numbers
// they teach agree with the formulas they state.
#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <string>
#include <variant>

#include "explain/help_book.h"
#include "explain/page_file.h"
#include "explain/rtf_reader.h"
#include "res/dialog_template.h"
#include "res/resource_ids.h"

namespace {

const std::string kSuite = ZELK_SUITE_DIR;

std::string AllText(const zelk::RtfDocument& document) {
    std::string text;
    for (const zelk::RtfBlock& block : document.Blocks) {
        if (const auto* paragraph = std::get_if<zelk::RtfParagraph>(&block)) {
            text += paragraph->Text() + "\n";
            continue;
        }
        for (const zelk::RtfRow& row : std::get<zelk::RtfTable>(block).Rows) {
            for (const zelk::RtfCell& cell : row.Cells)
                text += cell.Text() + "|";
            text += "\n";
        }
    }
    return text;
}

zelk::ExplanationPage Page(const char* name) {
    return zelk::ReadExplanationPage(kSuite + "/Image/" + name);
}

struct ShippedCase {
    const char* Name;
    const char* File;
    const char* Title;
    std::vector<std::string> Lines;  // texts the designer must find on the page
};

class ShippedPages : public testing::TestWithParam<ShippedCase> {};

TEST_P(ShippedPages, ReadWholeInTheirFontWithTheirFormulasAndExamples) {
    const zelk::ExplanationPage page = Page(GetParam().File);
    ASSERT_FALSE(page.Error);
    EXPECT_EQ(page.Damage, zelk::kRtfIntact);
    EXPECT_EQ(page.Document.DefaultFontName, "宋体");
    const std::string text = AllText(page.Document);
    EXPECT_EQ(text.substr(0, text.find('\n')), GetParam().Title);
    for (const std::string& line : GetParam().Lines)
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ShippedPages,
    testing::Values(
        ShippedCase{"Capacity",
                    "Rljs.RTF",
                    "用电设备容量的确定",
                    {"Ps = Pe·√(εe / ε)", "Ps = Se·cosφ·√εe", "2Pe·√εe",
                     "Ps = 40 × √(0.40/0.25) = 40 × 1.265 = 50.6 kW",
                     "Ps = 40 × √0.40 = 40 × 0.6325 = 25.3 kW",
                     "Ps = 30 × 0.5 × √0.60 = 15 × 0.7746 = 11.62 kW",
                     "Ps = 22 × 0.6 × √0.65 = 13.2 × 0.8062 = 10.64 kW", "3 × 10.642 = 31.93 kW"}},
        ShippedCase{"SinglePhase",
                    "dxfhqd.RTF",
                    "单相用电设备负荷的确定",
                    {"15%", "Pd = 3Pmφ", "Pd = √3·PUV + (3 - √3)·PVW",
                     "Pd = √3 × 20 + (3 - √3) × 12 = 34.64 + 15.22 = 49.86 kW",
                     "0.58 × 10 + 1.15 × 20 = 28.8",
                     "Pd = 3 × 25 = 75 kW，Qd = 3 × 11.6 = 34.8 kvar", "= 75 / 82.68 = 0.91"}}),
    [](const testing::TestParamInfo<ShippedCase>& info) { return std::string(info.param.Name); });

std::string TwoDecimals(double value) {
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
    const std::string s(text, end);
    return s == "-0.00" || s == "0.00" ? "0" : s;
}

// The table of the coefficients that split a phase-to-phase load onto its two phases.
TEST(ShippedPages, CoefficientTableAgreesWithItsFormulas) {
    const zelk::ExplanationPage page = Page("dxfhqd.RTF");
    const zelk::RtfTable* table = nullptr;
    for (const zelk::RtfBlock& block : page.Document.Blocks) {
        const auto* candidate = std::get_if<zelk::RtfTable>(&block);
        if (candidate != nullptr && candidate->Rows.size() == 5)
            table = candidate;
    }
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->Borders);
    const std::vector<zelk::RtfCell>& header = table->Rows[0].Cells;
    ASSERT_EQ(header.size(), 10u);
    EXPECT_EQ(header[0].Text(), "cosφ");
    const double sqrt3 = std::sqrt(3.0);
    const double degrees30 = std::numbers::pi / 6;
    for (std::size_t column = 1; column < header.size(); ++column) {
        const double cosPhi = std::stod(header[column].Text());
        const double phi = std::acos(cosPhi);
        const double expected[4] = {
            std::cos(phi - degrees30) / (sqrt3 * cosPhi),
            std::cos(phi + degrees30) / (sqrt3 * cosPhi),
            std::sin(phi - degrees30) / (sqrt3 * cosPhi),
            std::sin(phi + degrees30) / (sqrt3 * cosPhi),
        };
        for (std::size_t row = 1; row <= 4; ++row) {
            EXPECT_EQ(table->Rows[row].Cells.at(column).Text(), TwoDecimals(expected[row - 1]))
                << table->Rows[row].Cells[0].Text() << " at cosφ " << cosPhi;
        }
    }
}

// The help book as installed: the program's topic is there, every link leads to a topic, and
// every topic has a title for the contents.
TEST(ShippedHelpBook, OpensAtTheProgramsTopicAndHasNoDeadLinks) {
    const zelk::HelpBookFile file = zelk::ReadHelpBook(kSuite + "/Hlp/Olx30.Hlp");
    ASSERT_FALSE(file.Error);
    const zelk::HelpBook& book = file.Book;
    ASSERT_NE(book.Find(zelk::kProgramHelpTopic), nullptr);
    EXPECT_EQ(book.Find(zelk::kProgramHelpTopic)->Title, "如何使用负荷计算程序");
    EXPECT_EQ(book.Title, "负荷计算 帮助");
    std::set<int> numbers;
    for (const zelk::HelpTopic& topic : book.Topics) {
        EXPECT_FALSE(topic.Title.empty()) << topic.Number;
        EXPECT_TRUE(numbers.insert(topic.Number).second) << "topic " << topic.Number << " twice";
    }
    for (const zelk::HelpTopic& topic : book.Topics) {
        for (std::size_t at = topic.Html.find("href=\"#"); at != std::string::npos;
             at = topic.Html.find("href=\"#", at + 1)) {
            const int target = std::stoi(topic.Html.substr(at + 7));
            EXPECT_TRUE(numbers.count(target))
                << "topic " << topic.Number << " links to " << target;
        }
    }
}

// Topic 906 names every control of the main dialog that has a text, so that each can be looked
// up: a button added to the dialog and forgotten here fails.
TEST(ShippedHelpBook, ProgramTopicNamesEveryControlOfTheMainDialog) {
    const zelk::HelpBook book = zelk::ReadHelpBook(kSuite + "/Hlp/Olx30.Hlp").Book;
    const zelk::HelpTopic* topic = book.Find(zelk::kProgramHelpTopic);
    ASSERT_NE(topic, nullptr);
    const zelk::res::DialogTemplate* dialog =
        zelk::res::FindDialogTemplate(zelk::res::IDD_LOADCALC);
    ASSERT_NE(dialog, nullptr);
    for (const zelk::res::ControlTemplate& control : dialog->Controls) {
        std::string text = control.Text;
        while (!text.empty() && (text.back() == ':' || text.back() == ' '))
            text.pop_back();  // labels end in a colon
        if (text.empty() || text == "kW" || text == "kV" || text == "kVar" || text == "kVA" ||
            text == "A" || text.find("第X组") == 0)
            continue;  // units, and the group boxes whose captions change
        for (std::size_t lt = text.find('<'); lt != std::string::npos; lt = text.find('<', lt))
            text.replace(lt, 1, "&lt;");
        EXPECT_NE(topic->Html.find(text), std::string::npos) << text;
    }
}

}  // namespace
