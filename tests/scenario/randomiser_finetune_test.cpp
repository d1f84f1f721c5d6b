// The re-randomiser of marked labels behind "move": marked fine parameters by
// its own table, then the randomisers of the marked families in their order.
#include "tests/scenario/randomiser_fixture.h"

#include "rules/randomiser.h"

using namespace cx;
using namespace rndtest;

namespace {

class Finetune : public RandomiserTest {
protected:
    // Sentinels outside every random range, so that each draw shows.
    void sentinel(int n) { p.setFine(n, 2000000000); }
    void sentinelCaption(int n) { fine(n).setCaption("500"); }
    void greyBoxes(ControlArray<CheckBox>& boxes, int first, int last) {
        for (int i = first; i <= last; ++i) boxes[i].setValue(2);
    }
};

} // namespace

TEST_F(Finetune, NothingMarkedChangesNothingButFlag58) {
    ASSERT_EQ(fine(58).backColor(), FlagOff); // as start-up leaves it
    auto reseeds = countReseeds();
    auto before = settings(p);
    run("call FinetuneAuto\n");
    EXPECT_EQ(changed(before, settings(p)), std::set<std::string>{back(58)});
    EXPECT_EQ(fine(58).backColor(), FlagOn);
    EXPECT_EQ(*reseeds, 431); // once for every index 8..438, drawn or not
}

TEST_F(Finetune, OnlyMarkedParametersWithARuleChange) {
    // marked with a rule, marked without one, unmarked with one
    const int drawn[] = {8, 9, 11, 16, 100, 131, 139, 288, 297, 436};
    const int kept[] = {19, 33, 62, 102, 155, 295, 394};
    std::set<std::string> want = {back(58)};
    for (int n : drawn) {
        sentinel(n);
        mark(n);
        want.insert(cap(n));
        want.insert(num(n));
    }
    for (int n : kept) mark(n);
    for (int n : {12, 296, 437}) sentinel(n);
    p.CurrentParam = 5;
    auto before = settings(p);
    run("call FinetuneAuto\n");
    EXPECT_EQ(changed(before, settings(p)), want);
    for (int n : drawn) {
        EXPECT_TRUE(ruleAllows(finetuneRule(n), inputs(), p.Fine[n])) << n << " drew " << p.Fine[n];
        EXPECT_EQ(fine(n).caption(), numText(p.Fine[n]));
        EXPECT_EQ(fine(n).backColor(), FineMarkBack); // marks survive
    }
    EXPECT_EQ(p.CurrentParam, 5); // the pass itself never sets it
}

// Everything 8..438 marked, many passes: every value within the pass's own
// table, and the overrides reach values the parameter randomiser cannot draw.
TEST_F(Finetune, AllMarkedDrawByTheirOwnTable) {
    for (int n = 0; n < FineCount; ++n)
        if (!isFlagParam(n) && !isSwatch(n)) mark(n);
    for (int n = 0; n <= 7; ++n) fine(n).setCaption("500"); // outside the pass
    std::map<int, std::set<int32_t>> seen;
    for (int pass = 0; pass < 200; ++pass) {
        FinetuneAuto(p);
        for (int n = 8; n < FineCount; ++n)
            if (finetuneRule(n).kind != RndKind::None) seen[n].insert(p.Fine[n]);
    }
    for (auto& [n, values] : seen) {
        const RndRule& rule = finetuneRule(n);
        for (int32_t v : values) EXPECT_TRUE(ruleAllows(rule, inputs(), v)) << "index " << n << " drew " << v;
        if (rule == srndRule(n)) continue;
        Bounds own = ruleBounds(rule, inputs()), other = ruleBounds(srndRule(n), inputs());
        if (own.lo >= other.lo && own.hi <= other.hi) continue; // a narrower range: nothing to tell apart
        bool outside = false;
        for (int32_t v : values) outside = outside || v < other.lo || v > other.hi;
        EXPECT_TRUE(outside) << "index " << n << " never left the parameter randomiser's range";
    }
    // the ten left open are drawn by the parameter randomiser's ranges
    EXPECT_EQ(seen[132], (std::set<int32_t>{2, 3, 4, 5, 6, 7, 8, 9}));
    for (int n = 273; n <= 281; ++n) EXPECT_GT(seen[n].size(), 50u) << n;
    EXPECT_TRUE(seen[24].count(0) && seen[92].count(0) && seen[293].count(0));
    EXPECT_EQ(seen[131].size(), 7u); // decades, never 1
    EXPECT_FALSE(seen[131].count(1));
    for (int n = 0; n <= 7; ++n) EXPECT_EQ(fine(n).caption(), "500");
    EXPECT_EQ(p.f1.chkOrxA->value(), 1);   // 32 marked
    EXPECT_EQ(p.f1.chkJunkOn->value(), 1); // 210 marked
    EXPECT_EQ(fine(58).backColor(), FlagOn);
}

