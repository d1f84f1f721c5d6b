// The scan's shorter forms held against the scan with its forms switched
// off, on whole runs drawn at random. Every shorter form the engine chooses
// for a generation (the unchecked scan with its sample taken a column ahead,
// the sparse test by table, the counted and folded hits, the fixed weights
// and divisors, the kernel slots passed over, the lean updated cell) must
// give what every configuration of comparedConfigs() gives
// (tests/unit/scan_compare.h): the six planes, the canvas, the run's working
// values after every generation, and the message and the generation a run
// ends with.
//
// The settings are drawn at random from fixed seeds, so a failure names a
// case that can be run again: one of the benchmark's four settings, then
// parameters drawn from all 439 (by the program's randomiser, at the edges
// 0, -1, 1, 2 and the extremes, small, or at a value that switches a form
// on or off), check boxes of the main window set to 0, 1 or 2, flag labels
// switched, rule boxes ticked, and parameters changed between generations
// as a handler in the yield would. The weights below only say which
// parameters are drawn more often and which values mean something to them:
// a parameter nobody listed is drawn all the same.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/settings.h"
#include "tests/unit/scan_compare.h"

using namespace cx;
using namespace cx::scantest;

namespace {

// A group of parameters drawn `weight` times as often as any other, and the
// values that mean something to them besides the edges (a selector's rows,
// a variant, a mode); none for an amount.
struct Weight {
    std::vector<int> params;
    int weight;
    std::vector<int32_t> values;
};

std::vector<int> span(int first, int last) {
    std::vector<int> v;
    for (int n = first; n <= last; ++n) v.push_back(n);
    return v;
}

const std::vector<Weight>& weights() {
    static const std::vector<Weight> w = {
        // the kernel slots' selectors: the low cases, the centre row, kernels
        // with either sign, the rows outside the catalogue
        {{381, 17, 18, 32, 283, 284, 285, 61, 171, 68, 359, 60, 145, 301, 121, 292, 226, 227, 229, 86, 87, 88, 15},
         6,
         {0, 1, 2, 3, -1, -2, 9, 40, -40, 66, 68, 155, 157, 158}},
        // the weight row, the hit test and the hash
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 14, 22, 30, 31, 113, 117, 119, 212, 213, 360, 378, 386, 436}, 4, {}},
        {{117}, 2, {1, 2, 4, 8, 9, 16}},
        // the pipeline's terms and divisors
        {{10, 20, 24, 63, 64, 65, 89, 91, 92, 111, 115, 126, 131, 146, 166, 167, 168, 172, 176, 191, 210, 214, 215,
          217, 218, 219, 220, 230, 231, 306, 319, 346, 349, 353, 356, 357, 358, 361, 363, 367, 382},
         3,
         {}},
        // the terms that switch the lean form off: BOTH, the small terms,
        // the comparisons, the IfWeightSum terms, the AND mix, Sin
        {{412, 413, 414, 415, 416, 417, 347, 352, 165, 116, 392, 294, 290, 170, 124, 169, 73, 348, 300, 310, 368,
          354, 318, 388, 389, 320, 321, 322, 323, 324, 325, 326, 126},
         4,
         {}},
        {span(334, 345), 4, {1, 5, -1}},
        // the writers and FreakSpread
        {{25, 26, 27, 28, 69, 94, 100, 118, 120, 211, 293, 302, 304, 327, 371, 374, 375, 380, 383, 391, 393}, 3, {}},
        {{139}, 3, {1, 3, 12, 57, 81, 82, 133, 154, 155}},
        {{304}, 2, {1, 5, 13, 14}},
        {{82}, 3, {0, 1, 2, 3}},
        // the morph selects, the pixel and the sparse test
        {{132, 221, 288, 298, 317, 385, 365, 376}, 3, {}},
        {{297, 298, 316, 384}, 3, {0, 1, 2, 3, 38, 65, 93, 94, 107, 108}},
        {{307}, 4, {0, 1, 2, 3, 4, 5, 6}},
        {{366}, 3, {0, 1, 2, 3}},
        // the flag rows (the custom neighbourhood's, BOTH's, Al's, BM's),
        // switched rather than set
        {span(50, 58), 3, {}},
        {span(394, 411), 2, {}},
        {span(418, 435), 2, {}},
    };
    return w;
}

