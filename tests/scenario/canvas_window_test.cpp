// The canvas window itself: resize, keys, closing and re-opening, and the
// report of a drawing file that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "canvas/canvas.h"
#include "tests/driver/driver.h"

using cx::Driver;
namespace fs = std::filesystem;

namespace {

constexpr int32_t Black = 0, Yellow = 0xFFFF;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(no file)";
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

const std::string FirstRecord = "1\r\n0\r\n40\r\n10\r\n10\r\n10\r\n65535\r\n65535\r\n";
const std::string SecondRecord = "1\r\n0\r\n90\r\n60\r\n60\r\n60\r\n65535\r\n65535\r\n";

class CanvasWindow : public ::testing::Test {
protected:
    void SetUp() override { d.run("load\n"); }
    cx::Program& p() { return d.program(); }
    std::string drawPath() { return p().programFolder + "/draw.dat"; }
    int32_t pixel(int x, int y) { return static_cast<int32_t>(p().canvas().point(x, y)); }
    Driver d;
};

} // namespace

TEST_F(CanvasWindow, ResizeWhileIdleRecreatesDrawGridEmpty) {
    d.run("down Form2 1 0 10 10\nup Form2 1 0 40 10\n");
    p().DrawGrid.set(20, 10, 1);
    p().DrawGrid.set(-180, -180, 5);
    d.run("resize Form2 200 150\n");
    cx::CellPlane empty;
    empty.create(200, 150);
    EXPECT_EQ(d.run("bounds DrawGrid\nvar Idle\n"), "-180 380 -180 330\nTrue\n");
    EXPECT_TRUE(std::ranges::equal(p().DrawGrid.bytes(), empty.bytes()));
    EXPECT_EQ(pixel(20, 10), Yellow); // the drawing stays visible
}

TEST_F(CanvasWindow, ResizeDuringARunOnlyStopsIt) {
    std::string before = d.run("bounds DrawGrid\n");
    p().DrawGrid.set(20, 10, 3);
    p().Idle = false;
    d.run("resize Form2 200 150\n");
    EXPECT_EQ(d.run("var Idle\ncell DrawGrid 20 10\nget Form2 scalewidth\n"), "True\n3\n200\n");
    EXPECT_EQ(d.run("bounds DrawGrid\n"), before);
}

TEST_F(CanvasWindow, KeyOnTheCanvasOnlyHandsTheFocusBack) {
    int mainKeys = 0;
    p().f1.form.onKeyPress = [&](int) { ++mainKeys; };
    p().setFocus(p().f2.form);
    d.run("key 112 0\n"); // F1 gives no character: nothing happens there
    EXPECT_EQ(d.run("focus\n"), "Form2\n");
    d.run("keypress a\n");
    EXPECT_EQ(d.run("focus\n"), "Form1\n");
    EXPECT_EQ(mainKeys, 0); // the key itself is lost
    d.run("keypress b\n");  // the next key goes to the main window
    EXPECT_EQ(mainKeys, 1);
}

TEST_F(CanvasWindow, ClosedCanvasComesBackEmptyAndPlaced) {
    d.run("down Form2 1 1 10 10\nmove Form2 1 1 40 30\n");
    p().canvas().setForeColor(0xFF);
    p().canvas().setFillStyle(cx::FillTransparent);
    p().f2.form.move(0, 0);
    p().f2.form.onUnload();
    EXPECT_EQ(d.run("get Form2 loaded\nget Form2 visible\n"), "False\nFalse\n");

    cx::canvasForm(p());
    EXPECT_EQ(d.run("get Form2 loaded\nget Form2 visible\nget Form2 top\nvar HasRubber\nget Form2 forecolor\n"
                    "get Form2 fillstyle\nget Form2 drawwidth\nget Form2 drawmode\n"),
              "True\nFalse\n100\nFalse\n65535\n0\n2\n13\n");
    EXPECT_EQ(p().f2.form.left(), p().f1.form.width() + 400);
    for (int32_t px : p().canvas().pixels()) ASSERT_EQ(px, Black);
}

