#include "storage/host_path.h"

#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#endif

#include "tests/support/scratch_files.h"

namespace {

using storage_test::ScopedEnv;

#if defined(_WIN32)
// The tests run in code page 936, as on a Chinese Windows (scripts/test sets LC_ALL for Wine).
TEST(HostPath, WindowsPathsStayAndComeIntoTheProgramsUtf8) {
    ASSERT_EQ(GetACP(), 936u) << "the Windows tests run with LC_ALL=zh_CN.UTF-8";
    const struct {
        const char* Suite;
        const char* Host;
    } cases[] = {
        {"C:\\Olx30", "C:\\Olx30"},
        {"C:\\Olx30\\ZELK.Oxd", "C:\\Olx30\\ZELK.Oxd"},
        {"D:/Mixed\\Slashes", "D:/Mixed\\Slashes"},
        {"\\\\server\\share\\ZELK.Oxd", "\\\\server\\share\\ZELK.Oxd"},
        {"", ""},
        // 设计 in GBK; 乗 (81 5C) ends in the byte of a backslash and is one character.
        {"C:\\\xC9\xE8\xBC\xC6\\a", "C:\\设计\\a"},
        {"C:\\\x81\\\\ZELK.Oxd", "C:\\乗\\ZELK.Oxd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zelk::HostPath(c.Suite), c.Host) << c.Suite;
}
#else
TEST(HostPath, Mapping) {
    ScopedEnv dataHome("XDG_DATA_HOME", "/data/home");
    const struct {
        const char* Suite;
        const char* Host;
    } cases[] = {
        {"C:\\Olx30", "/data/home/oxlinix/drive_c/Olx30"},
        {"C:\\Olx30\\ZELK.Oxd", "/data/home/oxlinix/drive_c/Olx30/ZELK.Oxd"},
        {"c:\\Olx30\\Zaruza\\Xyglsj.dat", "/data/home/oxlinix/drive_c/Olx30/Zaruza/Xyglsj.dat"},
        {"D:/Mixed\\Slashes", "/data/home/oxlinix/drive_d/Mixed/Slashes"},
        {"Z:", "/data/home/oxlinix/drive_z"},
        {"C:\\", "/data/home/oxlinix/drive_c/"},
        {"C:Olx30", "/data/home/oxlinix/drive_c/Olx30"},
        {"/opt/olx30/ZELK.Oxd", "/opt/olx30/ZELK.Oxd"},
        {"/opt/olx30\\ZELK.Oxd", "/opt/olx30/ZELK.Oxd"},
        {"relative\\file.txt", "relative/file.txt"},
        {"1:\\not a drive", "1:/not a drive"},
        {"", ""},
        // ".." stops at the drive's root, as on Windows: no path leaves its drive folder.
        {"C:\\..\\..\\outside", "/data/home/oxlinix/drive_c/outside"},
        {"C:\\Olx30\\..\\..\\..", "/data/home/oxlinix/drive_c/"},
        {"C:\\Olx30\\.\\Data\\..\\ZELK.Oxd", "/data/home/oxlinix/drive_c/Olx30/ZELK.Oxd"},
        {"C:\\Olx30\\\\ZELK.Oxd", "/data/home/oxlinix/drive_c/Olx30/ZELK.Oxd"},
        {"C:\\Olx30\\", "/data/home/oxlinix/drive_c/Olx30/"},
        {"C:..\\x", "/data/home/oxlinix/drive_c/x"},
        // A GBK character whose second byte is 0x5C (乗, 81 5C) is one character.
        {"C:\\\x81\\\\ZELK.Oxd", "/data/home/oxlinix/drive_c/\x81\\/ZELK.Oxd"},
        {"C:\\\xC9\xE8\xBC\xC6\\a", "/data/home/oxlinix/drive_c/\xC9\xE8\xBC\xC6/a"},
        // In UTF-8 no character holds 0x5C: every backslash there is a separator.
        {"C:\\设计\\ZELK.Oxd", "/data/home/oxlinix/drive_c/设计/ZELK.Oxd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zelk::HostPath(c.Suite), c.Host) << c.Suite;
        EXPECT_EQ(zelk::HostPath(zelk::HostPath(c.Suite)), c.Host) << c.Suite << " twice";
    }
}

TEST(HostPath, DataHome) {
    ScopedEnv home("HOME", "/home/designer");
    {
        ScopedEnv dataHome("XDG_DATA_HOME", std::nullopt);
        EXPECT_EQ(zelk::HostPath("C:\\Olx30"), "/home/designer/.local/share/oxlinix/drive_c/Olx30");
    }
    ScopedEnv dataHome("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(zelk::HostPath("C:\\Olx30"), "/home/designer/.local/share/oxlinix/drive_c/Olx30");
}

#endif

}  // namespace
