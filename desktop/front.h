// The Qt Widgets front of the program: a window for each form, a widget for
// each control, the user's input turned into the controls' events, and the
// host services (event pump, message boxes, focus, quitting). Every entry
// from Qt into the program goes through Program::guard, so no exception
// crosses the Qt event loop.
#pragma once
#include <QFont>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QAction;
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

class QtFront : public QObject {
public:
    // Builds the windows and widgets and installs the host services.
    explicit QtFront(Program& p);
    ~QtFront() override;
    QtFront(const QtFront&) = delete;
    QtFront& operator=(const QtFront&) = delete;

    Program& program() { return p_; }

    // Runs one event from Qt in the program (inside Program::guard), then
    // brings the canvas on screen up to date.
    void enter(const std::function<void()>& f);
    // Repaints the canvas when its image changed since it was last shown.
    void syncCanvas();

    // The widget that shows a control (nullptr for timers and menu items).
    QWidget* widget(const Control& c) const;
    // The window of a form.
    QWidget* window(const Form& f) const;
    QMenuBar* menuBar() const;
    QAction* action(const MenuItem& m) const;
    QTimer* timer(const Timer& t) const;
    // The font of the main window's controls.
    const QFont& controlFont() const { return font_; }

    // Called by the windows.
    void windowClosed(FormWindow& w);
    void windowResized(FormWindow& w);
    void windowStateChanged(FormWindow& w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMainWindow();
    void buildCanvasWindow();
    void buildDialogWindow();
    void buildMenus();
    void buildTimers();
    void installHost();
    void observeForm(Form& f, FormWindow* w);
    void applyGeometry(Form& f);
    void applyWindowState(Form& f);
    void syncAction(const MenuItem& m);
    void syncTimer(const Timer& t);
    void focusControl(Control& c);
    int messageBox(const std::string& text, int buttons, const std::string& title);
    bool handleKey(QWidget* target, QKeyEvent* e);
    FormWindow* formWindow(const Form& f) const;

    Program& p_;
    QFont font_;
    MainFormWindow* main_ = nullptr;
    CanvasWindow* canvas_ = nullptr;
    FormWindow* dialog_ = nullptr;
    std::unordered_map<const Control*, QWidget*> widgets_;
    std::unordered_map<const MenuItem*, QAction*> actions_;
    std::unordered_map<const Timer*, QTimer*> timers_;
    std::vector<Control*> observed_;
    int applying_ = 0; // > 0 while the front itself moves or resizes a window
    bool quitting_ = false;
};

} // namespace cx::qt
