// The semi-lattice seeding and the draw of its numbers, through the driver.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/scenario/engine_fixture.h"

namespace {

class Seeding : public cxtest::EngineTest {
protected:
    // The worked example: Zoom 1, steps 2, 3, 5, shifts 1, increments 1, 1, 1.
    void workedExample(int layout) {
        p.setFine(295, 1);
        p.setFine(29, 7);
        p.setFine(189, layout);
        setNumbers(2, 3, 5, 1, 1, 1);
    }
    void setNumbers(int s1, int s2, int s3, int d1, int d2, int d3) {
        p.SemiStep1 = s1, p.SemiStep2 = s2, p.SemiStep3 = s3;
        p.SemiShift1 = d1, p.SemiShift2 = d2, p.SemiShift3 = d3;
    }
    // CellNow at the cells, one value a line, after the seeding alone.
    std::string seeded(const std::vector<std::pair<int, int>>& cells) {
        p.CellNow.create(318, 192);
        std::string script = "call SeedNumbersConst\n";
        for (auto [x, y] : cells) script += "cell CellNow " + std::to_string(x) + " " + std::to_string(y) + "\n";
        return run(script);
    }
    std::string emptyHash() {
        cx::CellPlane e;
        e.create(318, 192);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%016llx\n", static_cast<unsigned long long>(e.hash()));
        return buf;
    }
};

} // namespace

