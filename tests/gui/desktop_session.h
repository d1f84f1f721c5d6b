// The desktop a GUI test runs on, seen and used as a user does: the screen
// as the desktop shows it, its windows where it placed and stacked them,
// and clicks and keys through its seat. tests/gui/with_desktop.sh starts the
// desktop and names it; tests/gui/desktop_tool.sh does the looking and the
// pressing. Outside such a desktop, Desktop::present() is false.
#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace cx::guitest {

// A window as the desktop has it: its outer rectangle on the screen (frame
// or decorations included), its process and its title.
struct DesktopWindow {
    QRect outer;
    qint64 pid = 0;
    QString title;
};

class Desktop {
public:
    Desktop();
    static bool present();
    const QString& name() const { return name_; }
    bool wayland() const { return name_ == "weston"; } // Wayland alone, no X display
    QRect screen() const { return QRect(QPoint(0, 0), screen_); }
    // Whether clicks and keys can reach the desktop (under weston only
    // where it runs with a seat).
    bool hasSeat() const;

    // The screen as the desktop shows it; a null image when it gives none.
    // With CERULOX_SHOTS naming a folder, the picture is kept there as
    // NAME-DESKTOP-SIZE.png for a person to look at.
    QImage screenshot(const QString& name = {}) const;
    // The windows the desktop manages, the top of the stack first.
    std::vector<DesktopWindow> windows() const;
    // The desktop's window of one of this program's windows (by its title);
    // nothing when the desktop shows no such window.
    std::optional<DesktopWindow> windowOf(const QWidget* window) const;

    // A click of the left button at a point of the screen, keys pressed
    // (xdotool's names: "alt+e"), a text typed. False when the desktop
    // could not do it.
    bool click(QPoint at) const;
    bool key(const QStringList& keys) const;
    bool type(const QString& text) const;

private:
    bool tool(const QStringList& args, QByteArray* out = nullptr) const;
    QString name_;
    QSize screen_;
};

// Where a screenshot shows the client area of one of this program's
// windows, that is, the window's own picture (what it paints, QWidget::grab)
// within its desktop window's outer rectangle: the place where most of the
// picture matches. Nothing when less than half of it does.
std::optional<QRect> shownClientArea(const QImage& shot, const QRect& outer, const QImage& own);

// The share of the pixels of a part of a window's own picture (in its own
// coordinates) that a screenshot shows otherwise at the window's client
// area: 0 where the screen shows that part as the window painted it.
double differingShare(const QImage& shot, const QRect& client, const QImage& own, const QRect& part);

} // namespace cx::guitest
