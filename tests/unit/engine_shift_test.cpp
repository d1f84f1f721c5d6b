// The head and the tail of a generation on the worker pool: the canvas
// clear and the bitmap fill in strips, the plane shift in ranges of columns,
// and the shift that passes the buffers round instead of copying. Each is
// held against its plain statement (every pixel the colour; three block
// copies taken cell by cell in the order of rows) at one, two, three and
// eight threads, at sizes either side of where the work is split, and
// whole runs of a canvas large enough to split everything are held against
// the same runs on one thread.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "canvas/canvas.h"
#include "engine/engine.h"
#include "engine/plane_shift.h"
#include "engine/run_state.h"
#include "platform/surface.h"
#include "platform/workers.h"
#include "tests/unit/scan_compare.h"

using namespace cx;

namespace {

constexpr int ThreadCounts[] = {1, 2, 3, 8};

bool sameSizeAs(const Surface& a, const Surface& b) { return a.width() == b.width() && a.height() == b.height(); }

// ---- the plane shift --------------------------------------------------------------

// One block copy as the program states it: `count` cells (taken as an
// unsigned size) from cell (0, 0) on, both planes walked in the order of
// rows, stopping at the end of either.
void rowOrderCopy(CellPlane& dst, const CellPlane& src, int32_t count) {
    if (!dst.inside(0, 0) || !src.inside(0, 0)) return;
    const uint64_t n = static_cast<uint32_t>(count);
    // (x, y) of each plane as offsets from its first cell; walked by hand,
    // as get and set would make the test slow where it is not optimised
    const uint8_t* from = src.bytes().data();
    uint8_t* to = dst.bytes().data();
    const long sw = src.width(), sh = src.height(), dw = dst.width(), dh = dst.height();
    long sx = -src.xmin(), sy = -src.ymin(), dx = -dst.xmin(), dy = -dst.ymin();
    for (uint64_t i = 0; i < n && sy < sh && dy < dh; ++i) {
        to[dx * dst.stride() + dy] = from[sx * src.stride() + sy];
        if (++sx == sw) sx = 0, ++sy;
        if (++dx == dw) dx = 0, ++dy;
    }
}

struct Bounds {
    int xmin, xmax, ymin, ymax;
};
// A plane as a run creates it: the canvas w x h with a margin.
constexpr Bounds canvas(int w, int h, int margin = 180) { return {-margin, w + margin, -margin, h + margin}; }
constexpr Bounds NoPlane{0, -1, 0, -1};

// The count a run takes: CellNext's xmax times its ymax.
constexpr int64_t RunCount = INT64_MIN;

struct ShiftCase {
    const char* name;
    Bounds prev2, prev, now, next;
    int64_t count; // RunCount, or the count itself
    ShiftForm form;
    // the cells above row 0 alike (0) in these of CellPrev2 (1), CellPrev (2)
    // and CellNow (4): where all three agree there, they stay as they are
    int quietTop = 0;
    // where not 0, the one cell of CellNow above row 0 that differs from the
    // two others there: (xmin + 1, loudRow)
    int loudRow = 0;
};

// 1536 x 2048 cells: the smallest planes the shift splits (SplitShiftCells)
// are 1175 x 1687 canvases; a row fewer is shifted on the calling thread.
constexpr Bounds AtSplit = canvas(1175, 1687);
constexpr Bounds BelowSplit = canvas(1175, 1686);
static_assert(size_t{1536} * 2048 == SplitShiftCells);
// A margin of whole words: the stretches above row 0 are taken eight cells
// at a time, none left over.
constexpr Bounds WordMargin = canvas(1175, 1687, 184);

const ShiftCase shiftCases[] = {
    {"the run's count, at the split", AtSplit, AtSplit, AtSplit, AtSplit, RunCount, ShiftForm::Rotation},
    {"the run's count, a row below it", BelowSplit, BelowSplit, BelowSplit, BelowSplit, RunCount, ShiftForm::Rotation},
    {"above row 0 alike in the three planes", AtSplit, AtSplit, AtSplit, AtSplit, RunCount, ShiftForm::Rotation, 7},
    {"above row 0 alike in all three, whole words", WordMargin, WordMargin, WordMargin, WordMargin, RunCount,
     ShiftForm::Rotation, 7},
    {"above row 0 alike in CellPrev2 and CellPrev", WordMargin, WordMargin, WordMargin, WordMargin, RunCount,
     ShiftForm::Rotation, 3},
    {"above row 0 alike in CellPrev and CellNow", WordMargin, WordMargin, WordMargin, WordMargin, RunCount,
     ShiftForm::Rotation, 6},
    // the stretches are compared a vector at a time, the last bytes by a
    // vector that ends with the stretch: one cell that differs, first, last
    // and in the middle of a stretch, of several lengths (less than a vector
    // among them)
    {"above row 0 alike but the last cell of one column", AtSplit, AtSplit, AtSplit, AtSplit, RunCount,
     ShiftForm::Rotation, 7, -1},
    {"above row 0 alike but the first cell of one column", AtSplit, AtSplit, AtSplit, AtSplit, RunCount,
     ShiftForm::Rotation, 7, -180},
    {"above row 0 alike but one cell in the middle", AtSplit, AtSplit, AtSplit, AtSplit, RunCount,
     ShiftForm::Rotation, 7, -77},
    {"above row 0 alike but the last cell, whole words", WordMargin, WordMargin, WordMargin, WordMargin, RunCount,
     ShiftForm::Rotation, 7, -1},
    {"a short margin alike but its last cell", canvas(1017, 3071, 3), canvas(1017, 3071, 3), canvas(1017, 3071, 3),
     canvas(1017, 3071, 3), RunCount, ShiftForm::Rotation, 7, -1},
    {"a margin of 17 alike but its last cell", canvas(1100, 2300, 17), canvas(1100, 2300, 17),
     canvas(1100, 2300, 17), canvas(1100, 2300, 17), RunCount, ShiftForm::Rotation, 7, -1},
    // a tall canvas: the block ends inside it
    {"tall canvas", canvas(700, 2800), canvas(700, 2800), canvas(700, 2800), canvas(700, 2800), RunCount,
     ShiftForm::Rotation},
    // the block is most of the planes where the count runs to their end
    {"count -1 (to the end)", AtSplit, AtSplit, AtSplit, AtSplit, -1, ShiftForm::Rotation},
    {"count beyond the planes", AtSplit, AtSplit, AtSplit, AtSplit, INT32_MAX, ShiftForm::Rotation},
    {"odd count, most of the planes", AtSplit, AtSplit, AtSplit, AtSplit, 2500007, ShiftForm::Rotation},
    {"no margin", canvas(1800, 1800, 0), canvas(1800, 1800, 0), canvas(1800, 1800, 0), canvas(1800, 1800, 0),
     2400001, ShiftForm::Rotation},
    {"odd margin", canvas(1017, 3071, 3), canvas(1017, 3071, 3), canvas(1017, 3071, 3), canvas(1017, 3071, 3),
     RunCount, ShiftForm::Rotation},
    // where the block is small against the cells outside it, the copies
    {"odd count, half the planes", AtSplit, AtSplit, AtSplit, AtSplit, 1600003, ShiftForm::Copies},
    {"small canvas", canvas(318, 192), canvas(318, 192), canvas(318, 192), canvas(318, 192), RunCount,
     ShiftForm::Copies},
    {"count 0", AtSplit, AtSplit, AtSplit, AtSplit, 0, ShiftForm::Copies},
    {"count 1", AtSplit, AtSplit, AtSplit, AtSplit, 1, ShiftForm::Copies},
    // planes of other bounds (re-created in a yield): the copies, each pair
    // of the same bounds split, the others cell by cell
    {"CellPrev2 smaller", canvas(600, 1600), AtSplit, AtSplit, AtSplit, RunCount, ShiftForm::Copies},
    {"CellNext larger", AtSplit, AtSplit, AtSplit, canvas(1300, 1800), RunCount, ShiftForm::Copies},
    {"CellPrev empty", AtSplit, NoPlane, AtSplit, AtSplit, RunCount, ShiftForm::Copies},
    {"cell (0, 0) outside", {1, 1500, 1, 1500}, {1, 1500, 1, 1500}, {1, 1500, 1, 1500}, {1, 1500, 1, 1500}, -1,
     ShiftForm::Copies},
};

CellPlane planeOf(const Bounds& b, uint64_t seed) {
    CellPlane pl;
    if (b.xmax < b.xmin) return pl;
    pl.createBounds(b.xmin, b.xmax, b.ymin, b.ymax);
    uint64_t s = seed;
    const std::span<uint8_t> cells = pl.bytes();
    for (size_t i = 0; i < cells.size(); i += 8) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        std::memcpy(cells.data() + i, &s, std::min<size_t>(8, cells.size() - i));
    }
    return pl;
}

