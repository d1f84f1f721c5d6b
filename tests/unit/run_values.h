// Every working value of a run, as it stands at the end of a generation, in
// one fixed order: what the tests of the scan pin or compare besides the
// planes and the canvas.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/run_state.h"

namespace cx {

// The values the identity cases pin (their recorded hashes are of this
// list, in this order).
inline std::vector<int32_t> runValues(const RunState& rs) {
    return {rs.PlaneBytes, rs.Gen, rs.CanvasW, rs.CanvasH, rs.FreakCount, rs.CWWeightCount,
            rs.WeightTabEmpty, rs.AndMixOn, rs.ColSlack, rs.RowSlack, rs.SemiLoadOn, rs.RuleVal,
            rs.OrxBase, rs.OrxVal17, rs.OrxVal32, rs.OrxVal60, rs.OrxVal61, rs.OrxVal68, rs.OrxVal86,
            rs.OrxVal88, rs.OrxVal121, rs.OrxVal145, rs.OrxVal171, rs.OrxVal226, rs.OrxVal227,
            rs.OrxVal229, rs.OrxVal283, rs.OrxVal285, rs.OrxVal292, rs.OrxVal301, rs.OrxVal359,
            rs.OrxVal15, rs.MorphOffset, rs.MorphIndex, rs.MorphGate, rs.SparseMask, rs.SparseVal,
            rs.PrevNbOr, rs.PrevNbSum, rs.PrevNbCount, rs.RuleCounter, rs.CellWeight, rs.RuleMix,
            rs.CwBase, rs.CwScale, rs.FrameEdgeHit, rs.RuleVal0, rs.CvonFactor, rs.ZoneVal,
            rs.MidiLive, rs.MidiLive2, rs.MidiSpread, rs.NbOnes, rs.NbCount, rs.NbOr, rs.NbSum,
            rs.DrawMask, rs.OrxSum, rs.RuleScore, rs.IfWeightSum, rs.ParityHit, rs.SimpleHit,
            rs.WeightScale, rs.NbTest, rs.JunkValue, rs.RuleResidue, rs.BMCount,
            rs.LifeRulesOn ? 1 : 0, rs.MidiOn ? 1 : 0};
}

// One run value by name.
struct NamedValue {
    std::string name;
    int64_t value;
    bool operator==(const NamedValue&) const = default;
};

// Every member of RunValues, by name, in the order of its declaration: what
// the tests that hold one scan against another compare after each
// generation (the split scan's count of updated cells among them). A test
// holds the list against the struct's bytes (run_values_test.cpp), so a
// member added to RunValues and not here fails it.
inline std::vector<NamedValue> everyRunValue(const RunValues& v) {
    std::vector<NamedValue> out;
    auto add = [&out](const char* name, int64_t x) { out.push_back({name, x}); };
    add("PlaneBytes", v.PlaneBytes);
    add("MidiOn", v.MidiOn);
    for (int i = 0; i <= 7; ++i) add(("MidiProgA(" + std::to_string(i) + ")").c_str(), v.MidiProgA[i]);
    for (int i = 0; i <= 7; ++i) add(("MidiProgB(" + std::to_string(i) + ")").c_str(), v.MidiProgB[i]);
    add("Gen", v.Gen);
    add("UpdatedCells", v.UpdatedCells);
    add("LifeRulesOn", v.LifeRulesOn);
#define CX_VALUE(m) add(#m, v.m);
    CX_VALUE(CanvasW) CX_VALUE(CanvasH) CX_VALUE(FreakCount) CX_VALUE(CWWeightCount) CX_VALUE(WeightTabEmpty)
    CX_VALUE(AndMixOn) CX_VALUE(ColSlack) CX_VALUE(RowSlack) CX_VALUE(SemiLoadOn) CX_VALUE(chkWW) CX_VALUE(chkNT)
    CX_VALUE(chkCVON) CX_VALUE(chkCO) CX_VALUE(chkMainOff) CX_VALUE(chkOrxA) CX_VALUE(ChkOrxD) CX_VALUE(chkJunkOn)
    CX_VALUE(ScoreMixOn) CX_VALUE(Label17Style) CX_VALUE(chkOrxC) CX_VALUE(chkWMore) CX_VALUE(chkWild)
    CX_VALUE(chkFrameReal) CX_VALUE(chkMainH) CX_VALUE(chkSimpleD) CX_VALUE(chkFineS) CX_VALUE(chkOrxx)
    CX_VALUE(chkXC) CX_VALUE(chkW2P) CX_VALUE(chkW1P) CX_VALUE(chkWP) CX_VALUE(chkStand) CX_VALUE(chkFast1)
    CX_VALUE(chkFast2) CX_VALUE(chkAl) CX_VALUE(chkBM) CX_VALUE(chkNoDraw) CX_VALUE(RuleVal) CX_VALUE(OrxBase)
    CX_VALUE(OrxVal17) CX_VALUE(OrxVal32) CX_VALUE(OrxVal60) CX_VALUE(OrxVal61) CX_VALUE(OrxVal68)
    CX_VALUE(OrxVal86) CX_VALUE(OrxVal88) CX_VALUE(OrxVal121) CX_VALUE(OrxVal145) CX_VALUE(OrxVal171)
    CX_VALUE(OrxVal226) CX_VALUE(OrxVal227) CX_VALUE(OrxVal229) CX_VALUE(OrxVal283) CX_VALUE(OrxVal285)
    CX_VALUE(OrxVal292) CX_VALUE(OrxVal301) CX_VALUE(OrxVal359) CX_VALUE(OrxVal15) CX_VALUE(MorphOffset)
    CX_VALUE(MorphIndex) CX_VALUE(MorphGate) CX_VALUE(SparseMask) CX_VALUE(SparseVal) CX_VALUE(PrevNbOr)
    CX_VALUE(PrevNbSum) CX_VALUE(PrevNbCount) CX_VALUE(RuleCounter) CX_VALUE(CellWeight) CX_VALUE(RuleMix)
    CX_VALUE(CwBase) CX_VALUE(CwScale) CX_VALUE(FrameEdgeHit) CX_VALUE(RuleVal0) CX_VALUE(CvonFactor)
    CX_VALUE(ZoneVal) CX_VALUE(MidiLive) CX_VALUE(MidiLive2) CX_VALUE(MidiSpread) CX_VALUE(NbOnes)
    CX_VALUE(NbCount) CX_VALUE(NbOr) CX_VALUE(NbSum) CX_VALUE(DrawMask) CX_VALUE(OrxSum) CX_VALUE(RuleScore)
    CX_VALUE(IfWeightSum) CX_VALUE(ParityHit) CX_VALUE(SimpleHit) CX_VALUE(WeightScale) CX_VALUE(NbTest)
    CX_VALUE(JunkValue) CX_VALUE(RuleResidue) CX_VALUE(BMCount)
#undef CX_VALUE
    return out;
}

// The first value in which two sets of run values differ ("" where none):
// its name and both values.
inline std::string runValueDifference(const RunValues& a, const RunValues& b) {
    const std::vector<NamedValue> x = everyRunValue(a), y = everyRunValue(b);
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i].value != y[i].value)
            return "run value " + x[i].name + ": " + std::to_string(x[i].value) + " against " +
                   std::to_string(y[i].value);
    return "";
}

} // namespace cx
