// The explanation pages as the program installs them: they read without damage, and the numbers
// they teach agree with the formulas they state.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <string>
#include <variant>

#include "aids/capacity_conversion.h"
#include "calc/load_calculation.h"
#include "calc/load_schedule.h"
#include "explain/help_book.h"
#include "explain/page_file.h"
#include "explain/rtf_reader.h"
#include "lists/calc_command.h"
#include "lists/equipment_list.h"
#include "platform/mnemonic.h"
#include "res/dialog_template.h"
#include "res/resource_ids.h"
#include "tests/support/html_table.h"

namespace {

const std::string kSuite = ZELK_SUITE_DIR;

std::string AllText(const zelk::RtfDocument& document) {
    std::string text;
    for (const zelk::RtfBlock& block : document.Blocks) {
        if (const auto* paragraph = std::get_if<zelk::RtfParagraph>(&block)) {
            // A paragraph's line breaks only fit it to the view.
            std::string flowing = paragraph->Text();
            std::erase(flowing, '\n');
            text += flowing + "\n";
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
                    {"Ps = Pe·√(εe / ε)", "Ps = Se·cosφ·√εe", "2Pe·√εe", "各台设备的设备容量之和",
                     "《工业与民用供配电设计手册》（第四版）", "二、负载持续率（暂载率）"}},
        ShippedCase{
            "SinglePhase",
            "dxfhqd.RTF",
            "单相用电设备负荷的确定",
            {"15%", "Pd = 3Pmφ", "Pd = √3·PUV + (3 − √3)·PVW",
             "只有接于同一线电压的线间负荷时：Pd = √3·PUV", "p(ab)a = cos(φ − 30°) / (√3·cosφ)",
             "q(ab)b = sin(φ + 30°) / (√3·cosφ)",
             "JGJ 16-2008《民用建筑电气设计规范》第3.5.5条以计算容量表述：单相负荷的总计算容量"
             "小于三相负荷总计算容量的15%时",
             "单相设备的总容量不超过三相设备总容量的15%时",
             "换算针对的是计算功率：在需用系数法中，先求出每一单相用电设备组的计算功率Kx·Pe",
             "只有线间负荷（或相负荷）是同一种设备时，才可以直接用设备容量换算",
             "需用系数Kx = 1"}}),
    [](const testing::TestParamInfo<ShippedCase>& info) { return std::string(info.param.Name); });

// Texts that the pages no longer carry: the third edition's title given for the fourth, ASCII
// hyphens as minus signs, and the old wording of the one phase-to-phase load.
TEST(ShippedPages, CarryNoOldTitleHyphenMinusOrOldWording) {
    for (const char* name : {"Rljs.RTF", "dxfhqd.RTF"}) {
        const std::string text = AllText(Page(name).Document);
        for (const char* old : {"《工业与民用配电设计手册》", "(3 - √3)", "φ - 30°", "只有一台",
                                "= -", "为-0", "列-0"})
            EXPECT_EQ(text.find(old), std::string::npos) << name << ": " << old;
    }
}

// A value with `places` decimals, as the pages print their results.
std::string Fixed(double value, int places = 2) {
    char text[48];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places).ptr;
    std::string fixed(text, end);
    if (fixed.find_first_not_of("-0.") == std::string::npos)
        fixed = fixed.substr(fixed[0] == '-' ? 1 : 0);  // no minus sign before a zero
    return fixed;
}

