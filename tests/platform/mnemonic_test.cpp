#include "platform/mnemonic.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

#include "res/dialog_template.h"

namespace {

struct MnemonicCase {
    const char* name;
    const char* text;
    const char* shown;
    std::optional<std::string> mnemonic;
};

class MnemonicText : public ::testing::TestWithParam<MnemonicCase> {};

TEST_P(MnemonicText, ShowsWithoutTheAmpersandAndMarksItsCharacter) {
    EXPECT_EQ(zelk::WithoutMnemonic(GetParam().text), GetParam().shown);
    EXPECT_EQ(zelk::MnemonicOf(GetParam().text), GetParam().mnemonic);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MnemonicText,
    ::testing::Values(MnemonicCase{"LetterInALabel", "设备容量&Ps:", "设备容量Ps:", "P"},
                      MnemonicCase{"LowerCaseLetterMatchesItsKey",
                                   "需用系数K&x:", "需用系数Kx:", "X"},
                      MnemonicCase{"Sign", "&-", "-", "-"},
                      MnemonicCase{"MenuStyle", "打印(&P)...", "打印(P)...", "P"},
                      MnemonicCase{"None", "计算", "计算", std::nullopt},
                      MnemonicCase{"DoubledAmpersandIsShown", "A&&B", "A&B", std::nullopt},
                      MnemonicCase{"AfterADoubledAmpersand", "A&&B&C", "A&BC", "C"},
                      MnemonicCase{"ChineseCharacter", "&计算", "计算", "计"},
                      MnemonicCase{"AmpersandAtTheEnd", "A&", "A&", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Alt with a key chooses one control of a dialog: no two controls of one template share a
// mnemonic, and each is a character a key gives (not an ideograph, which no key types).
TEST(TemplateMnemonics, AreTypableAndDoNotClashWithinADialog) {
    for (const zelk::res::DialogTemplate* dialog : zelk::res::DialogTemplates()) {
        std::map<std::string, std::string> taken;
        for (const zelk::res::ControlTemplate& control : dialog->Controls) {
            const std::optional<std::string> mnemonic = zelk::MnemonicOf(control.Text);
            if (!mnemonic)
                continue;
            EXPECT_EQ(mnemonic->size(), 1u)
                << "template " << dialog->Id << ": no key types the mnemonic of " << control.Text;
            const auto [at, inserted] = taken.emplace(*mnemonic, control.Text);
            EXPECT_TRUE(inserted) << "template " << dialog->Id << ": Alt+" << *mnemonic
                                  << " is both " << at->second << " and " << control.Text;
        }
    }
}

// The mnemonics a keyboard user has: the fields named by a label with a Latin letter; texts of
// Chinese characters only take none without a text of their own ("计算(&J)").
TEST(TemplateMnemonics, MainDialogAndCapacityConversionHaveTheirs) {
    const auto mnemonics = [](int id) {
        std::string all;
        for (const zelk::res::ControlTemplate& control :
             zelk::res::FindDialogTemplate(id)->Controls)
            all += zelk::MnemonicOf(control.Text).value_or("");
        return all;
    };
    EXPECT_EQ(mnemonics(102), "UTPXC");
    EXPECT_EQ(mnemonics(134), "PESC");
}

}  // namespace
