// The Qt front on the offscreen platform: the real windows and widgets of a
// started program, driven by synthetic mouse and key events.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "compose/compose.h"
#include "desktop/command_line.h"
#include "desktop/fluidsynth_midi.h"
#include "desktop/front.h"
#include "desktop/widgets.h"
#include "engine/run_state.h"
#include "platform/countdown.h"
#include "platform/files.h"
#include "program/program.h"
#include "tests/gui/user_input.h"

using namespace cx;

namespace {

class Gui : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/cerulox-gui-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder = tmpl;
        p = makeProgram(folder, std::make_unique<RecordingMidi>());
        front = std::make_unique<qt::QtFront>(*p);
        // boxes are recorded here: a modal box would wait for a user
        frontBox = p->host.msgBox;
        p->host.msgBox = [this](const std::string& text, int, const std::string&) {
            messages.push_back(text);
            return AnsOk;
        };
        front->load();
        QApplication::processEvents();
    }
    void TearDown() override {
        front.reset();
        p.reset();
        std::filesystem::remove_all(folder);
    }

    QWidget* widget(const Control& c) { return front->widget(c); }
    QWidget* mainWindow() { return front->window(p->f1.form); }
    qt::CanvasWindow* canvasWindow() { return static_cast<qt::CanvasWindow*>(front->window(p->f2.form)); }
    QWindow* handle(QWidget* w) { return w->window()->windowHandle(); }
    // The centre of a widget in the coordinates of its window.
    QPoint centre(QWidget* w) { return w->mapTo(w->window(), w->rect().center()); }

    std::string folder;
    std::unique_ptr<Program> p;
    std::unique_ptr<qt::QtFront> front;
    std::function<int(const std::string&, int, const std::string&)> frontBox;
    std::vector<std::string> messages;
};

std::vector<std::string> texts(const QList<QAction*>& actions) {
    std::vector<std::string> v;
    for (QAction* a : actions) v.push_back(a->text().toStdString());
    return v;
}

TEST_F(Gui, StartUpOpensTheWindowsInTheirPlaces) {
    QWidget* main = mainWindow();
    QWidget* canvas = canvasWindow();
    QWidget* dialog = front->window(p->f3.form);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle().toStdString(), "Cerulox");
    EXPECT_TRUE(canvas->isVisible());
    EXPECT_EQ(canvas->windowTitle().toStdString(), "StartUp.ilf");
    EXPECT_FALSE(dialog->isVisible());

    // left 300, top 100 twips; the canvas at the main window's width + 400 twips
    EXPECT_EQ(main->pos(), QPoint(20, 7));
    EXPECT_EQ(canvas->pos(), QPoint(1527, 7));
    EXPECT_EQ(p->f1.form.width(), 22500);
    // client areas: the form's inner size (the main window's below its menu bar)
    EXPECT_EQ(main->size(), QSize(1492, 950 + front->menuBar()->height()));
    EXPECT_EQ(canvas->size(), QSize(318, 192));
    EXPECT_EQ(canvas->size(), QSize(p->canvas().width(), p->canvas().height()));
    // the canvas: a tool window without minimise and maximise buttons
    EXPECT_EQ(canvas->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(canvas->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // both windows fit on a 1920 x 1080 screen
    EXPECT_LE(canvas->pos().x() + canvas->width(), 1920);
    EXPECT_LE(main->pos().y() + main->height(), 1080);
}

TEST_F(Gui, MenuBarFollowsTheMenuItems) {
    QList<QAction*> top = front->menuBar()->actions();
    ASSERT_EQ(top.size(), 6);
    EXPECT_EQ(texts(top), (std::vector<std::string>{"Etc", "Open/Sav&e", "&reload", "rese&t", "Rnd-FI&LE",
                                                     "Color g  G  g+ctrl"}));
    ASSERT_NE(top[0]->menu(), nullptr);
    EXPECT_EQ(texts(top[0]->menu()->actions()), (std::vector<std::string>{"OneSize", "About", "&Exit"}));
    for (int i = 1; i < 6; ++i) EXPECT_EQ(top[i]->menu(), nullptr) << i;

    // the check mark is the menu item's: OneSize inverts it
    QAction* one = front->action(*p->f1.mnuOneSize);
    one->trigger();
    EXPECT_TRUE(p->f1.mnuOneSize->checked());
    EXPECT_TRUE(one->isChecked());
    one->trigger();
    EXPECT_FALSE(p->f1.mnuOneSize->checked());
    EXPECT_FALSE(one->isChecked());

    // the caption-only entry does nothing; "Open/Sav&e" shows and hides the dialog
    top[5]->trigger();
    EXPECT_TRUE(messages.empty());
    QWidget* dialog = front->window(p->f3.form);
    top[1]->trigger();
    EXPECT_TRUE(dialog->isVisible());
    top[1]->trigger();
    EXPECT_FALSE(dialog->isVisible());
    // Alt and a menu letter: the key reaches the form first, then the command runs
    std::vector<std::pair<int, int>> downs;
    p->f1.form.onKeyDown = [&](int k, int s) { downs.push_back({k, s}); };
    QTest::keyClick(mainWindow(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{18, 4}, {69, 4}}));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(Gui, EveryControlHasAWidgetInsideTheClientAreaAndNoneOverlap) {
    QWidget* main = mainWindow();
    const int top = front->menuBar()->height();
    const QRect client(0, top, main->width(), main->height() - top);
    std::map<QWidget*, std::vector<std::pair<QRect, std::string>>> siblings;
    for (const auto& c : p->f1.form.controls()) {
        if (c->kind() == Kind::Timer || c->kind() == Kind::MenuItem) continue;
        QWidget* w = widget(*c);
        ASSERT_NE(w, nullptr) << c->displayName();
        QRect r(w->mapTo(main, QPoint(0, 0)), w->size());
        EXPECT_FALSE(r.isEmpty()) << c->displayName();
        EXPECT_TRUE(client.contains(r)) << c->displayName() << " lies outside the window";
        QWidget* container = c->container() ? widget(*c->container()) : nullptr;
        if (container) {
            EXPECT_EQ(w->parentWidget(), container) << c->displayName();
        }
        siblings[w->parentWidget()].push_back({w->geometry(), c->displayName()});
    }
    for (auto& [parent, rects] : siblings)
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].first.intersects(rects[j].first)) << rects[i].second << " overlaps " << rects[j].second;
}

TEST_F(Gui, FramesHideTheirControlsAndNest) {
    MainWindow& w = p->f1;
    QWidget* inFrame4 = widget(w.lblfine[372]);
    QWidget* inFrame6 = widget(w.chkXtra2[0]);
    EXPECT_EQ(widget(*w.Frame4)->parentWidget(), widget(*w.Frame6));
    EXPECT_FALSE(inFrame4->isVisible()); // Frame4 starts hidden
    EXPECT_TRUE(inFrame6->isVisible());
    w.Frame4->setVisible(true);
    EXPECT_TRUE(inFrame4->isVisible());
    w.Frame6->setVisible(false);
    EXPECT_FALSE(inFrame4->isVisible());
    EXPECT_FALSE(inFrame6->isVisible());
    w.Frame6->setVisible(true);
    EXPECT_TRUE(inFrame4->isVisible());
}

// The colour of a window's pixel at a point of a widget.
QColor shownAt(QWidget* w, QPoint at) {
    QWidget* win = w->window();
    QImage img = win->grab().toImage();
    return img.pixelColor(w->mapTo(win, at));
}

// Pixels of a widget, as its window shows them, that are mostly green.
int greenPixels(QWidget* w) {
    QImage img = w->window()->grab(QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size())).toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QColor c = img.pixelColor(x, y);
            if (c.green() > 200 && c.red() < 128 && c.blue() < 128) ++n;
        }
    return n;
}

