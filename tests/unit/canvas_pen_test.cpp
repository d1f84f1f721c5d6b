// How the canvas primitives cover pixels with the drawing tool's 2-pixel pen,
// and the invert mode of the rubber band.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/surface.h"

using namespace cx;

namespace {

// Both colours differ from the background 0, so picture can tell the pixels apart. Any other value
// shows as '?'.
constexpr int32_t Pen = 0xFFFF, Fill = 0xFF;

Surface smallCanvas(int fillStyle) {
    // A 12 x 9 canvas cleared to 0 and drawn with a 2-pixel pen.
    Surface s(12, 9, 0);
    s.setDrawWidth(2);
    s.setForeColor(Pen);
    s.setFillColor(Fill);
    s.setFillStyle(fillStyle);
    return s;
}

// '.' background, '#' pen colour, 'o' fill colour.
std::string picture(const Surface& s) {
    // Produces one text row per pixel row, each ending in a newline, so the result can be compared
    // directly with the expected strings.
    std::string out;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            int32_t v = s.pixel(x, y);
            out += v == 0 ? '.' : v == Pen ? '#' : v == Fill ? 'o' : '?';
        }
        out += '\n';
    }
    return out;
}

// One row of the coverage table: a label for SCOPED_TRACE, the fill style set before drawing, the
// drawing call, and the expected picture.
struct Coverage {
    const char* name;
    int fillStyle;
    std::function<void(Surface&)> draw;
    const char* expected;
};

} // namespace

// The pen is a 2 x 2 square whose top-left pixel is the point itself, so
// every shape grows one pixel to the right and down from its coordinates.
TEST(CanvasPen, TwoPixelPenCoverage) {
    // The rounded-ends line draws the same pixels as line(1, 1, 8, 4), so 1.4 and 0.6 land on 1,
    // 8.5 on 8 and 3.5 on 4. Boxes with swapped corners give the same outline. boxFill paints its
    // interior in the pen colour even with a transparent fill style.
    const Coverage cases[] = {
        {"point", FillTransparent, [](Surface& s) { s.pset(3, 4, Pen); },
         "............\n............\n............\n............\n...##.......\n"
         "...##.......\n............\n............\n............\n"},
        {"line", FillTransparent, [](Surface& s) { s.line(1, 1, 8, 4, Pen); },
         "............\n.###........\n.#####......\n...#####....\n.....#####..\n"
         ".......###..\n............\n............\n............\n"},
        {"line with rounded ends", FillTransparent, [](Surface& s) { s.line(1.4, 0.6, 8.5, 3.5, Pen); },
         "............\n.###........\n.#####......\n...#####....\n.....#####..\n"
         ".......###..\n............\n............\n............\n"},
        {"box outline", FillTransparent, [](Surface& s) { s.box(1, 1, 8, 5, Pen); },
         "............\n.#########..\n.#########..\n.##.....##..\n.##.....##..\n"
         ".#########..\n.#########..\n............\n............\n"},
        {"box with solid fill style", FillSolid, [](Surface& s) { s.box(8, 5, 1, 1, Pen); },
         "............\n.#########..\n.#########..\n.##ooooo##..\n.##ooooo##..\n"
         ".#########..\n.#########..\n............\n............\n"},
        {"filled box covers its outline", FillTransparent, [](Surface& s) { s.boxFill(8, 5, 1, 1, Pen); },
         "............\n.#########..\n.#########..\n.#########..\n.#########..\n"
         ".#########..\n.#########..\n............\n............\n"},
        {"circle outline", FillTransparent, [](Surface& s) { s.circle(5, 4, 3, Pen); },
         "............\n....####....\n...######...\n..###..###..\n..##....##..\n"
         "..##....##..\n..###..###..\n...######...\n....####....\n"},
        {"circle with solid fill style", FillSolid, [](Surface& s) { s.circle(5, 4, 3, Pen); },
         "............\n....####....\n...######...\n..###oo###..\n..##oooo##..\n"
         "..##oooo##..\n..###oo###..\n...######...\n....####....\n"},
        {"line beyond the edges", FillTransparent, [](Surface& s) { s.line(-3, 10, 14, -2, Pen); },
         "...........#\n..........##\n........####\n.......####.\n.....####...\n"
         "....####....\n..####......\n.####.......\n###.........\n"},
    };
    for (const Coverage& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh canvas, so no drawing leaks into the next case.
        Surface s = smallCanvas(c.fillStyle);
        c.draw(s);
        EXPECT_EQ(picture(s), c.expected);
    }
}

// In invert mode a shape flips each pixel it covers exactly once, however
// often the pen passes over it, and the same shape drawn again restores the
// image bit for bit (pixels with the high byte set included).
TEST(CanvasPen, InvertFlipsEachCoveredPixelOnceAndTwiceRestores) {
    // Some shapes cross the image edges, so clipped drawing must also flip each pixel only once.
    const std::pair<const char*, std::function<void(Surface&)>> shapes[] = {
        {"point", [](Surface& s) { s.pset(20, 15, Pen); }},
        {"line", [](Surface& s) { s.line(3, 4, 37, 25, Pen); }},
        {"line off the image", [](Surface& s) { s.line(-10, 5, 50, 20, Pen); }},
        {"box", [](Surface& s) { s.box(5, 5, 30, 22, Pen); }},
        {"box over the edge", [](Surface& s) { s.box(-4, 12, 44, 40, Pen); }},
        {"filled box", [](Surface& s) { s.boxFill(5, 5, 30, 22, Pen); }},
        {"circle", [](Surface& s) { s.circle(20, 15, 9.6f, Pen); }},
        {"circle over the edge", [](Surface& s) { s.circle(2, 3, 14, Pen); }},
    };
    for (int fillStyle : {FillTransparent, FillSolid}) {
        for (const auto& [name, draw] : shapes) {
            SCOPED_TRACE(std::string(name) + (fillStyle == FillSolid ? ", solid" : ", transparent"));
            Surface s(40, 30, 0);
            s.setDrawWidth(2);
            s.setForeColor(Pen);
            s.setFillColor(Fill);
            s.setFillStyle(fillStyle);
            for (int i = 0; i < 40 * 30; ++i)
                s.pixels()[i] = static_cast<int32_t>((static_cast<uint32_t>(i) * 2654435761u) & 0x80FFFFFFu);
            const std::vector<int32_t> before = s.pixels();

            // the pixels a copy-pen draw covers
            Surface covered(40, 30, 0);
            // Copy-pen drawing on a zeroed surface marks every pixel the shape touches as nonzero.
            // A fill colour of 1 makes a solid interior count as covered too.
            covered.setDrawWidth(2);
            covered.setFillStyle(fillStyle);
            covered.setFillColor(1);
            draw(covered);

            s.setDrawMode(DrawInvert);
            draw(s);
            for (int i = 0; i < 40 * 30; ++i) {
                // A covered pixel has its low 24 bits flipped exactly once, and the high byte is
                // kept; an uncovered pixel must be unchanged.
                int32_t expect = covered.pixels()[i] != 0 ? (before[i] ^ 0xFFFFFF) : before[i];
                ASSERT_EQ(s.pixels()[i], expect) << "pixel " << i % 40 << "," << i / 40;
            }
            // Flipping the same pixels a second time restores the original image bit for bit.
            draw(s);
            EXPECT_EQ(s.pixels(), before);
        }
    }
}
