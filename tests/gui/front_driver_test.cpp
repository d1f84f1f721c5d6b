// The desktop front held against the scenario driver. Each row is a short
// user action written as a driver script; it is played once through the
// real Qt widgets (mouse and key events on the widgets the front built; a
// click's press and release as window-system events, those after one that
// starts a run taken in its yield) and once through the driver, each
// program in a folder of its own with the same random source. Both then
// save through the dialog, and the two settings files and the two
// "draw.dat" files must be the same.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTest>
#include <cctype>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "compose/compose.h"
#include "desktop/front.h"
#include "desktop/keys.h"
#include "desktop/widgets.h"
#include "platform/arith.h"
#include "program/program.h"
#include "tests/driver/driver.h"
#include "tests/gui/user_input.h"
#include "tests/scenario/files_support.h"

using namespace cx;

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream is(line);
    std::vector<std::string> w;
    std::string s;
    while (is >> s) w.push_back(s);
    return w;
}

// Where two texts first part, for the failure message.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ea = !std::getline(ia, la), eb = !std::getline(ib, lb);
        if (ea && eb) return "(same)";
        if (ea || eb || la != lb)
            return "line " + std::to_string(n) + ": Qt \"" + (ea ? "(end)" : la) + "\", driver \"" + (eb ? "(end)" : lb) + "\"";
    }
}

Qt::MouseButton qtButton(int b) {
    switch (b) {
    case LeftButton: return Qt::LeftButton;
    case RightButton: return Qt::RightButton;
    case MiddleButton: return Qt::MiddleButton;
    default: return Qt::NoButton;
    }
}

Qt::KeyboardModifiers qtModifiers(int shift) {
    Qt::KeyboardModifiers m;
    if (shift & ShiftMask) m |= Qt::ShiftModifier;
    if (shift & CtrlMask) m |= Qt::ControlModifier;
    if (shift & AltMask) m |= Qt::AltModifier;
    return m;
}

// The Qt key of a virtual-key code, keypad digits with their modifier: the
// front's own translation run backwards.
std::pair<Qt::Key, Qt::KeyboardModifiers> qtKey(int code) {
    if (code >= 96 && code <= 105) return {static_cast<Qt::Key>(Qt::Key_0 + code - 96), Qt::KeypadModifier};
    if (code >= '0' && code <= '9') return {static_cast<Qt::Key>(Qt::Key_0 + code - '0'), {}};
    if (code >= 'A' && code <= 'Z') return {static_cast<Qt::Key>(Qt::Key_A + code - 'A'), {}};
    for (int k = Qt::Key_Space; k <= Qt::Key_AsciiTilde; ++k)
        if (qt::virtualKey(k, false) == code) return {static_cast<Qt::Key>(k), {}};
    for (int k = Qt::Key_Escape; k <= Qt::Key_F12; ++k)
        if (qt::virtualKey(k, false) == code) return {static_cast<Qt::Key>(k), {}};
    return {Qt::Key_unknown, {}};
}

// A run still going after this many yields did not stop as it should.
constexpr long MaxYields = 10000;

// The Qt side of a row: a program with the front over it, played by
// translating the driver's commands into events on the widgets.
class QtSide {
public:
    explicit QtSide(const std::string& folder) {
        p_ = makeProgram(folder, std::make_unique<RecordingMidi>());
        // the driver's random source, so that both programs draw alike
        p_->rnd.seed(1);
        auto counter = std::make_shared<double>(0.0);
        p_->rnd.timer = [counter] { return *counter += 0.015625; };
        front_ = std::make_unique<qt::QtFront>(*p_);
        p_->host.msgBox = [this](const std::string&, int buttons, const std::string&) {
            if (answers_.empty()) return defaultAnswer(buttons);
            int a = answers_.front();
            answers_.pop_front();
            return a;
        };
        auto pump = p_->host.pump;
        p_->host.pump = [this, pump] {
            if (++yields_ > MaxYields) { // the driver stops such a run too, and says so
                fail("a run that did not stop");
                p_->Idle = true;
            }
            input_.deliver();
            for (size_t i = 0; i < scheduled_.size();) {
                if (scheduled_[i].first != yields_) {
                    ++i;
                    continue;
                }
                const std::string line = scheduled_[i].second;
                scheduled_.erase(scheduled_.begin() + static_cast<long>(i));
                play(line);
            }
            pump();
        };
        front_->load();
        QApplication::processEvents();
    }
    ~QtSide() {
        front_.reset();
        p_.reset();
    }
    Program& program() { return *p_; }
    const std::string& error() const { return error_; }