TEST_F(Gui, WidgetsMirrorTheirControls) {
    MainWindow& w = p->f1;
    Label& l = w.lblfine[100];
    QWidget* lw = widget(l);
    const QPoint corner(lw->width() - 1, 0);
    l.setBackColor(0x0000FF); // red, stored as 0x00BBGGRR
    EXPECT_EQ(shownAt(lw, corner), QColor(255, 0, 0));
    l.setBackStyle(0); // transparent: the window shows through
    EXPECT_EQ(shownAt(lw, corner), qt::qtColour(p->f1.form.backColor()));
    l.setBackStyle(1);
    l.setForeColor(0x00FF00);
    l.setCaption("8888");
    EXPECT_GT(greenPixels(lw), 10); // antialiased text: mostly green
    l.setCaption("");
    EXPECT_EQ(greenPixels(lw), 0);
    l.setVisible(false);
    EXPECT_FALSE(lw->isVisible());
    l.setVisible(true);
    l.setEnabled(false);
    EXPECT_FALSE(lw->isEnabled());

    // a check box's three values look different
    CheckBox& b = w.chkBirth[3];
    QWidget* bw = widget(b);
    QImage shown[3];
    for (int v : {1, 2, 0}) {
        b.setValue(static_cast<int16_t>(v));
        shown[v] = bw->window()->grab(QRect(bw->mapTo(bw->window(), QPoint(0, 0)), bw->size())).toImage();
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[0], shown[2]);
    EXPECT_NE(shown[1], shown[2]);
    b.setBackColor(0xFF0000); // blue
    EXPECT_EQ(shownAt(bw, QPoint(bw->width() - 1, 0)), QColor(0, 0, 255));

    w.cmdStart->setCaption("Stop");
    EXPECT_EQ(static_cast<QPushButton*>(widget(*w.cmdStart))->text().toStdString(), "Stop");
    p->f2.form.setCaption("other.ilf");
    EXPECT_EQ(canvasWindow()->windowTitle().toStdString(), "other.ilf");
    p->f3.form.show();
    EXPECT_TRUE(front->window(p->f3.form)->isVisible());
}

enum class Gesture { Click, DoubleClick, ReleasedAway };

struct PressCase {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
    Gesture gesture;
    std::vector<std::string> events;
};

TEST_F(Gui, LabelPressesGiveMouseDownUpAndClickInOrder) {
    using G = Gesture;
    const PressCase cases[] = {
        {"left", Qt::LeftButton, {}, G::Click, {"down 1 0", "up 1 0", "click"}},
        {"right with shift", Qt::RightButton, Qt::ShiftModifier, G::Click, {"down 2 1", "up 2 1", "click"}},
        {"middle: no click", Qt::MiddleButton, Qt::ControlModifier, G::Click, {"down 4 2", "up 4 2"}},
        {"left double click: one click", Qt::LeftButton, {}, G::DoubleClick, {"down 1 0", "up 1 0", "click", "dblclick", "up 1 0"}},
        {"right double click: one click", Qt::RightButton, {}, G::DoubleClick,
         {"down 2 0", "up 2 0", "click", "dblclick", "up 2 0"}},
        {"middle double click: no click", Qt::MiddleButton, {}, G::DoubleClick, {"down 4 0", "up 4 0", "dblclick", "up 4 0"}},
        {"left released away: no click", Qt::LeftButton, {}, G::ReleasedAway, {"down 1 0", "up 1 0"}},
        {"right released away: no click", Qt::RightButton, {}, G::ReleasedAway, {"down 2 0", "up 2 0"}},
    };
    Label& l = p->f1.lblfine[295];
    std::vector<std::string> log;
    auto mouse = [&log](const char* what) {
        return [&log, what](int b, int s, double, double) { log.push_back(std::string(what) + " " + std::to_string(b) + " " + std::to_string(s)); };
    };
    l.onMouseDown = mouse("down");
    l.onMouseUp = mouse("up");
    l.onClick = [&] { log.push_back("click"); };
    l.onDblClick = [&] { log.push_back("dblclick"); };
    QWidget* lw = widget(l);
    for (const PressCase& c : cases) {
        log.clear();
        switch (c.gesture) {
        case G::Click: QTest::mouseClick(handle(lw), c.button, c.mods, centre(lw)); break;
        case G::DoubleClick: QTest::mouseDClick(handle(lw), c.button, c.mods, centre(lw)); break;
        case G::ReleasedAway: // the label keeps the mouse: the release comes to it, 200 px away
            QTest::mousePress(handle(lw), c.button, c.mods, centre(lw));
            QTest::mouseRelease(handle(lw), c.button, c.mods, centre(lw) + QPoint(200, 0));
            break;
        }
        EXPECT_EQ(log, c.events) << c.name;
    }
    // positions are in twips from the label's corner
    double x = -1, y = -1;
    l.onMouseDown = [&](int, int, double px, double py) {
        x = px;
        y = py;
    };
    QTest::mouseClick(handle(lw), Qt::LeftButton, {}, lw->mapTo(lw->window(), QPoint(3, 4)));
    EXPECT_EQ(x, 45);
    EXPECT_EQ(y, 60);
}

// With the program's own handlers: a fine label pressed and released away
// keeps its value, and so does a preset label; a right double click on a
// fine label marks it (MouseDown), the blocked Click leaves the value, and
// the double click steps it down twice.
TEST_F(Gui, AReleaseAwayCancelsTheClickOfTheProgramsLabels) {
    Label& fine = p->f1.lblfine[8];
    Label& preset = p->f1.lblClear[0];
    const std::string value = fine.caption();
    for (Label* l : {&fine, &preset}) {
        QWidget* lw = widget(*l);
        QTest::mousePress(handle(lw), Qt::LeftButton, {}, centre(lw));
        QTest::mouseRelease(handle(lw), Qt::LeftButton, {}, centre(lw) + QPoint(200, 0));
    }
    EXPECT_EQ(fine.caption(), value);
    QWidget* fw = widget(fine);
    QTest::mouseDClick(handle(fw), Qt::RightButton, {}, centre(fw));
    EXPECT_EQ(fine.backColor(), FineMarkBack);
    EXPECT_EQ(fine.caption(), std::to_string(std::stoi(value) - 2));
}

TEST_F(Gui, ACheckBoxClickIsTheUsersClick) {
    CheckBox& b = *p->f1.chkMidi;
    int clicks = 0;
    b.onClick = [&] { ++clicks; };
    QWidget* bw = widget(b);
    QTest::mouseClick(handle(bw), Qt::LeftButton, {}, centre(bw));
    EXPECT_EQ(b.value(), 1);
    EXPECT_EQ(clicks, 1);
    b.setValue(2);
    QTest::mouseClick(handle(bw), Qt::LeftButton, {}, centre(bw));
    EXPECT_EQ(b.value(), 0); // grey becomes unticked
    EXPECT_EQ(clicks, 3);
    QTest::mouseClick(handle(bw), Qt::RightButton, {}, centre(bw));
    EXPECT_EQ(b.value(), 0);
    QTest::mouseDClick(handle(bw), Qt::LeftButton, {}, centre(bw)); // two clicks
    EXPECT_EQ(b.value(), 0);
    EXPECT_EQ(clicks, 5);
}

TEST_F(Gui, CommandButtonClickReachesItsHandler) {
    int clicks = 0;
    p->f1.cmdStart->onClick = [&] { ++clicks; };
    QWidget* bw = widget(*p->f1.cmdStart);
    QTest::mouseClick(handle(bw), Qt::LeftButton, {}, centre(bw));
    EXPECT_EQ(clicks, 1);
}

