// The parameter randomiser on the started program: every index, several
// seeds, and the indices with side effects.
#include "tests/scenario/randomiser_fixture.h"

#include "rules/randomiser.h"
#include "rules/rules.h"

using namespace cx;
using namespace rndtest;

namespace {

class SRndTest : public RandomiserTest {
protected:
    explicit SRndTest(DriverOptions o = {}) : RandomiserTest(o) {}
    // What a call of SRnd n changes besides its own caption and number.
    static std::set<std::string> sideEffects(int n) {
        std::set<std::string> s;
        if (inCentreCellGroup(n) || n == 32) s.insert(back(58));
        if (n == 32) s.insert("chkOrxA.value");
        if (n == 210) s.insert("chkJunkOn.value");
        return s;
    }
};

class SRndSeeds : public SRndTest, public ::testing::WithParamInterface<uint64_t> {
protected:
    SRndSeeds() : SRndTest(DriverOptions{"", GetParam()}) {}
};

} // namespace

// Index by index from the start-up state: the value lies in its random range,
// caption and number agree and the index becomes current; an index without a
// rule keeps its caption and number.
TEST_P(SRndSeeds, EveryIndexDrawsWithinItsRange) {
    for (int32_t n = 0; n < FineCount; ++n) {
        const RndRule& rule = srndRule(n);
        const RndInputs in = inputs();
        const std::string caption = fine(n).caption();
        const int32_t number = p.Fine[n];
        int32_t arg = n;
        SRnd(p, arg);
        EXPECT_EQ(arg, n);
        EXPECT_EQ(p.CurrentParam, n);
        if (rule.kind == RndKind::None) {
            EXPECT_EQ(fine(n).caption(), caption) << "index " << n;
            EXPECT_EQ(p.Fine[n], number) << "index " << n;
            continue;
        }
        EXPECT_TRUE(ruleAllows(rule, in, p.Fine[n])) << "index " << n << " drew " << p.Fine[n];
        EXPECT_EQ(fine(n).caption(), numText(p.Fine[n])) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SRndSeeds, ::testing::Values(1, 7, 123, 9999));

// Nothing changes but the index's own caption and number, the current
// parameter and the side effects of the centre-cell group, 32 and 210.
TEST_F(SRndTest, EachIndexChangesOnlyWhatItOwns) {
    for (int32_t n = 0; n < FineCount; ++n) {
        auto before = settings(p);
        int32_t arg = n;
        SRnd(p, arg);
        std::set<std::string> want = sideEffects(n);
        want.insert("var CurrentParam");
        if (srndRule(n).kind != RndKind::None) {
            want.insert(cap(n));
            want.insert(num(n));
        }
        for (const std::string& k : changed(before, settings(p))) EXPECT_TRUE(want.count(k)) << "index " << n << " changed " << k;
    }
}

// Many draws of the indices with short ranges reach both ends and nothing
// beyond (a slip of one at either end shows here).
TEST_F(SRndTest, ShortRangesAreCoveredEndToEnd) {
    for (int32_t n = 0; n < FineCount; ++n) {
        const RndRule& rule = srndRule(n);
        bool shortPlain = rule.kind == RndKind::Plain && rule.hi - rule.lo < 16;
        if (!shortPlain && rule.kind != RndKind::Decade && rule.kind != RndKind::WeightRange) continue;
        std::set<int32_t> seen;
        for (int i = 0; i < 400; ++i) {
            int32_t arg = n;
            SRnd(p, arg);
            seen.insert(p.Fine[n]);
        }
        if (rule.kind == RndKind::Decade) {
            EXPECT_EQ(seen, (std::set<int32_t>{10, 100, 1000, 10000, 100000, 1000000, 10000000}));
            continue;
        }
        Bounds b = ruleBounds(rule, inputs());
        EXPECT_EQ(*seen.begin(), b.lo) << "index " << n;
        EXPECT_EQ(*seen.rbegin(), b.hi) << "index " << n;
        EXPECT_EQ(seen.size(), static_cast<size_t>(b.hi - b.lo + 1)) << "index " << n;
    }
}

TEST_F(SRndTest, WeightRowFollowsTheCaptionOfParameter19) {
    for (const char* range : {"1", "99", "3.5"}) { // 3.5 reads as 4, half to even
        fine(19).setCaption(range);
        int32_t a = toInt32(readLenient(range));
        std::set<int32_t> seen;
        for (int i = 0; i < 3000; ++i) {
            int32_t n = i % 8;
            SRnd(p, n);
            seen.insert(p.Fine[n]);
        }
        EXPECT_EQ(*seen.begin(), -a) << range;
        EXPECT_EQ(*seen.rbegin(), a) << range;
    }
}

TEST_F(SRndTest, IndicesWithoutARuleOnlyBecomeCurrent) {
    auto reseeds = countReseeds();
    for (int32_t n : {33, 19, 62, 295, 74, 187}) {
        fine(58).setBackColor(FlagOff);
        auto before = settings(p);
        run("call SRnd " + std::to_string(n) + "\n");
        std::set<std::string> want = {"var CurrentParam"};
        if (n == 74 || n == 187) want.insert(back(58)); // centre-cell group: flag 58 on all the same
        EXPECT_EQ(changed(before, settings(p)), want) << n;
        EXPECT_EQ(p.CurrentParam, n);
    }
    EXPECT_EQ(fine(58).backColor(), FlagOn);
    EXPECT_EQ(*reseeds, 6); // the generator is reseeded on every call
}

TEST_F(SRndTest, CentreCellIndexWithARuleSwitchesFlag58AndDraws) {
    fine(58).setBackColor(FlagOff);
    p.setFine(83, 1000);
    run("call SRnd 83\n");
    EXPECT_EQ(fine(58).backColor(), FlagOn);
    EXPECT_GE(p.Fine[83], -25);
    EXPECT_LE(p.Fine[83], 25);
}

TEST_F(SRndTest, Index32TicksOrxAAndLeavesFlag58On) {
    // unticked box: its click rule switches the flag on
    run("call SRnd 32\n");
    EXPECT_EQ(p.f1.chkOrxA->value(), 1);
    EXPECT_EQ(fine(58).backColor(), FlagOn);
    // box already ticked but flag switched off by hand: no click rule runs,
    // the flag is switched on all the same
    fine(58).setBackColor(FlagOff);
    run("call SRnd 32\n");
    EXPECT_EQ(p.f1.chkOrxA->value(), 1);
    EXPECT_EQ(fine(58).backColor(), FlagOn);
    EXPECT_GE(p.Fine[32], 1);
    EXPECT_LE(p.Fine[32], 157);
}

TEST_F(SRndTest, Index210DrawnZeroAndTheJunkBox) {
    // a drawn 0 with chkJunkOn unticked: its click rule makes it 1
    seedWhere(1, [](double u) { return std::floor(u * 51) - 25 == 0; });
    run("call SRnd 210\n");
    EXPECT_EQ(p.f1.chkJunkOn->value(), 1);
    EXPECT_EQ(fine(210).caption(), "1");
    EXPECT_EQ(p.Fine[210], 1);
    // with the box already ticked the drawn 0 stays
    seedWhere(1, [](double u) { return std::floor(u * 51) - 25 == 0; });
    run("call SRnd 210\n");
    EXPECT_EQ(fine(210).caption(), "0");
    EXPECT_EQ(p.Fine[210], 0);
}

TEST_F(SRndTest, NegativeValuesShowWithAMinusSign) {
    seedWhere(1, [](double u) { return std::floor(u * 51) - 25 == -7; });
    run("call SRnd 11\n");
    EXPECT_EQ(run("get lblfine(11) caption\nfine 11\n"), "-7\n-7\n");
}

TEST_F(SRndTest, IndexOutsideTheTableChangesNothing) {
    p.CurrentParam = 5;
    auto before = settings(p);
    EXPECT_EQ(run("call SRnd 439\ncall SRnd -1\nmessages\n"), "Subscript out of range\nSubscript out of range\n");
    EXPECT_TRUE(changed(before, settings(p)).empty());
}

TEST_F(SRndTest, DrawsDuringARunWithoutStoppingIt) {
    p.setFine(297, 5000);
    EXPECT_EQ(run("at 1 call SRnd 297\nat 3 click cmdStart\nclick cmdStart\nyields\n"), "3\n");
    EXPECT_GE(p.Fine[297], 1);
    EXPECT_LE(p.Fine[297], 107);
}
