// The one-parameter sweep: on each of the benchmark's four settings, every
// parameter alone at three values, the fast scan held against every
// configuration of comparedConfigs() (tests/unit/scan_compare.h) over a run of
// a few generations. Where a shorter form's switch-on condition leaves out a
// parameter, or a form computes a term the others do not, the parameter
// that crosses it alone shows the difference; a failure names the setting,
// the parameter and the value. The programs are started once for a test
// and run its cases in turn (ComparedRuns), so a case is run again by
// running its test.
//
// The values cross what the forms decide on: by default 0 (a term off, a
// divisor that raises), -1 (a sign, a divisor that can raise) and the
// largest value (past 2^29 and 10^9, where a sum of two wraps), with 1
// taking the place of one the setting holds already. Selectors, distances
// and the lattice geometry take values of their own below.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/settings.h"
#include "tests/unit/scan_compare.h"

using namespace cx;
using namespace cx::scantest;

namespace {

// Parameters whose values mean something other than an amount, with the
// three values that cross what the forms decide on them.
struct ValueClass {
    std::vector<int> params;
    int32_t values[3];
};

const std::vector<ValueClass>& valueClasses() {
    static const std::vector<ValueClass> classes = {
        // the kernel slots' selectors: the low cases (1 the cell itself, or
        // a fixed result), the centre row, and a kernel with a sign of -1
        {{381, 17, 18, 32, 283, 284, 285, 61, 171, 68, 359, 60, 145, 301, 121, 292, 226, 227, 229, 86, 87, 88, 15},
         {1, 2, -40}},
        // the morph selects: the cell itself, CellNow Xor CellPrev2, a single cell
        {{297, 298}, {1, 2, 100}},
        {{316, 384}, {1, 38, 100}},
        // the morph distances, the last beyond the planes' margin
        {{317, 385}, {0, 1, 200}},
        // the custom neighbourhood's offsets (in units of Zoom), the last
        // beyond the margin: the checked scan
        {{33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 59, 330}, {0, -1, 200}},
        // the lattice: Zoom, and the canvas divisors
        {{295}, {1, 3, 190}},
        {{308, 309}, {0, 2, 5}},
        // the sparse test's variant (1 to 4 by the sample of CellNow, 5 and
        // up by CellPrev's) and the count it takes
        {{307}, {1, 3, 6}},
        {{366}, {0, 1, 2}},
        // the zone mode, FreakSpread's pattern, the frame's edge set
        {{82}, {0, 1, 2}},
        {{139}, {3, 57, 100}},
        {{304}, {1, 9, 14}},
        // the delay between generations, by table index
        {{333}, {0, 1, 16}},
        {{332}, {0, 7, 8}},
    };
    return classes;
}

std::vector<int32_t> sweepValues(int n, int32_t settingValue) {
    for (const ValueClass& c : valueClasses())
        for (int m : c.params)
            if (m == n) return {c.values[0], c.values[1], c.values[2]};
    std::vector<int32_t> v;
    for (int32_t x : {0, -1, 1, INT32_MAX})
        if (x != settingValue && v.size() < 3) v.push_back(x);
    return v;
}

// One test: a benchmark setting and a block of parameter numbers, so that
// ctest spreads the sweep.
struct Block {
    int setting;
    int first, last;
};

std::vector<Block> blocks() {
    std::vector<Block> b;
    const int settings = static_cast<int>(bench::namedSettings().size());
    for (int s = 0; s < settings; ++s)
        for (int first = 0; first <= 438; first += 110) b.push_back({s, first, std::min(first + 109, 438)});
    return b;
}

std::string blockName(const ::testing::TestParamInfo<Block>& info) {
    std::string name = bench::namedSettings()[static_cast<size_t>(info.param.setting)].name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + "_" + std::to_string(info.param.first) + "_" + std::to_string(info.param.last);
}

#ifdef NDEBUG
constexpr int W = 160, H = 120, Gens = 4;
#else
constexpr int W = 80, H = 60, Gens = 4; // the sanitizer build runs several times slower
#endif

class OneParameter : public ::testing::TestWithParam<Block> {};

void PrintTo(const Block& b, std::ostream* os) {
    *os << bench::namedSettings()[static_cast<size_t>(b.setting)].name << ", parameters " << b.first << ".." << b.last;
}

} // namespace

TEST_P(OneParameter, FastScanGivesWhatEveryConfigurationGives) {
    const Block b = GetParam();
    const bench::NamedSetting setting = bench::namedSettings()[static_cast<size_t>(b.setting)];
    ComparedRuns runs(1, W, H, [&](Driver& d) { d.run(setting.lines); });
    // the parameters as the setting leaves them
    Driver base(DriverOptions{"", 1, W, H});
    base.run("load\n" + setting.lines);
    // Where the setting alone differs, every case differs as well: then the
    // cases that agree name the parameter (a term that is on in the setting
    // and off at 0, say).
    const std::string alone = runs.run(nullptr, Gens);
    EXPECT_EQ(alone, "") << "setting " << setting.name << " alone";
    std::string agreeing;
    for (int n = b.first; n <= b.last; ++n)
        for (int32_t v : sweepValues(n, base.program().Fine[n])) {
            const std::string diff = runs.run([&](Driver& d) { d.program().setFine(n, v); }, Gens);
            if (alone.empty()) EXPECT_EQ(diff, "") << "setting " << setting.name << ", parameter " << n << " = " << v;
            else if (diff.empty()) agreeing += " parameter " + std::to_string(n) + " = " + std::to_string(v) + ";";
        }
    if (!alone.empty())
        ADD_FAILURE() << "setting " << setting.name << " alone differs; of parameters " << b.first << ".." << b.last
                      << " it agrees only with" << (agreeing.empty() ? " none" : agreeing);
}

INSTANTIATE_TEST_SUITE_P(Sweep, OneParameter, ::testing::ValuesIn(blocks()), blockName);