struct KeyCase {
    const char* name;
    std::function<void(QWidget*)> send;
    std::vector<std::pair<int, int>> downs;
    std::vector<int> presses;
};

TEST_F(Gui, KeysReachTheMainWindowAsKeyCodeShiftAndCharacter) {
    using K = std::vector<std::pair<int, int>>;
    const KeyCase cases[] = {
        {"Shift+G", [](QWidget* w) { QTest::keyClick(w, 'G', Qt::ShiftModifier); }, K{{16, 1}, {71, 1}}, {71}},
        {"g", [](QWidget* w) { QTest::keyClick(w, 'g'); }, K{{71, 0}}, {103}},
        {"Alt+X", [](QWidget* w) { QTest::keyClick(w, Qt::Key_X, Qt::AltModifier); }, K{{18, 4}, {88, 4}}, {}},
        {"Ctrl+N", [](QWidget* w) { QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier); }, K{{17, 2}, {78, 2}}, {14}},
        {"F12", [](QWidget* w) { QTest::keyClick(w, Qt::Key_F12); }, K{{123, 0}}, {}},
        {"F1", [](QWidget* w) { QTest::keyClick(w, Qt::Key_F1); }, K{{112, 0}}, {}},
        {"Home", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Home); }, K{{36, 0}}, {}},
        {"Backspace", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace); }, K{{8, 0}}, {8}},
        {"Enter", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, K{{13, 0}}, {13}},
        {"Escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, K{{27, 0}}, {27}},
        {"Tab", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Tab); }, K{{9, 0}}, {9}},
        {"comma", [](QWidget* w) { QTest::keyClick(w, ','); }, K{{188, 0}}, {','}},
        {"period", [](QWidget* w) { QTest::keyClick(w, '.'); }, K{{190, 0}}, {'.'}},
        {"Shift+1", [](QWidget* w) { QTest::keyClick(w, '!', Qt::ShiftModifier); }, K{{16, 1}, {49, 1}}, {'!'}},
        {"digit 7", [](QWidget* w) { QTest::keyClick(w, '7'); }, K{{55, 0}}, {'7'}},
        {"keypad 5", [](QWidget* w) { QTest::keyClick(w, Qt::Key_5, Qt::KeypadModifier); }, K{{101, 0}}, {'5'}},
        {"Delete", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Delete); }, K{{46, 0}}, {}},
        {"Down", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down); }, K{{40, 0}}, {}},
    };
    std::vector<std::pair<int, int>> downs;
    std::vector<int> presses;
    p->f1.form.onKeyDown = [&](int k, int s) { downs.push_back({k, s}); };
    p->f1.form.onKeyPress = [&](int c) { presses.push_back(c); };
    int canvasPresses = 0;
    p->f2.form.onKeyPress = [&](int) { ++canvasPresses; };
    for (const KeyCase& c : cases) {
        downs.clear();
        presses.clear();
        c.send(mainWindow());
        EXPECT_EQ(downs, c.downs) << c.name;
        EXPECT_EQ(presses, c.presses) << c.name;
    }
    EXPECT_EQ(canvasPresses, 0);
    // a key typed on a control of the main window goes to the form as well
    downs.clear();
    QTest::keyClick(widget(p->f1.lblfine[3]), Qt::Key_F5);
    EXPECT_EQ(downs, (K{{116, 0}}));
}

// After the form's KeyDown and KeyPress, the stroke reaches the focused
// control: Space clicks a button or a check box once, Tab and Shift+Tab move
// the focus. Nothing is delivered twice.
TEST_F(Gui, AStrokeGoesOnToTheFocusedControl) {
    std::vector<std::pair<int, int>> downs;
    std::vector<int> presses;
    p->f1.form.onKeyDown = [&](int k, int s) { downs.push_back({k, s}); };
    p->f1.form.onKeyPress = [&](int c) { presses.push_back(c); };
    int starts = 0, boxClicks = 0;
    p->f1.cmdStart->onClick = [&] { ++starts; };
    CheckBox& box = p->f1.chkBirth[3];
    box.onClick = [&] { ++boxClicks; };

    p->setFocus(*p->f1.cmdStart);
    QTest::keyClick(widget(*p->f1.cmdStart), Qt::Key_Space);
    EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{32, 0}}));
    EXPECT_EQ(presses, std::vector<int>{32});
    EXPECT_EQ(starts, 1);

    widget(box)->setFocus();
    EXPECT_EQ(p->focused, &box);
    QTest::keyClick(widget(box), Qt::Key_Space);
    EXPECT_EQ(box.value(), 1);
    EXPECT_EQ(boxClicks, 1);
    EXPECT_EQ(presses.size(), 2u);

    // the focus goes along the controls in the order the form made them:
    // from Start to the first check box and back
    p->setFocus(*p->f1.cmdStart);
    QTest::keyClick(widget(*p->f1.cmdStart), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), widget(p->f1.chkBirth[0]));
    EXPECT_EQ(p->focused, &p->f1.chkBirth[0]);
    QTest::keyClick(widget(p->f1.chkBirth[0]), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(p->focused, p->f1.cmdStart);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(downs.back(), (std::pair<int, int>{9, 1}));
}

// With the program's own handlers: Space on the focused Start button starts
// a run, and Space inside the run stops it.
TEST_F(Gui, SpaceOnTheFocusedStartButtonStartsAndStopsARun) {
    int generations = 0;
    bool stopped = false;
    QWidget* start = widget(*p->f1.cmdStart);
    p->onGenerationEnd = [&](Program& q, const RunState&) {
        if (++generations == 3) QTest::keyClick(start, Qt::Key_Space);
        if (generations > 1000) q.Idle = true; // the stop never came
    };
    p->setFocus(*p->f1.cmdStart);
    QTest::keyClick(start, Qt::Key_Space);
    stopped = p->Idle;
    EXPECT_TRUE(stopped);
    EXPECT_EQ(generations, 3);
    EXPECT_EQ(p->f1.cmdStart->caption(), "Start");
}

// With Caps Lock on, Shift+N types "n": its KeyDown starts a run, and the
// "n" waiting as the run's first event ends it before a generation.
TEST_F(Gui, CapsLockShiftNEndsTheRunItStartsAtOnce) {
    int generations = 0;
    p->onGenerationEnd = [&](Program& q, const RunState&) {
        if (++generations > 1000) q.Idle = true; // the character did not end it
    };
    const int32_t semi = p->SemiStep1;
    QTest::sendKeyEvent(QTest::Click, mainWindow(), Qt::Key_N, QStringLiteral("n"), Qt::ShiftModifier);
    EXPECT_EQ(generations, 0);
    EXPECT_TRUE(p->Idle);
    EXPECT_EQ(p->f1.cmdStart->caption(), "Start");
    EXPECT_EQ(p->SemiStep1, semi); // "n" only stopped the run: no new seeding numbers
}

TEST_F(Gui, KeysTypedOnTheCanvasGoToTheCanvas) {
    std::vector<int> canvasPresses;
    int mainKeys = 0;
    p->f2.form.onKeyPress = [&](int c) { canvasPresses.push_back(c); };
    p->f1.form.onKeyDown = [&](int, int) { ++mainKeys; };
    p->f1.form.onKeyPress = [&](int) { ++mainKeys; };
    QTest::keyClick(canvasWindow(), 'a');
    EXPECT_EQ(canvasPresses, std::vector<int>{'a'});
    EXPECT_EQ(mainKeys, 0);
}

