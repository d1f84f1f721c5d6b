// The settings snapshot taken at Start: rule tables, caption rows, flag
// rows, the custom neighbourhood, the box run values and derived values.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "tests/scenario/engine_fixture.h"

using cx::CheckBox;
using cx::ControlArray;
using cx::Program;
using cx::RunState;

namespace {

using Nine = std::array<int32_t, 9>;

// Copies entries 0 to 8 of any table indexed from 0 into a plain array, so a whole table compares
// with one EXPECT_EQ and prints all nine values when it fails.
template <class T>
Nine nine(const T& t) {
    Nine n{};
    for (int k = 0; k <= 8; ++k) n[k] = t[k];
    return n;
}

// take() runs TakeSnapshot on the fixture's program into a fresh RunState: the rule tables and
// offsets are written into p, and the per-run values come back in the returned state.
class Snapshot : public cxtest::EngineTest {
protected:
    RunState take() {
        RunState rs;
        cx::TakeSnapshot(p, rs);
        return rs;
    }
};

// The value these tests expect in a table slot whose neighbour count is shut out; a slot left open
// holds its own index.
constexpr int32_t S = 255;

} // namespace

// Each family with box 2 ticked, box 4 grey and the rest unticked.
TEST_F(Snapshot, RuleTablesByFamilyPolarity) {
    using Arr = ControlArray<CheckBox> cx::MainWindow::*;
    using Tab = std::function<Nine(const Program&)>;
    const Nine tickedShut{0, 1, S, 3, S, 5, 6, 7, 8};    // a ticked box (grey too) shuts its value out
    const Nine tickedAdmit{S, S, 2, S, 4, S, S, S, S};   // a ticked box (grey too) admits its value
    const Nine oneAdmit{S, S, 2, S, S, S, S, S, S};      // only the value 1 admits
    // boxes is a pointer to a member of the main window, so one loop can tick any family and read
    // the matching table back through table.
    struct Case {
        const char* name;
        Arr boxes;
        Tab table;
        Nine expect;
    };
#define CX_T(t) [](const Program& q) { return nine(q.t); }
    const Case cases[] = {
        {"chkSin", &cx::MainWindow::chkSin, CX_T(SinTab), tickedShut},
        {"chkXtra", &cx::MainWindow::chkXtra, CX_T(XtraTab), tickedShut},
        {"chkJunk", &cx::MainWindow::chkJunk, CX_T(JunkTab), tickedShut},
        {"chkCW", &cx::MainWindow::chkCW, CX_T(CWTab), tickedShut},
        {"chkCW1", &cx::MainWindow::chkCW1, CX_T(CW1Tab), tickedShut},
        {"chkSimple", &cx::MainWindow::chkSimple, CX_T(SimpleTab), tickedAdmit},
        {"chkSimple1", &cx::MainWindow::chkSimple1, CX_T(Simple1Tab), tickedAdmit},
        {"chkFreak", &cx::MainWindow::chkFreak, CX_T(FreakTab), tickedAdmit},
        {"chkSurvival", &cx::MainWindow::chkSurvival, CX_T(SurvivalTab), tickedAdmit},
        {"chkBirth", &cx::MainWindow::chkBirth, CX_T(BirthTab), tickedAdmit},
        {"chkReBirth", &cx::MainWindow::chkReBirth, CX_T(ReBirthTab), tickedAdmit},
        {"chkDeath", &cx::MainWindow::chkDeath, CX_T(DeathTab), tickedAdmit},
        {"chkXtra2", &cx::MainWindow::chkXtra2, CX_T(Xtra2Tab), oneAdmit},
        {"chkSpark", &cx::MainWindow::chkSpark, CX_T(SparkTab), oneAdmit},
        {"chkSwt", &cx::MainWindow::chkSwt, CX_T(SwtTab), oneAdmit},
        {"chkItemp2", &cx::MainWindow::chkItemp2, CX_T(Itemp2Tab), oneAdmit},
    };
#undef CX_T
    // Each family starts all unticked, ticks box 2 and greys box 4, so one snapshot shows both
    // that grey acts as ticked and that unticked slots are left alone. The two boxes are then
    // cleared so the window is unticked again before the chkCell groups below.
    for (const Case& c : cases) {
        const ControlArray<CheckBox>& boxes = p.f1.*(c.boxes);
        for (int k = 0; k <= 8; ++k) boxes[k].setValue(0);
        boxes[2].setValue(1);
        boxes[4].setValue(2);
        take();
        EXPECT_EQ(c.table(p), c.expect) << c.name;
        boxes[2].setValue(0);
        boxes[4].setValue(0);
    }
    // the three groups of chkCell
    for (int g : {0, 18, 27}) {
        p.f1.chkCell[g + 2].setValue(1);
        p.f1.chkCell[g + 4].setValue(2);
    }
    take();
    EXPECT_EQ(nine(p.CellTab), tickedShut);
    EXPECT_EQ(nine(p.Cell2Tab), oneAdmit);
    // Cell3Tab marks a slot that does not admit its value with -100000, not with S.
    const int32_t X = -100000;
    EXPECT_EQ(nine(p.Cell3Tab), (Nine{X, X, 2, X, 4, X, X, X, X}));
}

