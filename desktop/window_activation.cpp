#include "desktop/window_activation.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace cx::qt {

namespace {

// The atom that names the request, asked of the display once.
xcb_atom_t activeWindowAtom(xcb_connection_t* c) {
    static xcb_connection_t* known = nullptr;
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (known == c) return atom;
    const char name[] = "_NET_ACTIVE_WINDOW";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr), &std::free);
    if (!reply) return XCB_ATOM_NONE;
    known = c;
    atom = reply->atom;
    return atom;
}

} // namespace

void activateThroughWindowManager(QWidget& window) {
    // (other platforms may offer the interface too, without a display of the window's)
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    QWindow* handle = window.windowHandle();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !handle) return;
    const auto id = static_cast<xcb_window_t>(handle->winId());
    const xcb_atom_t atom = activeWindowAtom(c);
    // the request goes to the root window of the window's screen
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &std::free);
    if (atom == XCB_ATOM_NONE || !geometry) return;
    QWindow* active = QGuiApplication::focusWindow();
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = id;
    e.type = atom;
    e.data.data32[0] = 1; // the request of an application
    e.data.data32[1] = XCB_CURRENT_TIME; // the window manager's own time, when it comes
    e.data.data32[2] = active ? static_cast<uint32_t>(active->winId()) : uint32_t{XCB_WINDOW_NONE};
    xcb_send_event(c, 0, geometry->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

} // namespace cx::qt
