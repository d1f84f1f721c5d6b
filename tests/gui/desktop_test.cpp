// The program's three windows on a real desktop (an X server with a window
// manager, or a Wayland compositor, started by tests/gui/with_desktop.sh),
// judged by what the desktop shows and does: its screenshots, the places
// and the stacking it gives the windows, and clicks and keys through its
// seat. Off such a desktop these cases are skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollArea>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "compose/compose.h"
#include "desktop/front.h"
#include "desktop/widgets.h"
#include "engine/run_state.h"
#include "program/program.h"
#include "tests/gui/desktop_session.h"

using namespace cx;
using guitest::Desktop;
using guitest::DesktopWindow;

namespace {

// How long the desktop may take to answer (a loaded machine runs several
// desktops at once); a wait ends as soon as its answer comes.
constexpr int Patience = 10000;

class OnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Desktop::present()) GTEST_SKIP() << "not on a desktop of its own (tests/gui/with_desktop.sh)";
        // Wayland alone, or the program's own choice where X is there too
        ASSERT_EQ(QGuiApplication::platformName(), desktop.wayland() ? "wayland" : "xcb") << desktop.name().toStdString();
        char tmpl[] = "/tmp/cerulox-desktop-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        p = makeProgram(folder, std::make_unique<RecordingMidi>());
        front = std::make_unique<qt::QtFront>(*p);
        p->host.msgBox = [this](const std::string& text, int, const std::string&) {
            messages.push_back(text);
            return AnsOk;
        };
        front->load();
        ASSERT_TRUE(shown({main(), canvas()})) << "the main window and the canvas are not on the desktop";
    }
    void TearDown() override {
        front.reset();
        p.reset();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    QWidget* main() { return front->window(p->f1.form); }
    QWidget* canvas() { return front->window(p->f2.form); }
    QWidget* dialog() { return front->window(p->f3.form); }
    static std::string title(const QWidget* w) { return w->windowTitle().toStdString(); }

    // Waits until the desktop shows the windows and has stopped moving them
    // (a window manager frames and places them in its own time).
    bool shown(const std::vector<QWidget*>& windows) {
        auto places = [&] {
            std::vector<QRect> r;
            for (QWidget* w : windows) {
                if (!w->windowHandle() || !w->windowHandle()->isExposed()) return std::vector<QRect>{};
                const auto dw = desktop.windowOf(w);
                if (!dw) return std::vector<QRect>{};
                r.push_back(dw->outer);
            }
            return r;
        };
        std::vector<QRect> before;
        return QTest::qWaitFor([&] {
            const std::vector<QRect> now = places();
            const bool still = !now.empty() && now == before;
            before = now;
            if (!still) QTest::qWait(150);
            return still;
        }, 15000);
    }

    void openSave() {
        p->guard([&] { p->f1.mnuOpenSave->onClick(); });
        ASSERT_TRUE(dialog()->isVisible());
        ASSERT_TRUE(shown({main(), canvas(), dialog()})) << "the dialog is not on the desktop";
    }

    // Where the screen shows a window's client area (empty where it does
    // not, a failure when asked).
    QRect clientOnScreen(QWidget* w, const QImage& shot, bool mustShow = true) {
        const auto dw = desktop.windowOf(w);
        if (!dw) {
            if (mustShow) ADD_FAILURE() << title(w) << ": the desktop has no such window";
            return {};
        }
        const auto client = guitest::shownClientArea(shot, dw->outer, w->grab().toImage().convertToFormat(QImage::Format_RGB32));
        if (!client && mustShow) ADD_FAILURE() << title(w) << ": the screen does not show the window's picture";
        return client.value_or(QRect());
    }

    // The main window's controls: its scrolling view, in its own coordinates.
    QRect controls() {
        QWidget* port = static_cast<qt::MainFormWindow*>(main())->scrollArea()->viewport();
        return QRect(port->mapTo(main(), QPoint(0, 0)), port->size());
    }

    // A point of the screen on the main window where it shows no control,
    // clear of the other windows the desktop shows above it: a click there
    // does nothing but bring the window forward.
    QPoint blankOfMain(const QImage& shot) {
        const QRect client = clientOnScreen(main(), shot);
        std::vector<QRect> above;
        for (const DesktopWindow& w : desktop.windows()) {
            if (w.title == main()->windowTitle() && w.pid == QCoreApplication::applicationPid()) break;
            above.push_back(w.outer.adjusted(-8, -8, 8, 8));
        }
        QWidget* content = static_cast<qt::MainFormWindow*>(main())->content();
        const QRect part = controls();
        for (int y = part.top() + 10; y < part.bottom() - 10; y += 7)
            for (int x = part.left() + 10; x < part.right() - 10; x += 7) {
                const QPoint in(x, y);
                const QPoint onScreen = client.topLeft() + in;
                if (main()->childAt(in) != content || !desktop.screen().contains(onScreen)) continue;
                if (std::any_of(above.begin(), above.end(), [&](const QRect& r) { return r.contains(onScreen); })) continue;
                return onScreen;
            }
        ADD_FAILURE() << "the main window shows no blank place to click";
        return {};
    }

    // A click at a point of the screen, and the keyboard's window after it.
    bool clickGivesKeyboard(QPoint at, QWidget* w) {
        if (!desktop.click(at)) {
            ADD_FAILURE() << "the desktop did not click at " << at.x() << "," << at.y();
            return false;
        }
        return QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == w->windowHandle(); }, Patience);
    }
    static std::string focusTitle() {
        QWindow* f = QGuiApplication::focusWindow();
        return f ? f->title().toStdString() : "(none)";
    }

    Desktop desktop;
    std::string folder;
    std::unique_ptr<Program> p;
    std::unique_ptr<qt::QtFront> front;
    std::vector<std::string> messages;
};