std::string planeDifference(const char* name, const CellPlane& got, const CellPlane& want) {
    if (!got.sameBounds(want)) return std::string(name) + ": other bounds";
    const auto a = got.bytes(), b = want.bytes();
    if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0) return "";
    const size_t i = static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
    const size_t col = i / static_cast<size_t>(got.stride()), row = i % static_cast<size_t>(got.stride());
    return std::string(name) + " cell (" + std::to_string(got.xmin() + static_cast<long>(col)) + ", " +
           std::to_string(got.ymin() + static_cast<long>(row)) + "): " + std::to_string(a[i]) + ", the copies " +
           std::to_string(b[i]);
}

TEST(PlaneShiftPool, EveryFormAtEveryThreadCountLeavesWhatTheThreeCopiesLeave) {
    uint64_t seed = 1;
    for (const ShiftCase& c : shiftCases) {
        SCOPED_TRACE(c.name);
        // CellPrev2, CellPrev, CellNow, CellNext
        CellPlane start[4] = {planeOf(c.prev2, seed), planeOf(c.prev, seed + 1), planeOf(c.now, seed + 2),
                              planeOf(c.next, seed + 3)};
        seed += 4;
        for (int k = 0; k < 3; ++k)
            if (c.quietTop & (1 << k))
                for (int x = start[k].xmin(); x <= start[k].xmax(); ++x)
                    for (int y = start[k].ymin(); y < 0; ++y) start[k].set(x, y, 0);
        if (c.loudRow != 0) start[2].set(start[2].xmin() + 1, c.loudRow, 9);
        const int32_t count =
            c.count == RunCount ? start[3].xmax() * start[3].ymax() : static_cast<int32_t>(c.count);
        CellPlane want[4] = {start[0], start[1], start[2], start[3]};
        rowOrderCopy(want[0], want[1], count);
        rowOrderCopy(want[1], want[2], count);
        rowOrderCopy(want[2], want[3], count);
        EXPECT_EQ(shiftFormOf(start[0], start[1], start[2], start[3], count), c.form);
        for (int threads : ThreadCounts) {
            WorkerPool pool(threads);
            CellPlane got[4] = {start[0], start[1], start[2], start[3]};
            EXPECT_EQ(shiftPlanes(got[0], got[1], got[2], got[3], count, pool), c.form) << threads << " threads";
            const char* names[4] = {"CellPrev2", "CellPrev", "CellNow", "CellNext"};
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(planeDifference(names[k], got[k], want[k]), "") << threads << " threads";
        }
    }
}