    void playScript(const std::string& script) {
        std::istringstream is(script);
        std::string line;
        while (std::getline(is, line))
            if (!line.empty()) play(line);
        // a command meant for a yield that never came: the run ended sooner
        for (const auto& [at, rest] : scheduled_) fail("at " + std::to_string(at) + " " + rest + " (no such yield)");
        scheduled_.clear();
    }

private:
    // A control as the driver names it: name or name(index).
    Control* controlOf(const std::string& ref) {
        std::string name = ref;
        int index = -1;
        size_t lp = ref.find('(');
        if (lp != std::string::npos) {
            name = ref.substr(0, lp);
            index = std::stoi(ref.substr(lp + 1));
        }
        for (Form* f : {&p_->f1.form, &p_->f2.form, &p_->f3.form})
            if (Control* c = f->find(name, index)) return c;
        return nullptr;
    }
    QWidget* widgetOf(const std::string& ref) {
        if (Form* f = p_->formByName(ref)) return front_->window(*f);
        Control* c = controlOf(ref);
        return c ? front_->widget(*c) : nullptr;
    }
    static QWindow* handle(QWidget* w) { return w->window()->windowHandle(); }
    // A point of a widget in its window, the main window's view scrolled
    // first as a user scrolls it to see the widget (on a small screen).
    static QPoint inWindow(QWidget* w, QPoint at) {
        if (auto* main = dynamic_cast<qt::MainFormWindow*>(w->window()); main && main != w)
            main->scrollArea()->ensureWidgetVisible(w, 0, 0);
        return w->mapTo(w->window(), at);
    }
    void fail(const std::string& line) {
        if (error_.empty()) error_ = "cannot play: " + line;
    }

    // The widget a key goes to: the one that has the focus in the active
    // window.
    QWidget* keyTarget() {
        QWidget* win = QApplication::activeWindow();
        if (!win) win = front_->window(p_->f1.form);
        return win->focusWidget() ? win->focusWidget() : win;
    }

