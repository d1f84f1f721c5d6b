// The rule pipeline's value steps, CvonFactor and the MIDI counters, on
// single cells with every other term off.
#include <climits>
#include <functional>

#include "tests/unit/rules_engine_fixture.h"

using rulestest::Params;
using rulestest::RulesTest;
using rulestest::setParams;

namespace {

// A box setup that changes nothing, for cases driven by parameters alone.
auto none = [](cx::Program&) {};
using Boxes = std::function<void(cx::Program&)>;

// The cell (5, 5) holds cA over empty history, so ParityTarget cA makes
// ParityHit 1 and ParityValueW the value the steps start from.
struct ValueCase {
    const char* name;
    Params params;
    Boxes boxes;
    // Written both to parameter 349 and to CellNow (5, 5), so the cell always matches its own
    // parity target.
    int cA;
    int32_t entry;  // the value from step 4
    int32_t val;    // RuleVal after step 16
    int error = 0;  // the run-time error instead
};

// Adds runCase, which builds one cell from a ValueCase, runs the pipeline on it and checks RuleVal
// or the error.
class RulesValueTest : public RulesTest {
protected:
    // Order matters: the case's params come after 349 and 352, so they can override them; preset
    // runs after snapshot, like every RunState change in these tests.
    void runCase(const ValueCase& c, const std::function<void(cx::RunState&)>& preset = {}) {
        reset();
        setParams(p, {{349, c.cA}, {352, c.entry}});
        setParams(p, c.params);
        c.boxes(p);
        p.CellNow.set(5, 5, c.cA);
        snapshot();
        if (preset) preset(rs);
        // errorOf gives the run-time error the call raised, matched against c.error, whose default
        // 0 means none; RuleVal is only compared when no error is expected.
        const int err = errorOf([&] { pipeline(5, 5); });
        EXPECT_EQ(err, c.error) << c.name;
        if (!c.error) {
            EXPECT_EQ(rs.RuleVal, c.val) << c.name;
        }
    }
};

// Each case starts from entry and expects RuleVal after the steps; the sine cases show the
// shut-residue and overflow paths.
TEST_F(RulesValueTest, ValueSteps) {
    const ValueCase cases[] = {
        {"comparison that holds adds -P - 1", {{340, 5}}, none, 6, 10, 4},
        {"comparison that fails adds P", {{341, 5}}, none, 6, 10, 15},
        {"no comparison while RuleVal is 0", {{340, 5}, {341, 5}}, none, 6, 0, 0},
        {"value and add", {{363, 5}}, none, 6, 10, 15},
        {"value and add skips 0", {{363, 5}}, none, 6, 0, 0},
        {"Simple1 value", {{356, 42}}, [](cx::Program& q) { q.f1.chkSimple1[1].setValue(2); }, 6, 10, 42},
        {"Swt with a zero factor", {{357, 100}}, [](cx::Program& q) { q.f1.chkSwt[5].setValue(1); }, 3, 14, 14},
        {"Swt grey box", {{357, 100}}, [](cx::Program& q) { q.f1.chkSwt[5].setValue(2); }, 3, 14, 14},
        {"FineS: the small terms again", {{290, 3}, {170, 4}},
         [](cx::Program& q) { q.f1.chkFineS->setValue(2); }, 3, 10, 13 + 10 + 3 + 13 % 4},
        {"without FineS", {{290, 3}, {170, 4}}, none, 3, 10, 13},
        {"second Simple test", {{346, 4}},
         [](cx::Program& q) { q.f1.chkSimple[1].setValue(1), q.f1.chkSimpleD->setValue(1); }, 6, 10, 15},
        {"second Simple test, grey box", {{346, 4}},
         [](cx::Program& q) { q.f1.chkSimple[1].setValue(1), q.f1.chkSimpleD->setValue(2); }, 6, 10, 10},
        {"SimpleHit weight", {{353, 5}}, [](cx::Program& q) { q.f1.chkSimple[3].setValue(1); }, 3, 10, 10 + 1 + 5},
        {"value scaled", {{319, 3}}, none, 6, 10, 30},
        {"scaled and reduced", {{319, 3}}, none, 6, 400000000, 200000000},
        // (5 And score 7) * 2 + 5 = 15; 15 + (15 And cA 5) * 1 = 20
        {"AND mix", {{320, 2}, {326, 1}, {8, 7}}, none, 5, 5, 20},
        {"cell term on remainder 1", {{63, 2}, {64, 4}}, none, 3, 5, 11},
        {"cell term on another remainder", {{63, 2}, {64, 4}}, none, 3, 6, 6},
        {"zero fill", {{220, 2}, {230, 3}}, none, 3, 0, 3 + 6},
        {"no zero fill of a value", {{220, 2}, {230, 3}}, none, 3, 4, 4},
        {"final combination", {{10, 7}, {176, 4}, {215, 6}, {214, 8}}, none, 6, 20, 3 + 3 + 4},
        {"final remainder by 0", {{214, 0}}, none, 6, 20, 0, cx::ErrDivZero},
        {"sine of RuleVal0", {{126, 1000}, {131, 1}}, none, 6, 3, 141 + 3},
        {"sine over a divisor", {{126, 1000}, {131, 1}, {89, 2}}, none, 6, 3, 70 + 3},
        {"sine of a shut residue", {{126, 1000}, {131, 1}},
         [](cx::Program& q) { q.f1.chkSin[3].setValue(1); }, 6, 3, 3},
        {"sine beyond 32 bits", {{126, 1000000000}, {131, 100}}, none, 6, 3, 0, cx::ErrOverflow},
    };
    for (const ValueCase& c : cases) {
        // the Sin family's neutral setting ticks every box; untick 3 for the sine cases
        ValueCase k = c;
        // Copied out first: a lambda that read k.boxes would call itself once k.boxes is replaced
        // by it.
        Boxes inner = c.boxes;
        k.boxes = [inner](cx::Program& q) {
            // Unticked before the case's own boxes run, so "sine of a shut residue" can tick box 3
            // again.
            q.f1.chkSin[3].setValue(0);
            inner(q);
        };
        runCase(k);
    }
}

// RuleVal ends at 24 while RuleVal0 keeps the entry 10, so RuleVal0 is read before the counter
// term changes the value.
TEST_F(RulesValueTest, RuleVal0IsTakenBeforeTheCounterTerm) {
    runCase({"counter term", {{361, 2}, {231, 1}}, none, 6, 10, 24}, [](cx::RunState& r) { r.RuleCounter = 7; });
    EXPECT_EQ(rs.RuleVal0, 10);
}

// Parameters 320..326 are all 0 at snapshot; raising 321 afterwards leaves RuleVal at the entry 5,
// so the AND mix follows the settings taken at snapshot.
TEST_F(RulesValueTest, AndMixIsDecidedAtStart) {
    reset();
    setParams(p, {{349, 5}, {352, 5}});
    p.CellNow.set(5, 5, 5);
    snapshot(); // 320..326 all 0
    p.setFine(321, 2);
    pipeline(5, 5);
    EXPECT_EQ(rs.RuleVal, 5);
}

// Weight row 10..17; WeightIdxMul 1 makes the index the value itself.
TEST_F(RulesValueTest, WildLookup) {
    // ww is the chkWW setting; val is RuleVal expected from entry 5.
    struct Case {
        int16_t ww;
        int32_t val;
    };
    // single: WeightTab(5) 15 * 2; chained: then WeightTab(|30 + 5 + 5| Mod 9) 14 * 2
    const Case cases[] = {{0, 5 + 30}, {1, 5 + 28}, {2, 5}};
    // chkWW 2 leaves the entry 5 as it is, 0 and 1 add the single or chained lookup.
    for (const Case& c : cases) {
        // Capturing c by reference holds because runCase calls the box setup before the loop moves
        // on.
        runCase({"wild", {{30, 1}, {117, 9}, {219, 2}, {0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16},
                          {7, 17}},
                 [&c](cx::Program& q) { q.f1.chkWild->setValue(1), q.f1.chkWW->setValue(c.ww); }, 6, 5, c.val});
    }
}

// The table entry is set before runCase, whose reset() the test expects to leave it; the first
// case adds 6 And 5 = 4 to the entry 5.
TEST_F(RulesValueTest, RandomWeightTerm) {
    p.RndWeightTab[5] = 6;
    // Label17's back style 1 is what turns the drawn weights on; the second case leaves it and
    // keeps 5.
    runCase({"drawn weights", {{223, 1}, {289, 1}}, [](cx::Program& q) { q.f1.label("Label17").setBackStyle(1); }, 6,
             5, 5 + (6 & 5)});
    runCase({"no drawn weights", {{223, 1}, {289, 1}}, none, 6, 5, 5});
}

TEST_F(RulesValueTest, JunkStep) {
    // Builds a box setup that ticks chkJunkOn and unticks all nine chkJunk boxes except index
    // shut; shut -1 leaves all of them unticked.
    auto junkOn = [](int shut) {
        return [shut](cx::Program& q) {
            q.f1.chkJunkOn->setValue(1);
            for (int k = 0; k <= 8; ++k) q.f1.chkJunk[k].setValue(k == shut ? 1 : 0);
        };
    };
    // JunkWeight 1 adds JunkValue to the value; set 0: (3 Mod 2) * 10 + (5 And 1) * 4 = 14
    const ValueCase cases[] = {
        {"JunkSetSel 17: set 0", {{210, 1}, {287, 17}, {273, 2}, {246, 10}, {237, 4}}, junkOn(-1), 5, 3, 3 + 14 + 5},
        {"JunkSetSel 9: set by RuleVal0 Mod 9", {{210, 1}, {287, 9}, {276, 5}, {249, 3}}, junkOn(-1), 5, 12,
         12 + 6 + 5},
        {"JunkSetSel 3 on residue 1: no set", {{210, 1}, {287, 3}, {274, 2}, {247, 10}}, junkOn(-1), 5, 1, 1},
        {"JunkSetSel 2 on residue 3: set 1", {{210, 1}, {287, 2}, {274, 2}, {247, 10}}, junkOn(-1), 5, 3,
         3 + 10 + 5},
        {"miss value Xor JunkXor", {{210, 1}, {362, 7}, {372, 1}}, junkOn(3), 5, 3, 3 + 6},
        {"miss value 0 is not Xored", {{210, 1}, {362, 0}, {372, 1}}, junkOn(3), 5, 3, 3},
        {"JunkSetSel 18 divides by 0", {{210, 1}, {287, 18}}, junkOn(-1), 5, 3, 0, cx::ErrDivZero},
        {"grey chkJunkOn", {{210, 1}, {362, 7}},
         [](cx::Program& q) { q.f1.chkJunkOn->setValue(2), q.f1.chkJunk[3].setValue(1); }, 5, 3, 3},
        {"no junk while RuleVal0 is 0", {{210, 1}, {362, 7}, {220, 4}}, junkOn(0), 5, 0, 4 * 5},
    };
    // Every case runs through runCase's own reset, so the cases share no state.
    for (const ValueCase& c : cases) runCase(c);
    // the value a set gives, before the final combination
    runCase(cases[0]);
    // The first case again, to read JunkValue: set 0 gives 14, plus the 5 the test sees added to
    // RuleVal as well.
    EXPECT_EQ(rs.JunkValue, 14 + 5);
}

// CellNext (5, 5) starts at 77 in every case, so an unchanged 77 shows the step wrote nothing,
// also when it fails.
TEST_F(RulesValueTest, XtraStepWritesCellNext) {
    struct Case {
        const char* name;
        Params params;
        int cA;
        int32_t entry, val;
        int next; // CellNext (5, 5), which starts at 77
        int error = 0;
    };
    const Case cases[] = {
        // 3 Mod 2 <> 0: (3 * 3 + 20); |29 \ 2| Mod (5 + 1) = 2
        {"odd test", {{92, 1}, {146, 1}, {20, 20}, {115, 2}}, 5, 3, 29, 2},
        // 4 Mod 2 = 0: (1 Xor 4) Mod (2 + 1) = 2; |2 \ 2| Mod 6 = 1
        {"even test", {{92, 1}, {146, 1}, {382, 1}, {24, 2}, {115, 2}}, 5, 4, 2, 1},
        {"shut residue", {{92, 1}}, 5, 4, 4, 77},
        {"XtraFactor 0", {{92, 0}}, 5, 4, 4, 77},
        {"cA 0 and XtraCellMod 0", {{92, 1}, {172, 0}}, 0, 4, 0, 77, cx::ErrDivZero},
    };
    for (const Case& c : cases) {
        reset();
        setParams(p, {{349, c.cA}, {352, c.entry}});
        setParams(p, c.params);
        // Only "shut residue" ticks all nine chkXtra boxes; there RuleVal keeps the entry 4 and
        // CellNext its 77.
        for (int k = 0; k <= 8; ++k) p.f1.chkXtra[k].setValue(std::string(c.name) == "shut residue" ? 1 : 0);
        p.CellNow.set(5, 5, c.cA);
        p.CellNext.set(5, 5, 77);
        snapshot();
        // Checked even when an error is expected: the divide-by-zero case must leave CellNext at
        // 77.
        EXPECT_EQ(errorOf([&] { pipeline(5, 5); }), c.error) << c.name;
        if (!c.error) {
            EXPECT_EQ(rs.RuleVal, c.val) << c.name;
        }
        EXPECT_EQ(p.CellNext.get(5, 5), c.next) << c.name;
    }
}

// Box 0 sets CvonFactor to 10, box 1 to 1, and box 2 keeps the preset -3.
TEST_F(RulesValueTest, CvonFactorByItsBox) {
    for (int16_t box : {0, 1, 2}) {
        runCase({"cvon", {}, [box](cx::Program& q) { q.f1.chkCVON->setValue(box); }, 6, 10, 10},
                [](cx::RunState& r) { r.CvonFactor = -3; });
        EXPECT_EQ(rs.CvonFactor, box == 0 ? 10 : box == 1 ? 1 : -3) << box;
    }
}

// Live cells (1) count up, dead cells (0) down, others not at all.
TEST_F(RulesTest, MidiCountersOfUpdatedCells) {
    // Three live cells (x 0, 1, 4) and two dead (x 2, 6); 5 and 255 are not counted.
    const int cells[] = {1, 1, 0, 5, 1, 255, 0};
    for (int x = 0; x < 7; ++x) p.CellNow.set(x, 3, cells[x]);
    snapshot();
    rs.MidiLive2 = 100;
    // With MidiOn off the whole row leaves MidiLive at 0 and MidiLive2 at 100.
    for (int x = 0; x < 7; ++x) pipeline(x, 3);
    EXPECT_EQ(rs.MidiLive, 0);
    EXPECT_EQ(rs.MidiLive2, 100); // MidiOn is off
    rs.MidiOn = true;
    for (int x = 0; x < 7; ++x) pipeline(x, 3);
    // Second pass with MidiOn: 3 up and 2 down give 1, and MidiLive2 moves from 100 to 101.
    EXPECT_EQ(rs.MidiLive, 1);
    EXPECT_EQ(rs.MidiLive2, 101);
    EXPECT_EQ(rs.MidiSpread, 1 + 101); // after the last counted (dead) cell
    // Re-running cell (0, 3) counts it again, showing how MidiSpread moves after a live cell.
    pipeline(0, 3);                    // a live cell
    EXPECT_EQ(rs.MidiSpread, 102 - 2);
}

} // namespace
