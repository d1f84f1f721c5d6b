// The pixel palette, the pen colours and the colour commands.
#include "app/app.h"
#include "rules/rules.h"

namespace cx {

namespace {
constexpr int32_t DefaultPalette[8] = {0xFFFF, 0xFF00, 0xFFFFFF, 0xFFFF00, 0xFF00FF, 0xFF0000, 0x2F4EF9, 0xC0C0C0};
constexpr int32_t PenColours[10] = {0xFFFF, 0xFF00, 0xFFFFFF, 0xFFFF00, 0xFF00FF, 0xFF0000, 0xFF, 0xC0C0C0, 0xC0FFFF, 0xC3C6};
} // namespace

int32_t drawInt(Program& p, int32_t n, int32_t k) {
    p.rnd.reseedFromTimer();
    double r = p.rnd.next();
    // The draw scales r by n, truncates it and adds k. For r in [0, 1), n = 8 with k = 1 gives
    // 1..8, and n = 8 with k = 0 gives an index 0..7.
    return static_cast<int32_t>(r * n) + k;
}

void ArrayColourReset(Program& p) {
    for (int i = 0; i < 8; ++i) p.ArrayColour[i] = DefaultPalette[i];
}

void setDrawColours(Program& p) {
    for (int i = 0; i < 10; ++i) p.DrawColour[i] = PenColours[i];
}

void ColourReset(Program& p) {
    p.setFine(132, 2);
    p.setFine(221, 0);
    p.setFine(288, 1);
    p.setFine(297, 1);
    p.setFine(298, 1);
    p.setFine(317, 2);
    p.setFine(316, 1);
    for (int i = 0; i < 8; ++i) p.ArrayColour[i] = DefaultPalette[i];
    p.f1.chkColMin->setValue(0);
    p.ColMinOff = 1;
    p.f1.chkMF->setValue(0);
}

void RndCol(Program& p) {
    int32_t picks[8];
    for (int i = 0; i < 8; ++i) {
        // Picks are kept apart and written back only after the loop. Every pick therefore comes
        // from the default palette, so colours may repeat or be left out.
        ArrayColourReset(p);
        picks[i] = p.ArrayColour[drawInt(p, 8, 0)];
    }
    for (int i = 0; i < 8; ++i) p.ArrayColour[i] = picks[i];
    p.setFine(288, drawInt(p, 8, 1));
    int32_t n = 297;
    // SRnd is handed a local copy of parameter number 297.
    SRnd(p, n);
}

} // namespace cx
