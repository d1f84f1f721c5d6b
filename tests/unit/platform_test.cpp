#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/buffers.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/plane.h"
#include "platform/random.h"
#include "platform/surface.h"
#include "platform/table.h"
#include "platform/thread_option.h"
#include "tests/unit/error_of.h"

using namespace cx;
using cx::test::errorOf;

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        char t[] = "/tmp/cerulox-test-XXXXXX";
        path = mkdtemp(t);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

TEST(Controls, CheckBoxClickRunsOnEveryChangeOnly) {
    Form f("Form1");
    CheckBox& c = f.add<CheckBox>("chkTest");
    std::vector<int> seen;
    c.onClick = [&] { seen.push_back(c.value()); };
    c.setValue(1);   // code change: runs
    c.setValue(1);   // same value: nothing
    c.setValue(2);   // grey by code: runs
    c.userClick();   // grey -> unticked
    c.userClick();   // unticked -> ticked
    c.userClick();   // ticked -> unticked
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1, 0}));
    EXPECT_EQ(errorOf([&] { c.setValue(3); }), ErrInvalidCall);
}

TEST(Controls, ClickRuleMayChangeAnotherLinkedBox) {
    Form f("Form1");
    CheckBox& a = f.add<CheckBox>("a");
    CheckBox& b = f.add<CheckBox>("b");
    int bClicks = 0;
    a.onClick = [&] { if (a.value() == 1) b.setValue(0); };
    b.onClick = [&] { ++bClicks; if (b.value() == 1) a.setValue(0); };
    b.setValue(1);
    a.setValue(1); // unticks b, whose rule runs and finds a already ticked
    EXPECT_EQ(a.value(), 1);
    EXPECT_EQ(b.value(), 0);
    EXPECT_EQ(bClicks, 2);
}

TEST(Controls, RegistryFindsByNameAndIndexIgnoringCase) {
    Form f("Form1");
    Label& l = f.add<Label>("lblfine", 295);
    Label& m = f.add<Label>("lblMix");
    EXPECT_EQ(f.find("LBLFINE", 295), &l);
    EXPECT_EQ(f.find("lblmix"), &m);
    EXPECT_EQ(f.find("lblfine", 294), nullptr);
    EXPECT_EQ(f.find("form1"), &f);
    ControlArray<Label> arr;
    arr.put(295, &l);
    EXPECT_EQ(&arr[295], &l);
    EXPECT_EQ(errorOf([&] { arr[256]; }), ErrNoControlElement);
}

TEST(Controls, ColoursAreStoredAsWritten) {
    Form f("Form1");
    Label& l = f.add<Label>("x");
    l.setBackColor(static_cast<Colour>(0x80000005u));
    EXPECT_EQ(static_cast<uint32_t>(l.backColor()), 0x80000005u);
    l.setBackColor(0xFF);
    EXPECT_EQ(displayRgb(l.backColor()), 0xFF0000u); // red on screen
}

TEST(Controls, FormSizeInTwipsRunsResizeAndGivesInnerPixels) {
    Form f("Form2");
    f.setChrome(8, 26);
    int resizes = 0;
    f.onResize = [&] { ++resizes; };
    f.enableSurface();
    f.setSize(4890, 3270);
    EXPECT_EQ(resizes, 1);
    EXPECT_DOUBLE_EQ(f.scaleWidth(), 4890 / 15.0 - 8);
    EXPECT_DOUBLE_EQ(f.scaleHeight(), 3270 / 15.0 - 26);
    f.setSize(4890, 3270);
    EXPECT_EQ(resizes, 1); // no change, no event
    f.setInnerSize(640, 480);
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(f.surface()->width(), 640);
    EXPECT_EQ(f.surface()->height(), 480);
    f.setWindowState(StateMinimized);
    EXPECT_EQ(resizes, 3);
}

TEST(Surface, InvertedShapesDrawnTwiceRestoreTheImage) {
    Surface s(60, 40, 0);
    s.setDrawWidth(2);
    s.setFillColor(0xFFFF);
    s.line(0, 0, 59, 39, 0x123456);
    s.circle(30, 20, 9, 0xFF);
    const auto before = s.pixels();
    s.setDrawMode(DrawInvert);
    for (int fill : {FillSolid, FillTransparent}) {
        s.setFillStyle(fill);
        s.line(5, 5, 50, 12, 0);
        s.line(5, 5, 50, 12, 0);
        s.box(3, 4, 40, 30, 0);
        s.box(3, 4, 40, 30, 0);
        s.circle(20, 20, 15, 0);
        s.circle(20, 20, 15, 0);
        s.pset(7, 7, 0);
        s.pset(7, 7, 0);
        EXPECT_EQ(s.pixels(), before) << "fill style " << fill;
    }
    // once inverts black to white
    s.line(0, 39, 10, 39, 0);
    EXPECT_EQ(s.point(5, 39), 0xFFFFFF);
}