    void clickMenu(MenuItem& m) {
        QMenuBar* bar = front_->menuBar();
        QAction* a = front_->action(m);
        if (!m.parentMenu) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
            return;
        }
        // an item of a menu that a click on its title opened
        QMenu* menu = front_->action(*m.parentMenu)->menu();
        if (!menu->isVisible()) return fail("click " + m.name() + " (its menu is closed)");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }

    void play(const std::string& line) {
        const std::vector<std::string> w = words(line);
        if (w.empty()) return;
        const std::string& cmd = w[0];
        if (cmd != "at") yields_ = 0;
        if (cmd == "at") {
            const size_t pos = line.find(w[1], 2) + w[1].size();
            scheduled_.push_back({std::stol(w[1]), line.substr(line.find_first_not_of(' ', pos))});
        } else if ((cmd == "press" || cmd == "dpress") && w.size() == 4) {
            QWidget* t = widgetOf(w[1]);
            if (!t) return fail(line);
            const QPoint at = inWindow(t, t->rect().center());
            if (cmd == "press") input_.click(handle(t), qtButton(std::stoi(w[2])), qtModifiers(std::stoi(w[3])), at);
            else input_.doubleClick(handle(t), qtButton(std::stoi(w[2])), qtModifiers(std::stoi(w[3])), at);
        } else if ((cmd == "select" || cmd == "dselect") && w.size() == 3) {
            // a click or double click on a list's entry, by its name
            auto* list = qobject_cast<QListWidget*>(widgetOf(w[1]));
            const auto found = list ? list->findItems(QString::fromStdString(w[2]), Qt::MatchExactly) : QList<QListWidgetItem*>{};
            if (found.isEmpty()) return fail(line);
            const QPoint at = list->viewport()->mapTo(list->window(), list->visualItemRect(found.front()).center());
            if (cmd == "select") input_.click(handle(list), Qt::LeftButton, {}, at);
            else input_.doubleClick(handle(list), Qt::LeftButton, {}, at);
        } else if ((cmd == "down" || cmd == "up" || cmd == "move") && w.size() == 6) {
            QWidget* t = widgetOf(w[1]);
            if (!t) return fail(line);
            // the canvas counts in pixels, a control in twips
            const double scale = t->isWindow() ? 1 : TwipsPerPixel;
            const QPoint at = inWindow(t, QPoint(static_cast<int>(std::stod(w[4]) / scale), static_cast<int>(std::stod(w[5]) / scale)));
            const Qt::MouseButton b = qtButton(std::stoi(w[2]));
            const Qt::KeyboardModifiers m = qtModifiers(std::stoi(w[3]));
            if (cmd == "down") QTest::mousePress(handle(t), b, m, at);
            else if (cmd == "up") QTest::mouseRelease(handle(t), b, m, at);
            else QTest::mouseMove(handle(t), at);
        } else if (cmd == "key" && (w.size() == 3 || w.size() == 4)) {
            const int code = std::stoi(w[1]), shift = std::stoi(w[2]);
            int ch = strokeCharacter(code, shift);
            if (w.size() == 4) ch = static_cast<unsigned char>(w[3][0]);
            auto [key, keypad] = qtKey(code);
            if (key == Qt::Key_unknown) return fail(line);
            const QString text = ch ? QString(QChar(ch)) : QString();
            QTest::sendKeyEvent(QTest::Click, keyTarget(), key, text, qtModifiers(shift) | keypad);
        } else if (cmd == "click" && w.size() == 2) {
            Control* c = controlOf(w[1]);
            if (!c || c->kind() != Kind::MenuItem) return fail(line);
            clickMenu(static_cast<MenuItem&>(*c));
        } else if (cmd == "set" && w.size() == 3) {
            // a value set by code, in both programs alike
            Control* c = controlOf(w[1]);
            if (!c || c->kind() != Kind::CheckBox) return fail(line);
            p_->guard([&] { static_cast<CheckBox*>(c)->setValue(static_cast<int16_t>(std::stoi(w[2]))); });
        } else if (cmd == "resize" && w.size() == 4) {
            QWidget* t = widgetOf(w[1]);
            if (!t || !t->isWindow()) return fail(line);
            t->resize(std::stoi(w[2]), std::stoi(w[3]));
            QApplication::processEvents();
        } else if (cmd == "type" && w.size() == 3) {
            auto* edit = qobject_cast<QLineEdit*>(widgetOf(w[1]));
            if (!edit) return fail(line);
            QTest::mouseClick(edit, Qt::LeftButton);
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromStdString(w[2]));
        } else if (cmd == "answer" && w.size() == 2) {
            answers_.push_back(w[1] == "yes" ? AnsYes : w[1] == "no" ? AnsNo : w[1] == "cancel" ? AnsCancel : AnsOk);
        } else {
            fail(line);
        }
    }

    std::unique_ptr<Program> p_;
    std::unique_ptr<qt::QtFront> front_;
    std::deque<int> answers_;
    guitest::UserInput input_;
    std::vector<std::pair<long, std::string>> scheduled_;
    long yields_ = 0;
    std::string error_;
};

