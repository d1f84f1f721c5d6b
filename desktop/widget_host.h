// What the widgets ask of the front that builds them: the way into the
// program for a user's event, the program itself, the controls' font, the
// front's clock, and word of the canvas's paints and of the windows' own
// events. The front implements it; the widgets see only this, so they stand
// below the front and never include it.
#pragma once
#include <QFont>
#include <cstdint>
#include <functional>

namespace cx {
class Program;
} // namespace cx

namespace cx::qt {

class FormWindow;

class WidgetHost {
public:
    // Runs one event from Qt in the program (inside Program::guard), then
    // brings the canvas on screen up to date.
    virtual void enter(const std::function<void()>& f) = 0;
    virtual Program& program() = 0;
    // The font of the main window's controls.
    virtual const QFont& controlFont() const = 0;
    // The front's clock, in ms.
    virtual double clockMs() const = 0;
    // The canvas window reports each paint of a new image, and when that
    // paint began (ms on clockMs()).
    virtual void framePainted(uint64_t revision, double began) = 0;
    // A form's window was closed, resized, minimised or restored, or moved.
    virtual void windowClosed(FormWindow& w) = 0;
    virtual void windowResized(FormWindow& w) = 0;
    virtual void windowStateChanged(FormWindow& w) = 0;
    virtual void windowMoved(FormWindow& w) = 0;

protected:
    WidgetHost() = default;
    ~WidgetHost() = default;
    WidgetHost(const WidgetHost&) = delete;
    WidgetHost& operator=(const WidgetHost&) = delete;
};

} // namespace cx::qt
