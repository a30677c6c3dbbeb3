// A demand-factor library written by the program as it is today is kept as a fixture: it reads
// back as the entries it was written from, and those entries are written as the same bytes, so
// that a user's edited library stays readable by every later build.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "aids/factor_library.h"
#include "tests/support/scratch_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(ZELK_TEST_FIXTURES) / "Xyglsj.dat";

// Entries as the library dialog leaves them: carried lines, a range, a single factor written
// with two decimals, a name added by the user and an entry whose demand factor was left empty.
const std::vector<zelk::FactorEntry> kEntries = {
    {"小批量生产的金属冷加工机床电动机", "0.16-0.2", "0.5"},
    {"通风机、水泵、空压机及电动发电机组电动机", "0.7-0.8", "0.8"},
    {"电焊机组", "0.35", "0.5"},
    {"1号车间照明", "0.80", "1.00"},
    {"备用", "", "0.8"},
};

TEST(FactorLibraryCompatibility, TheStoredFileReadsAsTheEntriesItWasWrittenFrom) {
    const zelk::FactorLibrary library = zelk::ReadFactorLibrary(kFixture);
    ASSERT_FALSE(library.Error) << kFixture;
    EXPECT_EQ(library.Entries, kEntries);
    EXPECT_DOUBLE_EQ(zelk::DemandFactorOf(library.Entries[0].KxText).value_or(-1), 0.18);
}

TEST(FactorLibraryCompatibility, TheSameEntriesAreWrittenAsTheSameBytes) {
    storage_test::ScratchDir dir;
    ASSERT_FALSE(zelk::WriteFactorLibrary(dir / "Xyglsj.dat", kEntries));
    const std::string stored = storage_test::ReadFile(kFixture);
    ASSERT_FALSE(stored.empty()) << kFixture;
    EXPECT_TRUE(storage_test::ReadFile(dir / "Xyglsj.dat") == stored)
        << "the library file's bytes have changed: edited libraries of users would read otherwise";
}

}  // namespace