struct Row {
    const char* name;
    const char* script;
    bool draws = false; // the action leaves shapes in "draw.dat" (a drawing, or a load's rewrite)
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Some thirty short actions. A run that an action starts is stopped inside
// it ("at K" runs a command in the K-th yield of the action's run).
const Row rows[] = {
    {"fine label: left click", "press lblfine(100) 1 0\npress lblfine(331) 1 0"},
    {"fine label: right click marks, left unmarks", "press lblfine(100) 2 0\npress lblfine(101) 2 1\npress lblfine(101) 1 0"},
    {"fine label: middle press with Ctrl, then a click", "press lblfine(100) 4 2\npress lblfine(102) 1 0"},
    {"fine label: double clicks with each button",
     "dpress lblfine(100) 1 0\ndpress lblfine(103) 2 0\ndpress lblfine(104) 4 1\ndpress lblfine(105) 1 2"},
    {"range parameters: right, left, double", "press lblfine(19) 2 0\npress lblfine(19) 1 0\ndpress lblfine(49) 1 0"},
    {"flags: any button switches, a double click once",
     "press lblfine(53) 1 0\npress lblfine(58) 2 0\ndpress lblfine(400) 4 0\npress lblfine(420) 1 1"},
    {"pen swatches: click and double click", "press lblfine(157) 1 0\ndpress lblfine(160) 2 0"},
    {"fine labels released away", "down lblfine(8) 1 0 30 30\nup lblfine(8) 1 0 3000 30\n"
                                  "down lblfine(9) 2 0 30 30\nup lblfine(9) 2 0 3000 30"},
    {"preset labels: click, double click, middle, released away",
     "press lblClear(5) 1 0\ndpress lblClear(12) 2 0\npress lblClear(30) 4 0\n"
     "down lblClear(0) 1 0 30 30\nup lblClear(0) 1 0 3000 30"},
    {"reset labels", "press Label90 1 0\ndpress Label108 2 0\npress Label84 1 1"},
    {"toggle-all twins", "press lblSinReset 1 0\ndpress lblXtraReset 1 0\npress lblCell1Reset 2 0"},
    {"family label: a press randomises and runs, Space on Start stops", "at 1 key 32 0\npress lblSin 1 0"},
    {"family labels: right marks, left unmarks, double click", "press lblSin 2 0\npress lblSin 1 0\nat 1 key 32 0\npress lblSurvive 2 1\n"
                                                               "at 1 key 32 0\ndpress lblXtra 1 0"},
    {"check boxes: left, right, middle, double click",
     "press chkBirth(3) 1 0\npress chkSurvival(2) 2 0\npress chkMidi 4 0\ndpress chkDeath(5) 1 0"},
    {"grey check boxes", "set chkBirth(4) 2\npress chkBirth(4) 1 0\nset chkSin(1) 2\ndpress chkSin(1) 1 0"},
    {"linked boxes", "press chkOrxA 1 0\npress chkSemiLoad 1 0\npress chkNoDraw 1 0\npress chkJunkOn 1 0"},
    {"menus by mouse", "press lblfine(100) 2 0\nclick mnuReset\nclick mnuFiles\nclick mnuOneSize\nclick mnuOpenSave"},
    {"menus by Alt and their letter", "press lblfine(100) 2 0\nkey 84 4\nkey 82 4\nkey 76 4\nkey 69 4"},
    {"plain keys that run, stopped by a click inside",
     "at 1 press cmdStart 1 0\nkey 49 0\nat 2 press cmdStart 1 0\nkey 75 0\nkey 71 0"},
    {"Shift keys", "at 1 press cmdStart 1 0\nkey 52 1\nkey 71 1\nat 1 press cmdStart 1 0\nkey 113 1"},
    {"Ctrl, Shift+Ctrl and Alt keys", "key 71 2\nkey 71 3\nkey 88 4\nat 1 press cmdStart 1 0\nkey 65 4"},
    {"character keys", "key 67 1\nkey 72 1\nkey 73 1\nkey 188 0\nat 1 press cmdStart 1 0\nkey 222 0"},
    {"Caps Lock: Shift+N ends the run it starts", "key 78 1 n"},
    {"Space on the focused Start starts a run, Space inside stops it", "press lblfine(100) 1 0\nat 2 key 32 0\nkey 32 0"},
    {"Tab to the check boxes and Space", "press lblfine(100) 1 0\nkey 9 0\nkey 32 0\nkey 9 0\nkey 9 0\nkey 32 0\n"
                                         "key 9 1\nkey 32 0"},
    {"canvas drags with each button",
     "move Form2 0 0 20 20\ndown Form2 1 0 20 20\nmove Form2 1 0 60 50\nup Form2 1 0 60 50\n"
     "move Form2 0 0 100 30\ndown Form2 2 0 100 30\nmove Form2 2 0 150 90\nup Form2 2 0 150 90\n"
     "move Form2 0 0 200 100\ndown Form2 4 1 200 100\nmove Form2 4 0 230 140\nup Form2 4 0 230 140",
     true},
    {"a press on the canvas during a run only stops it",
     "move Form2 0 0 20 20\nat 2 down Form2 1 0 20 20\npress cmdStart 1 0\nmove Form2 1 0 40 40\nup Form2 1 0 40 40"},
    {"a resize of the canvas", "resize Form2 400 300"},
    {"a resize during a run stops it", "at 1 resize Form2 350 250\npress cmdStart 1 0"},
    {"a run started and stopped with a click inside it", "at 3 press cmdStart 1 0\npress cmdStart 1 0"},
    {"right, middle and right double clicks on Start do nothing", "press cmdStart 2 0\ndpress cmdStart 2 0\npress cmdStart 4 0"},
    {"a double click on Start: its second click stops the run its first starts", "dpress cmdStart 1 0"},
    {"a double click on a listed file loads it; its release leaves the run going",
     "click mnuOpenSave\ntype Text1 a.ilf\npress Command1 1 0\npress lblfine(100) 2 0\n"
     "at 3 press lblfine(100) 1 0\nat 4 press cmdStart 1 0\ndselect File1 a.ilf"},
    {"a double click on a listed file: Down, then 1 during its run stops it",
     "click mnuOpenSave\ntype Text1 a.ilf\npress Command1 1 0\ntype Text1 b.ilf\npress Command1 1 0\n"
     "at 2 key 40 0\nat 3 key 49 0\ndselect File1 a.ilf"},
    {"a double click on a listed file: Down, then Space on Start during its run stops it",
     "click mnuOpenSave\ntype Text1 a.ilf\npress Command1 1 0\ntype Text1 b.ilf\npress Command1 1 0\n"
     "at 2 key 40 0\nat 3 key 32 0\ndselect File1 b.ilf\npress Command3 1 0"},
    {"a press released away gives a box or Start the focus for Space",
     "down chkBirth(3) 1 0 30 30\nup chkBirth(3) 1 0 3000 30\nkey 32 0\n"
     "down cmdStart 1 0 30 30\nup cmdStart 1 0 3000 30\nat 2 key 32 0\nkey 32 0"},
    // on a small screen the label lies to the right of the part of the view
    // that shows Start, which its first click gives the focus
    {"a double click on a fine label far from Start", "dpress lblfine(437) 1 0"},
};

class FrontAgainstDriver : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/cerulox-twins-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folder_ = tmpl;
        std::filesystem::create_directory(folder_ + "/qt");
        std::filesystem::create_directory(folder_ + "/driver");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string folder_;
};