TEST(Surface, ShapesCoverTheirPixelsExactly) {
    Surface s(20, 20, 0);
    s.setDrawWidth(1);
    s.setFillStyle(FillTransparent);
    s.line(2, 2, 6, 2, 0xFF);
    for (int x = 2; x <= 6; ++x) EXPECT_EQ(s.point(x, 2), 0xFF);
    EXPECT_EQ(s.point(7, 2), 0);
    s.cls();
    s.setFillColor(0xFF00);
    s.setFillStyle(FillSolid);
    s.box(2, 2, 8, 6, 0xFF);
    EXPECT_EQ(s.point(2, 2), 0xFF);    // outline in the pen colour
    EXPECT_EQ(s.point(5, 4), 0xFF00);  // inside in the fill colour
    EXPECT_EQ(s.point(9, 4), 0);
    s.boxFill(10, 10, 12, 11, 0xABCDEF);
    EXPECT_EQ(s.point(10, 10), 0xABCDEF);
    EXPECT_EQ(s.point(12, 11), 0xABCDEF);
    EXPECT_EQ(s.point(13, 11), 0);
    EXPECT_EQ(s.point(-1, 0), -1);
    EXPECT_EQ(s.point(20, 0), -1);
    // pen width 2 widens a dot to 2x2
    s.cls();
    s.setDrawWidth(2);
    s.pset(5, 5, 0xFF);
    int lit = 0;
    for (int32_t p : s.pixels()) lit += p == 0xFF;
    EXPECT_EQ(lit, 4);
    // far-away coordinates draw nothing and do not fail
    s.line(-30000, -30000, 30000, -29000, 0xFF);
    s.circle(5, 5, 1e12, 0xFF);
}

// A shape's marks are cleared for the next shape on every row it wrote,
// across the words of a wide row: each of a rubber band's strokes, drawn
// twice, gives back the image.
TEST(Surface, EachShapeWritesItsPixelsOnceWhereverTheLastOneWas) {
    Surface s(200, 130, 0);
    s.setDrawWidth(2);
    s.setFillStyle(FillSolid);
    s.setFillColor(0xFF);
    s.boxFill(60, 60, 140, 70, 0x00FF00);
    const auto before = s.pixels();
    s.setDrawMode(DrawInvert);
    for (int k = 0; k < 6; ++k) {
        s.box(1, 1, 198 - 20 * k, 128 - 10 * k, 0);
        s.box(1, 1, 198 - 20 * k, 128 - 10 * k, 0);
        s.line(0, 64 + k, 199, 64 - k, 0);
        s.line(0, 64 + k, 199, 64 - k, 0);
        EXPECT_EQ(s.pixels(), before) << "stroke " << k;
    }
    // a solid box inverts its outline and its inside once each
    s.box(10, 10, 150, 100, 0);
    EXPECT_EQ(s.point(10, 10), 0xFFFFFF);
    EXPECT_EQ(s.point(149, 99), 0xFFFFFF);
    EXPECT_EQ(s.point(100, 65), 0xFF00FF);
}

TEST(Surface, ResizeKeepsTheCommonPixels) {
    Surface s(4, 4, 7);
    s.setPixel(1, 1, 99);
    s.resize(2, 6);
    EXPECT_EQ(s.point(1, 1), 99);
    EXPECT_EQ(s.point(1, 5), 7);
    EXPECT_EQ(s.point(3, 1), -1);
}