TEST_F(Finetune, Parameter32TicksOrxAAndFlag58) {
    mark(32);
    sentinel(32);
    run("call FinetuneAuto\n");
    EXPECT_GE(p.Fine[32], 1);
    EXPECT_LE(p.Fine[32], 157);
    EXPECT_EQ(p.f1.chkOrxA->value(), 1);
    EXPECT_EQ(fine(58).backColor(), FlagOn);
}

TEST_F(Finetune, Parameter210DrawnZeroAndTheJunkBox) {
    mark(210);
    // 203 reseeds (8..210) before the one draw of 210; a draw of 0
    auto zero = [](double u) { return std::floor(u * 51) - 25 == 0; };
    seedWhere(203, zero);
    run("call FinetuneAuto\n");
    EXPECT_EQ(run("get lblfine(210) caption\nfine 210\nget chkJunkOn value\n"), "1\n1\n1\n");
    seedWhere(203, zero);
    run("call FinetuneAuto\n");
    EXPECT_EQ(run("get lblfine(210) caption\nfine 210\n"), "0\n0\n");
}

TEST_F(Finetune, OffsetsFollowTheirMarksWhenTheirFamilyIsMarked) {
    for (int n : {33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 59, 330}) sentinelCaption(n);
    // offsets marked without their family: no rule, kept
    mark(33);
    mark(40);
    run("call FinetuneAuto\n");
    EXPECT_EQ(fine(33).caption(), "500");
    // with the family: only the marked two
    markFamily("lblDistance");
    run("call FinetuneAuto\n");
    for (int n : {33, 40}) EXPECT_NE(fine(n).caption(), "500") << n;
    for (int n : {34, 41, 48, 59, 330}) EXPECT_EQ(fine(n).caption(), "500") << n;
    // no offset marked: all eighteen
    fine(33).setBackColor(FineNormalBack);
    fine(40).setBackColor(FineNormalBack);
    run("call FinetuneAuto\n");
    for (int n : {33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 59, 330}) {
        int32_t v = toInt32(readStrict(fine(n).caption()));
        EXPECT_TRUE(v >= -1 && v <= 1) << n << ": " << v;
    }
    EXPECT_EQ(label("lblDistance").backColor(), FamilyMarkBack);
}

// One marked family at a time: its randomiser runs and changes its own boxes,
// captions or tables, and nothing else changes but flag 58.
TEST_F(Finetune, EachMarkedFamilyRunsItsRandomiser) {
    struct Family {
        const char* label;
        ControlArray<CheckBox> MainWindow::*boxes;
        int first, last;
        bool mainOff;
    };
    const Family families[] = {
        {"lblCell1", &MainWindow::chkCell, 18, 26, false}, {"lblCell2", &MainWindow::chkCell, 0, 8, true},
        {"lblSurvive", &MainWindow::chkSurvival, 0, 8, false}, {"lblBirth", &MainWindow::chkBirth, 0, 8, false},
        {"lblRebirth", &MainWindow::chkReBirth, 0, 8, false}, {"lblDeath", &MainWindow::chkDeath, 0, 8, false},
        {"lblWild", &MainWindow::chkCell, 27, 35, true},    {"lblFreak", &MainWindow::chkFreak, 0, 8, false},
        {"lblXtra2", &MainWindow::chkXtra2, 0, 8, false},   {"lblSpark", &MainWindow::chkSpark, 1, 8, false},
        {"lblItemp2", &MainWindow::chkItemp2, 1, 8, false}, {"lblJunk", &MainWindow::chkJunk, 1, 8, false},
        {"lblSin", &MainWindow::chkSin, 1, 8, false},       {"lblXtra", &MainWindow::chkXtra, 1, 8, false},
        {"lblSimple", &MainWindow::chkSimple, 1, 8, false}, {"lblSimple1", &MainWindow::chkSimple1, 1, 8, false},
        {"lblSwitch", &MainWindow::chkSwt, 1, 8, false},
    };
    for (const Family& f : families) {
        ControlArray<CheckBox>& boxes = p.f1.*f.boxes;
        // every box grey, so each one drawn shows; box 0 of a 1..8 family too
        greyBoxes(boxes, f.first == 1 ? 0 : f.first, f.last);
        p.f1.chkMainOff->setValue(2);
        fine(58).setBackColor(FlagOff);
        markFamily(f.label);
        auto before = settings(p);
        run("call FinetuneAuto\n");
        std::set<std::string> want = {back(58)};
        for (int i = f.first; i <= f.last; ++i) want.insert(boxes[i].displayName() + ".value");
        if (f.mainOff) want.insert("chkMainOff.value");
        EXPECT_EQ(changed(before, settings(p)), want) << f.label;
        for (int i = f.first; i <= f.last; ++i) EXPECT_LE(boxes[i].value(), 1) << f.label << " " << i;
        label(f.label).setBackColor(FamilyNormalBack);
    }
}

