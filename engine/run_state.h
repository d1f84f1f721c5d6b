// The working values of one run. A run owns one RunState from its set-up to
// its end; every value starts at 0 (False, empty) at each Start, whatever an
// earlier run left. Values that outlive a run (the rule tables) live in the
// Program.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/surface.h"
#include "platform/table.h"

namespace cx {

// The run's memory device context: the bitmap selected into it.
struct MemoryDC {
    Surface* selected = nullptr;
};

struct RunState {
    // ---- set-up -----------------------------------------------------------
    std::unique_ptr<MemoryDC> MemDC;
    std::unique_ptr<Surface> MemBmp;
    int32_t PlaneBytes = 0;
    bool MidiOn = false;
    Table<int16_t, 0, 7> MidiProgA, MidiProgB;

    // ---- counted ------------------------------------------------------------
    int32_t Gen = 0;

    // ---- snapshot: canvas and derived values -------------------------------------
    int32_t CanvasW = 0, CanvasH = 0;
    int32_t FreakCount = 0;
    bool LifeRulesOn = false;
    int32_t CWWeightCount = 0;
    int32_t WeightTabEmpty = 0;
    int32_t AndMixOn = 0;
    int32_t ColSlack = 0, RowSlack = 0;

    // ---- snapshot: check-box run values (0, 1 or 2) --------------------------------
    int32_t SemiLoadOn = 0; // from chkSemiLoad; the per-cell tail may set it to 1
    int32_t chkWW = 0, chkNT = 0, chkCVON = 0, chkCO = 0, chkMainOff = 0, chkOrxA = 0, ChkOrxD = 0,
            chkJunkOn = 0;
    int32_t ScoreMixOn = 0;      // |chkOrxOn - 1|
    int32_t Label17Style = 0;    // back style of Label17: 1 while RndWeightTab holds drawn weights
    int32_t chkOrxC = 0, chkWMore = 0, chkWild = 0, chkFrameReal = 0, chkMainH = 0, chkSimpleD = 0,
            chkFineS = 0, chkOrxx = 0, chkXC = 0, chkW2P = 0, chkW1P = 0, chkWP = 0, chkStand = 0,
            chkFast1 = 0, chkFast2 = 0, chkAl = 0, chkBM = 0, chkNoDraw = 0;

    // ---- per cell -------------------------------------------------------------------
    // The cell's raw new value; 0 again when a cell is finished.
    int32_t RuleVal = 0;
};

} // namespace cx