TEST(Files, SequentialFilesWriteCrLfAndReadValuesBack) {
    TempDir d;
    std::string path = joinPath(d.path, "t.dat");
    SeqFiles f;
    f.open(path, FileMode::Output, 1);
    f.writeLine(1, "1");
    f.writeLine(1, "-2.5");
    f.writeQuoted(1, "#Draw");
    f.close(1);
    f.open(path, FileMode::Append, 2);
    f.writeLine(2, "65535");
    f.closeAll();
    EXPECT_EQ(slurp(path), "1\r\n-2.5\r\n\"#Draw\"\r\n65535\r\n");
    f.open(path, FileMode::Input, 1);
    std::vector<std::string> got;
    while (!f.eof(1)) got.push_back(f.readValue(1));
    EXPECT_EQ(got, (std::vector<std::string>{"1", "-2.5", "#Draw", "65535"}));
    EXPECT_EQ(errorOf([&] { f.readValue(1); }), ErrInputPastEnd);
    EXPECT_EQ(errorOf([&] { f.open(path, FileMode::Input, 1); }), ErrFileAlreadyOpen);
    f.close(1);
    EXPECT_EQ(errorOf([&] { f.writeLine(1, "x"); }), ErrBadFileNumber);
}

// One value a line: the whole line is the value, a comma included; the
// blanks around it and a line end of CR LF or LF alone are not part of it.
TEST(Files, AValueIsTheWholeLine) {
    TempDir d;
    const std::string path = joinPath(d.path, "v.dat");
    std::ofstream(path, std::ios::binary) << "1,abc\r\n \t7 \t\r\n8\n\"#Draw\"\r\n,\r\n\r\n";
    SeqFiles f;
    f.open(path, FileMode::Input, 1);
    std::vector<std::string> got;
    while (!f.eof(1)) got.push_back(f.readValue(1));
    EXPECT_EQ(got, (std::vector<std::string>{"1,abc", "7", "8", "#Draw", ",", ""}));
}

TEST(Files, OpenAndDeleteFailuresRaiseErrors) {
    TempDir d;
    SeqFiles f;
    EXPECT_EQ(errorOf([&] { f.open(joinPath(d.path, "missing.ilf"), FileMode::Input, 1); }), ErrFileNotFound);
    EXPECT_EQ(errorOf([&] { f.open(joinPath(d.path, "no/such/x.dat"), FileMode::Output, 1); }), ErrPathNotFound);
    EXPECT_EQ(errorOf([&] { f.open(d.path, FileMode::Output, 1); }), ErrPathFileAccess);
    EXPECT_EQ(errorOf([&] { deleteFile(joinPath(d.path, "missing.ilf")); }), ErrFileNotFound);
    EXPECT_FALSE(f.isOpen(1));
}

TEST(Files, FolderListingMatchesAPattern) {
    TempDir d;
    for (const char* n : {"b.ilf", "a.ILF", "c.txt"}) std::ofstream(joinPath(d.path, n)) << "x";
    std::filesystem::create_directory(joinPath(d.path, "sub.ilf"));
    EXPECT_EQ(listFolder(d.path, "*.ilf"), (std::vector<std::string>{"a.ILF", "b.ilf"}));
    EXPECT_EQ(listSubfolders(d.path), (std::vector<std::string>{"sub.ilf"}));
    EXPECT_EQ(baseName("/x/y/StartUp.ilf"), "StartUp.ilf");
    EXPECT_EQ(dirName("/x/y/StartUp.ilf"), "/x/y");
}

TEST(Plane, StoresLowBytesAndNeverLeavesItsBounds) {
    CellPlane p;
    p.create(100, 300);
    EXPECT_EQ(p.xmin(), -180);
    EXPECT_EQ(p.xmax(), 280);
    EXPECT_EQ(p.ymax(), 480);
    EXPECT_EQ(p.bytes().size(), static_cast<size_t>(461) * 661);
    p.set(0, 0, 300);
    EXPECT_EQ(p.get(0, 0), 44);
    p.set(1, 0, -1);
    EXPECT_EQ(p.get(1, 0), 255);
    // stored column after column, y fastest; the order of rows, x fastest
    EXPECT_EQ(p.offset(0, 0), static_cast<size_t>(180) * 661 + 180);
    EXPECT_EQ(p.rowOrder(0, 0), static_cast<size_t>(180) * 461 + 180);
    p.set(-181, 0, 5); // dropped
    p.set(0, 481, 5);  // dropped
    EXPECT_EQ(p.get(-181, 0), 0);
    EXPECT_EQ(p.get(9999, 9999), 0);
    p.reshape(-180, 100, -180, 200);
    EXPECT_EQ(p.get(0, 0), 44);
    EXPECT_EQ(p.get(1, 0), 255);
}

