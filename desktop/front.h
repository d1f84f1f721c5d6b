// The Qt Widgets front of the program: a window for each form, a widget for
// each control, the user's input turned into the controls' events, and the
// host services (event pump, message boxes, focus, quitting). Every entry
// from Qt into the program goes through Program::guard, so no exception
// crosses the Qt event loop.
#pragma once
#include <QElapsedTimer>
#include <QFont>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "desktop/frame_tally.h"
#include "desktop/widget_host.h"
#include "platform/countdown.h"

class QAction;
class QSize;
class QMenu;
class QMenuBar;
class QTimer;
class QWidget;
class QKeyEvent;

namespace cx {
class Control;
class Form;
class MenuItem;
class Program;
class Timer;
enum class Prop;
} // namespace cx

namespace cx::qt {

class FormWindow;
class MainFormWindow;
class CanvasWindow;

class QtFront : public QObject, public WidgetHost {
public:
    // Builds the windows and widgets and installs the host services.
    explicit QtFront(Program& p);
    ~QtFront() override;
    QtFront(const QtFront&) = delete;
    QtFront& operator=(const QtFront&) = delete;

    Program& program() override { return p_; }

    // Runs the main window's Load handler; then, on a screen whose available
    // area cannot hold the main window at its design size with the canvas
    // and the dialog beside it, sizes the main window to the largest that
    // can, as if the user had resized it there.
    void load();

    // Runs one event from Qt in the program (inside Program::guard), then
    // brings the canvas on screen up to date.
    void enter(const std::function<void()>& f) override;
    // Brings the program's windows to the front, the main window restored
    // and active (a file handed over by another program opens in them).
    void bringToFront();
    // Repaints the canvas when its image changed since it was last shown.
    void syncCanvas();
    // The canvas's paints of a new image since the front was made (the GUI
    // tests read it).
    uint64_t canvasFrames() const { return frames_; }
    // The canvas window reports each paint of a new image, and when that
    // paint began (ms on clockMs()).
    void framePainted(uint64_t revision, double began) override;
    // The front's clock, in ms.
    double clockMs() const override { return now(); }
    // The frames a screen at the canvas screen's refresh rate shows from now
    // on: countFrames() starts the count, frameTally() gives it up to now
    // (the benchmark and the GUI tests read it).
    void countFrames();
    FrameTally frameTally() const;

    // The widget that shows a control (nullptr for timers and menu items).
    QWidget* widget(const Control& c) const;
    // The window of a form.
    QWidget* window(const Form& f) const;
    QMenuBar* menuBar() const;
    QAction* action(const MenuItem& m) const;
    QTimer* timer(const Timer& t) const;
    // The font of the main window's controls.
    const QFont& controlFont() const override { return font_; }

    // Called by the windows.
    void windowClosed(FormWindow& w) override;
    void windowResized(FormWindow& w) override;
    void windowStateChanged(FormWindow& w) override;
    void windowMoved(FormWindow& w) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMainWindow();
    void buildCanvasWindow();
    void buildDialogWindow();
    void buildMenus();
    void buildTimers();
    void installHost();
    // In a run's yield: shows the generation just finished now, or leaves it
    // for a later yield or the frame timer.
    void showGeneration();
    double frameInterval() const;
    void observeForm(Form& f, FormWindow* w);
    void applyGeometry(Form& f);
    void placeFramed(FormWindow& w, QSize want, QPoint pos);
    template <class T>
    bool isEcho(FormWindow& w, std::vector<T>& asked, const T& reported) const;
    QSize windowSizeOf(const Form& f, const FormWindow& w) const;
    bool showsSize(const FormWindow& w, QSize want) const;
    bool withinSizeStep(const FormWindow& w, QSize size, QSize asked) const;
    void applyWindowState(Form& f);
    void showWindow(Form& f, FormWindow& w);
    bool minimisedByWindowManager(FormWindow& w);
    void bringBackMinimisedAway();
    void fitToScreen(bool atStart);
    void refitToFrame();
    void recheckPlace(FormWindow& w);
    void syncAction(const MenuItem& m);
    void syncTimer(const Timer& t);
    void scheduleTimer(const Timer& t);
    void focusControl(Control& c);
    void focusChanged(QWidget* now);
    void focusArrived(QWidget* w, Qt::FocusReason reason);
    int messageBox(const std::string& text, int buttons, const std::string& title);
    void handleKey(QWidget* window, QWidget* target, QKeyEvent* e);
    void openMenuOf(int keyCode);
    FormWindow* formWindow(const Form& f) const;

    Program& p_;
    QFont font_;
    MainFormWindow* main_ = nullptr;
    CanvasWindow* canvas_ = nullptr;
    FormWindow* dialog_ = nullptr;
    std::unordered_map<const Control*, QWidget*> widgets_;
    std::unordered_map<const QWidget*, Control*> controlOf_; // the other way round
    std::unordered_map<const MenuItem*, QAction*> actions_;
    // Each timer ticks by a single-shot Qt timer set for its next tick.
    struct TimerSlot {
        QTimer* qt = nullptr;
        Countdown countdown;
        bool busy = false; // its tick is running (inside a yield)
    };
    std::unordered_map<const Timer*, TimerSlot> timers_;
    QElapsedTimer clock_; // the timers' clock
    QTimer* frameTimer_ = nullptr; // the next display frame, while a generation waits for it
    double lastFrame_ = -1e300;    // when the canvas's last paint began, on clock_
    uint64_t frames_ = 0;
    FrameTally tally_;
    // The run's pace as the yields see it, on clock_: when the last yield
    // ended, the time the generation before the last took, and the events
    // of the last yield.
    double yieldEnd_ = -1e300;
    double lastGen_ = 0;
    double eventsMs_ = 0;
    double now() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }
    // Key events the front passes on to the focused widget itself, once the
    // form's handlers have run; the filter lets them through.
    std::vector<const QEvent*> forwarding_;
    std::vector<Control*> observed_;
    int applying_ = 0; // > 0 while the front itself moves or resizes a window
    bool loading_ = false;   // the Load handler runs: the windows it shows wait for its end
    bool recording_ = false; // the form takes the place the window has: no window to move
    bool quitting_ = false;
    // the main window's frame the start-up's fit to the screen assumed
    std::optional<QMargins> fittedWith_;
};

} // namespace cx::qt
