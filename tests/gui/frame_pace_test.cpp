// The canvas against a screen refreshing at its screen's refresh rate: at
// each refresh the screen shows the generation painted last before it, and
// it should be as new as the run's yields allow (the front paints only in a
// yield). Runs slower and faster than the display, each generation a picture
// of its own; every paint in a yield is checked against the finished
// generation it shows, as the window system holds the window's pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "compose/compose.h"
#include "desktop/fluidsynth_midi.h"
#include "desktop/frame_tally.h"
#include "desktop/front.h"
#include "desktop/widgets.h"
#include "engine/engine.h"
#include "engine/run_state.h"
#include "platform/controls.h"
#include "program/program.h"

using namespace cx;

namespace {

// What one run showed.
struct Shown {
    qt::FrameTally front; // the front's paints at the screen's refreshes
    qt::FrameTally every; // had every yield painted its generation
    long yields = 0;
    std::chrono::steady_clock::time_point yieldEnd; // when the last yield returned to the run
    long checked = 0;      // paints in a yield whose pixels were compared
    long wrongPaints = 0;  // of them, those not the finished generation's picture
    long notLatest = 0;    // of them, those that showed an older generation
    std::string firstWrong;
};

class CanvasPace : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/cerulox-pace-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        p = makeProgram(folder, std::make_unique<RecordingMidi>());
        front = std::make_unique<qt::QtFront>(*p);
        p->host.msgBox = [](const std::string&, int, const std::string&) { return AnsOk; };
        front->load();
        QApplication::processEvents();
        cw = static_cast<qt::CanvasWindow*>(front->window(p->f2.form));
        ASSERT_TRUE(cw->isVisible());
        // the window is mapped and painted once before anything is timed
        QTest::qWait(100);
    }
    void TearDown() override {
        front.reset();
        p.reset();
        std::filesystem::remove_all(folder);
    }

    // Runs `run` as the Start button's click; it yields through the
    // program's pump and may read the record as it goes (when the last yield
    // returned). Every yield is recorded: the generation finished then, and,
    // where the yield painted, the window's pixels as the window system holds
    // them against that generation's picture.
    Shown measure(const std::function<void(const Shown&)>& run) {
        Shown r;
        Surface& s = p->canvas();
        std::map<uint64_t, std::vector<int32_t>> finished; // revision -> pixels, at its yield
        auto inner = p->host.pump;
        p->host.pump = [&, inner] {
            r.every.painted(front->clockMs(), s.revision());
            ++r.yields;
            finished[s.revision()] = s.pixels();
            const uint64_t before = cw->shownRevision();
            inner();
            r.yieldEnd = std::chrono::steady_clock::now();
            if (cw->shownRevision() == before) return;
            ++r.checked;
            const uint64_t shown = cw->shownRevision();
            if (shown != s.revision()) ++r.notLatest;
            const QImage shot = cw->screen()->grabWindow(cw->winId()).toImage().convertToFormat(QImage::Format_RGB32);
            auto it = finished.find(shown);
            long wrong = 0;
            if (it == finished.end() || shot.width() < s.width() || shot.height() < s.height()) {
                wrong = 1;
            } else {
                for (int y = 0; y < s.height(); ++y) {
                    const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
                    const int32_t* src = it->second.data() + static_cast<size_t>(y) * s.width();
                    for (int x = 0; x < s.width(); ++x)
                        if ((row[x] & 0xFFFFFF) != displayRgb(src[x])) ++wrong;
                }
            }
            if (wrong && r.wrongPaints++ == 0)
                r.firstWrong = "paint " + std::to_string(r.checked) + ": " + std::to_string(wrong) + " pixels differ";
            // the pictures older than the one on screen are not shown again
            finished.erase(finished.begin(), finished.find(shown));
        };
        p->f1.cmdStart->onClick = [&] {
            front->countFrames();
            r.every.start(front->clockMs(), front->frameTally().interval(), cw->shownRevision());
            r.yieldEnd = std::chrono::steady_clock::now();
            run(r);
            r.front = front->frameTally();
            r.every.finish(front->clockMs());
        };
        front->enter([&] { p->f1.cmdStart->onClick(); });
        p->host.pump = inner;
        return r;
    }

    std::string folder;
    std::unique_ptr<Program> p;
    std::unique_ptr<qt::QtFront> front;
    qt::CanvasWindow* cw = nullptr;
};