// The same without a fraction of zeros: 30.00 → 30, 12.50 → 12.5.
std::string Num(double value, int places = 2) {
    std::string text = Fixed(value, places);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

// A coefficient's cosφ as the table heads it: 0.4, 0.65, 1.0.
std::string CosText(double cosPhi) {
    const std::string text = Num(cosPhi);
    return text.find('.') == std::string::npos ? text + ".0" : text;
}

// A number with the typographic minus sign that the pages use.
std::string Signed(const std::string& text) {
    return !text.empty() && text[0] == '-' ? "−" + text.substr(1) : text;
}

void ExpectLines(const char* page, const std::vector<std::string>& lines) {
    const std::string text = AllText(Page(page).Document);
    for (const std::string& line : lines)
        EXPECT_NE(text.find(line), std::string::npos) << page << ": " << line;
}

// Every example of the capacity page, computed from the formulas it states. Where a factor is
// shown rounded, the product of the shown factor gives the shown result too.
TEST(ShippedPages, CapacityExamplesAgreeWithTheirFormulas) {
    const double crane25 = std::sqrt(0.40 / 0.25), crane100 = std::sqrt(0.40);
    const double welder = std::sqrt(0.60), each = std::sqrt(0.65);
    const std::string eachPs = Fixed(22 * 0.6 * each);
    ExpectLines(
        "Rljs.RTF",
        {"Ps = 40 × √(0.40/0.25) = 40 × " + Fixed(crane25, 3) + " = " + Fixed(40 * crane25, 1) +
             " kW",
         "Ps = 40 × √0.40 = 40 × " + Fixed(crane100, 4) + " = " + Fixed(40 * crane100, 1) + " kW",
         "Ps = 30 × 0.5 × √0.60 = 15 × " + Fixed(welder, 4) + " = " + Fixed(15 * welder) + " kW",
         "Ps = 22 × 0.6 × √0.65 = 13.2 × " + Fixed(each, 4) + " = " + eachPs + " kW",
         // One precision throughout: the group is the sum of the units as shown.
         "该组设备容量Ps = 3 × " + eachPs + " = " + Fixed(3 * std::stod(eachPs)) + " kW"});
    const struct {
        double Times;
        double Root;
        int RootPlaces, ResultPlaces;
    } kShown[] = {
        {40, crane25, 3, 1}, {40, crane100, 4, 1}, {15, welder, 4, 2}, {13.2, each, 4, 2}};
    for (const auto& shown : kShown) {
        EXPECT_EQ(
            Fixed(shown.Times * std::stod(Fixed(shown.Root, shown.RootPlaces)), shown.ResultPlaces),
            Fixed(shown.Times * shown.Root, shown.ResultPlaces))
            << shown.Times << " × " << Fixed(shown.Root, shown.RootPlaces);
    }
}

// 负载持续率 is the page's term; 暂载率 stands once in brackets beside it, and otherwise only in
// the dialog's own field names, which the page quotes.
TEST(ShippedPages, CapacityPageNamesTheDutyCycleOneWay) {
    std::string text = AllText(Page("Rljs.RTF").Document);
    for (const std::string& quoted :
         {std::string("“已知暂载率εe”"), std::string("“换算暂载率ε”")}) {
        for (std::size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted))
            text.erase(at, quoted.size());
    }
    std::size_t count = 0;
    for (std::size_t at = text.find("暂载率"); at != std::string::npos;
         at = text.find("暂载率", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
    EXPECT_NE(text.find("负载持续率（暂载率）"), std::string::npos);
}

// The conversion coefficients as the handbook publishes them: p(ab)a, p(ab)b, q(ab)a, q(ab)b.
struct PublishedColumn {
    double CosPhi;
    const char* Values[4];
};
const PublishedColumn kPublished[] = {
    {0.35, {"1.27", "-0.27", "1.05", "1.63"}}, {0.4, {"1.17", "-0.17", "0.86", "1.44"}},
    {0.5, {"1.0", "0", "0.58", "1.16"}},       {0.6, {"0.89", "0.11", "0.38", "0.96"}},
    {0.65, {"0.84", "0.16", "0.30", "0.88"}},  {0.7, {"0.8", "0.2", "0.22", "0.8"}},
    {0.8, {"0.72", "0.28", "0.09", "0.67"}},   {0.9, {"0.64", "0.36", "-0.05", "0.53"}},
    {1.0, {"0.5", "0.5", "-0.29", "0.29"}},
};
const char* const kCoefficientNames[] = {"p(ab)a", "p(ab)b", "q(ab)a", "q(ab)b"};

std::array<double, 4> Coefficients(double cosPhi) {
    const double sqrt3 = std::sqrt(3.0);
    const double degrees30 = std::numbers::pi / 6;
    const double phi = std::acos(cosPhi);
    return {
        std::cos(phi - degrees30) / (sqrt3 * cosPhi), std::cos(phi + degrees30) / (sqrt3 * cosPhi),
        std::sin(phi - degrees30) / (sqrt3 * cosPhi), std::sin(phi + degrees30) / (sqrt3 * cosPhi)};
}

// The table of the coefficients that split a phase-to-phase load onto its two phases shows the
// handbook's values, each within 0.01 of its formula, and the note below it names every value
// where the formula, rounded to two decimals, gives another one.
TEST(ShippedPages, CoefficientTableShowsThePublishedValuesAndNamesEveryRoundingDifference) {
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
    ASSERT_EQ(header.size(), std::size(kPublished) + 1);
    EXPECT_EQ(header[0].Text(), "cosφ");
    std::string differences;
    int count = 0;
    for (std::size_t column = 1; column < header.size(); ++column) {
        const PublishedColumn& published = kPublished[column - 1];
        EXPECT_EQ(header[column].Text(), CosText(published.CosPhi));
        const std::array<double, 4> formula = Coefficients(published.CosPhi);
        std::string names, values;
        for (std::size_t row = 1; row <= 4; ++row) {
            const std::string value = published.Values[row - 1];
            EXPECT_EQ(table->Rows[row].Cells.at(0).Text(), kCoefficientNames[row - 1]);
            EXPECT_EQ(table->Rows[row].Cells.at(column).Text(), Signed(value))
                << kCoefficientNames[row - 1] << " at cosφ " << published.CosPhi;
            EXPECT_NEAR(std::stod(value), formula[row - 1], 0.0101);
            const std::string rounded = Fixed(formula[row - 1]);
            if (std::stod(rounded) != std::stod(value)) {
                names += std::string(names.empty() ? "" : "、") + kCoefficientNames[row - 1];
                values += (values.empty() ? "" : "、") + Signed(rounded);
                ++count;
            }
        }
        if (!names.empty()) {
            differences += (differences.empty() ? "" : "；") + std::string("cosφ = ") +
                           CosText(published.CosPhi) + "时" + names + "为" + values;
        }
    }
    EXPECT_EQ(count, 10);
    ExpectLines("dxfhqd.RTF", {"36个数值中有" + std::to_string(count) + "个与手册相差0.01：" +
                               differences + "。"});
}

// Every example of the single-phase page, computed from its rules; the equivalent load entered
// as one group gives, in the program's own calculation, the results the page states.
TEST(ShippedPages, SinglePhaseExamplesAgreeWithTheirRules) {
    const double sqrt3 = std::sqrt(3.0);
    std::vector<std::string> lines = {
        "24/200 = " + Num(24.0 / 200 * 100, 1) + "% < 15%",
        "0.8 × 24 = " + Num(0.8 * 24) + " kW，为三相的" + Num(0.8 * 24 / 100 * 100, 1) +
            "%，超过15%",
        "Pd = 3 × 10 = " + Num(3 * 10.0) + " kW，作为一组输入：Ps = 30 kW，Kx = 0.8",
        "Pd = √3 × 20 + (3 − √3) × 12 = " + Fixed(sqrt3 * 20) + " + " + Fixed((3 - sqrt3) * 12) +
            " = " + Fixed(sqrt3 * 20 + (3 - sqrt3) * 12) + " kW",
        "作为一组输入：Ps = " + Fixed(sqrt3 * 20 + (3 - sqrt3) * 12) + " kW，Kx = 1。",
    };
    // Example 4: welders between phases at cosφ 0.4, heaters on the phases; each load is its
    // group's Kx·Pe before it is converted.
    const double uv = 0.5 * 40, vw = 0.5 * 20, u0 = 0.8 * 10, v0 = 0.8 * 15, w0 = 0.8 * 10;
    lines.push_back("PUV = 0.5 × 40 = " + Num(uv) + " kW，PVW = 0.5 × 20 = " + Num(vw) + " kW");
    lines.push_back("PU0 = 0.8 × 10 = " + Num(u0) + " kW，PV0 = 0.8 × 15 = " + Num(v0) +
                    " kW，PW0 = 0.8 × 10 = " + Num(w0) + " kW");
    const PublishedColumn& at04 = kPublished[1];
    ASSERT_EQ(at04.CosPhi, 0.4);
    const double pa = std::stod(at04.Values[0]), pb = std::stod(at04.Values[1]);
    const double qa = std::stod(at04.Values[2]), qb = std::stod(at04.Values[3]);
    const std::string pbText = "(" + Signed(at04.Values[1]) + ")";
    const double pu = pa * uv + u0, pv = pa * vw + pb * uv + v0, pw = pb * vw + w0;
    const double qu = qa * uv, qv = qa * vw + qb * uv, qw = qb * vw;
    lines.push_back(std::string(at04.Values[0]) + " × 20 + 8 = " + Num(pu) + "|" + at04.Values[2] +
                    " × 20 = " + Num(qu) + "|");
    lines.push_back(std::string(at04.Values[0]) + " × 10 + " + pbText + " × 20 + 12 = " + Num(pv) +
                    "|" + at04.Values[2] + " × 10 + " + at04.Values[3] + " × 20 = " + Num(qv) +
                    "|");
    lines.push_back(pbText + " × 10 + 8 = " + Num(pw) + "|" + at04.Values[3] +
                    " × 10 = " + Num(qw) + "|");
    ASSERT_GT(pu, pv);
    ASSERT_GT(pu, pw);
    const double pd = 3 * pu, qd = 3 * qu;
    lines.push_back("有功负荷最大的是U相");
    lines.push_back("Pd = 3 × " + Num(pu) + " = " + Num(pd) + " kW，Qd = 3 × " + Num(qu) + " = " +
                    Num(qd) + " kvar");
    const std::string cosText = Fixed(pd / std::hypot(pd, qd), 3);
    lines.push_back("= " + Num(pd) + " / " + Fixed(std::hypot(pd, qd)) + " = " + cosText);

    LoadCalculation calc;
    zelk::ReplaceGroups(calc, {{pd, 1.0, std::stod(cosText)}});
    ASSERT_FALSE(calc.Calculate());
    lines.push_back("Ps = " + Num(pd) + " kW，Kx = 1（各组的需用系数已计入），cosφ = " + cosText +
                    "。程序算出Pjs = " + Fixed(calc.Groups[0]->Pjs) +
                    " kW，Qjs = " + Fixed(calc.Groups[0]->Qjs) + " kvar。");
    EXPECT_NEAR(calc.Groups[0]->Qjs, qd, 0.01 * qd) << "the power factor entered keeps Q";
    ExpectLines("dxfhqd.RTF", lines);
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
        std::string text = zelk::WithoutMnemonic(control.Text);  // as shown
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

zelk::HelpBook ShippedHelp() {
    return zelk::ReadHelpBook(kSuite + "/Hlp/Olx30.Hlp").Book;
}

std::string TopicText(const zelk::HelpBook& book, int number) {
    const zelk::HelpTopic* topic = book.Find(number);
    return topic != nullptr ? zelk::MarkupText(topic->Html) : "";
}

void ExpectInTopic(const zelk::HelpBook& book, int number, const std::vector<std::string>& texts) {
    const std::string text = TopicText(book, number);
    for (const std::string& expected : texts)
        EXPECT_NE(text.find(expected), std::string::npos) << "topic " << number << ": " << expected;
}

// The worked example of the formulas' topic is what the program calculates: its table, the steps
// of group 1, the current of group 2 from the unrounded Sjs, and the totals.
TEST(ShippedHelpBook, WorkedExampleIsTheProgramsCalculation) {
    LoadCalculation calc;
    zelk::ReplaceGroups(calc, {{100, 0.8, 0.8}, {50, 0.7, 0.85}});
    calc.Kt = 0.9;
    calc.Ue = zelk::kVoltageThreePhase;
    calc.PhaseFromVoltage(calc.Ue);
    ASSERT_FALSE(calc.Calculate());
    const EquipmentGroup& one = *calc.Groups[0];
    const EquipmentGroup& two = *calc.Groups[1];
    const ReportTotals totals = calc.Totals();
    const zelk::HelpBook book = ShippedHelp();
    const zelk::HelpTopic* topic = book.Find(907);
    ASSERT_NE(topic, nullptr);
    const auto row = [](const std::string& name, const std::string& ps, const std::string& kx,
                        const std::string& cos, double p, double q, double s, double i) {
        return std::vector<std::string>{name, ps, kx, cos, Fixed(p), Fixed(q), Fixed(s), Fixed(i)};
    };
    EXPECT_EQ(zelk::test::HtmlTableRows(topic->Html),
              (std::vector<std::vector<std::string>>{
                  row("1", "100", "0.8", "0.8", one.Pjs, one.Qjs, one.Sjs, one.Ijs),
                  row("2", "50", "0.7", "0.85", two.Pjs, two.Qjs, two.Sjs, two.Ijs),
                  {"总计（Kt = 0.9）", Fixed(totals.Capacity), "---", "---", Fixed(totals.P),
                   Fixed(totals.Q), Fixed(totals.S), Fixed(totals.I)}}));

    const double sqrt3 = std::sqrt(3.0);
    const double sjs2 = 35 / 0.85;  // unrounded
    const double fromRounded = two.Sjs / (sqrt3 * 0.38);
    EXPECT_NE(Fixed(fromRounded), Fixed(two.Ijs)) << "the example shows why it matters";
    ExpectInTopic(
        book, 907,
        {"Pjs = 0.8 × 100 = " + Num(one.Pjs) + " kW，Qjs = 80 × " + Num(0.6 / 0.8) + " = " +
             Num(one.Qjs) + " kvar，Sjs = 80 / 0.8 = " + Num(one.Sjs) +
             " kVA，Ijs = 100 / (√3 × 0.38) = " + Fixed(one.Ijs) + " A",
         "第 2 组 Sjs = 35 / 0.85 = " + Fixed(sjs2, 3) + " kVA，显示为 " + Fixed(two.Sjs) +
             "；Ijs = " + Fixed(sjs2, 3) + " / (√3 × 0.38) = " + Fixed(two.Ijs) + " A（若用 " +
             Fixed(two.Sjs) + " 算，得 " + Fixed(fromRounded) + " A）",
         "P = 0.9 × (80 + 35) = " + Num(totals.P) + " kW，Q = 0.9 × (60 + 21.69) = " +
             Num(totals.Q, 3) + " kvar，S = √(" + Num(totals.P) + "² + " + Num(totals.Q, 3) +
             "²) = " + Fixed(totals.S) + " kVA，I = S / (√3 × 0.38) = " + Fixed(totals.I) + " A"});
}

// The capacity topic's examples are what the conversion gives.
TEST(ShippedHelpBook, CapacityExamplesAreTheConversionsResults) {
    const std::string welders = zelk::kWeldingGroup;
    const std::string cranes = "吊车电动机组";
    ExpectInTopic(
        ShippedHelp(), 908,
        {"Ps = 30 × 0.5 × √0.6 = " + Num(zelk::ConvertedCapacity(welders, 0.6, 30, 1, 0.5)) + " kW",
         "Ps = 40 × √1.6 = " + Num(zelk::ConvertedCapacity(cranes, 0.4, 40, 0.25, 1)) + " kW",
         "ε = 1 时 Ps = 40 × √0.4 = " + Num(zelk::ConvertedCapacity(cranes, 0.4, 40, 1, 1)) + " kW",
         "《工业与民用供配电设计手册》（第四版）"});
    EXPECT_EQ(zelk::DefaultTargetEpsilon(cranes), 0.25);
    EXPECT_EQ(zelk::DefaultTargetEpsilon(welders), 1.0);
}

// The command line's topic states the defaults and limits the program has: each option's row
// of its table names the option's default, and the text names the list's limits.
TEST(ShippedHelpBook, CommandLineTopicStatesTheProgramsDefaultsAndLimits) {
    const zelk::HelpBook book = ShippedHelp();
    const zelk::HelpTopic* topic = book.Find(915);
    ASSERT_NE(topic, nullptr);
    const zelk::CalcOptions options;
    const zelk::CompensationSettings compensation;
    const zelk::TransformerSettings transformer;
    const std::pair<std::string, std::string> kDefaults[] = {
        {"--voltage", options.Voltage},
        {"--kt", Num(options.Kt)},
        {"--cos-target", Num(compensation.TargetCosPhi)},
        {"--cap-step", Num(compensation.CapacitorStep)},
        {"--load-rate", Num(transformer.LoadRateLimit)},
        {"--units", std::to_string(transformer.Units)},
    };
    const std::vector<std::vector<std::string>> rows = zelk::test::HtmlTableRows(topic->Html);
    for (const auto& [option, value] : kDefaults) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& cells) {
            return cells.size() == 2 && cells[0].rfind(option + " ", 0) == 0;
        });
        ASSERT_NE(row, rows.end()) << option;
        EXPECT_NE((*row)[1].find("默认 " + value), std::string::npos)
            << option << ": " << (*row)[1];
    }
    ExpectInTopic(book, 915,
                  {"最多 " + std::to_string(zelk::kMaxGroupCount) + " 行",
                   "不超过 " + std::to_string(zelk::kMaxListFileBytes >> 20) + " MB"});
}

}  // namespace
