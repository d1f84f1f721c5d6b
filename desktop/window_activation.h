// The activation of the program's windows on an X11 desktop, through the
// window manager.
#pragma once

class QWidget;

namespace cx::qt {

// Asks the window manager to make a window the active one, on an X11
// display (elsewhere it does nothing). The request reaches the window
// manager behind every request the toolkit has made before it, so it is
// carried out last.
void activateThroughWindowManager(QWidget& window);

} // namespace cx::qt
