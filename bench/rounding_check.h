// The long randomized comparison of the program's two-decimal rounding with the text rounding:
// run by hand (zelk_bench --check), never by the tests, as it takes minutes.
#pragma once

#include <cstdint>

namespace zelk::bench {

struct CheckOptions {
    std::uint64_t Values = 100'000'000;  // rounded values compared, at least
    std::uint64_t Seed = 20261222;
    int Threads = 2;
};

// Compares RoundTo2, FormatFixed2 and Calculate with the reference over Values values; prints what
// it found. Returns 0 when every value agreed bit for bit, 1 otherwise.
int RunRoundingCheck(const CheckOptions& options);

}  // namespace zelk::bench
