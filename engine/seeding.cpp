// The semi-lattice start pattern of a run and the draw of its numbers.
#include <cmath>

#include "canvas/canvas.h"
#include "engine/engine.h"
#include "platform/arith.h"

namespace cx {

namespace {

// The three rule increments chosen by SeedPattern.
struct Increments {
    int32_t r1, r2, r3;
};

Increments seedIncrements(int32_t pattern) {
    switch (pattern) {
    case 2: return {1, 0, 2};
    case 3: return {0, 1, 2};
    case 4: return {0, 2, 1};
    case 6: return {1, 2, 0};
    case 7: return {1, 1, 1};
    case 8: return {0, 1, 1};
    case 9: return {1, 0, 0};
    case 10: return {0, 0, 1};
    default: return {2, 0, 1};
    }
}

// A pass over x = a, a + step ... while x <= b and, for each x, y = c, c +
// step ... while y <= d. A step below 1 visits nothing (a step of 0 would
// never end).
template <class F>
void pass(int32_t a, int32_t b, int32_t c, int32_t d, int32_t step, F f) {
    if (step < 1) return;
    for (int64_t x = a; x <= b; x += step)
        for (int64_t y = c; y <= d; y += step) f(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

} // namespace

void SeedNumbersConst(Program& p) {
    Form& canvas = canvasForm(p);
    const int32_t w = toInt32(canvas.scaleWidth());
    const int32_t h = toInt32(canvas.scaleHeight());
    const Increments inc = seedIncrements(p.Fine[29]);
    const int32_t layout = p.Fine[189];
    const int32_t zoom = p.Fine[295];
    const int32_t X = idiv(w, p.Fine[308]);
    const int32_t Y = idiv(h, p.Fine[309]);
    const int32_t s1 = p.SemiStep1, s2 = p.SemiStep2, s3 = p.SemiStep3;
    const int32_t d1 = p.SemiShift1, d2 = p.SemiShift2, d3 = p.SemiShift3;
    CellPlane& now = p.CellNow;

    pass(-180, X + 180, -180, Y + 180, zoom, [&](int32_t x, int32_t y) { now.set(x, y, 0); });

    // The first rule whose tests hold is applied; both tests of a rule are
    // made whenever it is tried (a step of 0 fails there).
    auto rules = [&](int32_t x, int32_t y) {
        bool a = imod(x, s3) == 0, b = imod(y, s1) != 0;
        if (a && b) {
            now.set(x, y, now.get(wrapSub(x, d1), wrapSub(y, d1)) + inc.r1);
            return;
        }
        a = imod(x, s1) == 0;
        b = imod(y, s2) != 0;
        if (a && b) {
            now.set(x, y, now.get(wrapSub(x, d2), wrapSub(y, d2)) + inc.r2);
            return;
        }
        a = imod(x, s2) == 0;
        b = imod(y, s3) != 0;
        if (a && b) now.set(x, y, now.get(wrapSub(x, d3), wrapSub(y, d3)) + inc.r3);
    };

    switch (layout) {
    case 1:
        pass(0, X, 0, Y, zoom, rules);
        break;
    case 2:
        pass(-150, X + 150, -150, Y + 150, zoom, [&](int32_t x, int32_t y) {
            if (x >= 0 && x <= X && y >= 0 && y <= Y) rules(x, y);
            else now.set(x, y, 1);
        });
        break;
    case 3:
        pass(-150, X + 150, -150, Y + 150, zoom, rules);
        break;
    default:
        break; // no other layout exists
    }

    if (p.f1.chkSeed1->value() == 1)
        pass(-150, X + 150, -150, Y + 150, zoom, [&](int32_t x, int32_t y) {
            if (now.get(x, y) == 2) now.set(x, y, 1);
        });
}

// Int(n * r) + 1 for a fresh draw r (rounding down, also for a negative n).
static int32_t drawStep(Program& p, int32_t n) {
    p.rnd.reseedFromTimer();
    return toInt32(std::floor(static_cast<double>(n) * p.rnd.next())) + 1;
}

void SemiMod(Program& p) {
    const int32_t a = toInt32(readLenient(p.f1.lblfine[21].caption()));
    const int32_t q = idiv(214, a);
    p.SemiStep1 = drawStep(p, q);
    p.SemiStep2 = drawStep(p, q);
    p.SemiStep3 = drawStep(p, q);
    p.SemiShift1 = drawStep(p, 10);
    p.SemiShift2 = drawStep(p, 10);
    p.SemiShift3 = drawStep(p, 10);
}

} // namespace cx
