// The demand-factor library that a new installation gets: the typical values of the published
// demand-factor tables (industrial and civil), which a designer checks against, and the help's
// table of it. (That the file is in the form the dialog writes is held in the dialog's tests.)
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "aids/factor_library.h"
#include "explain/help_book.h"
#include "tests/support/html_table.h"

namespace {

const std::string kShippedLibrary = std::string(ZELK_SUITE_DIR) + "/Zaruza/Xyglsj.dat";

// The published rows, in the order the library lists them.
const std::vector<zelk::FactorEntry> kPublished = {
    {"小批量生产的金属冷加工机床电动机", "0.16-0.2", "0.5"},
    {"大批量生产的金属冷加工机床电动机", "0.18-0.25", "0.5"},
    {"小批量生产的金属热加工机床电动机", "0.25-0.3", "0.6"},
    {"大批量生产的金属热加工机床电动机", "0.3-0.35", "0.65"},
    {"通风机、水泵、空压机及电动发电机组电动机", "0.7-0.8", "0.8"},
    {"非联锁的连续运输机械及铸造车间整砂机械", "0.5-0.6", "0.75"},
    {"联锁的连续运输机械及铸造车间整砂机械", "0.65-0.7", "0.75"},
    {"锅炉房、机加工、机修、装配车间的吊车(ε=25%)", "0.1-0.15", "0.5"},
    {"铸造车间的吊车(ε=25%)", "0.15-0.25", "0.5"},
    {"自动连续装料的电阻炉设备", "0.75-0.8", "0.95"},
    {"非自动连续装料的电阻炉设备", "0.65-0.7", "0.95"},
    {"实验室用的小型电热设备", "0.7", "1.0"},
    {"工频感应电炉(未带无功补偿)", "0.8", "0.35"},
    {"高频感应电炉(未带无功补偿)", "0.8", "0.6"},
    {"电弧熔炉", "0.9", "0.87"},
    {"点焊机、缝焊机", "0.35", "0.6"},
    {"对焊机、铆钉加热机", "0.35", "0.7"},
    {"自动弧焊变压器", "0.5", "0.4"},
    {"单头手动弧焊变压器", "0.35", "0.35"},
    {"多头手动弧焊变压器", "0.4", "0.35"},
    {"单头弧焊电动发电机组", "0.35", "0.6"},
    {"多头弧焊电动发电机组", "0.7", "0.75"},
    {"生产厂房、办公室、阅览室、实验室照明", "0.8-1.0", "0.9"},
    {"变配电所、仓库照明", "0.5-0.7", "0.9"},
    {"宿舍(生活区)照明", "0.6-0.8", "0.9"},
    {"室外照明、应急照明", "1.0", "0.9"},
    {"风机、空调器", "0.7-0.8", "0.8"},
    {"恒温空调器", "0.6-0.7", "0.95"},
    {"冷冻机房、锅炉房(1至3台)", "0.7-0.9", "0.8"},
    {"冷冻机房、锅炉房(3台以上)", "0.6-0.7", "0.8"},
    {"集中式电热器", "1.0", "1.0"},
    {"分散式电热器", "0.75-0.95", "1.0"},
    {"小型电热设备", "0.3-0.5", "0.95"},
    {"各种水泵", "0.6-0.8", "0.8"},
    {"交流电梯", "0.18-0.22", "0.5"},
    {"直流电梯", "0.22-0.25", "0.8"},
    {"洗衣机房、厨房设备(100kW及以下)", "0.4-0.5", "0.8"},
    {"洗衣机房、厨房设备(100kW以上)", "0.3-0.4", "0.8"},
    {"分体空调(4至10台)", "0.6-0.8", "0.8"},
    {"分体空调(10至50台)", "0.4-0.6", "0.8"},
    {"分体空调(50台以上)", "0.3-0.4", "0.8"},
    {"一般办公楼照明", "0.7-0.8", "0.9"},
    {"教学楼、科研楼照明", "0.8-0.9", "0.9"},
    {"商场照明", "0.7-0.9", "0.9"},
    {"一般旅馆、招待所照明", "0.7-0.8", "0.9"},
    {"高级旅馆照明", "0.6-0.7", "0.9"},
    {"舞台照明(200kW以下)", "0.6-1.0", "0.9"},
    {"舞台照明(200kW以上)", "0.4-0.6", "0.9"},
    {"建筑照明(面积500平方米以下)", "0.9-1.0", "0.9"},
    {"建筑照明(面积500至3000平方米)", "0.7-0.9", "0.9"},
    {"建筑照明(面积3000至15000平方米)", "0.55-0.75", "0.9"},
    {"建筑照明(面积15000平方米以上)", "0.4-0.6", "0.9"},
    {"住宅(1至3户)", "0.9-1.0", "0.9"},
    {"住宅(4至8户)", "0.65-0.9", "0.9"},
    {"住宅(9至12户)", "0.5-0.65", "0.9"},
    {"住宅(13至24户)", "0.45-0.5", "0.9"},
    {"住宅(25至124户)", "0.4-0.45", "0.9"},
    {"住宅(125至259户)", "0.3-0.4", "0.9"},
    {"住宅(260至300户)", "0.26-0.3", "0.9"},
    {"卷扬机", "0.3", "0.7"},
    {"木工机械", "0.7", "0.75"},
};

// The capacity dialog calls its welders' group 电焊机组; the published tables list welders by
// type only, so the library's row of that name carries the values of the most common type.
const zelk::FactorEntry kWelders = {"电焊机组", "0.35", "0.35"};
constexpr const char* kWeldersTakeTheirValuesFrom = "单头手动弧焊变压器";
constexpr const char* kWeldersFollow = "电弧熔炉";

TEST(ShippedLibrary, HoldsThePublishedRowsAndTheWeldersRow) {
    const zelk::FactorLibrary library = zelk::ReadFactorLibrary(kShippedLibrary);
    ASSERT_FALSE(library.Error);
    std::vector<zelk::FactorEntry> expected;
    for (const zelk::FactorEntry& entry : kPublished) {
        expected.push_back(entry);
        if (entry.Name == kWeldersFollow)
            expected.push_back(kWelders);
        if (entry.Name == kWeldersTakeTheirValuesFrom) {
            EXPECT_EQ(entry.KxText, kWelders.KxText);
            EXPECT_EQ(entry.CosPhiText, kWelders.CosPhiText);
        }
    }
    ASSERT_EQ(library.Entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(library.Entries[i], expected[i]) << "row " << i + 1 << ": " << expected[i].Name;
}

// A library text as the help prints it: full-width brackets, a range with a wave dash.
std::string AsPrinted(std::string text) {
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"(", "（"}, {")", "）"}, {"-", "～"}}) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, from.size(), to), at += to.size();
    }
    return text;
}

// Topic 916 of the help shows the library as it is installed, row by row.
TEST(ShippedLibrary, IsTheTableOfTheHelp) {
    const zelk::FactorLibrary library = zelk::ReadFactorLibrary(kShippedLibrary);
    ASSERT_FALSE(library.Error);
    const zelk::HelpBookFile help =
        zelk::ReadHelpBook(std::string(ZELK_SUITE_DIR) + "/Hlp/Olx30.Hlp");
    ASSERT_FALSE(help.Error);
    const zelk::HelpTopic* topic = help.Book.Find(916);
    ASSERT_NE(topic, nullptr);
    const std::vector<std::vector<std::string>> rows = zelk::test::HtmlTableRows(topic->Html);
    ASSERT_EQ(rows.size(), library.Entries.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const zelk::FactorEntry& entry = library.Entries[i];
        EXPECT_EQ(rows[i], (std::vector<std::string>{AsPrinted(entry.Name), AsPrinted(entry.KxText),
                                                     entry.CosPhiText}))
            << "row " << i + 1;
    }
}

}  // namespace