TEST_F(Finetune, MarkedMixRunsTwice) {
    markFamily("lblMixAuto");
    auto reseeds = countReseeds();
    run("call FinetuneAuto\n");
    EXPECT_EQ(*reseeds, 431 + 72);
    EXPECT_EQ(label("lblMix").backStyle(), 1);
    for (auto* t : {&p.SurviveMix, &p.BirthMix, &p.ReBirthMix, &p.DeathMix})
        for (int32_t v : *t) EXPECT_TRUE(v >= 0 && v <= 12) << v; // MixRange 13
}

TEST_F(Finetune, MarkedWeightRowFamily) {
    for (int n = 0; n <= 7; ++n) sentinelCaption(n);
    markFamily("lblRandom");
    mark(3); // the row's own mark: only Weight3
    run("call FinetuneAuto\n");
    for (int n = 0; n <= 7; ++n) EXPECT_EQ(fine(n).caption() == "500", n != 3) << n;
}

TEST_F(Finetune, LaterFamiliesOverrideEarlierDrawsAndTheCurrentParameter) {
    mark(90);
    markFamily("lblXXRnd");
    run("call FinetuneAuto\n");
    EXPECT_EQ(p.CurrentParam, 179); // the centre-cell family's last draw
    EXPECT_EQ(p.f1.chkOrxA->value(), 1);
    markFamily("lblXrnd");
    run("call FinetuneAuto\n");
    EXPECT_EQ(p.CurrentParam, 223); // the weight panels come after
    markFamily("Label67");
    run("call FinetuneAuto\n");
    EXPECT_EQ(p.CurrentParam, 285); // the junk parameters last of all
    EXPECT_GE(p.Fine[90], -10000);
    EXPECT_LE(p.Fine[90], 10000);
    EXPECT_EQ(p.f1.chkJunkOn->value(), 1);
    EXPECT_EQ(label("Label17").backStyle(), 1);
}

TEST_F(Finetune, NeighbourChoiceThenCentreCellsLeaveOrxAOn) {
    markFamily("lblClChoice");
    markFamily("lblXXRnd");
    for (uint64_t s = 1; s <= 20; ++s) {
        p.rnd.seed(s);
        run("call FinetuneAuto\n");
        EXPECT_EQ(fine(58).backColor(), FlagOn);
        EXPECT_EQ(p.f1.chkOrxA->value(), 1);
    }
}

TEST_F(Finetune, MoveStopsARunOrRandomisesAndStartsOne) {
    mark(297);
    sentinel(297);
    // during a run: only the stop
    EXPECT_EQ(run("at 1 click Label3\nclick cmdStart\nyields\nfine 297\nvar Idle\n"), "1\n2000000000\nTrue\n");
    // idle: the pass, then a run (stopped here at its first yield), twice
    for (int i = 0; i < 2; ++i) {
        sentinel(297);
        EXPECT_EQ(run("at 1 click cmdStart\npress Label3 1 0\nyields\nget cmdStart caption\n"), "1\nStart\n");
        EXPECT_GE(p.Fine[297], 1);
        EXPECT_LE(p.Fine[297], 107);
        EXPECT_EQ(fine(297).backColor(), FineMarkBack);
    }
}
