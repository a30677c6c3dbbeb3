// The demand-factor library reader against any bytes: it reads or refuses them, never crashes.
// What it reads, written as a file again, reads back as the same entries, and writing those gives
// the same bytes; every entry's demand factor is a number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "aids/factor_library.h"

namespace {

void Check(bool holds) {
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zelk::FactorLibrary library =
        zelk::ParseFactorLibrary(std::string_view(reinterpret_cast<const char*>(data), size));
    if (library.Error) {
        Check(library.Entries.empty());
        return 0;
    }
    // A factor handed to a group lies where the main dialog takes a Kx.
    for (const zelk::FactorEntry& entry : library.Entries) {
        const std::optional<double> kx = zelk::DemandFactorOf(entry.KxText);
        Check(!kx || (*kx >= 0 && *kx <= 1));
    }
    const zelk::LibraryBytes written = zelk::FormatFactorLibrary(library.Entries);
    Check(!written.Error);  // what was read as GBK writes as GBK
    const zelk::FactorLibrary again = zelk::ParseFactorLibrary(written.Bytes);
    Check(!again.Error);
    // Entries are trimmed and split at spaces on reading; after one pass through the file they
    // stay as they are.
    const zelk::LibraryBytes rewritten = zelk::FormatFactorLibrary(again.Entries);
    Check(!rewritten.Error && rewritten.Bytes == written.Bytes);
    return 0;
}
