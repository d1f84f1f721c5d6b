// Where the focus goes and what the main window's view shows after the
// user's clicks and keys: on a small screen a click on a label leaves the
// view where the user scrolled it (its handler gives Start the focus, out
// of view; the view follows the user's Tab, tested with the small screen's
// layout in gui_smoke.cpp), and after a click or a double click in the
// dialog's file list the arrows go to the main window, not to the list.
// The file list's clicks and keys are the window system's own (xdotool),
// on an X display with a window manager, which focuses the clicked window
// in its own time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "compose/compose.h"
#include "desktop/front.h"
#include "desktop/widgets.h"
#include "engine/run_state.h"
#include "program/program.h"
#include "tests/gui/user_input.h"

using namespace cx;

namespace {

class Focus : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/cerulox-focus-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        p = makeProgram(folder, std::make_unique<RecordingMidi>());
        front = std::make_unique<qt::QtFront>(*p);
        p->host.msgBox = [this](const std::string& text, int, const std::string&) {
            messages.push_back(text);
            return AnsOk;
        };
        front->load();
        QApplication::processEvents();
    }
    void TearDown() override {
        qApp->removeEventFilter(&log);
        front.reset();
        p.reset();
        std::filesystem::remove_all(folder);
    }
    qt::MainFormWindow* mainWindow() { return static_cast<qt::MainFormWindow*>(front->window(p->f1.form)); }
    QWidget* widget(const Control& c) { return front->widget(c); }
    static QWindow* handle(QWidget* w) { return w->window()->windowHandle(); }
    static QPoint centre(QWidget* w) { return w->mapTo(w->window(), w->rect().center()); }

    // The widgets the window system's presses and keys reach first, in
    // order, and the focus widget at each.
    class Receivers : public QObject {
    public:
        struct Hit {
            QEvent::Type type;
            QWidget* at;
        };
        std::vector<Hit> hits;
        bool eventFilter(QObject* o, QEvent* e) override {
            const QEvent::Type t = e->type();
            const bool wanted = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::KeyPress;
            if (!wanted || !e->spontaneous() || !o->isWidgetType()) return false;
            // only the first widget of an event: Qt hands an ignored one on to the parents
            if (e != last_) hits.push_back({t, static_cast<QWidget*>(o)});
            last_ = e;
            return false;
        }
        std::vector<QWidget*> of(QEvent::Type t) const {
            std::vector<QWidget*> v;
            for (const Hit& h : hits)
                if (h.type == t) v.push_back(h.at);
            return v;
        }

    private:
        const QEvent* last_ = nullptr;
    };

    std::string folder;
    std::unique_ptr<Program> p;
    std::unique_ptr<qt::QtFront> front;
    std::vector<std::string> messages;
    Receivers log;
};

// What a widget is, for a failure message.
std::string nameOf(QWidget* w, qt::QtFront& front, Program& p) {
    if (!w) return "(none)";
    for (Form* f : {&p.f1.form, &p.f2.form, &p.f3.form}) {
        if (front.window(*f) == w) return f->name();
        for (const auto& c : f->controls())
            if (front.widget(*c) == w) return c->displayName();
    }
    return w->metaObject()->className();
}

// On a screen smaller than the main window's design, the user scrolls to
// each label of the main window in turn, the view resting at its far side,
// and clicks it twice in quick succession. Each label's own handlers run
// (most of them give cmdStart, out of view at the top left, the focus); the
// view does not move, and both presses of the double click land on the
// label.
TEST_F(Focus, ADoubleClickOnEveryLabelOfASmallScreenLeavesTheViewWhereItWas) {
    qt::MainFormWindow* main = mainWindow();
    QScrollArea* view = main->scrollArea();
    QScrollBar* h = view->horizontalScrollBar();
    QScrollBar* v = view->verticalScrollBar();
    (void)QTest::qWaitFor([&] { return handle(main)->isExposed(); }, 3000);
    QApplication::processEvents();
    if (!h->isVisible() && !v->isVisible()) GTEST_SKIP() << "the screen shows the whole main window";
    // a run that a label starts ends after its first generation
    p->onGenerationEnd = [](Program& q, const RunState&) { q.Idle = true; };
    qApp->installEventFilter(&log);
    guitest::UserInput input;

    std::vector<std::string> moved, elsewhere;
    int clicked = 0;
    for (const auto& c : p->f1.form.controls()) {
        if (c->kind() != Kind::Label || !(c->onClick || c->onDblClick || c->onMouseDown)) continue;
        QWidget* w = widget(*c);
        if (!w || !w->isVisible()) continue; // in a frame the program hides
        // scrolled as far as the view goes, then back just enough to show the label
        h->setValue(h->maximum());
        v->setValue(v->maximum());
        view->ensureWidgetVisible(w, 0, 0);
        const QPoint at(h->value(), v->value());
        log.hits.clear();
        input.doubleClick(handle(w), Qt::LeftButton, {}, centre(w));
        ++clicked;
        if (QPoint(h->value(), v->value()) != at) moved.push_back(c->displayName());
        std::vector<QWidget*> presses = log.of(QEvent::MouseButtonPress);
        for (QWidget* d : log.of(QEvent::MouseButtonDblClick)) presses.push_back(d);
        for (QWidget* at2 : presses)
            if (at2 != w) {
                elsewhere.push_back(c->displayName() + " -> " + nameOf(at2, *front, *p));
                break;
            }
    }
    ASSERT_GT(clicked, 0);
    auto list = [](const std::vector<std::string>& v) {
        std::string s;
        for (size_t i = 0; i < v.size() && i < 12; ++i) s += " " + v[i];
        return s + (v.size() > 12 ? " ..." : "");
    };
    EXPECT_TRUE(moved.empty()) << moved.size() << " of " << clicked << " labels moved the view:" << list(moved);
    EXPECT_TRUE(elsewhere.empty()) << elsewhere.size() << " of " << clicked << " double clicks pressed another widget:"
                                   << list(elsewhere);
}