TEST_F(Gui, CanvasMouseEventsCarryButtonsShiftAndPixels) {
    std::vector<std::string> log;
    auto rec = [&log](const char* what) {
        return [&log, what](int b, int s, double x, double y) {
            log.push_back(std::string(what) + " " + std::to_string(b) + " " + std::to_string(s) + " " +
                          std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
        };
    };
    Form& f = p->f2.form;
    f.onMouseDown = rec("down");
    f.onMouseMove = rec("move");
    f.onMouseUp = rec("up");
    QWindow* cw = handle(canvasWindow());
    // (each event where the mouse already is: Qt moves it there first otherwise)
    QTest::mouseMove(cw, QPoint(10, 20));
    log.clear();
    QTest::mousePress(cw, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
    QTest::mouseMove(cw, QPoint(30, 40));
    QTest::mouseRelease(cw, Qt::LeftButton, {}, QPoint(30, 40));
    QTest::mouseMove(cw, QPoint(5, 6));
    QTest::mousePress(cw, Qt::RightButton, Qt::ControlModifier, QPoint(5, 6));
    QTest::mouseRelease(cw, Qt::RightButton, {}, QPoint(5, 6));
    EXPECT_EQ(log, (std::vector<std::string>{"down 1 1 10,20", "move 1 0 30,40", "up 1 0 30,40", "move 0 0 5,6",
                                             "down 2 2 5,6", "up 2 0 5,6"}));
    // each press of a double click starts a shape
    log.clear();
    QTest::mouseDClick(cw, Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_EQ(log, (std::vector<std::string>{"down 1 0 5,6", "up 1 0 5,6", "down 1 0 5,6", "up 1 0 5,6"}));
}

TEST_F(Gui, TheCanvasShowsEveryGenerationAtTheDisplaysPace) {
    Surface& s = p->canvas();
    qt::CanvasWindow* cw = canvasWindow();
    const double frame = 1000.0 / cw->screen()->refreshRate();
    // a run whose generations come slower than the display's frames: each
    // is on screen after its yield
    p->f1.cmdStart->onClick = [&] {
        for (int gen = 0; gen < 5; ++gen) {
            s.boxFill(gen * 10, gen * 5, gen * 10 + 7, gen * 5 + 3, 0x0000FF + gen * 0x003000);
            s.setPixel(300, 100 + gen, 0xFF8040);
            s.touch();
            QTest::qSleep(static_cast<int>(frame) + 5);
            p->doEvents();
            EXPECT_EQ(cw->shownRevision(), s.revision()) << "generation " << gen << " is not on screen";
        }
    };
    QTest::mouseClick(handle(widget(*p->f1.cmdStart)), Qt::LeftButton, {}, centre(widget(*p->f1.cmdStart)));
    // a run far faster than the display: at most one paint a frame, and
    // the last generation on screen once the run has ended
    const uint64_t before = front->canvasFrames();
    QElapsedTimer clock;
    p->f1.cmdStart->onClick = [&] {
        clock.start();
        for (int gen = 0; gen < 400; ++gen) {
            s.setPixel(gen % 200, 120, 0x00FF00 + gen);
            s.touch();
            p->doEvents();
        }
    };
    QTest::mouseClick(handle(widget(*p->f1.cmdStart)), Qt::LeftButton, {}, centre(widget(*p->f1.cmdStart)));
    const double ms = static_cast<double>(clock.elapsed());
    EXPECT_LE(static_cast<double>(front->canvasFrames() - before), ms / frame + 2) << "in " << ms << " ms";
    QTest::qWait(static_cast<int>(2 * frame) + 10);
    EXPECT_EQ(cw->shownRevision(), s.revision()) << "the last generation is not on screen";
    QImage shot = cw->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(s.width(), s.height()));
    int wrong = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) != displayRgb(s.pixel(x, y))) ++wrong;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(shot.pixel(300, 102) & 0xFFFFFF, 0x4080FFu);
    EXPECT_EQ(shot.pixel(199, 120) & 0xFFFFFF, displayRgb(0x00FF00 + 399));
}

TEST_F(Gui, UserResizeAndCloseOfTheCanvasReachTheProgram) {
    int resized = 0;
    p->f2.form.onResize = [&] { ++resized; };
    QWidget* cw = canvasWindow();
    cw->resize(400, 300); // as the user drags its border
    QApplication::processEvents();
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(p->f2.form.scaleWidth(), 400);
    EXPECT_EQ(p->f2.form.scaleHeight(), 300);
    EXPECT_EQ(QSize(p->canvas().width(), p->canvas().height()), QSize(400, 300));
    // a size the program sets is not reported back as the user's
    p->f2.form.setInnerSize(200, 100);
    QApplication::processEvents();
    EXPECT_EQ(resized, 2);
    EXPECT_EQ(cw->size(), QSize(200, 100));

    cw->close();
    EXPECT_FALSE(p->f2.form.loaded());
    EXPECT_FALSE(cw->isVisible());
}

TEST_F(Gui, UserResizeOfTheMainWindowMovesTheCanvasBesideIt) {
    QWidget* main = mainWindow();
    main->resize(1200, 900 + front->menuBar()->height());
    QApplication::processEvents();
    EXPECT_EQ(p->f1.form.scaleWidth(), 1200);
    EXPECT_EQ(p->f1.form.scaleHeight(), 900);
    // the resize handler moves the canvas to the new width + 400 twips
    EXPECT_EQ(p->f2.form.left(), p->f1.form.width() + 400);
    EXPECT_EQ(canvasWindow()->pos().x(), 1235); // (1208 * 15 + 400) / 15 px
    // the program moves a window: the window follows
    p->f3.form.move(3000, 1500);
    EXPECT_EQ(front->window(p->f3.form)->pos(), QPoint(200, 100));
}

// Left and Top place a window's outer frame, the same way for the three
// windows, at start-up, after the program moves them and after the user's
// resize of the main window moves the other two beside it.
TEST_F(Gui, EveryWindowIsPlacedByItsFrame) {
    QWidget* main = mainWindow();
    (void)QTest::qWaitFor([&] { return !main->windowHandle()->frameMargins().isNull(); }, 3000);
    if (main->windowHandle()->frameMargins().isNull()) GTEST_SKIP() << "the platform reports no window frames";
    p->guard([&] { p->f1.mnuOpenSave->onClick(); });
    QApplication::processEvents();
    const std::pair<Form*, const char*> forms[] = {{&p->f1.form, "main"}, {&p->f2.form, "canvas"}, {&p->f3.form, "dialog"}};
    auto framePlace = [](const Form& f) {
        return QPoint(static_cast<int>(std::lround(f.left() / TwipsPerPixel)), static_cast<int>(std::lround(f.top() / TwipsPerPixel)));
    };
    auto expectPlaced = [&](const char* when) {
        // a window manager places the windows in its own time
        (void)QTest::qWaitFor([&] {
            return std::all_of(std::begin(forms), std::end(forms), [&](const auto& f) {
                return front->window(*f.first)->frameGeometry().topLeft() == framePlace(*f.first);
            });
        }, 3000);
        for (const auto& [f, name] : forms) {
            QWidget* w = front->window(*f);
            const QMargins m = w->windowHandle()->frameMargins();
            EXPECT_EQ(w->frameGeometry().topLeft(), framePlace(*f)) << name << " " << when;
            EXPECT_EQ(w->geometry().topLeft(), framePlace(*f) + QPoint(m.left(), m.top())) << name << " " << when;
        }
    };
    expectPlaced("at start-up");
    EXPECT_EQ(main->frameGeometry().topLeft(), QPoint(20, 7));
    p->f1.form.move(1500, 600);
    p->f2.form.move(4500, 3000);
    p->f3.form.move(7500, 4500);
    QApplication::processEvents();
    expectPlaced("after the program's moves");
    main->resize(1000, 800);
    QApplication::processEvents();
    expectPlaced("after the user's resize");
    EXPECT_EQ(p->f2.form.left(), p->f1.form.width() + 400);
}