// A run of cells copied in the order of rows lands where a byte copy of the
// rows would put it, whatever order the planes store their cells in: within
// one row, across rows, to the end and past it, between planes of the same
// bounds and of other bounds.
TEST(Plane, ARunInTheOrderOfRowsCopiesWhatARowCopyWould) {
    auto filled = [](int xmin, int xmax, int ymin, int ymax, int seed) {
        CellPlane p;
        p.createBounds(xmin, xmax, ymin, ymax);
        for (int y = ymin; y <= ymax; ++y)
            for (int x = xmin; x <= xmax; ++x) p.set(x, y, x * 7 + y * 13 + seed);
        return p;
    };
    // the plane as one row-major array, and the cell at a place of it
    auto rows = [](const CellPlane& p) {
        std::vector<uint8_t> v;
        for (int y = p.ymin(); y <= p.ymax(); ++y)
            for (int x = p.xmin(); x <= p.xmax(); ++x) v.push_back(p.get(x, y));
        return v;
    };
    struct Case {
        int dxmax, dymax; // the destination's bounds (-3 .. dxmax, -2 .. dymax)
        size_t from, to, count;
    };
    const Case cases[] = {
        {9, 6, 25, 25, 3},    // inside one row
        {9, 6, 25, 25, 40},   // from the middle of a row across several
        {9, 6, 0, 0, 1000},   // everything, the count beyond the end
        {9, 6, 118, 118, 5},  // the last two cells only
        {9, 6, 40, 40, 0},    // nothing
        {5, 8, 25, 17, 40},   // other bounds: rows of another length
        {12, 3, 3, 60, 500},  // other bounds, the destination ends first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.to) + " " + std::to_string(c.count));
        const CellPlane src = filled(-3, 9, -2, 6, 1);
        CellPlane dst = filled(-3, c.dxmax, -2, c.dymax, 100);
        std::vector<uint8_t> want = rows(dst);
        const std::vector<uint8_t> from = rows(src);
        const size_t n = std::min({c.count, from.size() - c.from, want.size() - c.to});
        std::copy_n(from.begin() + static_cast<long>(c.from), n, want.begin() + static_cast<long>(c.to));
        dst.copyRowRun(src, c.from, c.to, c.count);
        EXPECT_EQ(rows(dst), want);
    }
}

TEST(Tables, IndexOutsideRaisesSubscriptOutOfRange) {
    Table<int16_t, 0, 7> t;
    t[7] = 3;
    EXPECT_EQ(t[7], 3);
    EXPECT_EQ(errorOf([&] { t[8]; }), ErrSubscript);
    EXPECT_EQ(errorOf([&] { t[-1]; }), ErrSubscript);
}

TEST(Random, DrawsStayBelowOneAndDifferUnderAFrozenTimer) {
    Random r(42);
    r.timer = [] { return 1234.5; }; // a timer that does not move
    std::vector<double> v;
    for (int i = 0; i < 9; ++i) {
        r.reseedFromTimer();
        v.push_back(r.next());
    }
    for (double x : v) {
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
    }
    std::sort(v.begin(), v.end());
    EXPECT_EQ(std::unique(v.begin(), v.end()), v.end());
    Random a(7), b(7);
    a.timer = b.timer = [] { return 1.0; };
    a.reseedFromTimer();
    b.reseedFromTimer();
    EXPECT_EQ(a.next(), b.next()); // same seed and timer: same draws
}

// ---- buffers -----------------------------------------------------------------------

namespace {
// A limit on one buffer for the length of a test.
struct BufferLimit {
    explicit BufferLimit(size_t bytes) { setBufferLimit(bytes); }
    ~BufferLimit() { setBufferLimit(0); }
};
} // namespace

