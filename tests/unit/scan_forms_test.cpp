// The scan's shorter forms held against the scan as written. Every shorter
// form the engine chooses for a generation (the unchecked scan with its
// sample taken a column ahead, the sparse test by table, the folded hash,
// the fixed weights and divisors, the kernel slots passed over, the lean
// updated cell) must give what the bounds-checked scan without any of them
// gives (Program::PlainScan): the six planes, the canvas, the run's working
// values after every generation, and the message and the generation a run
// ends with.
//
// The settings are drawn at random from fixed seeds, so a failure names a
// case that can be run again: the benchmark's four settings with the
// parameters that the shorter forms test drawn on top (mostly values the
// program's randomiser gives, sometimes the edges: 0, -1, 1, 2 and the
// extremes), rule boxes and switches ticked, and parameters changed between
// generations as a handler in the yield would.
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/settings.h"
#include "engine/run_state.h"
#include "tests/driver/driver.h"
#include "tests/unit/run_values.h"

using namespace cx;

namespace {

// The parameters the shorter forms read or decide on: the kernel slots and
// their post-steps, the hit test and the hash, the weights, the pipeline's
// divisors and factors, the writers, the morph selects, the sparse test,
// FreakSpread.
const std::vector<int>& formParams() {
    static const std::vector<int> v = {
        // kernel slots, folds and their post-steps
        381, 17, 18, 32, 283, 284, 285, 61, 171, 68, 359, 60, 145, 301, 121, 292, 226, 227, 229, 86, 87, 88, 15,
        174, 175, 224, 225, 173, 228,
        // the weight row, the hit test and the hash
        0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 14, 22, 30, 31, 113, 117, 119, 212, 213, 360, 378, 386, 436,
        // the pipeline's terms and divisors
        10, 20, 24, 63, 64, 65, 89, 91, 92, 111, 115, 126, 131, 146, 166, 167, 168, 172, 176, 191, 210, 214, 215,
        217, 218, 219, 220, 230, 231, 306, 319, 346, 349, 353, 356, 357, 358, 361, 363, 367, 382,
        // the writers and FreakSpread
        25, 26, 27, 28, 69, 94, 100, 118, 120, 139, 211, 293, 302, 304, 327, 371, 374, 375, 380, 383, 391, 393,
        // the morph selects, the pixel and the sparse test
        132, 221, 288, 297, 298, 316, 317, 384, 385, 307, 365, 366, 376};
    return v;
}

// The switches a run takes its snapshot of.
const std::vector<std::string>& formBoxes() {
    static const std::vector<std::string> v = {
        "chkWW", "chkNT", "chkCVON", "chkMainOff", "chkOrxA", "chkOrxC", "chkWMore", "chkWild", "chkFrameReal",
        "chkMainH", "chkSimpleD", "chkFineS", "chkOrxx", "chkW2P", "chkW1P", "chkWP", "chkStand", "chkFast1",
        "chkFast2", "chkAl", "chkBM", "chkNoDraw", "chkXC"};
    return v;
}

struct Drawn {
    std::string settings; // driver lines after start-up
    std::vector<std::pair<int, int32_t>> fines;
    std::vector<std::pair<int, std::pair<int, int32_t>>> later; // generation, parameter, value
    int w, h, gens;
};

// A value at an edge of what a divisor, factor or selector takes, or a
// small one.
int32_t edgeValue(std::mt19937_64& r) {
    static const int32_t edges[] = {0, -1, 1, 2, -2, 3, 255, 256, INT32_MIN, INT32_MAX, 1000000000, -1000000000};
    if (r() % 2) return static_cast<int32_t>(r() % 13);
    return edges[r() % (sizeof edges / sizeof edges[0])];
}

Drawn draw(uint64_t seed) {
    std::mt19937_64 r(seed * 0x9E3779B97F4A7C15ull + 1);
    Drawn d;
    const auto named = bench::namedSettings();
    d.settings = named[r() % named.size()].lines;
    const auto& params = formParams();
    // a few parameters drawn by the program's randomiser; now and then one
    // at an edge
    const int draws = static_cast<int>(r() % 8);
    for (int i = 0; i < draws; ++i)
        d.settings += "call SRnd " + std::to_string(params[r() % params.size()]) + "\n";
    // now and then every kernel slot's selector drawn
    if (r() % 4 == 0)
        for (int n : {381, 17, 18, 32, 283, 284, 285, 61, 171, 68, 359, 60, 145, 301, 121, 292, 226, 227, 229, 86,
                      87, 88, 15})
            if (r() % 2) d.settings += "call SRnd " + std::to_string(n) + "\n";
    const int edges = static_cast<int>(r() % 4);
    for (int i = 0; i < edges; ++i) d.fines.push_back({params[r() % params.size()], edgeValue(r)});
    if (r() % 4 == 0) d.fines.push_back({295, static_cast<int32_t>(1 + r() % 4)});
    if (r() % 3 == 0) {
        const auto& boxes = formBoxes();
        d.settings += "set " + boxes[r() % boxes.size()] + " " + std::to_string(r() % 3) + "\n";
    }
    if (r() % 3 == 0) d.settings += bench::ruleBoxClicks(static_cast<int>(r() % 30));
    if (r() % 4 == 0)
        d.later.push_back({1 + static_cast<int>(r() % 3), {params[r() % params.size()], static_cast<int32_t>(r() % 200) - 50}});
    d.w = 40 + static_cast<int>(r() % 120);
    d.h = 30 + static_cast<int>(r() % 90);
    d.gens = 4;
    return d;
}

// What one run leaves: the planes and the canvas after it, the messages, and
// the run's working values after every generation.
std::string runOnce(const Drawn& d, uint64_t seed, bool plain) {
    Driver drv(DriverOptions{"", seed, d.w, d.h});
    drv.run("load\n");
    for (auto [n, v] : d.fines) drv.program().setFine(n, v);
    drv.run(d.settings);
    drv.program().PlainScan = plain;
    std::string values;
    drv.program().onGenerationEnd = [&](Program& p, const RunState& rs) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "gen %d:", rs.Gen);
        values += buf;
        for (int32_t v : runValues(rs)) {
            std::snprintf(buf, sizeof buf, " %d", v);
            values += buf;
        }
        values += "\n";
        for (const auto& [gen, f] : d.later)
            if (gen == rs.Gen) p.setFine(f.first, f.second);
    };
    return drv.run("run " + std::to_string(d.gens) +
                   "\nhash CellNow\nhash CellNext\nhash CellPrev\nhash CellPrev2\nhash DrawGrid\nhash CellRegion\n"
                   "hash canvas\nmessages\n") +
           values;
}

} // namespace

TEST(ScanForms, EveryShorterFormGivesWhatTheScanAsWrittenGives) {
#ifdef NDEBUG
    const uint64_t cases = 400;
#else
    const uint64_t cases = 120; // the sanitizer build runs several times slower
#endif
    int failures = 0;
    for (uint64_t c = 1; c <= cases && failures < 5; ++c) {
        const Drawn d = draw(c);
        const std::string fast = runOnce(d, c, false), plain = runOnce(d, c, true);
        EXPECT_EQ(fast, plain) << "case " << c << ", " << d.w << "x" << d.h << ", settings:\n" << d.settings;
        if (fast != plain) ++failures;
    }
}
