// The drawing sampler, which turns the canvas picture into the cell codes of
// DrawGrid, and the replay of stored drawing records.
#include <cmath>
#include <limits>

#include "canvas/canvas.h"
#include "platform/arith.h"

namespace cx {

namespace {

// The ten pen colours in the order of their cell codes 1..10. They are fixed
// here, not taken from the pen table, so a code always means the same colour.
constexpr int32_t CodeColours[10] = {0xFFFF, 0xFF00, 0xFFFFFF, 0xFFFF00, 0xFF00FF,
                                     0xFF0000, 0xFF,   0xC0C0C0, 0xC0FFFF, 0xC3C6};

// A record value as a number: an empty value is 0, a text that is no number
// a type mismatch.
double recordNumber(const std::string& v) {
    if (v.empty()) return 0;
    return readStrict(v);
}

float toSingle(double v) {
    if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()))) raise(ErrOverflow);
    return static_cast<float>(v);
}

} // namespace

void PictureToGrid(Program& p) {
    Form& f = canvasForm(p);
    const Surface& s = *f.surface();
    const int64_t w = toInt32(f.scaleWidth());
    const int64_t h = toInt32(f.scaleHeight());
    const int64_t d = p.Fine[295];
    // a pitch below 1 has no lattice to sample
    if (d < 1) return;
    const int32_t back = s.backColor();
    for (int64_t x = 0; x <= w; x += d) {
        for (int64_t y = 0; y <= h; y += d) {
            // the column x = W and the row y = H lie outside the image: a
            // point there has no colour, and its cell keeps its code
            if (x >= s.width() || y >= s.height()) continue;
            const int32_t c = s.pixel(static_cast<int>(x), static_cast<int>(y));
            const int cx = static_cast<int>(x), cy = static_cast<int>(y);
            if (c == back) {
                p.DrawGrid.set(cx, cy, 0);
                continue;
            }
            for (int code = 1; code <= 10; ++code) {
                if (c == CodeColours[code - 1]) {
                    p.DrawGrid.set(cx, cy, code);
                    break;
                }
            }
        }
    }
}

RecordShape recordShape(const ShapeRecord& r) {
    RecordShape s;
    s.fillColour = toInt32(recordNumber(r[6]));
    s.penColour = toInt32(recordNumber(r[7]));
    const double shift = recordNumber(r[1]);
    if (shift != 0 && shift != 1 && shift != 2) return s;
    if (shift != 0) {
        const double button = recordNumber(r[0]);
        if (button == 1) s.kind = shift == 1 ? RecordShape::Box : RecordShape::BoxFill;
        else if (button == 2) s.kind = RecordShape::Circle;
        else return s;
        s.fillStyle = shift == 1 ? FillTransparent : FillSolid;
    } else {
        s.kind = RecordShape::Line;
    }
    const double sx = recordNumber(r[4]), sy = recordNumber(r[5]);
    s.startX = toSingle(sx);
    s.startY = toSingle(sy);
    const double x = recordNumber(r[2]), y = recordNumber(r[3]);
    if (s.kind == RecordShape::Circle) {
        const double dx = sx - x, dy = sy - y;
        s.radius = toSingle(std::sqrt(dx * dx + dy * dy));
    } else {
        s.x = toSingle(x);
        s.y = toSingle(y);
    }
    return s;
}

void DrawShape(Program& p, const ShapeRecord& r) {
    const RecordShape shape = recordShape(r);
    Surface& s = *canvasForm(p).surface();
    s.setDrawMode(DrawCopyPen);
    s.setFillColor(shape.fillColour);
    s.setForeColor(shape.penColour);
    if (shape.fillStyle >= 0) s.setFillStyle(shape.fillStyle);
    switch (shape.kind) {
    case RecordShape::None: break;
    case RecordShape::Line: s.line(shape.startX, shape.startY, shape.x, shape.y, shape.penColour); break;
    case RecordShape::Box: s.box(shape.startX, shape.startY, shape.x, shape.y, shape.penColour); break;
    case RecordShape::BoxFill: s.boxFill(shape.startX, shape.startY, shape.x, shape.y, shape.penColour); break;
    case RecordShape::Circle: s.circle(shape.startX, shape.startY, shape.radius, shape.penColour); break;
    }
}

} // namespace cx
