// A user's mouse clicks as the window system hands them to the program: each
// press and each release is one event, and they are delivered in order. When
// the handler of one event runs a generation loop, the events that follow
// have already been queued by the window system (a hand is quicker than a
// run), so they are taken at the run's next yield: the tests call deliver()
// from the program's event pump. QTest's own clicks, by contrast, send the
// release only once the press's handler has returned.
#pragma once
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QTest>
#include <QWindow>
#include <deque>

namespace cx::guitest {

class UserInput {
public:
    void click(QWindow* w, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) { queue(w, b, m, at, 1); }
    // Two clicks close enough in time that Qt takes the second press as a
    // double click.
    void doubleClick(QWindow* w, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) { queue(w, b, m, at, 2); }
    // Delivers the queued events in order; an event whose handler yields
    // leaves the rest to the yield's own call. As a window manager that
    // focuses on a click does, a press activates its window first, once the
    // program has handled what came before (a hand is slower than that).
    void deliver() {
        while (!events_.empty()) {
            Event e = events_.front();
            events_.pop_front();
            if (!e.window) continue;
            if (e.type == QEvent::MouseButtonPress) {
                QCoreApplication::processEvents();
                if (!e.window) continue;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->windowHandle() == e.window && QApplication::activeWindow() != w) QApplication::setActiveWindow(w);
            }
            qt_handleMouseEvent(e.window, e.at, e.window->mapToGlobal(e.at), e.buttons, e.button, e.type, e.modifiers,
                                e.timestamp);
        }
    }
    bool empty() const { return events_.empty(); }

private:
    struct Event {
        QPointer<QWindow> window;
        QPoint at;
        Qt::MouseButtons buttons; // held after the event
        Qt::MouseButton button;
        QEvent::Type type;
        Qt::KeyboardModifiers modifiers;
        int timestamp;
    };
    void queue(QWindow* w, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at, int clicks) {
        // on QTest's clock, so that its own clicks before and after never
        // pair with these into a double click
        const int t = QTest::lastMouseTimestamp += 1;
        for (int i = 0; i < clicks; ++i) {
            events_.push_back({w, at, b, b, QEvent::MouseButtonPress, m, t});
            events_.push_back({w, at, Qt::NoButton, b, QEvent::MouseButtonRelease, m, t});
        }
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
        deliver();
    }
    std::deque<Event> events_;
};

} // namespace cx::guitest
