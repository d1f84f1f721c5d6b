// The kernel phases over whole lattices: the unchecked scan gives exactly
// what the checked one gives, and the reach the run checks covers every
// distance these phases read at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/unit/kernels_rig.h"

using cxtest::Bytes;
using cxtest::Density;
using cxtest::KernelRig;

namespace {

// The phases of this file's concern, in the order of a cell step.
template <bool F>
void kernelPhases(cx::CellScan<F>& s, int32_t x, int32_t y) {
    cx::OrxSlotFirst(s, x, y);
    if (cx::SparseTest(s, x, y)) {
        cx::OrxSlots(s, x, y);
        cx::MorphSelects(s, x, y);
        s.rs.RuleVal = x ^ y; // a stand-in for the pipeline's value
        cx::PixelColour(s, x, y);
    } else {
        cx::PassiveCellStep(s, x, y);
    }
    s.rs.RuleVal = 0;
}

const int kSelectors[] = {381, 17, 18, 32, 283, 284, 285, 61, 171, 68, 359, 60, 145, 301,
                          121, 292, 226, 227, 229, 86, 87, 88, 15, 297, 298, 316, 384};
const int kModuli[] = {174, 175, 224, 225, 228, 173, 132};

// Random settings that keep every read inside the planes and raise nothing.
template <bool F>
void settle(KernelRig<F>& r, uint32_t seed) {
    Bytes b(seed);
    auto in = [&b](int lo, int hi) { return lo + static_cast<int>(b.next() % (hi - lo + 1)); };
    cx::Program& p = r.p;
    p.Fine[295] = in(1, 3);
    for (int n : kSelectors) p.Fine[n] = in(-160, 160);
    for (int n : kModuli) p.Fine[n] = in(1, 40) * (in(0, 1) ? 1 : -1);
    p.Fine[317] = in(-3, 3), p.Fine[385] = in(-3, 3);
    p.Fine[307] = in(0, 11), p.Fine[365] = in(1, 300), p.Fine[366] = in(0, 3), p.Fine[376] = in(-2, 2);
    p.Fine[393] = in(-1, 300), p.Fine[221] = in(0, 3), p.Fine[231] = in(0, 1), p.Fine[288] = in(1, 8);
    p.ColMinOff = in(0, 1);
    for (int i = 0; i <= 17; ++i) p.DstOffset[i] = in(-4, 4) * p.Fine[295];
    r.rs.chkOrxx = in(0, 3) == 0 ? 1 : 0;
    r.rs.chkFast1 = in(0, 2), r.rs.chkFast2 = in(0, 2);
    for (int i = 0; i <= 7; ++i) p.ArrayColour[i] = 0x10000 * i + in(0, 255);
}

} // namespace

TEST(KernelScan, UncheckedEqualsChecked) {
    for (uint32_t round = 1; round <= 12; ++round) {
        KernelRig<false> slow(20, 14);
        KernelRig<true> fast(20, 14);
        const Density dens = round % 3 == 0 ? Density::Dense : round % 3 == 1 ? Density::Even : Density::Sparse;
        slow.fillHistory(round, dens), fast.fillHistory(round, dens);
        settle(slow, 100 + round), settle(fast, 100 + round);
        int64_t reach = cx::kernelReach(fast.p);
        for (int i = 0; i <= 17; ++i) reach = std::max<int64_t>(reach, std::abs(fast.p.DstOffset[i]));
        ASSERT_LE(reach + 20, 180); // the unchecked scan stays inside the planes
        for (int gen = 0; gen < 2; ++gen) {
            const int32_t step = slow.p.Fine[295];
            for (int32_t x = 0; x <= 20; x += step)
                for (int32_t y = 0; y <= 14; y += step) {
                    kernelPhases(slow.s(), x, y);
                    kernelPhases(fast.s(), x, y);
                }
        }
        const cx::RunState &a = slow.rs, &b = fast.rs;
        const int32_t cx::RunState::*fields[] = {
            &cx::RunState::OrxBase,   &cx::RunState::OrxVal17,  &cx::RunState::OrxVal32,  &cx::RunState::OrxVal60,
            &cx::RunState::OrxVal61,  &cx::RunState::OrxVal68,  &cx::RunState::OrxVal86,  &cx::RunState::OrxVal88,
            &cx::RunState::OrxVal121, &cx::RunState::OrxVal145, &cx::RunState::OrxVal171, &cx::RunState::OrxVal226,
            &cx::RunState::OrxVal227, &cx::RunState::OrxVal229, &cx::RunState::OrxVal283, &cx::RunState::OrxVal285,
            &cx::RunState::OrxVal292, &cx::RunState::OrxVal301, &cx::RunState::OrxVal359, &cx::RunState::OrxVal15,
            &cx::RunState::MorphOffset, &cx::RunState::MorphIndex, &cx::RunState::MorphGate,
            &cx::RunState::SparseMask, &cx::RunState::SparseVal, &cx::RunState::PrevNbOr,
            &cx::RunState::PrevNbSum, &cx::RunState::PrevNbCount, &cx::RunState::NbOnes, &cx::RunState::NbCount,
            &cx::RunState::NbOr, &cx::RunState::NbSum, &cx::RunState::DrawMask,
        };
        for (auto f : fields) EXPECT_EQ(a.*f, b.*f) << "round " << round;
        EXPECT_EQ(slow.p.CellNext.hash(), fast.p.CellNext.hash()) << "round " << round;
        EXPECT_EQ(slow.mem.pixels(), fast.mem.pixels()) << "round " << round;
    }
}

// The reach of these phases is Zoom or one of the two morph distances, these
// only while their selects read the planes; the product of a distance and
// Zoom wraps as it does where the cells are read. The run's reach covers it
// and the custom neighbourhood.
TEST(KernelScan, ReachOfTheKernelPhases) {
    KernelRig<> r;
    cx::Program& p = r.p;
    struct Case {
        int32_t zoom, gateSel, gateDist, maskSel, maskDist, dst;
        int64_t kernels, atLeast;
    };
    const Case cases[] = {
        {2, 1, 100, 0, 100, 0, 2, 2},      // neither select reads
        {2, 2, 100, 1, 100, 0, 200, 200},  // the gate reads 200 away
        {3, 68, 100, 5, -7, 4, 21, 21},    // 68 reads nothing; the mask reads 21 away
        {3, -2, 100, 108, 90, 4, 3, 4},    // signed selects: -2 and 108 read nothing
        {2, 107, 1, 107, 1, 9, 2, 9},      // the custom neighbourhood is the farthest
        {4, 2, 0x40000000, 0, 0, 0, 4, 4}, // 0x40000000 x 4 wraps to 0: the cell itself
        {1, 2, INT32_MIN, 0, 0, 0, int64_t{1} << 31, int64_t{1} << 31},
        {200, 1, 0, 0, 0, 0, 200, 200},
    };
    for (const Case& c : cases) {
        p.Fine[295] = c.zoom;
        p.Fine[316] = c.gateSel, p.Fine[317] = c.gateDist;
        p.Fine[384] = c.maskSel, p.Fine[385] = c.maskDist;
        for (int i = 0; i <= 17; ++i) p.DstOffset[i] = i == 5 ? -c.dst : 0;
        EXPECT_EQ(cx::kernelReach(p), c.kernels) << "zoom " << c.zoom << " gate " << c.gateSel << " mask " << c.maskSel;
        EXPECT_GE(cx::cellReach(p, r.rs), c.atLeast);
    }
}
