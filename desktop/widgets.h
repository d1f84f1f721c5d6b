// The widgets of the Qt front: windows for the forms and one widget class
// for each kind of control. Each widget reads its control's properties when
// it paints and turns the user's input into the control's events.
#pragma once
#include <QImage>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "desktop/widget_host.h"
#include "platform/controls.h"

class QMenuBar;
class QScrollArea;

namespace cx {
class CheckBox;
class CommandButton;
class Control;
class Form;
class Frame;
class Label;
class Surface;
} // namespace cx

namespace cx::qt {

// Button numbers of the program's mouse events: 1 left, 2 right, 4 middle.
int mouseButton(Qt::MouseButton b);
int mouseButtons(Qt::MouseButtons b);
// Shift state: 1 Shift, 2 Ctrl, 4 Alt.
int mouseShift(Qt::KeyboardModifiers m);
// A stored colour as a Qt colour.
QColor qtColour(int32_t colour);

// The window of a form.
class FormWindow : public QWidget {
public:
    // A window with a parent (the main window) is a tool window of it: the
    // window manager keeps it above that window.
    FormWindow(WidgetHost& front, Form& form, Qt::WindowFlags flags, QWidget* parent = nullptr);
    Form& form() const { return form_; }
    // The height above the client area (the main window's menu bar).
    virtual int clientTop() const { return 0; }
    QSize clientSize() const { return size() - QSize(0, clientTop()); }
    // The size and the frame place the front last asked for, while the
    // window has not reported them, and when it asked (ms on the front's
    // clock).
    std::optional<QSize> askedSize;
    double sizedAt = 0;
    // the size the window had when the front last asked for another
    std::optional<QSize> sizeBefore;
    std::optional<QPoint> askedPlace;
    double placedAt = 0;
    // the front asked once more for the size or the place it had asked for
    bool askedAgain = false, placedAgain = false;
    // The sizes and frame places the front asked of the window once the
    // window manager had framed it, whose reports are still on their way (a
    // window manager reports each request, or the last of several it took
    // together), and when the last was asked.
    std::vector<QSize> sizeEchoes;
    std::vector<QPoint> placeEchoes;
    double echoesAt = 0;
    // the window manager minimised the window, which the program counts as
    // hidden for it
    bool minimisedAway = false;
    // The size the window manager gave for a size the front asked, where it
    // holds a window to its own steps of size (at a fractional scale a step
    // of 1 pixel is 2 on the screen, and the size asked lies between two
    // steps): the window at that size shows the form at the asked one.
    struct GivenSize {
        QSize given, asked;
    };
    std::optional<GivenSize> givenSize;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    WidgetHost& front_;
    Form& form_;
};

// The main window: its menu bar above the client area. The client area is
// a scrolling view of the panel that holds the controls at their designed
// places: a window smaller than the design scrolls, a larger one shows the
// panel grown to fill it.
class MainFormWindow : public FormWindow {
public:
    MainFormWindow(WidgetHost& front, Form& form);
    QMenuBar* menuBar() const { return menuBar_; }
    QWidget* content() const { return content_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The panel's designed size: below it the view scrolls.
    void setDesignSize(QSize s);
    int clientTop() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QMenuBar* menuBar_;
    QScrollArea* scroll_;
    QWidget* content_;
};

// The canvas window: shows the form's persistent image pixel for pixel.
// On a screen scaled by a whole factor N each pixel of the image is N x N
// pixels of the screen. At a fractional scale the image fills the window as
// the window system sized it for the image (see pictureSize), each screen
// pixel showing the image's pixel that covers its place: every pixel of the
// image is shown as one block of 1 or more screen pixels, in order, none
// left out and none shown twice.
class CanvasWindow : public FormWindow {
public:
    CanvasWindow(WidgetHost& front, Form& form, QWidget* parent);
    // The image revision last painted.
    uint64_t shownRevision() const { return shown_; }
    // The window's inner size in the screen's own pixels: as the window
    // system last reported it where it says (X11), else as Qt scales it.
    QSize deviceSize() const;
    // The screen pixels the image covers, from the window's top left.
    QSize pictureSize() const;
    // The image size that the window's size on the screen holds, for a
    // resize by the user: at a scale of N the whole pixels of N x N that fit
    // (a window manager may leave a window an odd size at a scale of 2); at
    // a fractional scale Qt's size of the window, whose image then fills it.
    QSize imageSizeForWindow() const;
    // The pixel of the image that a point of the window (Qt's scaled
    // coordinates) lies on, as the program's pixel coordinates.
    QPointF imagePoint(QPointF at) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool nativeEvent(const QByteArray& type, void* message, qintptr* result) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void press(QMouseEvent* e);
    void send(const cx::MouseHandler& handler, int button, QMouseEvent* e);
    void convertRows(const cx::Surface& s, QImage& img);
    // The image into the top left of img, each of its pixels as the
    // pixels of a picture of the given size that it covers.
    void scaleRows(const cx::Surface& s, QImage& img, QSize picture);
    QImage* storeImage(QPainter& painter);
    QImage image_;
    uint64_t shown_ = ~uint64_t{0};
    // the window's inner size as the window system reported it (0 x 0: not reported)
    QSize reported_;
    // the image's column for each screen column of the picture (scaleRows)
    std::vector<int> columns_;
};

// Raises a label's mouse events in the order the program relies on: a
// press gives MouseDown, its release MouseUp and then, when the release is
// over the label, Click (left and right button only); in a double click,
// with any button, the second press gives DblClick in place of MouseDown
// and its release only MouseUp.
class ClickRelay {
public:
    ClickRelay(WidgetHost& front, Control& c) : front_(front), c_(c) {}
    void press(QMouseEvent* e, QWidget* w);
    void doubleClick(QMouseEvent* e, QWidget* w);
    // Returns true when the release counts as a click.
    bool release(QMouseEvent* e, QWidget* w);
    void move(QMouseEvent* e, QWidget* w);

private:
    void fireMouse(int which, QMouseEvent* e, int button);
    WidgetHost& front_;
    Control& c_;
    bool afterDouble_ = false;
};

class LabelWidget : public QWidget {
public:
    LabelWidget(WidgetHost& front, Label& label, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    WidgetHost& front_;
    Label& label_;
    ClickRelay relay_;
};

// A check box drawn with the style's indicator; the box never changes its
// own value: a user's click, by the left button or by Space while it has
// the focus, goes to CheckBox::userClick.
class CheckWidget : public QWidget {
public:
    CheckWidget(WidgetHost& front, CheckBox& box, QWidget* parent);
    static int indicatorSize() { return 12; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    WidgetHost& front_;
    CheckBox& box_;
    bool pressed_ = false;  // the left button is down on the box
    bool spaceDown_ = false; // Space is down while the box has the focus
};

// A command button; it shows its back colour when that is not the plain
// button face (the graphical style).
class ButtonWidget : public QPushButton {
public:
    ButtonWidget(WidgetHost& front, CommandButton& button, QWidget* parent);
    // caption and colour as the button holds them
    void sync();
    // Return (and Enter) on the focused button press it, as Space does (the
    // dialog's buttons).
    bool returnPresses = false;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    WidgetHost& front_;
    CommandButton& button_;
};

// A frame: a captioned box, or a plain panel without a border; hiding it
// hides everything inside.
class FrameWidget : public QWidget {
public:
    FrameWidget(WidgetHost& front, Frame& frame, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Frame& frame_;
};

} // namespace cx::qt
