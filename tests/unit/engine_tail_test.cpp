// The generation tail on its own: the plane shift's block copies and the
// busy-wait.
#include <gtest/gtest.h>

#include "compose/compose.h"
#include "engine/engine.h"
#include "tests/scenario/engine_fixture.h"

namespace {

void fill(cx::CellPlane& pl, uint8_t v) { std::fill(pl.bytes().begin(), pl.bytes().end(), v); }

} // namespace

TEST(BusyWait, MakesCountPlusOnePasses) {
    EXPECT_EQ(cx::BusyWait(0), 1);
    EXPECT_EQ(cx::BusyWait(5), 6);
    EXPECT_EQ(cx::BusyWait(30000000), 30000001);
    EXPECT_EQ(cx::BusyWait(-1), 0);
    EXPECT_EQ(cx::BusyWait(INT32_MIN), 0);
}

TEST(PlaneShift, CopiesFromCellZeroInMemoryOrder) {
    auto owner = cx::makeProgram("/tmp");
    cx::Program& p = *owner;
    for (cx::CellPlane* pl : {&p.CellNow, &p.CellNext, &p.CellPrev, &p.CellPrev2}) pl->create(10, 5);
    fill(p.CellPrev2, 4), fill(p.CellPrev, 3), fill(p.CellNow, 2), fill(p.CellNext, 1);
    // 192 bytes: row 0 from x = 0 to its end (x = 190), then row 1 up to x = -180
    cx::PlaneShift(p, 192);
    EXPECT_EQ(p.CellNow.get(-1, 0), 2);
    EXPECT_EQ(p.CellNow.get(0, 0), 1);
    EXPECT_EQ(p.CellNow.get(190, 0), 1);
    EXPECT_EQ(p.CellNow.get(-180, 1), 1);
    EXPECT_EQ(p.CellNow.get(-179, 1), 2);
    EXPECT_EQ(p.CellPrev.get(-180, 1), 2);
    EXPECT_EQ(p.CellPrev2.get(-180, 1), 3);
    EXPECT_EQ(p.CellPrev2.get(-179, 1), 4);
}

// A count beyond the planes (a wrapped or negative product, planes of
// different sizes) copies only what both planes hold.
TEST(PlaneShift, NeverCopiesPastEitherPlane) {
    auto owner = cx::makeProgram("/tmp");
    cx::Program& p = *owner;
    p.CellNow.create(10, 5);
    p.CellNext.create(30, 20);
    p.CellPrev.create(2, 2);
    p.CellPrev2.clear();
    fill(p.CellNext, 1), fill(p.CellNow, 2), fill(p.CellPrev, 3);
    cx::PlaneShift(p, -1);
    EXPECT_EQ(p.CellNow.get(10 + 180, 5 + 180), 1); // all of CellNow came from CellNext
    EXPECT_EQ(p.CellPrev.get(2 + 180, 2 + 180), 2);
    EXPECT_TRUE(p.CellPrev2.empty());
    cx::PlaneShift(p, 0); // nothing at all
    EXPECT_EQ(p.CellPrev.get(-180, -180), 3);
}

TEST(SpeedDelay, CountAndErrors) {
    cx::Driver d;
    d.run("load\n");
    cx::Program& p = d.program();
    cxtest::engineParameters(p);
    struct Case {
        int32_t step, factor, extra;
        int64_t passes;
    };
    const Case cases[] = {
        {0, 3, 0, 0},                 // no wait at all
        {0, 3, 50, 30000001},         // 50 x 100000 x 6, and one pass more
        {1, 0, 0, 1000001},           // 5 x 100000 x 2
        {0, 99, 0, 0},                // skipped before the factor is read
        {3, 4, -20, 1},               // (20 - 20) x ... : a count of 0 makes one pass
        {1, 0, -10, 0},               // a negative count makes none
    };
    for (const Case& c : cases) {
        p.setFine(333, c.step);
        p.setFine(332, c.factor);
        p.SpeedExtra = c.extra;
        EXPECT_EQ(cx::SpeedDelay(p), c.passes) << c.step << " " << c.factor << " " << c.extra;
    }
    p.SpeedExtra = 0;
    p.setFine(333, 15);
    p.setFine(332, 3); // 5000 x 100000 x 6 passes the 32-bit range
    try {
        cx::SpeedDelay(p);
        FAIL() << "no error";
    } catch (const cx::RunError& e) {
        EXPECT_EQ(e.number(), cx::ErrOverflow);
    }
}