// The save through the dialog that ends every row.
std::string saveScript(const Program& p) {
    return std::string(p.f3.form.visible() ? "" : "click mnuOpenSave\n") + "type Text1 twin.ilf\npress Command1 1 0\n";
}

TEST_P(FrontAgainstDriver, SettingsAndDrawingAgree) {
    const Row& row = GetParam();
    const std::string qtFolder = folder_ + "/qt", driverFolder = folder_ + "/driver";

    QtSide front(qtFolder);
    front.playScript(row.script);
    front.playScript(saveScript(front.program()));
    ASSERT_EQ(front.error(), "");

    Driver d(DriverOptions{driverFolder, 1, -1, -1, MaxYields});
    d.run("load\n" + std::string(row.script) + "\n");
    d.run(saveScript(d.program()));

    const std::string qtSettings = filestest::readFile(qtFolder + "/MyFiles/twin.ilf");
    const std::string driverSettings = filestest::readFile(driverFolder + "/MyFiles/twin.ilf");
    const std::string qtDrawing = filestest::readFile(qtFolder + "/draw.dat");
    const std::string driverDrawing = filestest::readFile(driverFolder + "/draw.dat");
    ASSERT_NE(driverSettings, "(no file)");
    // start-up makes an empty drawing file; a row that draws fills it
    EXPECT_EQ(driverDrawing != "(no file)" && !driverDrawing.empty(), row.draws);
    EXPECT_TRUE(qtSettings == driverSettings) << firstDifference(qtSettings, driverSettings);
    EXPECT_TRUE(qtDrawing == driverDrawing) << firstDifference(qtDrawing, driverDrawing);
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    std::string n;
    for (const char* c = info.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return std::to_string(info.index) + "_" + n.substr(0, 40);
}

INSTANTIATE_TEST_SUITE_P(Rows, FrontAgainstDriver, ::testing::ValuesIn(rows), rowName);

} // namespace
