// Every working value of a run, as it stands at the end of a generation, in
// one fixed order: what the tests of the scan pin or compare besides the
// planes and the canvas.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/run_state.h"

namespace cx {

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

} // namespace cx