// Every parameter with its weight: each at least once, the listed ones as
// often as their weights say.
struct ParamDraw {
    std::vector<int> pool;
    std::vector<std::vector<int32_t>> values; // by parameter
    ParamDraw() : values(FineCount) {
        std::vector<int> weight(FineCount, 1);
        for (const Weight& w : weights())
            for (int n : w.params) {
                weight[static_cast<size_t>(n)] = std::max(weight[static_cast<size_t>(n)], w.weight);
                auto& v = values[static_cast<size_t>(n)];
                v.insert(v.end(), w.values.begin(), w.values.end());
            }
        for (int n = 0; n < FineCount; ++n)
            for (int i = 0; i < weight[static_cast<size_t>(n)]; ++i) pool.push_back(n);
    }
    int param(std::mt19937_64& r) const { return pool[r() % pool.size()]; }
};

const ParamDraw& paramDraw() {
    static const ParamDraw d;
    return d;
}

// A value at an edge of what a divisor, factor or selector takes.
int32_t edgeValue(std::mt19937_64& r) {
    static const int32_t edges[] = {0, -1, 1, 2, -2, 3, 255, 256, 510, 511, 1 << 29, (1 << 29) + 1,
                                    INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 510, 1000000000, -1000000000};
    return edges[r() % (sizeof edges / sizeof edges[0])];
}

// A value for parameter n, as a driver line: the randomiser's draw, an
// edge, a small value, or one of the values its group lists.
std::string drawValue(std::mt19937_64& r, int n) {
    const auto& listed = paramDraw().values[static_cast<size_t>(n)];
    int32_t v;
    switch (r() % 10) {
    case 0: case 1: case 2: return "call SRnd " + std::to_string(n) + "\n";
    case 3: case 4: v = edgeValue(r); break;
    case 5: case 6: v = static_cast<int32_t>(r() % 17) - 4; break;
    default:
        v = listed.empty() ? static_cast<int32_t>(r() % 13) : listed[r() % listed.size()];
        break;
    }
    return "fine-set " + std::to_string(n) + " " + std::to_string(v) + "\n";
}

// Every check box of the main window, by the name a driver line takes.
std::vector<std::string> mainWindowBoxes(Program& p) {
    std::vector<std::string> names;
    for (const auto& c : p.f1.form.controls())
        if (c->kind() == Kind::CheckBox) names.push_back(c->displayName());
    return names;
}

struct Drawn {
    uint64_t seed;
    std::string setting, lines; // driver lines after start-up ("fine-set N V" sets a parameter)
    std::vector<LaterFine> later;
    int w, h;
};

Drawn draw(uint64_t seed, const std::vector<std::string>& boxes) {
    std::mt19937_64 r(seed * 0x9E3779B97F4A7C15ull + 1);
    Drawn d;
    d.seed = seed;
    const auto named = bench::namedSettings();
    const auto& setting = named[r() % named.size()];
    d.setting = setting.name;
    d.lines = setting.lines;
    const int params = static_cast<int>(r() % 12);
    for (int i = 0; i < params; ++i) {
        const int n = paramDraw().param(r);
        if (isFlagParam(n)) d.lines += "press lblfine(" + std::to_string(n) + ") 1 0\n";
        else d.lines += drawValue(r, n);
    }
    // now and then every kernel slot's selector drawn by the randomiser
    if (r() % 5 == 0)
        for (int n : weights()[0].params)
            if (r() % 2) d.lines += "call SRnd " + std::to_string(n) + "\n";
    const int set = r() % 3 == 0 ? static_cast<int>(1 + r() % 3) : 0;
    for (int i = 0; i < set; ++i)
        d.lines += "set " + boxes[r() % boxes.size()] + " " + std::to_string(r() % 3) + "\n";
    if (r() % 4 == 0) d.lines += bench::ruleBoxClicks(static_cast<int>(r() % 40));
    if (r() % 4 == 0) d.lines += "fine-set 295 " + std::to_string(1 + r() % 4) + "\n";
    if (r() % 4 == 0)
        d.later.push_back({1 + static_cast<int>(r() % 3), paramDraw().param(r), static_cast<int32_t>(r() % 200) - 50});
    d.w = 40 + static_cast<int>(r() % 120);
    d.h = 30 + static_cast<int>(r() % 90);
    return d;
}

