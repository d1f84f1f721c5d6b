// The windows as a window manager handles them, asked as a user's desktop
// asks it: minimised and restored during a run, which goes on; the
// canvas's frame across the program's own resizes of the canvas, from its
// start place and from where the user moved it. The window manager is
// asked through the window system (xdotool, as a task bar, a key binding or
// a user's drag does), and what it did is read back from the X server
// (xprop, xwininfo), not from Qt. Without an X display and a window manager
// the cases skip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compose/compose.h"
#include "desktop/front.h"
#include "desktop/widgets.h"
#include "engine/run_state.h"
#include "program/program.h"

using namespace cx;

namespace {

// A tool's output, or nothing when it could not run or failed.
std::optional<QString> tool(const QString& program, const QStringList& args) {
    QProcess proc;
    proc.start(program, args);
    if (!proc.waitForFinished(10000) || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) return std::nullopt;
    return QString::fromLocal8Bit(proc.readAllStandardOutput());
}

QString idOf(QWidget* w) { return QString::number(w->winId()); }

// The window's state as the window manager set it (ICCCM WM_STATE):
// "Normal", "Iconic", "Withdrawn", or "" where it set none.
QString wmState(QWidget* w) {
    const auto out = tool("xprop", {"-id", idOf(w), "WM_STATE"});
    if (!out) return "";
    const auto m = QRegularExpression("window state: (\\w+)").match(*out);
    return m.hasMatch() ? m.captured(1) : "";
}

// The window's frame on the screen, as the X server has it: the client
// area's place less the frame extents the window manager reports.
std::optional<QRect> screenFrame(QWidget* w) {
    const auto info = tool("xwininfo", {"-id", idOf(w)});
    const auto ext = tool("xprop", {"-id", idOf(w), "_NET_FRAME_EXTENTS"});
    if (!info || !ext) return std::nullopt;
    auto number = [&](const char* label) {
        const auto m = QRegularExpression(QString(label) + ":\\s+(-?\\d+)").match(*info);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    const auto e = QRegularExpression("= (\\d+), (\\d+), (\\d+), (\\d+)").match(*ext);
    if (!e.hasMatch()) return std::nullopt;
    const int left = e.captured(1).toInt(), right = e.captured(2).toInt(), top = e.captured(3).toInt(),
              bottom = e.captured(4).toInt();
    return QRect(number("Absolute upper-left X") - left, number("Absolute upper-left Y") - top,
                 number("Width") + left + right, number("Height") + top + bottom);
}

// The window manager says it supports an extended hint (_NET_SUPPORTED).
bool supported(const char* hint) {
    return tool("xprop", {"-root", "_NET_SUPPORTED"}).value_or("").contains(QRegularExpression(QString("\\b") + hint + "\\b"));
}

QPoint framePlace(const Form& f) {
    return {static_cast<int>(std::lround(f.left() / TwipsPerPixel)), static_cast<int>(std::lround(f.top() / TwipsPerPixel))};
}

class WindowManager : public ::testing::Test {
public:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "no X display";
        if (!tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).value_or("").contains("window id"))
            GTEST_SKIP() << "no window manager";
        if (!supported("_NET_FRAME_EXTENTS")) GTEST_SKIP() << "the window manager reports no frames";
        char tmpl[] = "/tmp/cerulox-wm-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        p = makeProgram(folder);
        front = std::make_unique<qt::QtFront>(*p);
        p->host.msgBox = [this](const std::string& text, int, const std::string&) {
            messages.push_back(text);
            return AnsOk;
        };
        front->load();
        // the window manager maps and frames the windows in its own time
        ASSERT_TRUE(still({main(), canvas()})) << "the windows did not come on the screen";
    }
    void TearDown() override {
        front.reset();
        p.reset();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    QWidget* main() { return front->window(p->f1.form); }
    QWidget* canvas() { return front->window(p->f2.form); }
    QWidget* dialog() { return front->window(p->f3.form); }
    // The window is on the screen, framed by the window manager.
    static bool managed(QWidget* w) { return wmState(w) == "Normal" && screenFrame(w); }
    // The windows are managed and their frames have not moved for a while.
    static bool still(const std::vector<QWidget*>& ws) {
        std::vector<std::optional<QRect>> last;
        QElapsedTimer clock;
        clock.start();
        return QTest::qWaitFor([&] {
            std::vector<std::optional<QRect>> now;
            for (QWidget* w : ws) now.push_back(managed(w) ? screenFrame(w) : std::nullopt);
            if (now != last) {
                last = now;
                clock.restart();
            }
            return std::all_of(now.begin(), now.end(), [](const auto& r) { return r.has_value(); }) && clock.elapsed() > 300;
        }, 5000);
    }
    void openSave() { p->guard([&] { p->f1.mnuOpenSave->onClick(); }); }
    // A left click on a control of the main window, scrolled into view first.
    void click(Control& c) {
        QWidget* w = front->widget(c);
        static_cast<qt::MainFormWindow*>(main())->scrollArea()->ensureWidgetVisible(w, 8, 8);
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), w->rect().center()));
    }

    std::string folder;
    std::unique_ptr<Program> p;
    std::unique_ptr<qt::QtFront> front;
    std::vector<std::string> messages;
};

