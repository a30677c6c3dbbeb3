/*
 * Checks how the suite's directories are looked up: from the registry on Windows, elsewhere from
 * an ini file that stands in for it. Each test first prepares that source, then calls
 * ReadInstallPath, which fills a caller's buffer and returns a code, or SuiteDirectory, which
 * returns the directory itself. The result code is the value's length plus one for the ending
 * zero, -1 when the key is missing, and -2 when the value is missing, empty or too long; in the
 * negative cases the buffer receives the default. The non-Windows half also checks which ini file
 * is chosen.
 */
#include "storage/install_path.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/scratch_files.h"

namespace {

using storage_test::ScopedEnv;
using storage_test::ScratchDir;
using storage_test::WriteFile;

#if defined(_WIN32)
// The machine's registry: HKEY_LOCAL_MACHINE\SOFTWARE\Quorvane\Oxlinix\OlxMain.
struct RegistryCase {
    // Becomes part of the generated test's name, so it may hold only letters, digits and
    // underscores, and no two cases may share one.
    const char* Name;
    // Prepares the key before the lookup; doing nothing leaves it absent, which is what separates
    // -1 from -2.
    std::function<void(const storage_test::ScratchRegistry&)> Make;
    const char* Value;
    int32_t Result;
    const char* Output;
};

// NoValue stores OlxSys and asks for OlxUse, so the key exists and the result is -2, not -1. A
// found value counts its ending zero: D:\Olx31 has 8 characters and gives 9, D:\A has 4 and gives
// 5.
const RegistryCase kRegistryCases[] = {
    {"NoKey", [](const auto&) {}, "OlxUse", -1, "C:\\Olx30"},
    {"NoValue", [](const auto& key) { key.Set("OlxSys", "D:\\Sys"); }, "OlxUse", -2, "C:\\Olx30"},
    {"EightCharacters", [](const auto& key) { key.Set("OlxUse", "D:\\Olx31"); }, "OlxUse", 9,
     "D:\\Olx31"},
    // An empty directory would put every file at the root.
    {"EmptyValue", [](const auto& key) { key.Set("OlxUse", ""); }, "OlxUse", -2, "C:\\Olx30"},
    {"NamesInAnyCase", [](const auto& key) { key.Set("olxuse", "D:\\A"); }, "OlxUse", 5, "D:\\A"},
    // The value's type plays no part.
    {"ExpandableString", [](const auto& key) { key.Set("OlxSys", "D:\\E", REG_EXPAND_SZ); },
     "OlxSys", 5, "D:\\E"},
};

class RegistryLookup : public ::testing::TestWithParam<RegistryCase> {};

TEST_P(RegistryLookup, GivesTheValueOrTheDefault) {
    const storage_test::ScratchRegistry key;
    GetParam().Make(key);
    char output[260];
    // With no zero byte in the buffer beforehand, the string comparison below passes only if the
    // lookup ends its text itself.
    std::memset(output, 'x', sizeof output);
    EXPECT_EQ(ReadInstallPath("OlxMain", GetParam().Value, "C:\\Olx30", output), GetParam().Result);
    EXPECT_STREQ(output, GetParam().Output);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryLookup, ::testing::ValuesIn(kRegistryCases),
                         [](const ::testing::TestParamInfo<RegistryCase>& info) {
                             return std::string(info.param.Name);
                         });

// Nothing is kept between calls: a changed registry counts at the next lookup.
TEST(InstallPathRegistry, ReadAnewEveryTime) {
    const storage_test::ScratchRegistry key;
    key.Set("OlxUse", "D:\\First");
    EXPECT_EQ(zelk::SuiteDirectory("OlxUse"), "D:\\First");
    key.Set("OlxUse", "D:\\Second");
    EXPECT_EQ(zelk::SuiteDirectory("OlxUse"), "D:\\Second");
    key.Remove();
    EXPECT_EQ(zelk::SuiteDirectory("OlxUse"), "C:\\Olx30");
}

// Nothing is written beyond the buffer, whatever the value's length; a value that does not fit
// is not cut into another directory's name.
TEST(InstallPathRegistry, ValueLongerThanTheBuffer) {
    const storage_test::ScratchRegistry key;
    // The lookup is told of 16 bytes: 15 characters and the zero just fill them, while 16
    // characters would need 17 and give the default with -2.
    struct {
        std::size_t Length;
        int32_t Result;
    } const cases[] = {{14, 15}, {15, 16}, {16, -2}, {5000, -2}};
    for (const auto& c : cases) {
        const std::string value(c.Length, 'v');
        key.Set("OlxSys", value);
        // Larger than the size passed on, so that a write past byte 16 lands in the marked bytes
        // 16 to 63 and shows up in the last check.
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(ReadInstallPath("OlxMain", "OlxSys", "C:\\Olx30", buffer, 16), c.Result);
        EXPECT_STREQ(buffer, c.Result > 0 ? value.c_str() : "C:\\Olx30") << c.Length;
        EXPECT_EQ(std::string(buffer + 16, 48), std::string(48, '#')) << c.Length;
    }
}
#else
// Ends with a line break so that a case can append its entries directly.
const std::string kSection = "[SOFTWARE\\Quorvane\\Oxlinix\\OlxMain]\n";

class InstallPath : public ::testing::Test {
protected:
    void UseRegistry(const std::string& content) { WriteFile(Dir / "Oxlinix.ini", content); }