// Runs the drawn lines, with "fine-set N V" setting a parameter (its
// caption too) as an edit of the label would.
void apply(Driver& drv, const std::string& lines) {
    size_t i = 0;
    while (i < lines.size()) {
        const size_t e = lines.find('\n', i);
        const std::string line = lines.substr(i, e - i);
        i = e + 1;
        int n;
        long long v;
        if (std::sscanf(line.c_str(), "fine-set %d %lld", &n, &v) == 2) drv.program().setFine(n, static_cast<int32_t>(v));
        else drv.run(line + "\n");
    }
}

#ifdef NDEBUG
constexpr int Blocks = 8, CasesPerBlock = 50;
constexpr int AloneBlocks = 4, AloneCases = 25;
#else
constexpr int Blocks = 4, CasesPerBlock = 30; // the sanitizer build runs several times slower
constexpr int AloneBlocks = 2, AloneCases = 8;
#endif

class ScanFormsDrawn : public ::testing::TestWithParam<int> {};
class ScanFormsAlone : public ::testing::TestWithParam<int> {};

// Runs drawn cases first .. first + count - 1 against `configs`.
void runDrawn(uint64_t first, int count, const std::vector<ScanConfig>& configs) {
    std::vector<std::string> boxes;
    {
        Driver d;
        d.run("load\n");
        boxes = mainWindowBoxes(d.program());
    }
    int failures = 0;
    for (uint64_t c = first; c < first + static_cast<uint64_t>(count) && failures < 5; ++c) {
        const Drawn d = draw(c, boxes);
        ComparedRuns runs(c, d.w, d.h, [&](Driver& drv) { apply(drv, d.lines); }, configs);
        const std::string diff = runs.run(nullptr, 4, d.later);
        std::string later;
        for (const LaterFine& f : d.later)
            later += "after generation " + std::to_string(f.gen) + ": fine-set " + std::to_string(f.n) + " " +
                     std::to_string(f.value) + "\n";
        EXPECT_EQ(diff, "") << "case " << c << ", " << d.w << "x" << d.h << ", setting " << d.setting
                            << ", then:\n" << d.lines << later;
        if (!diff.empty()) ++failures;
    }
}

} // namespace

TEST_P(ScanFormsDrawn, EveryShorterFormGivesWhatEveryConfigurationGives) {
    runDrawn(static_cast<uint64_t>(GetParam()) * CasesPerBlock + 1, CasesPerBlock, comparedConfigs());
}

// Each form switched off alone leaves the output as it is: a form that is
// right only together with another one shows here (cases of their own,
// past those above).
TEST_P(ScanFormsAlone, EachFormSwitchedOffAloneLeavesTheOutputIdentical) {
    runDrawn(100000 + static_cast<uint64_t>(GetParam()) * AloneCases, AloneCases, eachFormOffConfigs());
}

INSTANTIATE_TEST_SUITE_P(Drawn, ScanFormsDrawn, ::testing::Range(0, Blocks));
INSTANTIATE_TEST_SUITE_P(Drawn, ScanFormsAlone, ::testing::Range(0, AloneBlocks));