// The three windows on the screen they open on. Where the screen's available
// area holds the main window at its design size with the canvas and the
// dialog beside it, nothing is fitted: the design size, no scroll bars.
// Where it does not, the main window opens smaller, its Resize handler puts
// the other two beside it, all three lie wholly on the screen, and every
// control of the main window can be scrolled into view, by the scroll bars,
// the wheel and the user's Tab.
TEST_F(Gui, TheWindowsFitTheScreenAndEveryControlScrollsIntoView) {
    auto* main = static_cast<qt::MainFormWindow*>(mainWindow());
    QScrollArea* view = main->scrollArea();
    QWidget* canvas = canvasWindow();
    QWidget* dialog = front->window(p->f3.form);
    const QRect area = main->screen()->availableGeometry();
    const int menu = front->menuBar()->height();
    const QSize design(1492, 950);
    p->guard([&] { p->f1.mnuOpenSave->onClick(); });
    (void)QTest::qWaitFor([&] { return dialog->isVisible() && !dialog->frameGeometry().isEmpty(); }, 3000);
    // a window manager frames and places the windows in its own time
    auto frames = [&] { return std::vector<QRect>{main->frameGeometry(), canvas->frameGeometry(), dialog->frameGeometry()}; };
    auto placed = [&] {
        return main->frameGeometry().topLeft() == QPoint(20, 7) &&
               canvas->frameGeometry().left() == static_cast<int>(std::lround((p->f1.form.width() + 400) / TwipsPerPixel));
    };
    (void)QTest::qWaitFor(placed, 3000);
    EXPECT_TRUE(placed()) << "main at " << main->frameGeometry().left() << "," << main->frameGeometry().top();

    if (area.width() >= 1920 && area.height() >= 1040) {
        EXPECT_EQ(main->size(), QSize(design.width(), design.height() + menu));
        EXPECT_EQ(p->f1.form.width(), 22500);
        EXPECT_EQ(p->f1.form.height(), 15000);
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(view->verticalScrollBar()->isVisible());
        EXPECT_EQ(canvas->frameGeometry().topLeft(), QPoint(1527, 7));
        return;
    }
    // smaller than the design, and the form knows the window's size
    EXPECT_LT(main->width(), design.width());
    EXPECT_LT(main->height() - menu, design.height());
    EXPECT_EQ(p->f1.form.scaleWidth(), main->width());
    EXPECT_EQ(p->f1.form.scaleHeight(), main->height() - menu);
    EXPECT_EQ(p->f1.form.width(), (main->width() + p->f1.form.chromeWidth()) * TwipsPerPixel);
    for (const QRect& r : frames()) EXPECT_TRUE(area.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_FALSE(main->frameGeometry().intersects(canvas->frameGeometry()));
    EXPECT_FALSE(main->frameGeometry().intersects(dialog->frameGeometry()));
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());

    const QRect port = view->viewport()->rect();
    auto inView = [&](QWidget* w) { return port.contains(QRect(w->mapTo(view->viewport(), QPoint(0, 0)), w->size())); };
    int shown = 0;
    for (const auto& c : p->f1.form.controls()) {
        QWidget* w = widget(*c);
        if (!w || !w->isVisible()) continue; // in a frame the program hides
        view->ensureWidgetVisible(w, 0, 0);
        EXPECT_TRUE(inView(w)) << c->displayName() << " cannot be scrolled into view";
        ++shown;
    }
    EXPECT_GT(shown, 900);

    // the wheel over a label scrolls the view (an event from the window
    // system: those alone go on to the widgets below one that ignores them)
    view->verticalScrollBar()->setValue(0);
    QWidget* label = widget(p->f1.lblfine[0]);
    QWheelEvent wheel(QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(label, &wheel);
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    // the focus that the user moves to a control out of view (Tab, Shift+Tab)
    // scrolls it into view; the program's own focus moves leave the view
    // where it is
    auto at = [&] { return QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()); };
    auto origin = [&] {
        view->horizontalScrollBar()->setValue(0);
        view->verticalScrollBar()->setValue(0);
    };
    origin();
    // the control farthest from the view's corner
    Control* last = nullptr;
    int far = -1;
    for (const auto& c : p->f1.form.controls()) {
        QWidget* w = widget(*c);
        if (!w || !w->isVisible() || !w->focusPolicy()) continue;
        const QPoint end = w->mapTo(main->content(), QPoint(w->width(), w->height()));
        if (end.x() + end.y() > far) {
            far = end.x() + end.y();
            last = c.get();
        }
    }
    ASSERT_NE(last, nullptr);
    ASSERT_FALSE(inView(widget(*last)));
    p->guard([&] { p->setFocus(*last); });
    // (a window manager activates the window in its own time)
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == widget(*last); }, 3000));
    EXPECT_EQ(at(), QPoint(0, 0)) << "the program's focus move scrolled to " << last->displayName();
    // Shift+Tab to the control before it and Tab back, each from the view's
    // origin: each lands on a control out of view and brings it in
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers()}) {
        origin();
        QWidget* from = QApplication::focusWidget();
        ASSERT_NE(from, nullptr);
        QTest::keyClick(from, Qt::Key_Tab, mods);
        QWidget* to = QApplication::focusWidget();
        ASSERT_NE(to, from) << (mods ? "Shift+Tab" : "Tab");
        EXPECT_NE(at(), QPoint(0, 0)) << (mods ? "Shift+Tab" : "Tab");
        EXPECT_TRUE(inView(to)) << (mods ? "Shift+Tab" : "Tab");
    }
    EXPECT_EQ(QApplication::focusWidget(), widget(*last));
    // Start, out of view from there, gets the focus from the program
    const QPoint there = at();
    ASSERT_FALSE(inView(widget(*p->f1.cmdStart)));
    p->guard([&] { p->setFocus(*p->f1.cmdStart); });
    EXPECT_EQ(QApplication::focusWidget(), widget(*p->f1.cmdStart));
    EXPECT_EQ(at(), there);
}

// A move by the user (or the window manager) sets the form's Left and Top to
// the frame's place and raises no handler; the next resize keeps the place.
// The main window's resize still puts the canvas beside it.
TEST_F(Gui, AMovedWindowKeepsItsPlaceAtItsNextResize) {
    QWidget* main = mainWindow();
    qt::CanvasWindow* canvas = canvasWindow();
    (void)QTest::qWaitFor([&] { return main->frameGeometry().topLeft() == QPoint(20, 7); }, 3000);
    int mainResizes = 0, canvasResizes = 0;
    const auto mainResize = p->f1.form.onResize, canvasResize = p->f2.form.onResize;
    p->f1.form.onResize = [&] {
        ++mainResizes;
        mainResize();
    };
    p->f2.form.onResize = [&] {
        ++canvasResizes;
        canvasResize();
    };
    struct Case {
        const char* name;
        QWidget* w;
        Form* f;
        QPoint to;
        QSize size;
    };
    const Case cases[] = {
        {"main", main, &p->f1.form, {120, 60}, {900, 500}},
        // (a place where the resized canvas lies on a laptop's screen: a
        // window manager may move a window that reaches past its edge)
        {"canvas", canvas, &p->f2.form, {1000, 400}, {300, 200}},
    };
    for (const Case& c : cases) {
        // the window manager's reports of the places the front asked for
        // have come: the user moves the window a moment after
        QTest::qWait(1200);
        mainResizes = canvasResizes = 0;
        c.w->windowHandle()->setFramePosition(c.to); // as the user drags the title bar
        (void)QTest::qWaitFor([&] { return c.f->left() == c.to.x() * TwipsPerPixel && c.f->top() == c.to.y() * TwipsPerPixel; }, 3000);
        EXPECT_EQ(c.f->left(), c.to.x() * TwipsPerPixel) << c.name;
        EXPECT_EQ(c.f->top(), c.to.y() * TwipsPerPixel) << c.name;
        EXPECT_EQ(mainResizes + canvasResizes, 0) << c.name << ": a move raised Resize";
        c.w->resize(c.size); // as the user drags the border
        (void)QTest::qWaitFor([&] { return c.w->size() == c.size && c.w->frameGeometry().topLeft() == c.to; }, 3000);
        QApplication::processEvents();
        EXPECT_EQ(c.w->frameGeometry().topLeft(), c.to) << c.name << " went back after its resize";
        EXPECT_EQ(c.f->left(), c.to.x() * TwipsPerPixel) << c.name;
        EXPECT_EQ(mainResizes + canvasResizes, 1) << c.name;
    }
    // the main window's resize moved the canvas beside it again; the moved
    // canvas's own resize left it where the user put it
    EXPECT_EQ(p->f2.form.left(), 1000 * TwipsPerPixel);
    main->resize(1000, 600);
    (void)QTest::qWaitFor([&] { return p->f2.form.left() == p->f1.form.width() + 400; }, 3000);
    EXPECT_EQ(p->f2.form.left(), p->f1.form.width() + 400);
    EXPECT_EQ(main->frameGeometry().topLeft(), QPoint(120, 60));
}