// Steps taken one after another from a run's yields, each when the one
// before it is done: the window manager acts in its own time while the run
// goes on.
struct Step {
    std::string name;
    std::function<void()> act;
    std::function<bool()> done;
};

struct RunScript {
    std::vector<Step> steps;
    size_t at = 0;
    bool acted = false;
    QElapsedTimer clock;
    std::string timedOut; // the step whose end never came
    int generations = 0, generationsAtEnd = -1;
    bool finished() const { return at == steps.size(); }
    // Called at every generation's end; ends the run some generations after
    // the last step is done, or when a step takes too long.
    void next(Program& q) {
        ++generations;
        while (!finished()) {
            Step& s = steps[at];
            if (!acted) {
                acted = true;
                clock.start();
                if (s.act) s.act();
            }
            if (!s.done || s.done()) {
                ++at;
                acted = false;
                continue;
            }
            if (clock.elapsed() > 8000) {
                timedOut = s.name;
                q.Idle = true;
            }
            return;
        }
        if (generationsAtEnd < 0) generationsAtEnd = generations;
        if (generations - generationsAtEnd >= 10) q.Idle = true;
    }
};

struct MinimiseCase {
    const char* name;
    bool dialogOpen;
    // the window the user minimises
    enum { Main, Dialog, Canvas } minimised;
    // through Qt's own window state (which asks the window manager too), or
    // by another program asking the window manager (xdotool, as a task bar
    // or a key binding does)
    bool byQt;
};