// A closed canvas comes back as the window was designed: caption and size.
// Its creation is no resize: DrawGrid keeps its bounds until the next Start,
// and a run that meets the new window goes on.
TEST_F(CanvasWindow, ClosedCanvasComesBackAtItsDesignCaptionAndSize) {
    d.run("resize Form2 200 150\n");
    const std::string grid = d.run("bounds DrawGrid\n");
    p().f2.form.onUnload();
    cx::canvasForm(p());
    EXPECT_EQ(d.run("get Form2 caption\nget Form2 width\nget Form2 height\nvar Idle\n"),
              "Cerulox\n4890\n3270\nTrue\n");
    EXPECT_EQ(d.run("bounds DrawGrid\n"), grid);
    EXPECT_EQ(p().canvas().width(), static_cast<int>(p().f2.form.scaleWidth()));

    // closed during a run: the run's next generation brings the new window
    d.run("resize Form2 200 150\n");
    int gens = 0;
    p().onGenerationEnd = [&gens](cx::Program& q, const cx::RunState&) {
        if (++gens == 1) q.f2.form.onUnload();
    };
    d.run("run 3\n");
    EXPECT_EQ(gens, 3);
    EXPECT_EQ(d.run("get Form2 width\nget Form2 height\nget Form2 loaded\nmessages\n"),
              "4890\n3270\nTrue\n(none)\n");
}

// A drawing file that cannot be emptied: the message comes from the event
// boundary, the shape is drawn and the tool is ready for the next shape.
TEST_F(CanvasWindow, FileThatCannotBeEmptiedIsReported) {
    fs::remove(drawPath()); // the empty one start-up made
    fs::create_directory(drawPath());
    d.run("down Form2 1 0 10 10\nmove Form2 1 0 40 10\nup Form2 1 0 40 10\n");
    EXPECT_EQ(d.run("messages\n"), "Path/File access error\n");
    EXPECT_EQ(pixel(25, 10), Yellow);
    EXPECT_EQ(d.run("var DrawFileStarted\nvar HasRubber\nfocus\n"), "False\nFalse\nForm1\n");

    // once the file can be written the next shape begins the drawing file
    fs::remove(drawPath());
    d.run("down Form2 1 0 60 60\nmove Form2 1 0 90 60\nup Form2 1 0 90 60\n");
    EXPECT_EQ(d.run("messages\n"), "(none)\n");
    EXPECT_EQ(readFile(drawPath()), SecondRecord);
}

// A record that cannot be appended: reported, the file is not left open, and
// the next record goes to the same drawing file.
TEST_F(CanvasWindow, RecordThatCannotBeWrittenIsReported) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    d.run("down Form2 1 0 10 10\nup Form2 1 0 40 10\n");
    std::string kept = readFile(drawPath());
    fs::rename(drawPath(), drawPath() + ".kept");
    fs::create_symlink("/dev/full", drawPath());
    d.run("down Form2 1 0 60 60\nmove Form2 1 0 90 60\nup Form2 1 0 90 60\n");
    EXPECT_EQ(d.run("messages\n"), "Disk full\n");
    EXPECT_EQ(pixel(75, 60), Yellow);
    EXPECT_EQ(d.run("var DrawFileStarted\nvar HasRubber\nfocus\n"), "True\nFalse\nForm1\n");
    EXPECT_EQ(p().files.freeFile(), 1);

    fs::remove(drawPath());
    fs::rename(drawPath() + ".kept", drawPath());
    d.run("down Form2 1 0 60 60\nup Form2 1 0 90 60\n");
    EXPECT_EQ(d.run("messages\n"), "(none)\n");
    EXPECT_EQ(readFile(drawPath()), kept + SecondRecord);
    EXPECT_EQ(kept, FirstRecord);
}