// A dialog that the window manager minimised (some give tool windows a
// minimise button) counts as hidden, and raises nothing: one "Open/Sav&e"
// shows it again restored, not as an icon.
TEST_F(Gui, OpenSaveShowsAMinimisedDialogAgainRestored) {
    QWidget* dialog = front->window(p->f3.form);
    auto openSave = [&] { p->guard([&] { p->f1.mnuOpenSave->onClick(); }); };
    openSave();
    (void)QTest::qWaitFor([&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); }, 3000);
    int resizes = 0;
    p->f3.form.onResize = [&] { ++resizes; };
    dialog->showMinimized();
    (void)QTest::qWaitFor([&] { return !p->f3.form.visible(); }, 3000);
    if (!dialog->isMinimized()) GTEST_SKIP() << "the platform keeps no window states";
    EXPECT_FALSE(p->f3.form.visible());
    EXPECT_EQ(p->f3.form.windowState(), StateNormal);
    EXPECT_EQ(resizes, 0);
    openSave();
    (void)QTest::qWaitFor([&] { return dialog->windowHandle()->isExposed(); }, 3000);
    EXPECT_TRUE(p->f3.form.visible());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isMinimized());
    EXPECT_TRUE(dialog->windowHandle()->isExposed());
    EXPECT_EQ(p->f3.form.windowState(), StateNormal);
    EXPECT_EQ(dialog->size(), QSize(328, 257));
}

// After a Start that shows the canvas, the canvas lies above the main window
// (a tool window of it): what the screen shows where the canvas is, is the
// canvas's picture, even after the user clicked the main window.
TEST_F(Gui, TheCanvasShowsItsPictureAboveTheMainWindowAfterStart) {
    QWidget* main = mainWindow();
    qt::CanvasWindow* canvas = canvasWindow();
    EXPECT_EQ(canvas->windowHandle()->transientParent(), main->windowHandle());
    EXPECT_EQ(front->window(p->f3.form)->parentWidget(), main);
    (void)QTest::qWaitFor([&] { return canvas->windowHandle()->isExposed() && main->windowHandle()->isExposed(); }, 3000);
    main->raise();
    main->activateWindow();
    QTest::qWait(200);
    QImage onScreen, own;
    int generations = 0;
    p->onGenerationEnd = [&](Program& q, const RunState&) {
        if (++generations == 20) {
            canvas->repaint();
            QTest::qWait(100);
            own = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect r(canvas->mapToGlobal(QPoint(0, 0)), canvas->size());
            onScreen = main->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(QImage::Format_RGB32);
            q.Idle = true;
        }
    };
    QWidget* start = widget(*p->f1.cmdStart);
    QTest::mouseClick(handle(start), Qt::LeftButton, {}, centre(start));
    ASSERT_EQ(generations, 20);
    if (onScreen.isNull() || QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "the platform shows no screen";
    ASSERT_EQ(onScreen.size(), own.size());
    int differ = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            if (onScreen.pixel(x, y) != own.pixel(x, y)) ++differ;
    EXPECT_LT(differ, own.width() * own.height() / 100) << "the screen does not show the canvas";
}

// The keyboard follows the focus across the windows: the run's set-up gives
// cmdStart the focus, and that activates the main window while the dialog
// was the active one, so the keys the user presses go to it. Return on a
// focused dialog button presses it, as Space does.
TEST_F(Gui, AFocusMoveActivatesItsWindowAndReturnPressesADialogButton) {
    DialogWindow& d = p->f3;
    QWidget* main = mainWindow();
    QWidget* dialog = front->window(d.form);
    p->guard([&] { p->f1.mnuOpenSave->onClick(); });
    (void)QTest::qWaitFor([&] { return dialog->windowHandle()->isExposed(); }, 3000);
    dialog->activateWindow();
    widget(*d.File1)->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }, 3000));
    p->guard([&] { p->setFocus(*p->f1.cmdStart); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main; }, 3000));
    EXPECT_EQ(QApplication::focusWidget(), widget(*p->f1.cmdStart))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");

    // Return, Enter and Space on the focused "Save"
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool presses;
    };
    const Case cases[] = {{Qt::Key_Return, {}, true}, {Qt::Key_Enter, Qt::KeypadModifier, true}, {Qt::Key_Space, {}, true},
                          {Qt::Key_Return, Qt::ShiftModifier, false}, {Qt::Key_A, {}, false}};
    for (const Case& c : cases) {
        p->guard([&] { d.Command3->setCaption("Save"); });
        dialog->activateWindow();
        widget(*d.Command3)->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }, 3000));
        QTest::keyClick(widget(*d.Command3), c.key, c.mods);
        EXPECT_EQ(d.Command3->caption() == "Saved", c.presses) << c.key;
    }
    EXPECT_TRUE(std::filesystem::exists(folder + "/MyFiles/StartUp.ilf"));
    // Return on a focused button of the main window stays a key of the form's
    int starts = 0;
    p->f1.cmdStart->onClick = [&] { ++starts; };
    main->activateWindow();
    p->guard([&] { p->setFocus(*p->f1.cmdStart); });
    QTest::keyClick(widget(*p->f1.cmdStart), Qt::Key_Return);
    EXPECT_EQ(starts, 0);
}

TEST_F(Gui, MinimisingTheMainWindowHidesTheCanvas) {
    mainWindow()->showMinimized();
    QApplication::processEvents();
    if (p->f1.form.windowState() != StateMinimized) GTEST_SKIP() << "the platform keeps no window states";
    EXPECT_FALSE(canvasWindow()->isVisible());
    mainWindow()->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(p->f1.form.windowState(), StateNormal);
    EXPECT_TRUE(canvasWindow()->isVisible());
}

TEST_F(Gui, ClosingTheMainWindowUnloadsTheProgram) {
    mainWindow()->close();
    EXPECT_TRUE(p->quitRequested);
    EXPECT_FALSE(mainWindow()->isVisible());
    EXPECT_FALSE(canvasWindow()->isVisible());
}

