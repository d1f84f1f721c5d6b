#include "engine/lean_plan.h"

#include <utility>

#include "program/program.h"

namespace cx {

namespace {
bool oneOrZero(int32_t sign) { return sign == 0 || sign == 1; }
} // namespace

void LeanPlan::decide(const Program& p, const RunState& rs, const RulesFrame& fr, const SlotRows& r, bool steady,
                      bool fixed, bool table) {
    const auto& F = p.Fine;
    // A slot that runs no kernel keeps its value, a sign of 1 or 0 and a
    // remainder leave what they left before; a sign of -1 turns the value
    // round at every cell.
    steady5to7 = r.r283 == NoRow && r.fold284 == NoRow && r.r285 == NoRow && oneOrZero(r.sign283) &&
                 oneOrZero(r.sign285);
    slots68Idle = r.r68 == NoRow;
    // 1 times its sign, or a kept value times 1 or 0
    steady359 = r.one359 || (r.r359 == NoRow && oneOrZero(r.sign359));
    steady226 = r.r226 == NoRow && oneOrZero(r.sign226);
    steady227 = r.r227 == NoRow && oneOrZero(r.sign227);
    steady229 = r.r229 == NoRow && oneOrZero(r.sign229);
    steady15 = r.zero15 || (r.r15 == NoRow && oneOrZero(r.sign15));
    if (!steady) {
        steady5to7 = steady359 = steady226 = steady227 = steady229 = steady15 = false;
    }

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
    busy86 = !steady || r.r86 != NoRow || r.fold87 != NoRow;

    orxSumUsed = F[111] != 0 || F[367] != 0 || r.first != NoRow;
    mixFixed = fixed && F[367] == 0 && (F[168] == 0 || steady227) && (F[166] == 0 || steady229) &&
               (F[167] == 0 || steady226);
    offsetFixed = mixFixed && steady15;
    scoreFixed = mixFixed && F[111] == 0 && F[306] == 0;
    stepFixed = scoreFixed && (fr.weightValue == 0 || F[65] == 0);
    // (the lean form always counts its hits first: no hit test can raise)
    // (OrxVal68 holds still where its slot runs no kernel: nothing else of
    // its group changes it)
    hitTable = table && offsetFixed && rs.chkOrxC == 0 && slots68Idle;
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