// Generation `gen`'s picture: the whole canvas in a colour of its own, a box
// that moves and a dot that counts.
void drawGeneration(Surface& s, int gen) {
    s.fill((0x203040 + gen * 0x030507) & 0xFFFFFF);
    const int x = gen * 7 % std::max(1, s.width() - 20), y = gen * 3 % std::max(1, s.height() - 10);
    s.boxFill(x, y, x + 19, y + 9, 0xFFFFFF - gen);
    s.setPixel(gen % s.width(), s.height() - 1, 0x0000FF);
    s.touch();
}

void expectPicturesExact(const char* name, const Shown& r) {
    EXPECT_GT(r.checked, 0) << name;
    EXPECT_EQ(r.wrongPaints, 0) << name << ", " << r.firstWrong;
    EXPECT_EQ(r.notLatest, 0) << name << ": a yield painted an older generation than its own";
}

// A generation that takes a given share of a display frame from the end of
// the yield before (a sleep stands for the scan; the test's own work after a
// paint is part of that time), then yields.
TEST_F(CanvasPace, EachRefreshShowsTheLatestGenerationTheYieldsAllow) {
    struct Pace {
        const char* name;
        double frames; // a generation's time, in display frames
        int gens;
    };
    const Pace paces[] = {
        {"slower than the display", 1.6, 25},
        {"a little faster than the display", 0.87, 70},
        {"faster than the display", 0.6, 90},
        {"four generations a frame", 0.25, 180},
    };
    Surface& s = p->canvas();
    const double frame = 1000.0 / cw->screen()->refreshRate();
    int base = 0;
    for (const Pace& pace : paces) {
        const Shown r = measure([&](const Shown& now) {
            for (int gen = 0; gen < pace.gens; ++gen) {
                drawGeneration(s, base + gen);
                std::this_thread::sleep_until(now.yieldEnd + std::chrono::duration<double, std::milli>(pace.frames * frame));
                p->doEvents();
            }
        });
        base += pace.gens;
        expectPicturesExact(pace.name, r);
        ASSERT_EQ(r.yields, pace.gens) << pace.name;
        // Misses only where a generation took longer than the ones before
        // it (a sleep woken late, a thread put off on a busy machine).
        const uint64_t best = r.every.frames();
        EXPECT_GE(r.front.frames() + std::max<uint64_t>(2, best * 15 / 100), best)
            << pace.name << ": " << r.front.frames() << " frames on screen where the yields allowed " << best << " ("
            << r.front.paints() << " paints, " << r.front.refreshes() << " refreshes)";
        // every generation on screen, each at its own yield
        if (pace.frames > 1) {
            EXPECT_EQ(r.front.paints(), static_cast<uint64_t>(pace.gens)) << pace.name;
        }
        if (pace.frames < 0.5) {
            // not every generation is painted: about one a frame
            EXPECT_LE(r.front.paints(), r.front.refreshes() * 3 / 2 + 2) << pace.name;
            EXPECT_LT(r.front.paints(), static_cast<uint64_t>(pace.gens) * 3 / 4) << pace.name;
        }
    }
}

// A run of the program itself, far faster than the display on the start-up
// canvas: about one paint a frame, each the generation just finished.
TEST_F(CanvasPace, ARealRunPaintsItsFinishedGenerationsAboutOnceAFrame) {
    // the run ends after 40 frames' time and at least 100 generations
    QElapsedTimer clock;
    const double frame = 1000.0 / cw->screen()->refreshRate();
    p->onGenerationEnd = [&](Program& q, const RunState& rs) {
        if (rs.Gen >= 100 && static_cast<double>(clock.elapsed()) >= 40 * frame) q.Idle = true;
    };
    const Shown r = measure([&](const Shown&) {
        clock.start();
        cmdStart_Click(*p);
    });
    expectPicturesExact("the start-up run", r);
    EXPECT_GE(r.yields, 100);
    EXPECT_LE(r.front.paints(), r.front.refreshes() * 3 / 2 + 2);
    EXPECT_GT(r.front.paints(), r.front.refreshes() / 2);
}

} // namespace