TEST_F(Seeding, WorkedExampleInLayoutOne) {
    workedExample(1);
    // row 0 and (1, 1) stay 0; (0, 1) by rule 1; the diagonal by rules 2, 3,
    // 2, 1 and 3; the margin is not seeded in this layout
    EXPECT_EQ(seeded({{0, 0}, {3, 0}, {10, 0}, {1, 1}, {0, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {-5, -1}, {-1, 0}}),
              "0\n0\n0\n0\n1\n1\n2\n3\n4\n5\n0\n0\n");
}

TEST_F(Seeding, LayoutTwoPutsOneOnTheBand) {
    workedExample(2);
    // X = 318, Y = 192: the band reaches 468 and 342; (0, 1) now copies the
    // band cell (-1, 0)
    EXPECT_EQ(seeded({{-150, -150}, {-1, 0}, {468, 342}, {319, 5}, {-151, 0}, {469, 0}, {0, -151}, {0, 1}, {6, 6},
                      {1, 1}}),
              "1\n1\n1\n1\n0\n0\n0\n2\n5\n0\n");
}

TEST_F(Seeding, LayoutThreeAppliesTheRulesOnTheBand) {
    workedExample(3);
    // (-5, -1) by rule 1 from (-6, -2), which rule 2 set from (-7, -3)
    EXPECT_EQ(seeded({{-7, -3}, {-6, -2}, {-5, -1}, {0, 1}, {6, 6}, {-151, 1}, {-160, 0}}), "0\n1\n2\n1\n5\n0\n0\n");
}

TEST_F(Seeding, AllStepsOneHoldNoRule) {
    p.setFine(295, 1);
    setNumbers(1, 1, 1, 1, 1, 1);
    for (int layout : {1, 3}) {
        p.setFine(189, layout);
        EXPECT_EQ(seeded({}), "");
        EXPECT_EQ(run("hash CellNow\n"), emptyHash()) << layout;
    }
    p.setFine(189, 2);
    EXPECT_EQ(seeded({{5, 5}, {0, 1}, {-1, 0}, {400, 300}}), "0\n0\n1\n1\n");
}

TEST_F(Seeding, ValuesWrapInEightBits) {
    p.setFine(295, 1);
    p.setFine(29, 1); // rule 1 adds 2
    setNumbers(214, 1, 1, 1, 1, 1);
    EXPECT_EQ(seeded({{0, 1}, {126, 127}, {127, 128}, {128, 129}}), "2\n254\n0\n2\n");
}

TEST_F(Seeding, SeedPatternChoosesTheIncrements) {
    // Zoom 4 with shift 1: every source lies between the points and holds 0,
    // so (0, 4), (8, 8) and (16, 16) show the increments of rules 1, 2, 3
    p.setFine(295, 4);
    setNumbers(8, 16, 32, 1, 1, 1);
    struct Case {
        int pattern;
        std::string increments;
    };
    const Case cases[] = {{1, "2 0 1"}, {2, "1 0 2"}, {3, "0 1 2"}, {4, "0 2 1"},  {5, "2 0 1"}, {6, "1 2 0"},
                          {7, "1 1 1"}, {8, "0 1 1"}, {9, "1 0 0"}, {10, "0 0 1"}, {0, "2 0 1"}, {11, "2 0 1"}};
    for (const Case& c : cases) {
        p.setFine(29, c.pattern);
        std::string out = seeded({{0, 4}, {8, 8}, {16, 16}});
        std::replace(out.begin(), out.end(), '\n', ' ');
        EXPECT_EQ(out, c.increments + " ") << c.pattern;
    }
}

TEST_F(Seeding, ConversionPassTurnsTwoIntoOne) {
    workedExample(1);
    p.f1.chkSeed1->setValue(1);
    // converted after the seeding: (4, 4) was computed from the 2 at (3, 3)
    EXPECT_EQ(seeded({{2, 2}, {3, 3}, {4, 4}}), "1\n1\n3\n");
    p.f1.chkSeed1->setValue(2); // grey skips the pass
    EXPECT_EQ(seeded({{3, 3}}), "2\n");

    // Zoom 4: the pass visits -150, -146 ... -2, 2, 6 ..., between the seeded
    // points; Zoom 2 visits them
    p.setFine(29, 1);
    setNumbers(8, 16, 32, 1, 1, 1);
    p.f1.chkSeed1->setValue(1);
    p.setFine(295, 4);
    EXPECT_EQ(seeded({{0, 4}}), "2\n");
    p.setFine(295, 2);
    EXPECT_EQ(seeded({{0, 4}}), "1\n");
}

TEST_F(Seeding, CanvasDivXLimitsTheExtent) {
    p.setFine(295, 1);
    p.setFine(29, 1);
    p.setFine(308, 2); // X = 318 \ 2 = 159
    setNumbers(214, 1, 1, 1, 1, 1);
    p.CellNow.create(318, 192);
    std::fill(p.CellNow.bytes().begin(), p.CellNow.bytes().end(), 7);
    // the clearing pass reaches 159 + 180, the seeding 159
    EXPECT_EQ(run("call SeedNumbersConst\ncell CellNow 159 5\ncell CellNow 160 5\ncell CellNow 339 0\n"
                  "cell CellNow 340 0\ncell CellNow -180 372\n"),
              "10\n0\n0\n7\n0\n");
}

TEST_F(Seeding, SameInputsGiveTheSamePattern) {
    std::string first = run("run 0\nhash CellNow\n");
    EXPECT_NE(first, emptyHash());
    EXPECT_EQ(run("run 0\nhash CellNow\n"), first);
}

TEST_F(Seeding, ZeroDivisorsFailBeforeWriting) {
    struct Case {
        const char* what;
        std::function<void(cx::Program&)> arrange;
        int untouched; // 7 when no cell was written, 0 when the clearing pass ran
    };
    const Case cases[] = {
        {"CanvasDivX", [](cx::Program& q) { q.setFine(308, 0); }, 7},
        {"CanvasDivY", [](cx::Program& q) { q.setFine(309, 0); }, 7},
        {"SemiStep1", [](cx::Program& q) { q.SemiStep1 = 0; }, 0},
        {"SemiStep2", [](cx::Program& q) { q.SemiStep2 = 0; }, 0},
        {"SemiStep3", [](cx::Program& q) { q.SemiStep3 = 0; }, 0},
    };
    for (const Case& c : cases) {
        cxtest::engineParameters(p);
        c.arrange(p);
        p.CellNow.create(318, 192);
        std::fill(p.CellNow.bytes().begin(), p.CellNow.bytes().end(), 7);
        EXPECT_EQ(run("call SeedNumbersConst\nmessages\ncell CellNow 0 0\n"),
                  "Division by zero\n" + std::to_string(c.untouched) + "\n")
            << c.what;
    }
}

TEST_F(Seeding, ZoomBelowOneVisitsNothing) {
    // a step of 0 would never end; the run then fails in its snapshot
    p.setFine(295, 0);
    EXPECT_EQ(run("click cmdStart\nmessages\nvar Idle\n"), "Division by zero\nFalse\n");
}

TEST_F(Seeding, SemiModDrawsWithinItsRanges) {
    struct Case {
        std::string semiDiv;
        int32_t maxStep;
    };
    for (const Case& c : {Case{"9", 23}, Case{"1", 214}, Case{"2.5", 107}, Case{"300", 1}}) {
        p.f1.lblfine[21].setCaption(c.semiDiv);
        int32_t lo = 1000, hi = -1000, shiftLo = 1000, shiftHi = -1000;
        for (int i = 0; i < 1000; ++i) {
            run("call SemiMod\n");
            for (int32_t s : {p.SemiStep1, p.SemiStep2, p.SemiStep3}) lo = std::min(lo, s), hi = std::max(hi, s);
            for (int32_t s : {p.SemiShift1, p.SemiShift2, p.SemiShift3})
                shiftLo = std::min(shiftLo, s), shiftHi = std::max(shiftHi, s);
        }
        EXPECT_EQ(lo, 1) << c.semiDiv;
        EXPECT_EQ(hi, c.maxStep) << c.semiDiv;
        EXPECT_EQ(shiftLo, 1);
        EXPECT_EQ(shiftHi, 10);
    }
    // six draws, each from a fresh reseeding: not all the same
    p.f1.lblfine[21].setCaption("1");
    run("call SemiMod\n");
    EXPECT_FALSE(p.SemiStep1 == p.SemiStep2 && p.SemiStep2 == p.SemiStep3);
}

// Each of the six draws has its own reseeding from the timer.
TEST_F(Seeding, SemiModReseedsBeforeEveryDraw) {
    int readings = 0;
    auto timer = p.rnd.timer;
    p.rnd.timer = [&] {
        ++readings;
        return timer();
    };
    p.f1.lblfine[21].setCaption("3");
    run("call SemiMod\n");
    EXPECT_EQ(readings, 6);
}

TEST_F(Seeding, SemiModFailsBeforeAnyChange) {
    for (auto [caption, message] : {std::pair{"0", "Division by zero"}, {"abc", "Division by zero"},
                                    {"3e10", "Overflow"}}) {
        setNumbers(25, 33, 19, 5, 2, 10);
        p.f1.lblfine[21].setCaption(caption);
        EXPECT_EQ(run("call SemiMod\nmessages\nvar SemiStep1\nvar SemiShift3\n"), std::string(message) + "\n25\n10\n")
            << caption;
    }
}
