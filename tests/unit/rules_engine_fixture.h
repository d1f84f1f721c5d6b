// Shared set-up of the rule-phase tests: a started program whose rule
// parameters and boxes switch every rule term off, so a test turns on only
// the terms it checks; and a harness that takes the snapshot as a Start does
// and runs single phases on chosen cells.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/cell.h"
#include "engine/engine.h"
#include "engine/run_state.h"
#include "platform/errors.h"
#include "tests/driver/driver.h"

namespace rulestest {

using Params = std::initializer_list<std::pair<int, int32_t>>;

inline void setParams(cx::Program& p, Params ps) {
    for (auto [n, v] : ps) p.setFine(n, v);
}

inline void setBoxes(cx::ControlArray<cx::CheckBox>& boxes, int first, int16_t v) {
    for (int k = 0; k <= 8; ++k) boxes[first + k].setValue(v);
}

// The neighbour-choice flags 50..58 (bit k: flag k on).
inline void setNbFlags(cx::Program& p, int bits) {
    for (int k = 0; k <= 8; ++k) p.f1.lblfine[50 + k].setBackColor((bits >> k) & 1 ? cx::FlagOn : cx::FlagOff);
}

// Every rule term off: weights and additions 0, moduli large or 1 (a
// remainder by 1 is 0), the value passes the final combination unchanged,
// no writer fires, no zone step runs.
inline void neutralRules(cx::Program& p) {
    setParams(p, {{349, -1}, {231, 0},   {113, 0},  {412, 0},   {413, 0},   {414, 1},   {415, 1},  {416, 0},
                  {417, 0},  {438, 1},   {223, 0},  {351, 0},   {379, 0},   {291, 0},   {303, 36}, {299, 0},
                  {289, 0},  {347, 0},   {352, 0},  {165, 0},   {116, 0},   {392, 0},   {294, 0},  {170, 1},
                  {124, 1},  {169, 1},   {290, 0},  {367, 0},   {168, 0},   {166, 0},   {167, 0},  {191, 1},
                  {346, 0},  {8, 0},     {111, 0},  {65, 0},    {219, 0},   {305, 0},   {350, 0},  {355, 0},
                  {369, 0},  {66, 0},    {67, 0},   {222, 1},   {216, 1},   {373, 0},   {377, 0},  {306, 0},
                  {218, 1000000000},     {217, 1},  {22, 1000}, {73, 0},    {348, 0},   {300, 0},  {310, 0},
                  {368, 0},  {354, 0},   {318, 0},  {388, 0},   {389, 0},   {30, 0},    {31, 0},   {119, 1},
                  {117, 9},  {378, 0},   {11, 0},   {386, 0},   {360, 0},   {213, 1000000000},     {212, 1},
                  {9, 1000000000},       {14, 0},   {311, 0},   {312, 0},   {364, 0},   {436, 99}, {32, 68},
                  {101, 0},  {387, 0},   {83, 0},   {90, 0},    {178, 0},   {177, 0},   {179, 0},  {361, 0},
                  {363, 0},  {356, 0},   {358, 1},  {357, 1},   {353, 0},   {319, 1},   {63, 0},   {64, 1},
                  {220, 0},  {230, 0},   {126, 0},  {131, 0},   {89, 1},    {91, 1000000000},      {362, 0},
                  {287, 0},  {372, 0},   {370, 0},  {282, 1000}, {144, 1},  {286, 1000}, {210, 0}, {176, 0},
                  {10, 1000000000},      {215, 1000000000},     {214, 1},   {92, 0},    {146, 0},  {382, 0},
                  {20, 0},   {24, 1},    {115, 1},  {172, 1},   {211, 1},   {293, 0},   {69, 1000}, {329, 0},
                  {328, 1},  {98, 0},    {137, 1000}, {383, 0}, {25, 9},    {26, 9},    {27, 9},   {28, 9},
                  {374, 0},  {375, 0},   {380, 0},  {391, 0},   {120, 9},   {100, 0},   {371, 1},  {94, 1000},
                  {301, 68}, {302, 1},   {327, 0},  {304, 0},   {437, 1},   {139, 0},   {118, 1},  {82, 3},
                  {296, 0},  {138, 1000}, {147, 1000}});
    for (int n = 320; n <= 326; ++n) p.setFine(n, 0);
    for (int n = 334; n <= 345; ++n) p.setFine(n, 0);
    for (int n = 237; n <= 272; ++n) p.setFine(n, 0);
    for (int n = 273; n <= 281; ++n) p.setFine(n, 1);
    for (int n : {70, 127, 130, 136, 141, 143, 151, 153, 154}) p.setFine(n, 1);
    for (int n : {103, 104, 105, 106, 107, 108, 109, 110, 112, 12, 13, 97, 99, 114, 133, 142, 148, 149, 23, 93, 95,
                  96, 122, 123, 128, 129, 140, 71, 72, 84, 85, 125, 134, 135, 150, 152})
        p.setFine(n, 0);
    // weight rows 0: no CW weights, the weight row empty
    for (int first : {0, 192, 201, 74, 180})
        for (int n = first; n <= first + 7; ++n) p.setFine(n, 0);
    setNbFlags(p, 0);
    for (int k = 0; k <= 8; ++k)
        for (int first : {394, 403, 418, 427}) p.f1.lblfine[first + k].setBackColor(cx::FlagOff);

    cx::MainWindow& w = p.f1;
    // families whose unticked box admits its residue are ticked, the others
    // unticked: no residue and no cell value below 255 hits a table
    for (auto* a : {&w.chkSin, &w.chkXtra, &w.chkJunk, &w.chkCW, &w.chkCW1}) setBoxes(*a, 0, 1);
    setBoxes(w.chkCell, 0, 1);
    for (auto* a : {&w.chkSimple, &w.chkSimple1, &w.chkXtra2, &w.chkSpark, &w.chkSwt, &w.chkItemp2, &w.chkFreak,
                    &w.chkSurvival, &w.chkBirth, &w.chkReBirth, &w.chkDeath})
        setBoxes(*a, 0, 0);
    setBoxes(w.chkCell, 18, 0);
    setBoxes(w.chkCell, 27, 0);
    for (cx::CheckBox* b : {w.chkWW, w.chkNT, w.chkCVON, w.chkCO, w.chkMainOff, w.chkOrxA, w.ChkOrxD, w.chkJunkOn,
                            w.chkOrxC, w.chkWMore, w.chkWild, w.chkFrameReal, w.chkMainH, w.chkSimpleD, w.chkFineS,
                            w.chkOrxx, w.chkXC, w.chkW2P, w.chkW1P, w.chkWP, w.chkStand, w.chkFast1, w.chkFast2,
                            w.chkAl, w.chkBM, w.chkNoDraw, w.chkSemiLoad, w.chkMidi, w.chkMidiPlus, w.chkMidiInv})
        b->setValue(0);
    w.chkOrxOn->setValue(1); // ScoreMixOn 0
    w.label("Label17").setBackStyle(0);
}

// The kernel slots, the sparse test and the morph selects keep their values
// at 0 and let every cell be updated.
inline void neutralKernels(cx::Program& p) {
    for (int n : {381, 17, 18, 32, 283, 284, 285, 61, 171, 68, 359, 60, 145, 301, 121, 292, 226, 227, 229, 86, 87, 88,
                  15, 297, 298, 316})
        p.setFine(n, 68);
    for (int n : {174, 175, 224, 225, 228, 173, 132}) p.setFine(n, 1000);
    setParams(p, {{307, 1}, {365, 2}, {376, 0}, {366, 0}, {393, 0}, {384, 0}});
}

// A started program on a 20 x 20 canvas with every rule term off and
// Zoom 1, so the custom neighbours are the eight cells around a cell.
class RulesTest : public ::testing::Test {
protected:
    RulesTest() : d(cx::DriverOptions{"", 1, 20, 20}), p(d.program()), mem(20, 20) {}
    void SetUp() override {
        d.run("load\n");
        reset();
    }
    // Empty planes and every rule term off again, for the next case.
    void reset() {
        for (cx::CellPlane* pl : {&p.CellNow, &p.CellNext, &p.CellPrev, &p.CellPrev2, &p.DrawGrid, &p.CellRegion})
            pl->create(20, 20);
        setParams(p, {{295, 1}, {308, 1}, {309, 1}});
        neutralKernels(p);
        neutralRules(p);
        // the phases as the rule is written, every fast form off: the cases
        // hold them against values worked out from the rule by hand (the
        // forms are held against the plain phases elsewhere)
        p.PlainScan = true;
    }