// The three windows lie on the screen, and nothing covers the main window's
// controls: on X the window manager puts the canvas and the dialog beside
// it; under a Wayland compositor, which places windows itself, the two are
// not kept above the main window, so a click on it brings all its controls
// into sight.
TEST_F(OnTheDesktop, TheWindowsLieOnTheScreenClearOfTheMainWindowsControls) {
    openSave();
    if (desktop.wayland()) {
        ASSERT_TRUE(desktop.hasSeat()) << "Wayland alone needs a seat here, to bring the main window forward";
        const QImage before = desktop.screenshot();
        ASSERT_FALSE(before.isNull());
        const QPoint at = blankOfMain(before);
        EXPECT_TRUE(clickGivesKeyboard(at, main())) << "keyboard on " << focusTitle();
        ASSERT_TRUE(shown({main(), canvas(), dialog()}));
    }
    // the desktop draws in its own time: a few looks at the screen
    const QImage own = main()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage shot;
    for (int tries = 0; tries < 10; ++tries) {
        shot = desktop.screenshot("windows");
        const QRect at = clientOnScreen(main(), shot, false);
        if (!at.isEmpty() && guitest::differingShare(shot, at, own, controls()) < 0.02) break;
        QTest::qWait(300);
    }
    ASSERT_FALSE(shot.isNull()) << "the desktop gives no screenshot";
    const std::vector<DesktopWindow> stack = desktop.windows();
    int mainAt = -1;
    for (QWidget* w : {main(), canvas(), dialog()}) {
        const auto dw = desktop.windowOf(w);
        ASSERT_TRUE(dw) << title(w);
        EXPECT_TRUE(desktop.screen().contains(dw->outer))
            << title(w) << " at " << dw->outer.x() << "," << dw->outer.y() << " " << dw->outer.width() << "x" << dw->outer.height();
    }
    for (size_t i = 0; i < stack.size(); ++i)
        if (stack[i].pid == QCoreApplication::applicationPid() && stack[i].title == main()->windowTitle()) mainAt = static_cast<int>(i);
    ASSERT_GE(mainAt, 0);

    const QRect client = clientOnScreen(main(), shot);
    ASSERT_FALSE(client.isEmpty());
    const QRect part = controls();
    const QRect partOnScreen = part.translated(client.topLeft());
    // what lies above the main window and over its controls
    std::string over;
    for (int i = 0; i < mainAt; ++i)
        if (stack[i].outer.intersects(partOnScreen)) over += " '" + stack[i].title.toStdString() + "'";
    EXPECT_EQ(over, "") << "above the main window's controls";
    EXPECT_LT(guitest::differingShare(shot, client, own, part), 0.02) << "the screen does not show the main window's controls";
}