// ---- the clear and the fill ---------------------------------------------------------

TEST(SurfaceFillPool, EveryPixelTakesTheColourAtEveryThreadCount) {
    struct Size {
        int w, h;
    };
    // either side of SplitFillPixels (1024 x 1024), and pixel counts that are
    // no multiple of a 64-byte block or of the threads
    const Size sizes[] = {{1025, 1023}, {1024, 1024}, {2049, 2047}, {4097, 1025}, {1, 1}, {0, 0}, {17, 3}};
    static_assert(size_t{1024} * 1024 == Surface::SplitFillPixels);
    for (const Size& sz : sizes)
        for (int threads : ThreadCounts) {
            SCOPED_TRACE(std::to_string(sz.w) + "x" + std::to_string(sz.h) + ", " + std::to_string(threads) + " threads");
            WorkerPool pool(threads);
            Surface s(sz.w, sz.h, 0x00123456);
            for (size_t i = 0; i < s.pixels().size(); ++i) s.pixels()[i] = static_cast<int32_t>(i * 2654435761u);
            const uint64_t revision = s.revision();
            s.fill(-7, &pool);
            EXPECT_EQ(s.revision(), revision + 1);
            EXPECT_EQ(std::count(s.pixels().begin(), s.pixels().end(), -7), static_cast<long>(s.pixels().size()));
            s.pixels().assign(s.pixels().size(), 5);
            s.cls(&pool);
            EXPECT_EQ(std::count(s.pixels().begin(), s.pixels().end(), 0x00123456),
                      static_cast<long>(s.pixels().size()));
        }
}

