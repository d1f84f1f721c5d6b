// The benchmark's floor of the start-up settings (bench/floor.h) held
// against the engine: before every generation the floor computes CellNext
// from the planes as they stand, and after the generation the engine's
// CellNext must equal it byte for byte, every lattice cell and every cell
// between them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/floor.h"
#include "engine/run_state.h"
#include "platform/arith.h"
#include "tests/driver/driver.h"

using namespace cx;

namespace {

struct FloorCase {
    uint64_t seed;
    int w, h; // canvas inner size
    int gens;
    // Before every generation the planes are filled with random bytes, a
    // quarter of them non-zero: every byte value reaches the formula (a
    // seeded run keeps its cells small) and passive cells stay common.
    bool noise;
};

void fillWithNoise(Program& p, uint64_t& s) {
    for (CellPlane* pl : {&p.CellNow, &p.CellPrev, &p.CellPrev2, &p.CellNext})
        for (uint8_t& b : pl->bytes()) {
            s ^= s << 13;
            s ^= s >> 7;
            s ^= s << 17;
            b = (s & 3) == 0 ? static_cast<uint8_t>(s >> 24) : 0;
        }
}

// The lattice the scan takes from the canvas size and the pitch.
bench::Lattice latticeOf(const Program& p) {
    const auto& f = p.Fine;
    return {idiv(toInt32(p.f2.form.scaleWidth()), f[308]), idiv(toInt32(p.f2.form.scaleHeight()), f[309]), f[295]};
}

} // namespace

TEST(StartupFloor, GivesTheEnginesCellNextInEveryGeneration) {
    const FloorCase cases[] = {
        {1, 800, 600, 4, false},  // the benchmark's canvas
        {7, 333, 211, 12, false}, // odd sides: the lattice ends short of the canvas
        {123, 160, 120, 30, false},
        {5, 800, 600, 3, true},
        {9, 161, 97, 6, true},
    };
    for (const FloorCase& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        Driver d(DriverOptions{"", c.seed, c.w, c.h});
        Program& p = d.program();
        d.run("load\n");

        std::vector<uint8_t> expected;
        int generations = 0;
        int64_t updated = 0, cells = 0;
        uint64_t noise = 0x9E3779B97F4A7C15ull ^ c.seed;
        auto inner = p.host.pump;
        p.host.pump = [&] {
            if (inner) inner();
            if (c.noise) fillWithNoise(p, noise);
            const auto next = p.CellNext.bytes();
            expected.assign(next.begin(), next.end());
            bench::startupPass(p, latticeOf(p), expected.data());
        };
        p.onGenerationEnd = [&](Program& q, const RunState& rs) {
            const auto next = q.CellNext.bytes();
            ASSERT_EQ(next.size(), expected.size());
            const bench::Lattice l = latticeOf(q);
            cells += static_cast<int64_t>(l.colLimit / l.step + 1) * (l.rowLimit / l.step + 1);
            updated += rs.UpdatedCells;
            for (int x = q.CellNext.xmin(); x <= q.CellNext.xmax(); ++x)
                for (int y = q.CellNext.ymin(); y <= q.CellNext.ymax(); ++y) {
                    const size_t i = q.CellNext.offset(x, y);
                    if (next[i] != expected[i]) {
                        ADD_FAILURE() << "generation " << rs.Gen << " cell (" << x << ", " << y << "): engine "
                                      << int{next[i]} << ", floor " << int{expected[i]};
                        q.Idle = true;
                        return;
                    }
                }
            ++generations;
        };
        d.run("run " + std::to_string(c.gens) + "\n");
        EXPECT_EQ(generations, c.gens);
        // the run exercised both branches of the floor
        EXPECT_GT(updated, 0);
        EXPECT_LT(updated, cells);
    }
}