// The fixture starts with nothing ticked, so SinTab is the identity. With all nine boxes ticked,
// every slot becomes S.
TEST_F(Snapshot, RuleTablesAllTickedAndNoneTicked) {
    take();
    EXPECT_EQ(nine(p.SinTab), (Nine{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(nine(p.Cell3Tab), (Nine{-100000, -100000, -100000, -100000, -100000, -100000, -100000, -100000, -100000}));
    for (int k = 0; k <= 8; ++k) p.f1.chkSin[k].setValue(1);
    take();
    EXPECT_EQ(nine(p.SinTab), (Nine{S, S, S, S, S, S, S, S, S}));
}

// Grey counts as ticked here: ticking freak 1 and greying freak 7 gives a FreakCount of 2.
TEST_F(Snapshot, CountsOfFreakAndLifeBoxes) {
    RunState rs = take();
    EXPECT_EQ(rs.FreakCount, 0);
    EXPECT_FALSE(rs.LifeRulesOn);
    p.f1.chkFreak[1].setValue(1);
    p.f1.chkFreak[7].setValue(2);
    p.f1.chkDeath[8].setValue(2); // grey counts
    rs = take();
    EXPECT_EQ(rs.FreakCount, 2);
    EXPECT_TRUE(rs.LifeRulesOn);
}

// The same nine colours go into each of the five flag rows, which start at lblfine 50, 394, 403,
// 418 and 427. Only slots exactly equal to FlagOn read 1. FlagOff, the mark colours, other values
// and a green carrying an extra high bit all read 0.
TEST_F(Snapshot, FlagRowsCountOnlyExactGreen) {
    const cx::Colour colours[9] = {cx::FlagOn, cx::FlagOff, cx::FineMarkBack, 0xFF01, 0x00FF00 | 0x1000000,
                                   cx::FlagOn, 0, cx::FamilyMarkBack, cx::FlagOn};
    for (int first : {50, 394, 403, 418, 427})
        for (int k = 0; k <= 8; ++k) p.f1.lblfine[first + k].setBackColor(colours[k]);
    take();
    const Nine expect{1, 0, 0, 0, 0, 1, 0, 0, 1};
    EXPECT_EQ(nine(p.NbGreen), expect);
    EXPECT_EQ(nine(p.BothCountGreen), expect);
    EXPECT_EQ(nine(p.BothSumGreen), expect);
    EXPECT_EQ(nine(p.AlGreen), expect);
    EXPECT_EQ(nine(p.BMGreen), expect);
}

// Captions 33 to 48 feed offset pairs 0 to 7, and captions 59 and 330 feed pair 8. Pairs 0 to 7
// round half to even and then scale by the zoom: "0.5" at zoom 3 gives 0. Pair 8 scales first and
// then rounds: 1.5 gives 2. "1e9" at zoom 3 gives 3000000000, which wraps to -1294967296 in pairs
// 0 to 7.
TEST_F(Snapshot, NeighbourOffsetsRoundBeforeOrAfterScaling) {
    struct Case {
        std::string caption;
        int32_t zoom, pairs0to7, pair8;
    };
    const Case cases[] = {
        {"0.5", 3, 0, 2}, {"2.5", 1, 2, 2}, {"-1.5", 3, -6, -4}, {"", 2, 0, 0}, {"7abc", 2, 14, 14},
        {"1e9", 3, -1294967296, 0}, // pairs 0..7 wrap; pair 8 would overflow (tested below)
    };
    for (const Case& c : cases) {
        p.setFine(295, c.zoom);
        for (int n = 33; n <= 48; ++n) p.f1.lblfine[n].setCaption(c.caption);
        // Pair 8 gets "0" in the 1e9 case, because its scaled value would overflow and fail the
        // snapshot.
        p.f1.lblfine[59].setCaption(c.caption == "1e9" ? "0" : c.caption);
        p.f1.lblfine[330].setCaption(c.caption == "1e9" ? "0" : c.caption);
        take();
        for (int i = 0; i <= 15; ++i) EXPECT_EQ(p.DstOffset[i], c.pairs0to7) << c.caption << " element " << i;
        EXPECT_EQ(p.DstOffset[16], c.pair8) << c.caption;
        EXPECT_EQ(p.DstOffset[17], c.pair8) << c.caption;
    }
}

// The five rows start at lblfine 0, 192, 201, 74 and 180. Each caption is read leniently: "2.5"
// gives 2, "3.5" gives 4 (half to even), "12abc" gives 12 and "  7" gives 7. Slot 8 is never set
// and stays 0.
TEST_F(Snapshot, CaptionRowsReadLeniently) {
    const std::array<std::pair<int, cx::Table<int32_t, 0, 8> Program::*>, 5> rows{{
        {0, &Program::WeightTab},
        {192, &Program::CCWeightTab},
        {201, &Program::CWeightTab},
        {74, &Program::CenterTab},
        {180, &Program::DissTab},
    }};
    const char* captions[8] = {"1", "2.5", "3.5", "-4", "12abc", "  7", "0", "2147483647"};
    for (auto [first, table] : rows)
        for (int k = 0; k <= 7; ++k) p.f1.lblfine[first + k].setCaption(captions[k]);
    // the strict count would fail on "12abc" in the rows 0..7, 192.. and 201..:
    // this checks the tables of step 3 before that count
    EXPECT_THROW(take(), cx::RunError);
    // The tables already hold the lenient values even though take() threw, because they are filled
    // before the strict count fails.
    for (auto [first, table] : rows)
        EXPECT_EQ(nine(p.*table), (Nine{1, 2, 4, -4, 12, 7, 0, 2147483647, 0})) << first;
    // an empty caption reads 0 in the centre rows and fails the count in the
    // weight rows
    for (auto [first, table] : rows) p.f1.lblfine[first + 4].setCaption("");
    // An empty caption reads 0 in CenterTab, while in the weight rows it fails the strict count
    // with a type mismatch. Both outcomes show up from the same snapshot.
    p.f1.lblfine[74].setCaption("");
    try {
        take();
        FAIL() << "no error";
    } catch (const cx::RunError& e) {
        EXPECT_EQ(e.number(), cx::ErrTypeMismatch);
    }
    EXPECT_EQ(p.CenterTab[0], 0);
    EXPECT_EQ(p.WeightTab[4], 0);
}

// With every caption in rows 0.., 192.. and 201.. at "0", CWWeightCount is 0 and WeightTabEmpty is
// 1.
TEST_F(Snapshot, WeightCounts) {
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 192, 193, 194, 195, 196, 197, 198, 199, 201, 202, 203, 204, 205, 206, 207, 208})
        p.f1.lblfine[n].setCaption("0");
    RunState rs = take();
    EXPECT_EQ(rs.CWWeightCount, 0);
    EXPECT_EQ(rs.WeightTabEmpty, 1);
    p.f1.lblfine[192].setCaption("1");
    p.f1.lblfine[201].setCaption("-2");
    // "0.0" reads as zero, so after these five captions the count is 3, not 4, and WeightTabEmpty
    // clears.
    p.f1.lblfine[202].setCaption("0.0");
    p.f1.lblfine[208].setCaption("0.25");
    p.f1.lblfine[7].setCaption("0.5");
    rs = take();
    EXPECT_EQ(rs.CWWeightCount, 3);
    EXPECT_EQ(rs.WeightTabEmpty, 0);
}

TEST_F(Snapshot, DerivedValues) {
    run("resize Form2 500 100\n");
    p.setFine(295, 3);
    RunState rs = take();
    EXPECT_EQ(rs.CanvasW, 500);
    EXPECT_EQ(rs.CanvasH, 100);
    // At zoom 3 the 500 x 100 canvas leaves 500 Mod 3 = 2 spare columns and 100 Mod 3 = 1 spare
    // row.
    EXPECT_EQ(rs.ColSlack, 2); // 500 \ 1 Mod 3
    EXPECT_EQ(rs.RowSlack, 1);
    EXPECT_EQ(rs.AndMixOn, 0);
    p.setFine(308, -7);
    p.setFine(323, -1);
    rs = take();
    EXPECT_EQ(rs.ColSlack, -2); // -71 Mod 3 keeps the dividend's sign
    EXPECT_EQ(rs.AndMixOn, 1);
    // Only box value 1 on chkOrxOn and chkColMin turns ScoreMixOn off. The snapshot also
    // overwrites the planted 77 in ColMinOff with 0 or 1.
    for (int box : {0, 1, 2}) {
        p.f1.chkOrxOn->setValue(static_cast<int16_t>(box));
        p.f1.chkColMin->setValue(static_cast<int16_t>(box));
        p.ColMinOff = 77;
        rs = take();
        EXPECT_EQ(rs.ScoreMixOn, box == 1 ? 0 : 1);
        EXPECT_EQ(p.ColMinOff, box == 1 ? 0 : 1);
    }
    // the back style of the marker of drawn random weights
    for (int style : {1, 0}) {
        p.f1.label("Label17").setBackStyle(style);
        EXPECT_EQ(take().Label17Style, style);
    }
}

// Each box in turn is greyed alone, and every run value is checked. A value read from the wrong
// box shows up as a 2 where 0 is expected, or the reverse.
TEST_F(Snapshot, BoxRunValuesComeFromTheirOwnBoxes) {
    struct Case {
        CheckBox* box;
        int32_t RunState::*value;
    };
    const cx::MainWindow& w = p.f1;
    const Case cases[] = {
        {w.chkSemiLoad, &RunState::SemiLoadOn}, {w.chkWW, &RunState::chkWW},
        {w.chkNT, &RunState::chkNT},             {w.chkCVON, &RunState::chkCVON},
        {w.chkCO, &RunState::chkCO},             {w.chkMainOff, &RunState::chkMainOff},
        {w.chkOrxA, &RunState::chkOrxA},         {w.ChkOrxD, &RunState::ChkOrxD},
        {w.chkJunkOn, &RunState::chkJunkOn},     {w.chkOrxC, &RunState::chkOrxC},
        {w.chkWMore, &RunState::chkWMore},       {w.chkWild, &RunState::chkWild},
        {w.chkFrameReal, &RunState::chkFrameReal}, {w.chkMainH, &RunState::chkMainH},
        {w.chkSimpleD, &RunState::chkSimpleD},   {w.chkFineS, &RunState::chkFineS},
        {w.chkOrxx, &RunState::chkOrxx},         {w.chkXC, &RunState::chkXC},
        {w.chkW2P, &RunState::chkW2P},           {w.chkW1P, &RunState::chkW1P},
        {w.chkWP, &RunState::chkWP},             {w.chkStand, &RunState::chkStand},
        {w.chkFast1, &RunState::chkFast1},       {w.chkFast2, &RunState::chkFast2},
        {w.chkAl, &RunState::chkAl},             {w.chkBM, &RunState::chkBM},
        {w.chkNoDraw, &RunState::chkNoDraw},
    };
    for (const Case& c : cases) {
        c.box->setValue(2);
        RunState rs = take();
        for (const Case& other : cases)
            EXPECT_EQ(rs.*(other.value), other.box == c.box ? 2 : 0) << c.box->name() << " / " << other.box->name();
        c.box->setValue(0);
    }
}

// A failing step leaves the earlier tables new, the later ones old and the
// dialog's captions as they were.
TEST_F(Snapshot, FailureKeepsLaterTablesAndTheDialogCaptions) {
    // The first snapshot puts every table at its unticked value, so each later check can tell
    // whether a step after the failure ran.
    take(); // every table at its unticked value
    const auto offsetBefore = p.DstOffset[0];
    p.f3.Command3->setCaption("Saved");
    p.f1.chkSin[0].setValue(1);       // step 4
    p.f1.lblfine[33].setCaption("4"); // step 5
    p.f1.chkCell[27].setValue(1);     // step 7
    p.f1.lblfine[0].setCaption("3e9"); // step 3 overflows
    // Step 3 fails before steps 4 and 5, so SinTab[0] stays 0 and the offset keeps its earlier
    // value.
    EXPECT_THROW(take(), cx::RunError);
    EXPECT_EQ(p.SinTab[0], 0);
    EXPECT_EQ(p.DstOffset[0], offsetBefore);

    p.f1.lblfine[0].setCaption("0");
    p.f1.lblfine[199].setCaption("x"); // step 9 fails
    try {
        take();
        FAIL() << "no error";
    } catch (const cx::RunError& e) {
        EXPECT_EQ(e.number(), cx::ErrTypeMismatch);
    }
    // Step 9 fails after steps 4, 5 and 7 have written their tables: SinTab[0] is shut, offset 0
    // takes the caption "4" scaled, and Cell3Tab[0] admits 0. Command3's caption is left unchanged
    // by the failure.
    EXPECT_EQ(p.SinTab[0], S);
    EXPECT_EQ(p.DstOffset[0], 8);
    EXPECT_EQ(p.Cell3Tab[0], 0);
    EXPECT_EQ(p.CCWeightTab[7], 0);
    EXPECT_EQ(p.f3.Command3->caption(), "Saved");

    // pair 8 overflows after its scaling, in step 5
    p.f1.lblfine[199].setCaption("0");
    p.f1.lblfine[330].setCaption("1e9");
    p.setFine(295, 3);
    // Unlike pairs 0 to 7, which wrap, pair 8 scaled by 3 from 1e9 raises ErrOverflow.
    try {
        take();
        FAIL() << "no error";
    } catch (const cx::RunError& e) {
        EXPECT_EQ(e.number(), cx::ErrOverflow);
    }
    // a snapshot that succeeds resets the caption
    p.f1.lblfine[330].setCaption("0");
    take();
    EXPECT_EQ(p.f3.Command3->caption(), "Save");
}

TEST_F(Snapshot, TablesKeepTheLastStartAndFreezeZoom) {
    p.f1.lblfine[33].setCaption("1");
    p.f1.chkBirth[3].setValue(1);
    // Zoom changes during the run: the custom neighbours keep the Start's
    p.onGenerationEnd = [](Program& q, const RunState& rs) {
        if (rs.Gen == 0) q.setFine(295, 4);
    };
    run("run 3\n");
    EXPECT_EQ(p.DstOffset[0], 2);
    EXPECT_EQ(p.BirthTab[3], 3);
    // after the run and box changes, the tables still hold the last Start's
    p.f1.chkBirth[3].setValue(0);
    // BirthTab still shows slot 3 admitted after box 3 is unticked, since no new snapshot has been
    // taken since the run.
    EXPECT_EQ(run("table BirthTab\n"), "255 255 255 3 255 255 255 255 255\n");
}