// A plane or an image that cannot be allocated is Out of memory, and the old
// one is still there, bounds, size and contents.
TEST(Buffers, WhatCannotBeAllocatedIsOutOfMemoryAndTheOldBufferStays) {
    CellPlane plane;
    plane.create(20, 10);
    plane.set(3, 4, 77);
    Surface image(30, 20, 5);
    image.setPixel(2, 3, 99);
    {
        BufferLimit limit(200000);
        EXPECT_EQ(errorOf([&] { plane.create(400, 300); }), ErrOutOfMemory);
        EXPECT_EQ(errorOf([&] { plane.reshape(-180, 400, -180, 300); }), ErrOutOfMemory);
        EXPECT_EQ(errorOf([&] { image.resize(400, 300); }), ErrOutOfMemory);
        EXPECT_EQ(errorOf([&] { Surface big(400, 300); }), ErrOutOfMemory);
        // a plane of its own bounds is cleared in place, with no allocation
        CellPlane same;
        same.create(20, 10);
        same.set(1, 1, 9);
        EXPECT_EQ(errorOf([&] { same.create(20, 10); }), 0);
        EXPECT_EQ(same.get(1, 1), 0);
    }
    EXPECT_TRUE(plane.hasBounds(-180, 200, -180, 190));
    EXPECT_EQ(plane.get(3, 4), 77);
    EXPECT_EQ(image.width(), 30);
    EXPECT_EQ(image.height(), 20);
    EXPECT_EQ(image.point(2, 3), 99);
    // beyond what can be asked for at all, with no limit set
    EXPECT_EQ(errorOf([&] { plane.createBounds(-2000000000, 2000000000, 0, 0); }), ErrOutOfMemory);
    EXPECT_EQ(errorOf([&] { checkBufferSize(SIZE_MAX / 2, 4); }), ErrOutOfMemory);
    EXPECT_EQ(plane.get(3, 4), 77);
}

// A form whose new image, or whose Resize handling, runs out of memory keeps
// its size and its image; a form with a largest inner size holds every size
// set to it.
TEST(Buffers, AFormThatCannotTakeASizeKeepsItsOldOne) {
    Form f("Form2");
    f.setChrome(8, 26);
    f.enableSurface();
    f.setInnerSize(40, 30);
    f.surface()->setPixel(5, 5, 123);
    bool handlerFails = false;
    int resizes = 0;
    f.onResize = [&] {
        ++resizes;
        if (handlerFails) cx::raise(ErrOutOfMemory);
    };
    {
        BufferLimit limit(100000);
        EXPECT_EQ(errorOf([&] { f.setInnerSize(400, 300); }), ErrOutOfMemory);
        EXPECT_EQ(resizes, 0); // no image, no Resize handling
    }
    handlerFails = true;
    EXPECT_EQ(errorOf([&] { f.setInnerSize(60, 50); }), ErrOutOfMemory);
    EXPECT_EQ(resizes, 1);
    EXPECT_DOUBLE_EQ(f.scaleWidth(), 40);
    EXPECT_DOUBLE_EQ(f.scaleHeight(), 30);
    EXPECT_EQ(f.surface()->width(), 40);
    EXPECT_EQ(f.surface()->height(), 30);
    EXPECT_EQ(f.surface()->point(5, 5), 123);
    // another failure of the handler leaves the new size
    f.onResize = [] { cx::raise(ErrDivZero); };
    EXPECT_EQ(errorOf([&] { f.setInnerSize(60, 50); }), ErrDivZero);
    EXPECT_EQ(f.surface()->width(), 60);
    f.onResize = nullptr;

    f.setMaxInnerSize(100, 80);
    f.setInnerSize(20000, 20000);
    EXPECT_DOUBLE_EQ(f.scaleWidth(), 100);
    EXPECT_DOUBLE_EQ(f.scaleHeight(), 80);
    f.setSize(1e12, 600);
    EXPECT_DOUBLE_EQ(f.scaleWidth(), 100);
    EXPECT_DOUBLE_EQ(f.height(), 600);
    EXPECT_EQ(f.surface()->width(), 100);
}

// --threads N of the program, the benchmark and the driver: one or two
// digits naming 1 to 64, nothing else (a number that strtol or stoi would
// cut short or wrap round is refused whole).
TEST(ThreadOption, TakesOneToSixtyFourInDigitsAlone) {
    const struct {
        const char* text;
        int threads; // 0: refused
    } cases[] = {{"1", 1},   {"8", 8},    {"64", 64},  {"08", 8},  {"0", 0},         {"65", 0},  {"99", 0},
                 {"1e9", 0}, {"4294967297", 0}, {"2abc", 0}, {"-2", 0}, {"+2", 0}, {" 2", 0}, {"2 ", 0},
                 {"", 0},    {"0x4", 0},  {"008", 0}};
    for (const auto& c : cases) {
        const std::optional<int> n = threadOptionValue(c.text);
        if (c.threads == 0) EXPECT_FALSE(n) << "'" << c.text << "' taken as " << n.value_or(0);
        else EXPECT_EQ(n.value_or(0), c.threads) << "'" << c.text << "'";
    }
}
