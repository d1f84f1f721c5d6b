// Where the focus goes and what the main window's view shows after the
// user's clicks and keys: on a small screen a click on a label leaves the
// view where the user scrolled it (its handler gives Start the focus, out
// of view; the view follows the user's Tab, tested with the small screen's
// layout in gui_smoke.cpp).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <filesystem>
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

} // namespace