// ---- the file list's keys, with the window system's clicks and keys ----------------------

// Runs xdotool with the arguments, waiting for it to end while the
// program takes its events.
bool xdotool(const QStringList& args) {
    QProcess x;
    x.start(QStringLiteral("xdotool"), args);
    if (!x.waitForStarted()) return false;
    (void)QTest::qWaitFor([&] { return x.state() == QProcess::NotRunning; }, 10000);
    if (x.state() != QProcess::NotRunning) {
        x.kill();
        x.waitForFinished();
        return false;
    }
    return x.exitStatus() == QProcess::NormalExit && x.exitCode() == 0;
}

// A click on a listed file, and a double click that loads it and starts
// its run, then Up or Down a moment later, as a user presses them: each
// time the key goes to the main window (its KeyDown sees it), the file list
// keeps the clicked file as its current one, and so does the program. The
// clicks and keys come from the window system, so the window manager
// focuses the clicked dialog as it does for a user, in its own time. The
// moment of the key varies from a twentieth of a second to a third.
TEST_F(Focus, ArrowsAfterAClickInTheFileListGoToTheMainWindowEveryTime) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "not an X display";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "no xdotool";
    // XWayland (its outputs are named so) has no input of its own to fake:
    // xdotool's clicks end the server
    if (QGuiApplication::primaryScreen()->name().startsWith(QLatin1String("XWAYLAND")))
        GTEST_SKIP() << "XWayland takes no synthetic input";
    DialogWindow& d = p->f3;
    QWidget* main = mainWindow();
    QWidget* dialog = front->window(d.form);
    p->guard([&] { p->f1.mnuOpenSave->onClick(); });
    for (const char* name : {"a.ilf", "b.ilf", "c.ilf"})
        p->guard([&] {
            d.Text1->setText(name);
            d.Command1->onClick(); // Save As
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->windowHandle()->isExposed() && main->windowHandle()->isExposed(); }, 5000));
    ASSERT_EQ(d.File1->items(), (std::vector<std::string>{"a.ilf", "b.ilf", "c.ilf"}));
    auto* list = static_cast<QListWidget*>(widget(*d.File1));
    const std::string clicked = folder + "/MyFiles/b.ilf";

    std::vector<int> keyDowns;
    p->f1.form.onKeyDown = [&, keyDown = p->f1.form.onKeyDown](int k, int s) {
        keyDowns.push_back(k);
        if (keyDown) keyDown(k, s);
    };
    // the run a double click starts goes on until the key has come, as the
    // user watches it, and ends a little after
    QElapsedTimer runClock;
    p->onGenerationEnd = [&](Program& q, const RunState&) {
        if (!keyDowns.empty() || runClock.elapsed() > 5000) q.Idle = true;
    };
    qApp->installEventFilter(&log);

    const char* pauses[] = {"0.05", "0.15", "0.3"};
    std::vector<std::string> wrong;
    for (int i = 0; i < 30; ++i) {
        const bool twice = i % 2 == 1;
        const bool down = i % 4 < 2;
        // the main window has the keyboard, the list shows a.ilf, the program's file is c.ilf
        p->guard([&] {
            d.File1->setListIndex(0);
            p->CurrentFile = folder + "/MyFiles/c.ilf";
            p->setFocus(p->f1.form);
        });
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == main; }, 3000)) {
            wrong.push_back(std::to_string(i) + ": the main window is not active before the click");
            continue;
        }
        // long enough after the last click that this one is not its double click
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        keyDowns.clear();
        log.hits.clear();
        runClock.start();
        const QPoint at = list->viewport()->mapToGlobal(list->visualItemRect(list->item(1)).center());
        QStringList args{"mousemove", QString::number(at.x()), QString::number(at.y()), "click"};
        if (twice) args << "--repeat" << "2" << "--delay" << "60";
        args << "1" << "sleep" << pauses[i % 3] << "key" << (down ? "Down" : "Up");
        ASSERT_TRUE(xdotool(args)) << i;
        (void)QTest::qWaitFor([&] { return !keyDowns.empty() && p->Idle; }, 5000);
        QApplication::processEvents();

        std::ostringstream what;
        const std::vector<QWidget*> keys = log.of(QEvent::KeyPress);
        if (keys.empty() || keys.front()->window() != main)
            what << " the key went to " << (keys.empty() ? "nothing" : nameOf(keys.front(), *front, *p));
        if (keyDowns != std::vector<int>{down ? 40 : 38}) what << " KeyDown saw " << keyDowns.size() << " keys";
        if (list->currentRow() != 1) what << " the list's current entry is " << list->currentRow();
        if (p->CurrentFile != clicked) what << " the program's file is " << p->CurrentFile;
        if (!p->Idle) what << " the run goes on";
        if (!what.str().empty())
            wrong.push_back(std::to_string(i) + (twice ? " double click, " : " click, ") + (down ? "Down" : "Up") + " after " +
                            pauses[i % 3] + " s:" + what.str());
    }
    std::string all;
    for (const std::string& w : wrong) all += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of 30 went wrong:" << all;
}

} // namespace