    // The snapshot a Start takes, into a fresh run state.
    void snapshot() {
        rs = cx::RunState{};
        cx::TakeSnapshot(p, rs);
    }
    cx::CellScan<false> scan() { return cx::CellScan<false>(p, rs, mem); }

    // One updated cell through the pipeline, the MIDI counters and CvonFactor.
    void pipeline(int x, int y) {
        auto s = scan();
        cx::RulePipeline(s, x, y);
        cx::MidiCounters(s, x, y);
        cx::CvonFactorStep(s, x, y);
    }
    // The rest of an updated cell after the pipeline.
    void writers(int x, int y) {
        auto s = scan();
        cx::WriteNextState(s, x, y);
        cx::FreakSpread(s, x, y);
        cx::FrameEdgeNow(s, x, y);
    }
    void tail(int x, int y) {
        auto s = scan();
        cx::CellTail(s, x, y);
    }
    // The cell and its eight neighbours in CellNow, row by row from the top
    // left.
    void around(int x, int y, std::initializer_list<int> v) {
        auto it = v.begin();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) p.CellNow.set(x + dx, y + dy, *it++);
    }
    // The number of the run-time error the action raises (0: none).
    static int errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const cx::RunError& e) {
            return e.number();
        }
        return 0;
    }

    cx::Driver d;
    cx::Program& p;
    cx::Surface mem;
    cx::RunState rs;
};

} // namespace rulestest