// A user minimises one of the windows during a run and restores the program
// from the task bar: the run goes on through both and the canvas's resize
// handler never runs. Whichever windows the window manager takes down with
// the one minimised, the canvas counts as hidden while the main window is
// down and comes back with it; a window that went down alone is back once
// the main window has been minimised and restored; the dialog that was open
// is there again, or comes back at one "Open/Sav&e". Every window is back
// where it was.
TEST_F(WindowManager, AMinimiseAndRestoreDuringARunLeaveItGoing) {
    if (!supported("_NET_WM_STATE_HIDDEN")) GTEST_SKIP() << "the window manager minimises no window";
    const MinimiseCase cases[] = {
        {"the main window", false, MinimiseCase::Main, false},
        {"the main window by its own state", true, MinimiseCase::Main, true},
        {"the main window with the dialog open", true, MinimiseCase::Main, false},
        {"the dialog", true, MinimiseCase::Dialog, false},
        {"the canvas", false, MinimiseCase::Canvas, false},
    };
    for (const MinimiseCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dialogOpen != p->f3.form.visible()) openSave();
        std::vector<QWidget*> shown = {main(), canvas()};
        if (c.dialogOpen) shown.push_back(dialog());
        ASSERT_TRUE(still(shown)) << "the windows are not on the screen";
        std::vector<QPoint> places;
        for (QWidget* w : shown) places.push_back(screenFrame(w)->topLeft());
        auto formOf = [&](QWidget* w) -> Form& { return w == main() ? p->f1.form : w == canvas() ? p->f2.form : p->f3.form; };
        // where it was, or where its form places it (a window shown again
        // goes there, whether the window manager had moved it or not)
        auto back = [&](QWidget* w) {
            const size_t k = std::find(shown.begin(), shown.end(), w) - shown.begin();
            if (!managed(w)) return false;
            const QPoint at = screenFrame(w)->topLeft();
            return at == places[k] || at == framePlace(formOf(w));
        };
        QWidget* target = c.minimised == MinimiseCase::Main ? main() : c.minimised == MinimiseCase::Dialog ? dialog() : canvas();
        Form& targetForm = formOf(target);
        int resizes = 0;
        const auto canvasResize = p->f2.form.onResize;
        p->f2.form.onResize = [&] {
            ++resizes;
            canvasResize();
        };
        auto minimise = [](QWidget* w) { tool("xdotool", {"windowminimize", idOf(w)}); };
        RunScript script;
        script.steps = {
            {"minimise",
             [&] {
                 if (c.byQt) target->setWindowState(target->windowState() | Qt::WindowMinimized);
                 else minimise(target);
             },
             [&] { return wmState(target) != "Normal"; }},
            // the main window's resize handler hides the canvas as the main
            // window goes; a tool window that went down counts as hidden
            {"counted down", nullptr,
             [&] {
                 return c.minimised == MinimiseCase::Main ? p->f1.form.windowState() == StateMinimized && !p->f2.form.visible()
                                                          : !targetForm.visible();
             }},
            // (some window managers take the main window down with either of
            // the other two, some leave it)
            {"the main window down",
             [&] {
                 if (wmState(main()) == "Normal") minimise(main());
             },
             [&] { return wmState(main()) == "Iconic" && !p->f2.form.visible(); }},
            {"restore",
             [&] {
                 if (c.byQt) main()->setWindowState(main()->windowState() & ~Qt::WindowMinimized);
                 else tool("xdotool", {"windowactivate", idOf(main())});
             },
             [&] { return back(main()) && back(canvas()); }},
        };
        p->onGenerationEnd = [&](Program& q, const RunState&) { script.next(q); };
        click(*p->f1.cmdStart);
        p->onGenerationEnd = nullptr;
        p->f2.form.onResize = canvasResize;
        // (a failed case leaves the next one the windows restored)
        struct Restore {
            WindowManager* t;
            ~Restore() {
                if (wmState(t->main()) == "Iconic") tool("xdotool", {"windowactivate", idOf(t->main())});
                if (!t->p->f2.form.visible()) t->p->guard([&] { t->p->f2.form.show(); });
                (void)still({t->main(), t->canvas()});
            }
        } restore{this};
        EXPECT_EQ(script.timedOut, "") << "the window manager did not finish the step";
        EXPECT_TRUE(script.finished()) << "the run ended at the step " << (script.finished() ? "" : script.steps[script.at].name);
        EXPECT_EQ(resizes, 0) << "the canvas's resize handler ran";
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(p->f1.form.windowState(), StateNormal);
        EXPECT_EQ(p->f2.form.windowState(), StateNormal);
        EXPECT_TRUE(p->f2.form.visible());
        for (QWidget* w : {main(), canvas()})
            EXPECT_TRUE(back(w)) << w->objectName().toStdString() << " " << wmState(w).toStdString() << " at "
                                 << screenFrame(w).value_or(QRect()).x() << "," << screenFrame(w).value_or(QRect()).y();
        if (!c.dialogOpen) continue;
        // a dialog still down comes back at one "Open/Sav&e"
        if (wmState(dialog()) != "Normal") openSave();
        EXPECT_TRUE(QTest::qWaitFor([&] { return back(dialog()); }, 5000))
            << "the dialog did not come back: " << wmState(dialog()).toStdString() << " at "
            << screenFrame(dialog()).value_or(QRect()).x() << "," << screenFrame(dialog()).value_or(QRect()).y() << ", was at "
            << places.back().x() << "," << places.back().y();
        EXPECT_TRUE(p->f3.form.visible());
        EXPECT_EQ(p->f3.form.windowState(), StateNormal);
    }
}

