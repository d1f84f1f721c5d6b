#include "engine/lean_plan.h"

#include <utility>

#include "program/program.h"

namespace cx {

void LeanPlan::decide(const Program& p, const RunState& rs, const RulesFrame& fr, const SlotRows& r,
                      const SlotGroups& groups, bool steady, bool fixed, bool table) {
    const auto& F = p.Fine;
    steady5to7 = steady && groups.s5to7.steady();
    steady359 = steady && groups.s11.steady();
    steady226 = steady && groups.s17.steady();
    steady227 = steady && groups.s18.steady();
    steady229 = steady && groups.s19.steady();
    steady15 = steady && groups.s23.steady();

    // OrxSum can wait for the end of the scan only where no cell but an
    // updated one changes a slot (no first kernel slot, which every cell runs)
    centreSlots = kernelSlots = 0;
    const std::pair<int32_t, int32_t RunState::*> plain[] = {
        {r.r32, &RunState::OrxVal32},   {r.r61, &RunState::OrxVal61},   {r.r171, &RunState::OrxVal171},
        {r.r68, &RunState::OrxVal68},   {r.r60, &RunState::OrxVal60},   {r.r145, &RunState::OrxVal145},
        {r.r301, &RunState::OrxVal301}, {r.r121, &RunState::OrxVal121}, {r.r292, &RunState::OrxVal292},
        {r.r88, &RunState::OrxVal88}};
    for (const auto& [row, to] : plain) {
        if (row == NoRow) continue;
        if (row == 2) {
            centreTo[centreSlots++] = to;
        } else {
            kernelTo[kernelSlots] = to;
            kernelRow[kernelSlots++] = row;
        }
    }
    busy86 = !(steady && groups.s20to21.steady());

    orxSumUsed = F[111] != 0 || F[367] != 0 || r.first != NoRow;
    mixFixed = fixed && F[367] == 0 && (F[168] == 0 || steady227) && (F[166] == 0 || steady229) &&
               (F[167] == 0 || steady226);
    offsetFixed = mixFixed && steady15;
    scoreFixed = mixFixed && F[111] == 0 && F[306] == 0;
    stepFixed = scoreFixed && (fr.weightValue == 0 || F[65] == 0);
    // (the lean form always counts its hits first: no hit test can raise)
    // (OrxVal68 holds still where its slot runs no kernel: nothing else of
    // its group changes it)
    const bool slot68Idle = r.r68 == NoRow;
    hitTable = table && offsetFixed && rs.chkOrxC == 0 && slot68Idle;
}

void LeanPlan::prime(const Program& p, const RunState& rs, const RulesFrame& fr) {
    primed = true;
    if (!mixFixed) return;
    mix = rs.RuleMix;
    // the first cell took both shares, so neither can raise
    scoreMixTerm = wrapMul(fr.scoreMixMod.mod(mix), rs.ScoreMixOn);
    hitMix = fr.hitMixMod.mod(mix);
    simpleMix.take(fr.simpleMixMod, mix);
    swtMix.take(fr.swtMixMod, mix);
    sparkMix.take(fr.sparkMixMod, mix);
    freakMix.take(ConstDiv(p.Fine[118]), mix);
    // the first cell's score, left as it is after the NbCount and RuleMix terms
    score = rs.RuleScore;
    if (stepFixed) {
        const auto& F = p.Fine;
        const int32_t weightScale = F[219]; // the cell's term is 0 or weighs nothing
        step = FoldStep::of(fr.nbHashMod, wrapAdd(score, wrapMul(fr.weightValue, weightScale)));
    }
    if (!offsetFixed) return;
    nbTestOffset = wrapAdd(wrapAdd(hitMix, rs.OrxVal15), rs.BMCount);
    if (!hitTable) return;
    const int32_t target = rs.OrxVal68 ^ 1;
    const ConstDiv* mods[2] = {&fr.nbTestModEven, &fr.nbTestModOdd};
    for (int odd = 0; odd < 2; ++odd) hits::buildTable(hitGood[odd], nbTestOffset, *mods[odd], target);
    for (int b = 0; b < 256; ++b) hitRem[b] = static_cast<uint8_t>(fr.hitValueRem[b]);
}

} // namespace cx
