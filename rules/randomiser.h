// The randomisers built on the parameter randomiser: the re-randomiser of
// marked labels behind "move", and the weight-group commands.
#pragma once
#include <cstdint>

#include "program/program.h"
#include "rules/rnd_table.h"

namespace cx {

// ---- shared by the randomisers ----
// 74..81, 83, 90, 101, 177..187: drawing one of them switches flag 58 on.
bool inCentreCellGroup(int n);
// The inputs of the rules: the weight range (read only when asked for) and
// the exponents 313..315.
RndInputs rndInputs(Program& p, bool withWeightRange);
// One draw by rule into parameter n: the number first, then the caption.
// The generator must have been reseeded just before.
void drawFine(Program& p, int n, const RndRule& rule);
// After a drawn value: 32 ticks chkOrxA and switches flag 58 on, 210 ticks
// chkJunkOn.
void drawnSideEffects(Program& p, int n);

// ---- re-randomiser of marked labels ----
// Every marked fine parameter 8..438 with a rule gets a new value, then the
// randomiser of every marked family runs. No gate, no run.
void FinetuneAuto(Program& p);
// "move": gate, FinetuneAuto, then a run.
void Label3_Click(Program& p);
void wireFinetune(Program& p);

// ---- weight-group randomisers ----
// 36 random weights within the weight range of parameter 19.
void FillRndWeightTab(Program& p);
// "IF-WEIGHT", "WEIGHT-1" and "WEIGHT-2" panels: gate, draws, then a run.
void IfWeightDummy(Program& p);
void Weight1Dummy(Program& p);
void Weight2Dummy(Program& p);
// All three panels and four option boxes: gate, draws, no run.
void XrndDummy(Program& p);
void wireWeightGroups(Program& p);

} // namespace cx