// A run's picture reaches the screen: after twenty generations of the
// start-up settings the canvas holds a picture, and the screen shows it
// where the desktop shows the canvas.
TEST_F(OnTheDesktop, ARunsPictureShowsOnTheScreen) {
    QImage shot, own;
    QRect client;
    int generations = 0;
    p->onGenerationEnd = [&](Program& q, const RunState&) {
        if (++generations != 20) return;
        canvas()->repaint();
        own = canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // the picture goes out, and the desktop draws it in its own time
        for (int tries = 0; tries < 10; ++tries) {
            QTest::qWait(300);
            shot = desktop.screenshot("picture");
            client = clientOnScreen(canvas(), shot, false);
            if (!client.isEmpty() && guitest::differingShare(shot, client, own, own.rect()) < 0.02) break;
        }
        q.Idle = true;
    };
    p->guard([&] { p->f1.cmdStart->onClick(); });
    ASSERT_EQ(generations, 20);
    ASSERT_FALSE(shot.isNull()) << "the desktop gives no screenshot";
    const QRgb background = QColor::fromRgb(displayRgb(p->f2.form.backColor())).rgb();
    long drawn = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            if (own.pixel(x, y) != background) ++drawn;
    EXPECT_GT(drawn, own.width() * own.height() / 100) << "the run drew no picture";
    ASSERT_FALSE(client.isEmpty()) << "the screen does not show the canvas";
    EXPECT_LT(guitest::differingShare(shot, client, own, own.rect()), 0.02) << "the screen does not show the canvas's picture";
}

// The keyboard follows the window the user clicks, through the desktop's
// own pointer and keyboard: a click on the main window gives it the keys
// (a key reaches the form's key handler, Alt+E its menu "Open/Sav&e"), a
// click on the dialog's name box takes the typing there, and a click on
// the main window brings the keys back.
TEST_F(OnTheDesktop, TheKeyboardFollowsTheClickedWindow) {
    ASSERT_TRUE(desktop.hasSeat()) << "no pointer and keyboard on " << desktop.name().toStdString();
    // the form's keys are recorded instead of run (most start a run)
    std::vector<int> keyCodes;
    p->f1.form.onKeyDown = [&](int code, int) { keyCodes.push_back(code); };
    p->f1.form.onKeyPress = [](int) {};
    openSave();

    QImage shot = desktop.screenshot("keyboard");
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(clickGivesKeyboard(blankOfMain(shot), main())) << "a click on the main window left the keyboard on " << focusTitle();
    ASSERT_TRUE(desktop.key({"q"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::count(keyCodes.begin(), keyCodes.end(), 'Q') > 0; }, Patience))
        << "Q did not reach the main window; keyboard on " << focusTitle();
    ASSERT_TRUE(desktop.key({"alt+e"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog()->isVisible(); }, Patience)) << "Alt+E did not hide the dialog";
    ASSERT_TRUE(desktop.key({"alt+e"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog()->isVisible(); }, Patience)) << "Alt+E did not show the dialog";
    ASSERT_TRUE(shown({main(), canvas(), dialog()}));

    // the dialog's name box, where the desktop shows it now
    shot = desktop.screenshot();
    const QRect dialogClient = clientOnScreen(dialog(), shot);
    ASSERT_FALSE(dialogClient.isEmpty());
    QWidget* box = front->widget(*p->f3.Text1);
    const QPoint boxAt = dialogClient.topLeft() + box->mapTo(dialog(), box->rect().center());
    p->guard([&] { p->f3.Text1->setText(""); });
    EXPECT_TRUE(clickGivesKeyboard(boxAt, dialog())) << "a click on the dialog left the keyboard on " << focusTitle();
    ASSERT_TRUE(desktop.type("abc"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->f3.Text1->text() == "abc"; }, Patience))
        << "the name box holds '" << p->f3.Text1->text() << "'; keyboard on " << focusTitle();

    keyCodes.clear();
    shot = desktop.screenshot();
    EXPECT_TRUE(clickGivesKeyboard(blankOfMain(shot), main())) << "a click on the main window left the keyboard on " << focusTitle();
    ASSERT_TRUE(desktop.key({"alt+e"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog()->isVisible(); }, Patience)) << "Alt+E after the dialog did not reach the main window";
    EXPECT_EQ(p->f3.Text1->text(), "abc") << "keys for the main window went to the dialog";
}