TEST_F(Gui, ClosingTheMainWindowDuringARunEndsTheEventLoopCleanly) {
    long generations = 0;
    bool runEnded = false;
    p->f1.cmdStart->onClick = [&] {
        p->Idle = false;
        while (!p->quitRequested && generations < 100000000) {
            ++generations;
            p->doEvents();
        }
        runEnded = true;
    };
    QWidget* start = widget(*p->f1.cmdStart);
    QTimer::singleShot(0, [&] { QTest::mouseClick(handle(start), Qt::LeftButton, {}, centre(start)); });
    QTimer::singleShot(50, [&] { mainWindow()->close(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    watchdog.start(20000);
    int rc = QApplication::exec();
    watchdog.stop();
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(runEnded);
    EXPECT_GT(generations, 0);
    EXPECT_TRUE(p->quitRequested);
}

// In real time, with the start-up settings, chkSeed1 and chkMidi: the run
// writes the interval of Timer1 every generation, and still voice B sounds
// about once an interval.
TEST_F(Gui, MidiVoiceBSoundsAboutOnceAnInterval) {
    auto& midi = static_cast<RecordingMidi&>(*p->midi);
    p->f1.chkSeed1->setValue(1);
    p->f1.chkMidi->setValue(1);
    double intervals = 0;
    long generations = 0;
    p->onGenerationEnd = [&](Program& q, const RunState&) {
        intervals += q.f1.Timer1->interval();
        ++generations;
    };
    QWidget* start = widget(*p->f1.cmdStart);
    QTimer::singleShot(2000, [&] { QTest::mouseClick(handle(start), Qt::LeftButton, {}, centre(start)); });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(handle(start), Qt::LeftButton, {}, centre(start)); // returns when the run ends
    const double elapsed = static_cast<double>(clock.elapsed());
    ASSERT_GT(generations, 0);
    int notes = 0;
    for (uint32_t m : midi.take())
        if ((m & 0xFF) == 0x90) ++notes; // a note-on on channel 1
    const double expected = elapsed / (intervals / static_cast<double>(generations));
    EXPECT_GE(notes, expected / 2) << generations << " generations in " << elapsed << " ms";
    EXPECT_LE(notes, expected * 2) << generations << " generations in " << elapsed << " ms";
}

TEST_F(Gui, TimersTickWhileEnabled) {
    Timer& t = *p->f1.Timer1;
    int ticks = 0;
    t.onTimer = [&] { ++ticks; };
    t.setInterval(5);
    t.setEnabled(true);
    EXPECT_TRUE(front->timer(t)->isActive());
    QTest::qWait(100);
    EXPECT_GT(ticks, 0);
    t.setEnabled(false);
    EXPECT_FALSE(front->timer(t)->isActive());
    int n = ticks;
    QTest::qWait(50);
    EXPECT_EQ(ticks, n);
    t.setEnabled(true);
    t.setInterval(0); // an interval of 0 stops the timer
    EXPECT_FALSE(front->timer(t)->isActive());
}

// The Save/Open dialog: a tool window whose panel Frame9 carries every
// control at its place, in its colours; the folder list shows the way down
// to the current folder, the drive list the one drive.
TEST_F(Gui, TheDialogIsLaidOutAsDesigned) {
    DialogWindow& d = p->f3;
    p->guard([&] { p->f1.mnuOpenSave->onClick(); });
    QWidget* dialog = front->window(d.form);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Save/Open");
    EXPECT_EQ(dialog->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dialog->size(), QSize(328, 257)); // 5040 x 4245 twips less the frame of a tool window

    struct Place {
        Control* c;
        QRect at; // pixels in the window
    };
    const Place places[] = {
        {d.Frame9, {0, 0, 420, 259}},   {d.Drive1, {4, 2, 187, 21}},     {d.Dir1, {4, 26, 187, 231}},
        {d.File1, {194, 2, 133, 188}},  {d.Label1, {194, 188, 167, 69}}, {d.Command2, {196, 194, 68, 19}},
        {d.Command3, {268, 194, 60, 19}}, {d.Command5, {196, 218, 68, 19}}, {d.Text1, {266, 216, 60, 19}},
        {d.Command4, {196, 238, 68, 19}}, {d.Command1, {268, 238, 60, 19}},
    };
    for (const Place& pl : places) {
        QWidget* w = widget(*pl.c);
        ASSERT_NE(w, nullptr) << pl.c->name();
        EXPECT_EQ(QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()), pl.at) << pl.c->name();
        if (pl.c != d.Frame9) {
            EXPECT_EQ(w->parentWidget(), widget(*d.Frame9)) << pl.c->name();
        }
    }
    // Frame9's colour where no control lies, the backdrop's between the buttons
    EXPECT_EQ(shownAt(dialog, QPoint(1, 1)), QColor(0x00, 0xC0, 0xC0));
    EXPECT_EQ(shownAt(dialog, QPoint(195, 237)), QColor(0x00, 0x00, 0xC0));
    // the buttons show their light yellow
    QColor face = shownAt(widget(*d.Command2), QPoint(3, 9));
    EXPECT_LT(face.blue(), face.red() - 20) << face.name().toStdString();
    EXPECT_LT(face.blue(), face.green() - 20) << face.name().toStdString();
    EXPECT_TRUE(static_cast<QLineEdit*>(widget(*d.Text1))->alignment() & Qt::AlignRight);
    EXPECT_EQ(static_cast<QLineEdit*>(widget(*d.Text1))->text().toStdString(), ".ilf");

    auto* drives = static_cast<QComboBox*>(widget(*d.Drive1));
    EXPECT_EQ(drives->count(), 1);
    EXPECT_EQ(drives->currentText().toStdString(), "/");
    auto* dirs = static_cast<QListWidget*>(widget(*d.Dir1));
    const std::vector<std::string> down = pathEntries(folder + "/MyFiles");
    ASSERT_EQ(dirs->count(), static_cast<int>(down.size()));
    for (size_t i = 0; i < down.size(); ++i) EXPECT_EQ(dirs->item(static_cast<int>(i))->text().toStdString(), down[i]);
    EXPECT_EQ(dirs->currentRow(), static_cast<int>(down.size()) - 1);
}

// The file list raises Click at the press that selects an entry and
// DblClick at the second press of a double click, and nothing at a
// release: a double click whose DblClick loads the file and starts its run
// leaves that run going when the release comes inside the run's yield.
TEST_F(Gui, AFileListClicksAtThePressAndItsDoubleClickLeavesTheLoadedRunGoing) {
    DialogWindow& d = p->f3;
    p->guard([&] { p->f1.mnuOpenSave->onClick(); });
    for (const char* name : {"a.ilf", "b.ilf"}) {
        p->guard([&] {
            d.Text1->setText(name);
            d.Command1->onClick(); // Save As
        });
    }
    QApplication::processEvents();
    ASSERT_EQ(d.File1->items(), (std::vector<std::string>{"a.ilf", "b.ilf"}));
    std::vector<std::string> log;
    const auto click = d.File1->onClick, dblClick = d.File1->onDblClick;
    d.File1->onClick = [&] {
        log.push_back("Click " + d.File1->selected());
        click();
    };
    d.File1->onDblClick = [&] {
        log.push_back("DblClick " + d.File1->selected());
        dblClick();
    };
    auto* list = static_cast<QListWidget*>(widget(*d.File1));
    auto entry = [&](int row) { return list->viewport()->mapTo(list->window(), list->visualItemRect(list->item(row)).center()); };

    // a click: Click as the button goes down, nothing as it comes up
    QTest::mousePress(handle(list), Qt::LeftButton, {}, entry(1));
    EXPECT_EQ(log, (std::vector<std::string>{"Click b.ilf"}));
    QTest::mouseRelease(handle(list), Qt::LeftButton, {}, entry(1));
    EXPECT_EQ(log, (std::vector<std::string>{"Click b.ilf"}));
    EXPECT_EQ(p->CurrentFile, folder + "/MyFiles/b.ilf");
    EXPECT_EQ(d.Text1->text(), "b.ilf");

    // a double click on a.ilf loads it; the run goes on until Start stops it
    guitest::UserInput input;
    long yields = 0;
    const auto pump = p->host.pump;
    p->host.pump = [&] {
        input.deliver();
        if (++yields == 5) input.click(handle(widget(*p->f1.cmdStart)), Qt::LeftButton, {}, centre(widget(*p->f1.cmdStart)));
        pump();
    };
    log.clear();
    input.doubleClick(handle(list), Qt::LeftButton, {}, entry(0));
    EXPECT_EQ(log, (std::vector<std::string>{"Click a.ilf", "DblClick a.ilf"}));
    EXPECT_EQ(yields, 5) << "the run that the load started ended before Start was clicked";
    EXPECT_TRUE(p->Idle);
    EXPECT_EQ(p->f1.cmdStart->caption(), "Start");
    EXPECT_EQ(p->f2.form.caption(), "a.ilf");
    EXPECT_EQ(list->currentRow(), 0);
}

struct BoxCase {
    int buttons;
    const char* title;
    std::vector<std::string> shown; // button texts
    std::string defaultButton;
    Qt::Key key;                    // pressed in the box
    int answer;
};

TEST_F(Gui, MessageBoxesHaveTheButtonsAndAnswersAsked) {
    const BoxCase cases[] = {
        {MbOkOnly, "", {"OK"}, "OK", Qt::Key_Return, AnsOk},
        {MbOkOnly, "About", {"OK"}, "OK", Qt::Key_Escape, AnsOk},
        {MbOkCancel, "t", {"OK", "Cancel"}, "OK", Qt::Key_Return, AnsOk},
        {MbOkCancel | MbDefaultButton2, "t", {"OK", "Cancel"}, "Cancel", Qt::Key_Return, AnsCancel},
        {MbYesNo, "t", {"Yes", "No"}, "Yes", Qt::Key_Return, AnsYes},
        {MbYesNo | MbDefaultButton2, "t", {"Yes", "No"}, "No", Qt::Key_Return, AnsNo},
        {MbYesNoCancel, "t", {"Yes", "No", "Cancel"}, "Yes", Qt::Key_Escape, AnsCancel},
        {MbYesNoCancel | MbDefaultButton2, "t", {"Yes", "No", "Cancel"}, "No", Qt::Key_Return, AnsNo},
    };
    for (const BoxCase& c : cases) {
        std::string title, text, def;
        std::vector<std::string> shown;
        bool wide = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle().toStdString();
            text = box->text().toStdString();
            // wide enough for a window manager's title bar to show the title
            // beside its buttons
            wide = box->width() >= box->fontMetrics().horizontalAdvance(box->windowTitle()) + 120;
            for (QAbstractButton* b : box->buttons()) shown.push_back(b->text().remove('&').toStdString());
            std::sort(shown.begin(), shown.end());
            if (box->defaultButton()) def = box->defaultButton()->text().remove('&').toStdString();
            QTest::keyClick(box, c.key);
        });
        int answer = frontBox("Saved", c.buttons, c.title);
        std::vector<std::string> want = c.shown;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(answer, c.answer) << c.buttons;
        EXPECT_EQ(shown, want) << c.buttons;
        EXPECT_EQ(def, c.defaultButton) << c.buttons;
        EXPECT_EQ(text, "Saved");
        EXPECT_EQ(title, *c.title ? c.title : "Cerulox") << c.buttons;
        EXPECT_TRUE(wide) << c.buttons;
    }
}