    // Taking the array by reference keeps its length of 260 for the four-argument call, which
    // derives the capacity from it; a plain pointer would lose it.
    int32_t Read(const char* value, char (&output)[260]) {
        return ReadInstallPath("OlxMain", value, "C:\\Olx30", output);
    }

    // Must stay declared before Registry, whose initializer builds its path from this directory.
    ScratchDir Dir;
    ScopedEnv Registry{"OXLINIX_REGISTRY", (Dir / "Oxlinix.ini").string()};
};

struct LookupCase {
    const char* Name;
    std::string Registry;  // the file's content, or "<none>" for no file
    const char* Value;
    // Counted in bytes, not characters: /home/设计 takes 6 + 2 * 3 = 12 bytes in UTF-8 and gives 13.
    int32_t Result;
    const char* Output;
};

TEST_F(InstallPath, Lookups) {
    // Blanks around names and values are dropped, but quotes keep those inside them. Of two
    // entries with one name the later counts, while a section that appears again adds to the
    // earlier one: OlxSys is still found though the second section holds only OlxUse.
    const LookupCase cases[] = {
        {"no file", "<none>", "OlxUse", -1, "C:\\Olx30"},
        {"no key", "[SOFTWARE\\Quorvane\\Oxlinix\\Other]\nOlxUse=D:\\Data\n", "OlxUse", -1,
         "C:\\Olx30"},
        {"no value", kSection + "OlxSys=D:\\Sys\n", "OlxUse", -2, "C:\\Olx30"},
        {"value elsewhere", kSection + "[Other]\nOlxUse=D:\\Data\n", "OlxUse", -2, "C:\\Olx30"},
        {"8 characters", kSection + "OlxUse=D:\\Olx31\n", "OlxUse", 9, "D:\\Olx31"},
        // An empty directory would put every file at the root.
        {"empty value", kSection + "OlxUse=\n", "OlxUse", -2, "C:\\Olx30"},
        {"empty quoted value", kSection + "OlxUse=\"\"\n", "OlxUse", -2, "C:\\Olx30"},
        {"names in any case", "[software\\QUORVANE\\oxlinix\\olxmain]\nolxuse=D:\\A\n", "OlxUse", 5,
         "D:\\A"},
        {"blanks, CRLF, comments, BOM",
         "\xEF\xBB\xBF; suite\r\n  [ SOFTWARE\\Quorvane\\Oxlinix\\OlxMain ]  \r\n# x\r\n"
         "  OlxSys = /opt/olx sys  \r\n",
         "OlxSys", 13, "/opt/olx sys"},
        {"quoted", kSection + "OlxSys=\" C:\\Olx30 \"\n", "OlxSys", 11, " C:\\Olx30 "},
        {"UTF-8 directory", kSection + "OlxSys=/home/设计\n", "OlxSys", 13, "/home/设计"},
        {"last entry counts", kSection + "OlxSys=/a\nOlxSys=/b\n", "OlxSys", 3, "/b"},
        {"the key twice", kSection + "OlxSys=/a\n[Other]\n" + kSection + "OlxUse=/u\n", "OlxSys", 3,
         "/a"},
    };
    for (const LookupCase& c : cases) {
        std::filesystem::remove(Dir / "Oxlinix.ini");
        if (c.Registry != "<none>")
            UseRegistry(c.Registry);
        char output[260];
        std::memset(output, 'x', sizeof output);
        EXPECT_EQ(Read(c.Value, output), c.Result) << c.Name;
        EXPECT_STREQ(output, c.Output) << c.Name;
    }
}

// Nothing is kept between calls: a changed registry counts at the next lookup.
TEST_F(InstallPath, ReadAnewEveryTime) {
    UseRegistry(kSection + "OlxUse=/first\n");
    EXPECT_EQ(zelk::SuiteDirectory("OlxUse"), "/first");
    UseRegistry(kSection + "OlxUse=/second\n");
    EXPECT_EQ(zelk::SuiteDirectory("OlxUse"), "/second");
    std::filesystem::remove(Dir / "Oxlinix.ini");
    EXPECT_EQ(zelk::SuiteDirectory("OlxUse"), "C:\\Olx30");
}

// Nothing is written beyond the buffer, whatever the value's length; a value that does not fit
// is not cut into another directory's name.
TEST_F(InstallPath, ValueLongerThanTheBuffer) {
    struct {
        std::size_t Length;
        int32_t Result;
    } const cases[] = {{14, 15}, {15, 16}, {16, -2}, {5000, -2}};
    for (const auto& c : cases) {
        const std::string value(c.Length, 'v');
        UseRegistry(kSection + "OlxSys=" + value + "\n");
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(ReadInstallPath("OlxMain", "OlxSys", "C:\\Olx30", buffer, 16), c.Result);
        EXPECT_STREQ(buffer, c.Result > 0 ? value.c_str() : "C:\\Olx30") << c.Length;
        EXPECT_EQ(std::string(buffer + 16, 48), std::string(48, '#')) << c.Length;
    }
    // A default that does not fit either is cut, and the buffer still ends with its zero.
    char tiny[5];
    // The last file written holds only OlxSys, so OlxUse is missing and the default is used: 5
    // bytes take 4 characters and the zero.
    EXPECT_EQ(ReadInstallPath("OlxMain", "OlxUse", "C:\\Olx30", tiny), -2);
    EXPECT_STREQ(tiny, "C:\\O");
    char none[1] = {'#'};
    // With a size of 0 not even the ending zero may be written, so the marker stays.
    EXPECT_EQ(ReadInstallPath("OlxMain", "OlxUse", "C:\\Olx30", none, 0), -2);
    EXPECT_EQ(none[0], '#');
}

// Walks down the order of choice: OXLINIX_REGISTRY, then the user's file below XDG_CONFIG_HOME or,
// without that variable, below .config in HOME; the file in /etc/xdg serves when the user has
// none.
TEST(InstallPathFile, WhereTheRegistryIs) {
    ScratchDir dir;
    const std::string user = (dir / "config/Quorvane/Oxlinix.ini").string();
    {
        ScopedEnv chosen("OXLINIX_REGISTRY", "/somewhere/else.ini");
        ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
        // The path named by the variable is returned although the test creates no such file.
        EXPECT_EQ(zelk::RegistryFilePath(), "/somewhere/else.ini");
    }
    // Declared outside the inner blocks so that the variable stays unset for the remaining checks.
    ScopedEnv chosen("OXLINIX_REGISTRY", std::nullopt);
    {
        ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
        EXPECT_EQ(zelk::RegistryFilePath(), "/etc/xdg/Quorvane/Oxlinix.ini") << "no user file";
        std::filesystem::create_directories(dir / "config/Quorvane");
        // Only the file's existence changes between the two calls, and that alone moves the choice
        // from /etc/xdg to the user's file.
        WriteFile(user, kSection);
        EXPECT_EQ(zelk::RegistryFilePath(), user);
    }
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv home("HOME", (dir / "home").string());
    std::filesystem::create_directories(dir / "home/.config/Quorvane");
    WriteFile(dir / "home/.config/Quorvane/Oxlinix.ini", kSection);
    EXPECT_EQ(zelk::RegistryFilePath(), (dir / "home/.config/Quorvane/Oxlinix.ini").string());
}

#endif

}  // namespace