// The program minimises its main window during a run as a user's minimise
// button does (Qt asks the desktop: the window manager on X, the compositor
// through the Wayland shell's request), and restores it: the desktop takes
// the window off the screen, and the run goes on through both; the
// canvas's resize handler never runs. On X the main window's resize
// handler hides the canvas while the main window is down, and both come
// back. A Wayland client learns nothing of its window's minimised state
// (Qt counts the window restored at once: the canvas is hidden and shown
// again) and cannot restore the window itself; there the main window stays
// down, the canvas on the screen.
TEST_F(OnTheDesktop, AMinimiseAndRestoreDuringARunLeaveItGoing) {
    if (!desktop.wayland()) {
        QProcess xprop;
        xprop.start("xprop", {"-root", "_NET_SUPPORTED"});
        if (xprop.waitForFinished(10000) && !QString::fromLocal8Bit(xprop.readAllStandardOutput()).contains("_NET_WM_STATE_HIDDEN"))
            GTEST_SKIP() << desktop.name().toStdString() << "'s window manager minimises no window";
    }
    int resizes = 0;
    const auto canvasResize = p->f2.form.onResize;
    p->f2.form.onResize = [&] {
        ++resizes;
        canvasResize();
    };
    enum { Running, Minimised, Restored, Done } stage = Running;
    int generations = 0, generationsAtStage = 0;
    bool mainBack = false;
    std::string timedOut;
    QElapsedTimer clock;
    auto next = [&](auto s) {
        stage = s;
        generationsAtStage = generations;
        clock.start();
    };
    auto onScreen = [&](QWidget* w) { return desktop.windowOf(w).has_value(); };
    p->onGenerationEnd = [&](Program& q, const RunState&) {
        ++generations;
        if (clock.isValid() && clock.elapsed() > Patience) {
            timedOut = std::string(stage == Minimised ? "the minimise" : "the restore") + ": the main window's state " +
                       std::to_string(p->f1.form.windowState()) + (p->f2.form.visible() ? ", the canvas shown" : ", the canvas hidden") +
                       (onScreen(main()) ? ", the desktop shows the main window" : "") +
                       (onScreen(canvas()) ? ", the desktop shows the canvas" : "");
            q.Idle = true;
            return;
        }
        // (the desktop is asked only once the program is as it should be)
        switch (stage) {
        case Running:
            if (generations < 5) return;
            main()->showMinimized();
            next(Minimised);
            return;
        case Minimised:
            if (!desktop.wayland() && (p->f1.form.windowState() != StateMinimized || p->f2.form.visible())) return;
            if (onScreen(main()) || (!desktop.wayland() && onScreen(canvas()))) return;
            main()->showNormal();
            next(Restored);
            return;
        case Restored:
            if (p->f1.form.windowState() != StateNormal || !p->f2.form.visible()) return;
            if (!desktop.wayland() && !(onScreen(main()) && onScreen(canvas()))) return;
            mainBack = onScreen(main());
            next(Done);
            return;
        case Done:
            if (generations - generationsAtStage >= 10) q.Idle = true;
            return;
        }
    };
    p->guard([&] { p->f1.cmdStart->onClick(); });
    p->onGenerationEnd = nullptr;
    p->f2.form.onResize = canvasResize;
    EXPECT_EQ(timedOut, "") << "the desktop did not finish it";
    EXPECT_EQ(stage, Done) << "the run ended at generation " << generations;
    EXPECT_EQ(resizes, 0) << "the canvas's resize handler ran";
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(p->f1.form.windowState(), StateNormal);
    EXPECT_TRUE(p->f2.form.visible());
    if (!desktop.wayland()) {
        EXPECT_TRUE(mainBack);
        EXPECT_TRUE(shown({main(), canvas()})) << "the windows are not back on the desktop";
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(canvas()); }, Patience)) << "the canvas is not on the desktop";
        if (!mainBack) printf("(%s keeps the minimised main window down: a Wayland client cannot restore it)\n", desktop.name().toStdString().c_str());
    }
}

} // namespace