TEST(FluidSynth, WithoutSoundOpenFailsWithOneLineAndDropsSends) {
    // no sound font: whether or not an audio output exists, open fails
    qt::FluidSynthMidi m({"/nonexistent/none.sf2"});
    testing::internal::CaptureStderr();
    uint32_t h = m.open(-1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    m.shortMsg(h, 0x7F3C90);
    m.shortMsg(1, 0x7F3C90);
    m.close(h);
}

// The samples of a 16-bit PCM WAV file (all channels interleaved).
std::vector<int16_t> wavSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
        return v;
    };
    std::vector<int16_t> samples;
    if (bytes.size() < 12 || std::string(bytes.data(), 4) != "RIFF" || std::string(bytes.data() + 8, 4) != "WAVE") return samples;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = u32(at + 4);
        if (std::string(bytes.data() + at, 4) == "data") {
            const size_t n = std::min<size_t>(size, bytes.size() - at - 8) / 2;
            samples.resize(n);
            std::memcpy(samples.data(), bytes.data() + at + 8, n * 2);
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

// Ten seconds of a run of the start-up settings with chkMidi and
// chkMidiPlus, at 50 generations a second of sound, rendered through the
// synthesiser into a file: its notes are clearly audible and never clip.
TEST(FluidSynth, ARunsNotesAreClearlyAudibleAndNeverClip) {
    char tmpl[] = "/tmp/cerulox-sound-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string folder = tmpl, wav = folder + "/run.wav";
    {
        auto owner = makeProgram(folder, std::make_unique<qt::FluidSynthMidi>(std::vector<std::string>{}, wav));
        Program& p = *owner;
        auto& synth = static_cast<qt::FluidSynthMidi&>(*p.midi);
        p.rnd.seed(1);
        auto counter = std::make_shared<double>(0.0);
        p.rnd.timer = [counter] { return *counter += 0.015625; };
        // the timers tick on the clock of the sound
        double now = 0;
        std::map<Timer*, Countdown> countdowns;
        for (Timer* t : {p.f1.Timer1, p.f1.Timer2}) {
            countdowns[t].follow(*t, now);
            t->observer = [&countdowns, &now, t](Control&, Prop) { countdowns[t].follow(*t, now); };
        }
        const double stepMs = 20;
        long generations = 0;
        p.host.pump = [&] {
            now += stepMs;
            for (auto& [t, c] : countdowns)
                for (auto due = c.due(*t); due && *due <= now; due = c.due(*t)) {
                    c.ticked(*due);
                    p.guard([&, t = t] { t->tick(); });
                }
            synth.render(stepMs);
            if (++generations == 500) p.Idle = true;
        };
        p.guard([&] { p.f1.form.onLoad(); });
        p.f1.chkMidi->setValue(1);
        p.f1.chkMidiPlus->setValue(1);
        p.guard([&] { p.f1.cmdStart->onClick(); });
        ASSERT_EQ(generations, 500);
        for (auto& [t, c] : countdowns) t->observer = nullptr;
    }
    const std::vector<int16_t> samples = wavSamples(wav);
    std::filesystem::remove_all(folder);
    ASSERT_GT(samples.size(), 44100u * 2 * 9) << "some ten seconds of stereo sound";
    int peak = 0;
    for (int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    const double dbfs = 20 * std::log10(std::max(peak, 1) / 32768.0);
    EXPECT_GE(dbfs, -30) << "the notes are barely audible";
    EXPECT_LE(dbfs, -6) << "the notes come too near full scale";
    EXPECT_LT(peak, 32767) << "the sound clips";
}

} // namespace

int main(int argc, char** argv) {
    // offscreen unless a platform is named, or the tests run on a desktop of
    // their own (tests/gui/with_desktop.sh), where the platform is the one
    // the program itself would take there
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("CERULOX_DESKTOP"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qt::ToolkitArguments qtArgs(argc, argv,
                                qt::preferredPlatform(false, std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                                      std::getenv("WAYLAND_DISPLAY")));
    QApplication app(qtArgs.argc(), qtArgs.argv());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
