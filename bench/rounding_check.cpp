#include "bench/rounding_check.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/text_rounding_reference.h"
#include "calc/load_calculation.h"
#include "platform/number_text.h"

namespace zelk::bench {
namespace {

// splitmix64: small, fast and good enough to spread values over the cases below.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }
    double Sign() { return (Next() & 1) ? -1.0 : 1.0; }

private:
    std::uint64_t state_;
};

double Pow10(int n) {
    double p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// A decimal x.xx5 of up to 16 digits, as the nearest double and up to 3 ulps either side.
double NearHalfCent(Random& r) {
    const double m =
        static_cast<double>(r.Below(static_cast<std::uint64_t>(Pow10(1 + r.Below(14)))));
    double v = (2 * m + 1) / 200.0;
    for (int steps = static_cast<int>(r.Below(7)) - 3; steps != 0; steps += steps < 0 ? 1 : -1)
        v = std::nextafter(v, steps < 0 ? 0.0 : std::numeric_limits<double>::infinity());
    return r.Sign() * v;
}

// A half cent that a double holds exactly: an integer and 1/8, 3/8, 5/8 or 7/8.
double ExactHalfCent(Random& r) {
    const double whole = static_cast<double>(r.Below(std::uint64_t{1} << (r.Below(49))));
    return r.Sign() * (whole + static_cast<double>(2 * r.Below(4) + 1) / 8.0);
}

// Any double: random bits, every exponent, sub-normals, infinities and NaNs included.
double AnyBits(Random& r) {
    return std::bit_cast<double>(r.Next());
}

// A double of a random magnitude between 1e-12 and 1e19, the range where rounding has work to do.
double AnyMagnitude(Random& r) {
    const double unit = static_cast<double>(r.Next() >> 11) / 9007199254740992.0;
    return r.Sign() * unit * std::pow(10.0, static_cast<double>(r.Below(32)) - 12);
}

bool SameValue(double a, double b) {
    // NaN text reads back as some NaN: any NaN for a NaN agrees.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

struct Tally {
    std::atomic<std::uint64_t> Compared{0};
    std::atomic<std::uint64_t> Mismatches{0};
    std::mutex PrintLock;

    void Mismatch(const char* what, double input, double got, double expected) {
        if (Mismatches.fetch_add(1) >= 20)
            return;
        std::lock_guard lock(PrintLock);
        std::printf("mismatch (%s): input %a (%.17g): got %a, text rounding gives %a\n", what,
                    input, input, got, expected);
    }
    void TextMismatch(double input, const std::string& got, const std::string& expected) {
        if (Mismatches.fetch_add(1) >= 20)
            return;
        std::lock_guard lock(PrintLock);
        std::printf("mismatch (FormatFixed2): input %a: got \"%s\", printf gives \"%s\"\n", input,
                    got.c_str(), expected.c_str());
    }
};

void CheckValue(Tally& tally, const char* what, double v) {
    const double got = zelk::RoundTo2(v);
    const double expected = ReferenceRoundTo2(v);
    if (!SameValue(got, expected))
        tally.Mismatch(what, v, got, expected);
    if (std::isnan(v))
        return;
    const std::string text = zelk::FormatFixed2(v);
    const std::string expectedText = ReferenceFixed2(v);
    if (text != expectedText)
        tally.TextMismatch(v, text, expectedText);
}

// Groups as a user types them (inputs of up to 4 decimals), calculated by the program and by the
// reference; every stored result and every total must agree.
void CheckCalculation(Tally& tally, Random& r, int groups) {
    LoadCalculation calc;
    for (int i = 0; i < groups; ++i) {
        const double ps = static_cast<double>(r.Below(100'000'000)) / Pow10(r.Below(5));
        const double kx = static_cast<double>(r.Below(10'001)) / 10'000;
        const double cosPhi = static_cast<double>(1 + r.Below(10'000)) / 10'000;
        calc.AddGroup(std::make_unique<EquipmentGroup>(ps, kx, cosPhi, 0, 0, 0, 0, 0));
    }
    calc.GroupCount = groups;
    calc.Ue = (r.Next() & 1) ? zelk::kVoltageThreePhase : zelk::kVoltageSinglePhase;
    calc.PhaseFromVoltage(calc.Ue);
    calc.Kt = static_cast<double>(r.Below(101)) / 100;
    if (calc.Calculate()) {
        tally.Mismatch("calculation refused", 0, 0, 0);
        return;
    }
    const ReferenceResults ref = ReferenceCalculate(calc);
    for (int i = 0; i < groups; ++i) {
        const EquipmentGroup& got = *calc.Groups[i];
        const EquipmentGroup& want = ref.Groups[i];
        const double pairs[4][2] = {
            {got.Pjs, want.Pjs}, {got.Qjs, want.Qjs}, {got.Sjs, want.Sjs}, {got.Ijs, want.Ijs}};
        for (const auto& pair : pairs) {
            if (!SameValue(pair[0], pair[1]))
                tally.Mismatch("group result", got.Ps, pair[0], pair[1]);
        }
    }
    const ReportTotals t = calc.Totals();
    if (!SameValue(t.P, ref.Totals.P) || !SameValue(t.Q, ref.Totals.Q) ||
        !SameValue(t.S, ref.Totals.S) || !SameValue(t.I, ref.Totals.I)) {
        tally.Mismatch("totals", t.Capacity, t.S, ref.Totals.S);
    }
}

constexpr int kBatch = 4096;

// One worker: batches of each kind of value in turn until its share is compared.
void Work(Tally& tally, std::uint64_t seed, std::uint64_t share) {
    Random r(seed);
    std::uint64_t done = 0;
    while (done < share) {
        for (int i = 0; i < kBatch; ++i) {
            CheckValue(tally, "near a half cent", NearHalfCent(r));
            CheckValue(tally, "exact half cent", ExactHalfCent(r));
            CheckValue(tally, "any bits", AnyBits(r));
            CheckValue(tally, "any magnitude", AnyMagnitude(r));
        }
        CheckCalculation(tally, r, kBatch);
        const std::uint64_t values = 8 * kBatch;
        done += values;
        tally.Compared += values;
    }
}

}  // namespace

int RunRoundingCheck(const CheckOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    Tally tally;
    const int threads = std::max(1, options.Threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        const std::uint64_t share = (options.Values + threads - 1) / threads;
        workers.emplace_back(Work, std::ref(tally), options.Seed + 7919 * t, share);
    }
    for (std::thread& w : workers)
        w.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "two-decimal rounding: %llu values compared with the text rounding (seed %llu, %d "
        "threads, %.0f s): %llu differ\n",
        static_cast<unsigned long long>(tally.Compared.load()),
        static_cast<unsigned long long>(options.Seed), threads, seconds,
        static_cast<unsigned long long>(tally.Mismatches.load()));
    return tally.Mismatches.load() == 0 ? 0 : 1;
}

}  // namespace zelk::bench
