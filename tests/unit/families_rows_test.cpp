// The weight rows: row randomisers with marks and chkSoft, the centre-cell
// randomiser, and the reset behind "I".
#include "tests/unit/families_fixture.h"

using namespace famtest;

namespace {

// One randomiser row: the worker the driver calls, the index of the first of its eight lblfine
// captions, and the index of the label whose caption gives the range a.
struct Row {
    const char* worker;
    int first, range;
};

const Row Rows[] = {
    {"RandomDummy", 0, 19}, {"ORandomDummyA", 74, 102}, {"ORandomDummyB", 180, 188},
    {"CCWeightDummy", 192, 200}, {"CWeightDummy", 201, 209},
};

// A cell counts as marked when its back colour is FineMarkBack; once any cell of a row is marked,
// only the marked cells are drawn.
void markFine(Loaded& t, int n) { t.p.f1.lblfine[n].setBackColor(FineMarkBack); }

} // namespace

// Unmarked, all eight captions are drawn within -a..a (plain decimal text)
// and nothing else changes; with marks only the marked ones are drawn.
TEST(WeightRows, RowsDrawWithinTheRangeAllOrOnlyTheMarked) {
    for (const Row& r : Rows)
        for (int a : {1, 4, 99}) {
            // Collects the values from all six seeds, so that with a = 1 each of -1, 0 and 1 must
            // turn up at least once.
            std::set<int> seen;
            for (uint64_t seed = 1; seed <= 6; ++seed) {
                // Gives each pair of seed and range its own start; for example, seed 2 with a = 4
                // gives 18.
                Loaded t(seed * 7 + a);
                t.p.f1.lblfine[r.range].setCaption(std::to_string(a));
                // Every caption starts at 500, which lies outside every range tested (at most 99),
                // so any drawn value replaces it.
                for (int n = r.first; n < r.first + 8; ++n) t.p.f1.lblfine[n].setCaption("500");
                auto before = t.snap();
                t.q(std::string("call ") + r.worker + "\n");
                std::set<std::string> c = changedSettings(before, t.snap());
                // Only settings whose names end in ".caption" may change: find must land exactly
                // eight characters before the end.
                for (const std::string& ch : c) EXPECT_EQ(ch.find(".caption"), ch.size() - 8) << r.worker << ch;
                for (int n = r.first; n < r.first + 8; ++n) {
                    const std::string s = t.p.f1.lblfine[n].caption();
                    int v = std::stoi(s);
                    // The round trip through stoi and to_string rejects leading zeros, a plus sign
                    // and trailing text.
                    EXPECT_EQ(std::to_string(v), s);
                    EXPECT_GE(v, -a) << r.worker;
                    EXPECT_LE(v, a) << r.worker;
                    // The numbers in Fine stay 0: a draw changes only the captions.
                    EXPECT_EQ(t.p.Fine[n], 0) << "numbers are not written";
                    seen.insert(v);
                }
            }
            if (a == 1) { EXPECT_EQ(seen, (std::set<int>{-1, 0, 1})) << r.worker; }
        }
    for (const Row& r : Rows)
        for (std::vector<int> marks : {std::vector<int>{3}, std::vector<int>{0, 7}, std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}}) {
            Loaded t;
            for (int n = r.first; n < r.first + 8; ++n) t.p.f1.lblfine[n].setCaption("500");
            for (int k : marks) markFine(t, r.first + k);
            t.q(std::string("call ") + r.worker + "\n");
            for (int k = 0; k < 8; ++k) {
                const bool drawn = std::find(marks.begin(), marks.end(), k) != marks.end();
                // A caption still at "500" means the cell was not drawn; the cells drawn must be
                // exactly the marked ones.
                EXPECT_EQ(t.p.f1.lblfine[r.first + k].caption() != "500", drawn) << r.worker << " " << k;
            }
            // Drawing a marked cell leaves its mark in place.
            for (int k : marks) EXPECT_EQ(t.p.f1.lblfine[r.first + k].backColor(), FineMarkBack);
        }
}