// The rows a fill of rows names take the colour, every other pixel stays:
// steps 1 to 3, a last row before the end, at the end and past it, none,
// either side of the size where the fill is split and streamed.
TEST(SurfaceFillPool, TheRowsOfAFillOfRowsTakeTheColourAndNoOther) {
    struct Rows {
        int step, lastRow;
    };
    const Rows rowsOf[] = {{1, 5000}, {1, 700}, {2, 5000}, {2, 1022}, {2, 1023}, {3, 999}, {3, 0}, {2, -1}, {0, 5000}};
    const std::pair<int, int> sizes[] = {{1025, 1023}, {2049, 1537}, {17, 3}, {0, 0}};
    for (const auto& [w, h] : sizes)
        for (const Rows& r : rowsOf)
            for (int threads : {1, 3, 8}) {
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ", rows every " + std::to_string(r.step) +
                             " up to " + std::to_string(r.lastRow) + ", " + std::to_string(threads) + " threads");
                WorkerPool pool(threads);
                Surface s(w, h, 0);
                for (size_t i = 0; i < s.pixels().size(); ++i) s.pixels()[i] = static_cast<int32_t>(i * 2654435761u);
                const std::vector<int32_t> before = s.pixels();
                const uint64_t revision = s.revision();
                s.fillRows(-7, r.step, r.lastRow, &pool);
                EXPECT_EQ(s.revision(), revision + 1);
                const int step = std::max(r.step, 1);
                long wrong = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const size_t i = static_cast<size_t>(y) * w + x;
                        const bool named = y <= r.lastRow && y % step == 0;
                        if (s.pixels()[i] != (named ? -7 : before[i])) ++wrong;
                    }
                EXPECT_EQ(wrong, 0);
            }
}

// ---- the head's fill after the swap ---------------------------------------------------

// The head of a generation leaves the memory bitmap all the canvas's
// background colour, and says so (MemBmpFilled), whether it filled it or
// found it so: after the swap the bitmap holds the canvas buffer the head
// before cleared, and only what drew on either since makes a fill needed.
TEST(HeadFill, TheBitmapIsTheBackgroundColourAfterEveryHead) {
    struct Between {
        const char* name;
        // between the head and the swap (the generation), and between the
        // swap and the next head (the yield)
        std::function<void(Surface& canvas, Surface& mem)> inGeneration, inYield;
    };
    const auto nothing = [](Surface&, Surface&) {};
    const Between cases[] = {
        {"nothing", nothing, nothing},
        {"the scan's pixels", [](Surface&, Surface& mem) { mem.setPixel(3, 4, 0x111111); }, nothing},
        {"a shape drawn on the canvas in the generation",
         [](Surface& canvas, Surface&) {
             canvas.setPixel(5, 6, 0x222222);
             canvas.touch();
         },
         nothing},
        {"a shape drawn on the bitmap in the yield", nothing,
         [](Surface&, Surface& mem) {
             mem.setPixel(7, 8, 0x333333);
             mem.touch();
         }},
        {"a shape drawn on the canvas in the yield", nothing,
         [](Surface& canvas, Surface&) {
             canvas.setPixel(9, 1, 0x444444);
             canvas.touch();
         }},
        {"the background colour changed in the yield", nothing,
         [](Surface& canvas, Surface&) { canvas.setBackColor(0x00ABCDEF); }},
        {"the canvas resized in the yield", nothing, [](Surface& canvas, Surface&) { canvas.resize(40, 20); }},
    };
    for (const Between& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d(DriverOptions{"", 1, 48, 32});
        d.run("load\n");
        Program& p = d.program();
        Surface& canvas = *canvasForm(p).surface();
        RunState rs;
        rs.MemBmp = std::make_unique<Surface>(canvas.width(), canvas.height(), canvas.backColor());
        for (int gen = 0; gen < 4; ++gen) {
            ClearIntoMemory(p, rs);
            Surface& mem = *rs.MemBmp;
            const int32_t back = canvas.backColor();
            if (sameSizeAs(mem, canvas)) {
                ASSERT_EQ(rs.MemBmpFilled, std::optional<int32_t>(back)) << "generation " << gen;
                EXPECT_EQ(std::count(mem.pixels().begin(), mem.pixels().end(), back),
                          static_cast<long>(mem.pixels().size()))
                    << "generation " << gen;
            } else {
                EXPECT_FALSE(rs.MemBmpFilled.has_value());
            }
            // a generation's scan draws into the bitmap
            mem.setPixel(gen, gen, 0x00FF00FF);
            c.inGeneration(canvas, mem);
            MemoryToCanvas(p, rs);
            c.inYield(canvas, *rs.MemBmp);
        }
    }
}

