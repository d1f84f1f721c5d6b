// The canvas's size and memory: the inner size is held to 8192 pixels a side
// on every path, and a size whose image or planes cannot be allocated is
// "Out of memory" for an idle resize, a run's set-up and a load alike, with
// the old planes and image kept. A limit on one buffer makes allocations
// fail here without depending on the machine's memory.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/buffers.h"
#include "tests/scenario/files_support.h"

using cx::Driver;

namespace {

struct BufferLimit {
    explicit BufferLimit(size_t bytes) { cx::setBufferLimit(bytes); }
    ~BufferLimit() { cx::setBufferLimit(0); }
};

// The peak resident memory of this process, in KiB.
long peakResidentKiB() {
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = -1;
    while (in >> key) {
        if (key == "VmHWM:") {
            in >> value;
            break;
        }
        in.ignore(1 << 16, '\n');
    }
    return value;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true; // slow, and with memory of its own
#else
constexpr bool Sanitized = false;
#endif

class CanvasLimits : public ::testing::Test {
protected:
    void SetUp() override { d.run("load\n"); }
    cx::Program& p() { return d.program(); }
    Driver d;
};

// However large the window is asked to be, the canvas, its image, DrawGrid
// and the planes of a run on it are at most 8192 pixels a side, and such a
// run stays under 1 GiB of resident memory.
TEST_F(CanvasLimits, TheCanvasIsAtMost8192PixelsASide) {
    EXPECT_EQ(d.run("resize Form2 20000 100\nget Form2 scalewidth\nget Form2 scaleheight\nbounds DrawGrid\n"),
              "8192\n100\n-180 8372 -180 280\n");
    // a size in twips, as a settings file or the driver sets it, likewise
    p().f2.form.setSize(1e9, 1e9);
    EXPECT_EQ(d.run("get Form2 scalewidth\nget Form2 scaleheight\n"), "8192\n8192\n");
    d.run("resize Form2 20000 20000\n");
    EXPECT_EQ(d.run("get Form2 scalewidth\nget Form2 scaleheight\nbounds DrawGrid\nmessages\n"),
              "8192\n8192\n-180 8372 -180 8372\n(none)\n");
    EXPECT_EQ(p().canvas().width(), 8192);
    EXPECT_EQ(p().canvas().height(), 8192);

    // a run on it: one generation, none under the sanitizers
    d.run(std::string("at ") + (Sanitized ? "1" : "2") + " click cmdStart\nclick cmdStart\n");
    EXPECT_EQ(d.run("messages\nbounds CellNow\nbounds CellPrev2\nbounds CellRegion\n"),
              "(none)\n-180 8372 -180 8372\n-180 8372 -180 8372\n-180 8372 -180 8372\n");
    // the sanitizers' own memory is not the program's
    if (!Sanitized) {
        const long peak = peakResidentKiB();
        ASSERT_GT(peak, 0);
        EXPECT_LT(peak, 1L << 20) << "peak resident memory " << peak << " KiB";
    }
}

// An idle resize whose image or DrawGrid cannot be had: the message, and the
// canvas keeps its size, its picture and its DrawGrid.
TEST_F(CanvasLimits, AResizeThatRunsOutOfMemoryKeepsTheCanvas) {
    d.run("resize Form2 200 100\ndown Form2 1 0 10 10\nup Form2 1 0 100 10\n");
    p().DrawGrid.set(5, 5, 7);
    const std::string before = filestest::fingerprint(p());
    for (const char* size : {"2000 2000", "10 10"}) {
        SCOPED_TRACE(size);
        BufferLimit limit(100000); // the image of 2000 x 2000 fails, or else DrawGrid of 10 x 10
        EXPECT_EQ(d.run(std::string("resize Form2 ") + size + "\nmessages\n"), "Out of memory\n");
        EXPECT_EQ(filestest::fingerprint(p()), before);
        EXPECT_EQ(d.run("get Form2 scalewidth\nget Form2 scaleheight\ncell DrawGrid 5 5\n"), "200\n100\n7\n");
    }
    EXPECT_EQ(d.run("resize Form2 10 10\nmessages\nbounds DrawGrid\n"), "(none)\n-180 190 -180 190\n");
}

// A run whose memory bitmap or planes cannot be had ends through its error
// exit with the message; the planes stay as they were, and the next run,
// with the memory there, starts.
TEST_F(CanvasLimits, ARunThatRunsOutOfMemoryKeepsThePlanes) {
    // DrawGrid follows the new size at once, the other planes at the next Start
    d.run("resize Form2 300 200\n");
    p().CellNow.set(3, 3, 9);
    struct LimitCase {
        size_t bytes;
        const char* what;
    };
    for (const LimitCase c : {LimitCase{200000, "the memory bitmap"}, LimitCase{300000, "the planes"}}) {
        SCOPED_TRACE(c.what);
        const std::string planes = d.run("bounds CellNow\nhash CellNow\nbounds CellRegion\nbounds DrawGrid\nhash DrawGrid\n");
        {
            BufferLimit limit(c.bytes);
            EXPECT_EQ(d.run("click cmdStart\nmessages\nyields\n"), "Out of memory\n0\n");
        }
        EXPECT_EQ(d.run("bounds CellNow\nhash CellNow\nbounds CellRegion\nbounds DrawGrid\nhash DrawGrid\n"), planes);
        EXPECT_EQ(d.run("cell CellNow 3 3\n"), "9\n");
        p().Idle = true; // out of the error exit's state, as the next guarded event would do
    }
    EXPECT_EQ(d.run("at 1 echo started\nat 1 click cmdStart\nclick cmdStart\nmessages\nbounds CellNow\n"),
              "started\n(none)\n-180 480 -180 380\n");
}

class LoadLimits : public filestest::FilesTest {};

// A settings file whose canvas size cannot be had fails to load with the
// message and changes nothing: no setting, no canvas, no drawing file.
TEST_F(LoadLimits, AStoredSizeThatRunsOutOfMemoryChangesNothing) {
    run("down Form2 1 0 10 10\nup Form2 1 0 60 10\n");
    const std::string path = myFiles() + "/big.ilf";
    save(path);
    std::vector<std::string> lines = filestest::fileLines(path);
    ASSERT_EQ(lines.size(), 735u); // the values, the marker and one record
    lines[39] = "30390"; // 2000 pixels high
    lines[40] = "30120"; // 2000 pixels wide
    lines[0] = "5";
    filestest::writeFile(path, filestest::crlf(lines));
    filestest::writeFile(cx::drawFilePath(p), "old drawing\r\n");
    p.CurrentFile = path;
    const std::string before = filestest::fingerprint(p);
    {
        BufferLimit limit(1000000);
        loadFailing(path);
    }
    EXPECT_EQ(messages(), "Out of memory\n");
    EXPECT_EQ(filestest::fingerprint(p), before);
    EXPECT_EQ(filestest::readFile(cx::drawFilePath(p)), "old drawing\r\n");
    EXPECT_TRUE(load(path));
    EXPECT_EQ(run("get Form2 scalewidth\nget Form2 scaleheight\nfine 0\n"), "2000\n2000\n5\n");
}

} // namespace