// The program's resizes of the canvas (a click on parameter 331 steps the
// canvas's size) leave its frame where it was: at its start place, at a
// place the user moved it to, and at a place the user moved it to a moment
// after the program's last resize.
TEST_F(WindowManager, TheCanvasFrameStaysWhereItWasAcrossTheProgramsResizes) {
    QWidget* cw = canvas();
    Form& f = p->f2.form;
    const QRect area = cw->screen()->availableGeometry();
    // the window has the size the form asks and its frame stays put a while,
    // where it was; a window manager may keep on the screen a window that
    // the resize takes past the screen's edge, and then the frame is at the
    // place it went to, on the screen, which the form takes
    auto resizedInPlace = [&](QPoint& at) {
        std::optional<QRect> last;
        QElapsedTimer quiet;
        quiet.start();
        const QSize want(f.surface()->width(), f.surface()->height());
        return QTest::qWaitFor([&] {
            const auto r = screenFrame(cw);
            if (r != last) {
                last = r;
                quiet.restart();
            }
            return r && cw->size() == want && quiet.elapsed() > 400;
        }, 5000);
        if (!last) return false;
        if (last->topLeft() != at && !area.contains(QRect(at, last->size())) && area.contains(*last)) at = last->topLeft();
        return last->topLeft() == at;
    };
    // the user drags the canvas by its title bar to a place
    auto drag = [&](QPoint to) {
        const QRect r = screenFrame(cw).value_or(QRect());
        const QPoint grab(r.left() + r.width() / 3, r.top() + (cw->geometry().top() - r.top()) / 2);
        const QPoint end = grab + (to - r.topLeft());
        auto n = [](int v) { return QString::number(v); };
        tool("xdotool", {"mousemove", n(grab.x()), n(grab.y()), "mousedown", "1", "sleep", "0.05", "mousemove", n(grab.x() + 8),
                         n(grab.y() + 8), "sleep", "0.05", "mousemove", n(end.x()), n(end.y()), "sleep", "0.05", "mouseup", "1"});
    };
    const QPoint start = screenFrame(cw)->topLeft();
    EXPECT_EQ(framePlace(f), start) << "the form does not know where the canvas is";
    // places where the canvas at its tallest (the main window's height less
    // 800 twips) fits the screen's height, away from its edges (a window
    // manager may move a window it resizes beyond the screen, or one dragged
    // near an edge onto it)
    const int tallest = static_cast<int>((p->f1.form.height() - 800) / TwipsPerPixel) + 20;
    const int top = std::max(area.top() + 20, std::min(area.top() + 60, area.bottom() - tallest));
    const QPoint chosen(area.left() + 300, top), late(area.left() + 500, top + 5);
    struct Case {
        const char* name;
        std::function<void()> before; // what the user does before the program's resizes
        QPoint place;
    };
    const Case cases[] = {
        {"from its start place", nullptr, start},
        {"from a place the user chose", [&] { drag(chosen); }, chosen},
        {"after a move a moment after the program's resize",
         [&] {
             click(p->f1.lblfine[331]);
             QTest::qWait(100);
             drag(late);
         },
         late},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) c.before();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screenFrame(cw) && screenFrame(cw)->topLeft() == c.place; }, 5000))
            << "the canvas is not at " << c.place.x() << "," << c.place.y();
        // the form takes the place the user moved the window to (the user's
        // next click comes after the window manager has reported it)
        EXPECT_TRUE(QTest::qWaitFor([&] { return framePlace(f) == c.place; }, 3000))
            << "the form stays at " << framePlace(f).x() << "," << framePlace(f).y();
        QPoint place = c.place;
        for (int k = 0; k < 3; ++k) {
            auto inner = [&] { return QSize(f.surface()->width(), f.surface()->height()); };
            const QSize before = inner();
            int resizes = 0;
            const auto resize = f.onResize;
            f.onResize = [&] {
                ++resizes;
                resize();
            };
            click(p->f1.lblfine[331]);
            const QSize sized = inner();
            // the width and then the height, each assignment that changes
            // the size runs the canvas's resize handler
            const int own = (sized.width() != before.width()) + (sized.height() != before.height());
            EXPECT_GT(own, 0) << "the click did not resize the canvas";
            EXPECT_TRUE(resizedInPlace(place))
                << "resize " << k << ": the frame went to " << screenFrame(cw)->x() << "," << screenFrame(cw)->y() << " at "
                << cw->width() << "x" << cw->height() << " for " << sized.width() << "x" << sized.height();
            f.onResize = resize;
            EXPECT_EQ(framePlace(f), place) << "resize " << k;
            // the window manager's reports of the program's sizes are not
            // the user's resizes
            EXPECT_EQ(inner(), sized) << "resize " << k;
            EXPECT_EQ(resizes, own) << "resize " << k;
        }
    }
}

} // namespace