// In a run, every head leaves the canvas and the memory bitmap all the
// background colour by the time the scan begins, whatever was drawn in the
// yield before and at every lattice step: where only the scan drew on the
// canvas's buffer, the clear fills the lattice's rows alone.
TEST(HeadFill, TheCanvasAndTheBitmapAreTheBackgroundColourWhenEachScanBegins) {
    struct InYield {
        const char* name;
        std::function<void(Surface& canvas)> act;
    };
    const InYield acts[] = {
        {"nothing", [](Surface&) {}},
        {"a pixel drawn off the lattice's rows",
         [](Surface& c) {
             c.setPixel(3, 5, 0x123456);
             c.touch();
         }},
        {"a pixel drawn in the first row", [](Surface& c) {
             c.setPixel(5, 0, 0x123456);
             c.touch();
         }},
        {"the background colour changed", [](Surface& c) { c.setBackColor(c.backColor() ^ 0x00ABCDEF); }},
        {"the canvas resized", [](Surface& c) { c.resize(c.width() - 3, c.height() + 5); }},
    };
    auto allBack = [](const Surface& s) {
        return std::count(s.pixels().begin(), s.pixels().end(), s.backColor()) == static_cast<long>(s.pixels().size());
    };
    for (int zoom : {1, 2, 3})
        for (const InYield& a : acts) {
            SCOPED_TRACE(std::string(a.name) + ", zoom " + std::to_string(zoom));
            Driver d(DriverOptions{"", 1, 96, 64});
            d.run("load\n");
            Program& p = d.program();
            p.setFine(295, zoom);
            Surface& canvas = *canvasForm(p).surface();
            const RunState* run = nullptr;
            int scans = 0, drawn = 0;
            p.onScanPlan = [&](const ScanPlan&, bool) {
                ++scans;
                EXPECT_TRUE(allBack(canvas)) << "the canvas at scan " << scans;
                // (a bitmap of another size than the canvas takes a copy of it)
                if (run && run->MemBmp && sameSizeAs(*run->MemBmp, canvas)) {
                    Surface& mem = *run->MemBmp;
                    EXPECT_EQ(std::count(mem.pixels().begin(), mem.pixels().end(), canvas.backColor()),
                              static_cast<long>(mem.pixels().size()))
                        << "the bitmap at scan " << scans;
                }
            };
            p.onGenerationEnd = [&](Program&, const RunState& rs) {
                run = &rs;
                if (!allBack(canvas)) ++drawn;
                a.act(canvas);
            };
            d.run("run 8\n");
            EXPECT_GE(scans, 8);
            ASSERT_GT(drawn, 0) << "the scans drew nothing: the case holds nothing";
        }
}

// ---- whole runs -----------------------------------------------------------------------

// A canvas whose clear, fill and shift are all split: the planes, the canvas,
// the run values after every generation and the messages of runs on two,
// three and eight threads must be those of the run on one.
TEST(PlaneShiftPool, RunsOfALargeCanvasAreThoseOfOneThread) {
    using scantest::ScanConfig;
    static const std::vector<ScanConfig> threads = {
        {"two threads", [](Program& p) { p.workers.setThreads(2); }},
        {"three threads", [](Program& p) { p.workers.setThreads(3); }},
        {"eight threads", [](Program& p) { p.workers.setThreads(8); }},
    };
    scantest::ComparedRuns runs(
        7, 2048, 2048, [](Driver& d) { d.program().workers.setThreads(1); }, threads);
    EXPECT_EQ(runs.run(nullptr, 3), "");
}

} // namespace