TEST(WeightRows, SoftKeepsWeightZeroOutOfTheDraw) {
    struct Case {
        int soft;
        std::vector<int> marks;
        std::vector<int> drawn;
    };
    // With soft on, cell 0 stays out of the draw when nothing or only cell 0 is marked, and only
    // cell 4 is drawn when cells 0 and 4 are marked; with soft off, the marked cell 0 is drawn.
    for (const Case& c : {Case{1, {}, {1, 2, 3, 4, 5, 6, 7}}, Case{1, {0}, {1, 2, 3, 4, 5, 6, 7}},
                          Case{1, {0, 4}, {4}}, Case{0, {0}, {0}}}) {
        Loaded t;
        t.p.f1.chkSoft->setValue(static_cast<int16_t>(c.soft));
        for (int n = 0; n < 8; ++n) t.p.f1.lblfine[n].setCaption("500");
        for (int k : c.marks) markFine(t, k);
        t.q("call RandomDummy\n");
        for (int k = 0; k < 8; ++k) {
            const bool drawn = std::find(c.drawn.begin(), c.drawn.end(), k) != c.drawn.end();
            EXPECT_EQ(t.p.f1.lblfine[k].caption() != "500", drawn) << c.soft << " " << k;
        }
    }
}

TEST(WeightRows, CentreCellRandomiserDrawsBothRowsAndSetsTheCentreFlag) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        Loaded t(seed);
        t.p.f1.chkOrxA->setValue(0);
        t.p.f1.lblfine[58].setBackColor(FlagOff);
        t.q("call ORandomDummy\n");
        EXPECT_EQ(t.p.CurrentParam, 179);
        EXPECT_EQ(t.p.f1.chkOrxA->value(), 1);
        EXPECT_EQ(t.p.f1.lblfine[58].backColor(), FlagOn);
        EXPECT_TRUE(t.p.f1.chkNT->value() == 0 || t.p.f1.chkNT->value() == 1);
    }
}

// "I" clears both cell-weight rows, their option boxes and the random
// weights; the rows Weight, OWeightA and OWeightB stay.
TEST(WeightRows, CellWeightResetClearsItsGroup) {
    Loaded t;
    // These calls fill the Weight, OWeightA and OWeightB rows, which the reset must leave as they
    // are.
    t.q("call XrndDummy\ncall RandomDummy\ncall ORandomDummyA\ncall ORandomDummyB\n");
    // 192..208 spans both cell-weight rows; 200 is the first row's range label, which the check
    // below skips.
    for (int n = 192; n <= 208; ++n) t.p.f1.lblfine[n].setCaption("3");
    for (CheckBox* b : {t.p.f1.chkOrxWWW, t.p.f1.chkWMore, t.p.f1.chkW2P, t.p.f1.chkWP, t.p.f1.chkW1P, t.p.f1.chkWild,
                        t.p.f1.chkWW})
        b->setValue(1);
    std::vector<std::string> kept;
    for (int n : {0, 5, 74, 81, 180, 187}) kept.push_back(t.p.f1.lblfine[n].caption());
    // When idle, pressing the reset label clears the group without starting a run.
    EXPECT_FALSE(t.startsRun("press lblXrndReset 1 0"));
    for (int n = 192; n <= 208; ++n)
        if (n != 200) { EXPECT_EQ(t.p.f1.lblfine[n].caption(), "0") << n; }
    for (CheckBox* b : {t.p.f1.chkOrxWWW, t.p.f1.chkWMore, t.p.f1.chkW2P, t.p.f1.chkWP, t.p.f1.chkW1P, t.p.f1.chkWild,
                        t.p.f1.chkWW})
        EXPECT_EQ(b->value(), 0);
    for (int k = 0; k <= 8; ++k) {
        EXPECT_EQ(t.p.f1.chkCW[k].value(), 0);
        EXPECT_EQ(t.p.f1.chkCW1[k].value(), 0);
    }
    for (int i = 0; i <= 35; ++i) EXPECT_EQ(t.p.RndWeightTab[i], 0);
    EXPECT_EQ(t.label("Label17").backStyle(), 0);
    std::vector<std::string> now;
    for (int n : {0, 5, 74, 81, 180, 187}) now.push_back(t.p.f1.lblfine[n].caption());
    EXPECT_EQ(now, kept);
    // during a run it only stops the run
    t.p.f1.lblfine[195].setCaption("2");
    EXPECT_EQ(t.q("at 1 click lblXrndReset\nclick cmdStart\nyields\nvar Idle\n"), "1\nTrue\n");
    // The caption set just before the run survives, so a press during a run clears nothing.
    EXPECT_EQ(t.p.f1.lblfine[195].caption(), "2");
}
