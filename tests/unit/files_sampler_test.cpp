// The drawing sampler (canvas colours to DrawGrid codes at the cell lattice)
// and the replay of stored shape records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "tests/driver/driver.h"
#include "tests/unit/error_of.h"

namespace {

std::string fixture(const std::string& name) {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "files" / name).string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

std::vector<cx::ShapeRecord> recordsOf(const std::string& path) {
    std::istringstream is(readFile(path));
    std::vector<cx::ShapeRecord> out;
    cx::ShapeRecord r;
    size_t i = 0;
    for (std::string line; std::getline(is, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        r[i++] = line;
        if (i == 8) {
            out.push_back(r);
            i = 0;
        }
    }
    return out;
}

cx::ShapeRecord rec(std::initializer_list<const char*> v) {
    cx::ShapeRecord r;
    size_t i = 0;
    for (const char* s : v) r[i++] = s;
    return r;
}

// The codes of DrawGrid at the points of a lattice, one row of the picture
// per line: 0-9, A for 10, and a letter for anything else.
std::string latticeCodes(const cx::Program& p, int w, int h, int d) {
    std::string out;
    for (int y = 0; y <= h; y += d) {
        for (int x = 0; x <= w; x += d) {
            int c = p.DrawGrid.get(x, y);
            out += c < 10 ? static_cast<char>('0' + c) : static_cast<char>('A' + c - 10);
        }
        out += '\n';
    }
    return out;
}

class Sampler : public ::testing::Test {
protected:
    Sampler() : d(cx::DriverOptions{"", 1, 60, 40}), p(d.program()) {}
    void SetUp() override {
        d.run("load\n");
        p.setFine(295, 4);
    }
    // Every lattice point of DrawGrid holds 12, a code no colour gives.
    void presetGrid() {
        for (int y = 0; y <= 40; y += 4)
            for (int x = 0; x <= 60; x += 4) p.DrawGrid.set(x, y, 12);
    }
    cx::Driver d;
    cx::Program& p;
};

// Ten shapes in the ten pen colours and one in a colour outside the table,
// on a 60 x 40 canvas sampled at pitch 4. The background gives 0, each pen
// colour its code, the other colour and the points one past the last column
// and row (x = 60, y = 40) leave the 12 that was there.
TEST_F(Sampler, GivesTheCodesOfThePenColours) {
    p.canvas().cls();
    const std::vector<cx::ShapeRecord> shapes = {
        rec({"1", "2", "14", "10", "2", "2", "0", "65535"}),            // 1 yellow box
        rec({"1", "0", "58", "20", "0", "20", "0", "65280"}),           // 2 green line
        rec({"2", "2", "36", "30", "30", "30", "16777215", "16777215"}), // 3 white disc
        rec({"1", "1", "56", "14", "40", "2", "0", "16776960"}),        // 4 cyan outline
        rec({"1", "0", "16", "38", "16", "0", "0", "16711935"}),        // 5 magenta line
        rec({"1", "2", "52", "32", "44", "24", "0", "16711680"}),       // 6 blue box
        rec({"1", "2", "24", "8", "20", "4", "0", "255"}),              // 7 red box
        rec({"1", "0", "58", "36", "0", "36", "0", "12632256"}),        // 8 grey line
        rec({"1", "2", "36", "12", "32", "4", "0", "12648447"}),        // 9 light yellow box
        rec({"1", "2", "12", "34", "4", "28", "0", "50118"}),           // 10 olive box
        rec({"1", "2", "26", "32", "22", "24", "0", "1193046"}),        // not a pen colour
    };
    for (const auto& s : shapes) cx::DrawShape(p, s);
    presetGrid();
    cx::PictureToGrid(p);
    EXPECT_EQ(latticeCodes(p, 60, 40, 4), readFile(fixture("sampler_grid.txt")));
}

TEST_F(Sampler, BackgroundErasesCodesAndOtherPitchesKeepTheirs) {
    cx::DrawShape(p, rec({"1", "2", "59", "39", "0", "0", "0", "255"})); // the whole canvas red
    cx::PictureToGrid(p);
    EXPECT_EQ(p.DrawGrid.get(8, 8), 7);
    EXPECT_EQ(p.DrawGrid.get(6, 6), 0); // off the lattice of pitch 4
    p.canvas().cls();
    p.setFine(295, 3);
    cx::PictureToGrid(p);
    EXPECT_EQ(p.DrawGrid.get(6, 6), 0);  // sampled now, background
    EXPECT_EQ(p.DrawGrid.get(8, 8), 7);  // not on the lattice of pitch 3
    EXPECT_EQ(p.DrawGrid.get(12, 12), 0); // on both
}

// A pitch below 1 has no lattice: nothing is sampled. A DrawGrid smaller
// than the canvas (a resize during a run) takes the points that lie in it.
TEST_F(Sampler, HoldsToItsPlane) {
    cx::DrawShape(p, rec({"1", "2", "59", "39", "0", "0", "0", "255"}));
    p.setFine(295, 0);
    cx::PictureToGrid(p);
    EXPECT_EQ(p.DrawGrid.get(8, 8), 0);
    p.setFine(295, 1);
    p.DrawGrid.create(10, 5, 0);
    cx::PictureToGrid(p);
    EXPECT_EQ(p.DrawGrid.get(10, 5), 7);
    EXPECT_EQ(p.DrawGrid.xmax(), 10);
}

// Replaying the records of a drawing gives the canvas that drawing them with
// the mouse gave. The fixture's records are those the mouse wrote.
TEST(DrawShapeReplay, GivesTheCanvasOfTheMouseDrawing) {
    const std::vector<cx::ShapeRecord> records = recordsOf(fixture("shapes.dat"));
    ASSERT_EQ(records.size(), 9u);
    cx::Driver mouse;
    mouse.run("load\n");
    cx::Program& a = mouse.program();
    for (const cx::ShapeRecord& r : records) {
        a.canvas().setFillColor(std::stoi(r[6]));
        a.canvas().setForeColor(std::stoi(r[7]));
        mouse.run("down Form2 " + r[0] + " " + r[1] + " " + r[4] + " " + r[5] + "\nup Form2 " + r[0] + " " + r[1] + " " +
                  r[2] + " " + r[3] + "\n");
    }
    ASSERT_EQ(readFile(cx::drawFilePath(a)), readFile(fixture("shapes.dat")));

    cx::Driver replay;
    replay.run("load\n");
    cx::Program& b = replay.program();
    b.canvas().cls();
    for (const cx::ShapeRecord& r : records) cx::DrawShape(b, r);
    EXPECT_TRUE(b.canvas().pixels() == a.canvas().pixels());
    EXPECT_EQ(b.canvas().foreColor(), 12632256);
    EXPECT_EQ(b.canvas().drawMode(), cx::DrawCopyPen);
}

TEST(DrawShapeReplay, RecordsThatDrawNothingOnlySetTheColours) {
    cx::Driver d;
    d.run("load\n");
    cx::Program& p = d.program();
    const std::vector<int32_t> before = p.canvas().pixels();
    for (const auto& r : {rec({"4", "1", "50", "50", "5", "5", "255", "255"}), rec({"1", "3", "60", "60", "6", "6", "255", "255"}),
                          rec({"2", "0.5", "60", "60", "6", "6", "255", "255"})}) {
        cx::DrawShape(p, r);
        EXPECT_TRUE(p.canvas().pixels() == before);
        EXPECT_EQ(p.canvas().foreColor(), 255);
        p.canvas().setForeColor(0xFFFF);
    }
}

// Values are converted only where the shape uses them: a colour always, the
// button only with Shift or Ctrl, the points only when something is drawn.
TEST(DrawShapeReplay, ConvertsTheValuesItUses) {
    cx::Driver d;
    d.run("load\n");
    cx::Program& p = d.program();
    const struct {
        cx::ShapeRecord r;
        int error;
    } cases[] = {
        {rec({"1", "0", "10", "10", "0", "0", "red", "255"}), cx::ErrTypeMismatch},
        {rec({"1", "0", "10", "10", "0", "0", "0", "1e10"}), cx::ErrOverflow},
        {rec({"1", "0", "1e39", "10", "0", "0", "0", "255"}), cx::ErrOverflow},
        {rec({"1", "x", "10", "10", "0", "0", "0", "255"}), cx::ErrTypeMismatch},
        {rec({"2", "1", "3e38", "10", "-3e38", "0", "0", "255"}), cx::ErrOverflow}, // the radius
        {rec({"x", "0", "10", "10", "0", "0", "0", "255"}), 0},                     // a line for any button
        {rec({"1", "3", "x", "x", "x", "x", "0", "255"}), 0},                       // nothing drawn
        {rec({"", "", "", "", "", "", "", ""}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r[0] + " " + c.r[1] + " " + c.r[2] + " " + c.r[4] + " " + c.r[6] + " " + c.r[7]);
        EXPECT_EQ(cx::test::errorOf([&] { cx::DrawShape(p, c.r); }), c.error);
    }
}

} // namespace
