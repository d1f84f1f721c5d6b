#include "desktop/widgets.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOption>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/controls.h"
#include "platform/surface.h"
#include "program/program.h"

// the window system's report of a window's size on X11
#include <xcb/xproto.h>

namespace cx::qt {

int mouseButton(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return LeftButton;
    case Qt::RightButton: return RightButton;
    case Qt::MiddleButton: return MiddleButton;
    default: return 0;
    }
}

int mouseButtons(Qt::MouseButtons b) {
    int r = 0;
    if (b & Qt::LeftButton) r |= LeftButton;
    if (b & Qt::RightButton) r |= RightButton;
    if (b & Qt::MiddleButton) r |= MiddleButton;
    return r;
}

int mouseShift(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= ShiftMask;
    if (m & Qt::ControlModifier) s |= CtrlMask;
    if (m & Qt::AltModifier) s |= AltMask;
    return s;
}

QColor qtColour(int32_t colour) { return QColor::fromRgb(displayRgb(colour)); }

// ---- windows ---------------------------------------------------------------

FormWindow::FormWindow(WidgetHost& front, Form& form, Qt::WindowFlags flags, QWidget* parent)
    : QWidget(parent, flags), front_(front), form_(form) {
    setObjectName(QString::fromStdString(form.name()));
}

void FormWindow::closeEvent(QCloseEvent* e) {
    // The program decides: its unload handler hides the window or ends.
    e->ignore();
    front_.windowClosed(*this);
}

void FormWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    front_.windowResized(*this);
}

void FormWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) front_.windowStateChanged(*this);
}

void FormWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    front_.windowMoved(*this);
}

namespace {

// The main window's scrolling view. Keys that reach it are the program's
// shortcuts (Page Down, the arrows), not a request to scroll, so it leaves
// them alone; the wheel and the scroll bars scroll it.
class ClientView : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void keyPressEvent(QKeyEvent* e) override { e->ignore(); }
};

} // namespace

MainFormWindow::MainFormWindow(WidgetHost& front, Form& form) : FormWindow(front, form, Qt::Window) {
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
    menuBar_->setFont(front.controlFont());
    scroll_ = new ClientView(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true); // the panel fills a view larger than its design
    content_ = new QWidget;
    content_->setObjectName("content");
    content_->setAutoFillBackground(true);
    QPalette pal = content_->palette();
    pal.setColor(QPalette::Window, qtColour(form.backColor()));
    content_->setPalette(pal);
    scroll_->setWidget(content_);
    scroll_->viewport()->setPalette(pal);
}

void MainFormWindow::setDesignSize(QSize s) { content_->setMinimumSize(s); }

int MainFormWindow::clientTop() const { return menuBar_->sizeHint().height(); }

void MainFormWindow::resizeEvent(QResizeEvent* e) {
    int top = clientTop();
    menuBar_->setGeometry(0, 0, width(), top);
    scroll_->setGeometry(0, top, width(), height() - top);
    FormWindow::resizeEvent(e);
}

CanvasWindow::CanvasWindow(WidgetHost& front, Form& form, QWidget* parent)
    : FormWindow(front, form,
                 Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint, parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

namespace {

// The pixels of an image, taken once: the image's own accessors may detach
// it, which must not happen on several threads at once.
struct ImageRows {
    uchar* bits;
    qsizetype bytesPerLine;
    int width;
};

// A surface pixel (0x00BBGGRR) as the screen shows it (0xFFRRGGBB).
uint32_t screenPixel(int32_t colour) {
    const uint32_t v = static_cast<uint32_t>(colour);
    return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

// Rows y0..y1-1 of the surface (0x00BBGGRR) into the image (0xFFRRGGBB), two
// pixels at a time, as far as the image reaches.
void convertStrip(const Surface& s, const ImageRows& img, int y0, int y1) {
    const int w = std::min(s.width(), img.width);
    const int32_t* px = s.pixels().data();
    for (int y = y0; y < y1; ++y) {
        const int32_t* src = px + static_cast<size_t>(y) * s.width();
        uchar* row = img.bits + static_cast<qsizetype>(y) * img.bytesPerLine;
        int x = 0;
        for (; x + 2 <= w; x += 2) {
            uint64_t v;
            std::memcpy(&v, src + x, 8);
            v = 0xFF000000FF000000ull | ((v & 0x000000FF000000FFull) << 16) | (v & 0x0000FF000000FF00ull) |
                ((v >> 16) & 0x000000FF000000FFull);
            std::memcpy(row + 4 * x, &v, 8);
        }
        for (; x < w; ++x) {
            const uint32_t o = screenPixel(src[x]);
            std::memcpy(row + 4 * x, &o, 4);
        }
    }
}

// The pixel of n pixels that covers place i of a span of them: the places
// of pixel k are those from k * span / n up to the next pixel's. A span of
// at least n pixels gives each pixel one run of at least one place.
int coveringPixel(long long i, int n, int span) {
    const long long a = i * n;
    return static_cast<int>(a >= 0 ? a / span : -((-a + span - 1) / span));
}

// Rows y0..y1-1 of a picture of `span` rows that shows the surface: each
// row the surface's row that covers it, each pixel the column that
// columns[x] names; a row that shows the same surface row as the row
// above is a copy of it.
void scaleStrip(const Surface& s, const ImageRows& img, const int* columns, int w, int span, int y0, int y1) {
    const int32_t* px = s.pixels().data();
    int last = -1;
    for (int y = y0; y < y1; ++y) {
        uchar* row = img.bits + static_cast<qsizetype>(y) * img.bytesPerLine;
        const int sy = coveringPixel(y, s.height(), span);
        if (sy == last) {
            std::memcpy(row, row - img.bytesPerLine, 4 * static_cast<size_t>(w));
            continue;
        }
        last = sy;
        const int32_t* src = px + static_cast<size_t>(sy) * s.width();
        for (int x = 0; x < w; ++x) {
            const uint32_t o = screenPixel(src[columns[x]]);
            std::memcpy(row + 4 * x, &o, 4);
        }
    }
}

// The scale's whole number of screen pixels to a pixel, or 0 when it has none.
int wholeScale(qreal dpr) {
    const double n = std::round(dpr);
    return n >= 1 && std::abs(dpr - n) < 1e-9 ? static_cast<int>(n) : 0;
}

// The screen pixels that n image pixels cover along one side of a window
// `device` screen pixels long. At a scale of N, N for each. At a fractional
// scale the image is n times the scale long, which is not a whole number of
// screen pixels, and the window system sizes the window in its own steps
// (Qt asks for steps of the scale rounded: 2 at 1.5): a window within a
// step of that length is the one sized for the image, and the image fills
// it; a window further off is on its way to another size, and the image
// keeps the length the scale gives it.
int pictureSpan(int n, int device, qreal dpr) {
    if (int whole = wholeScale(dpr)) return n * whole;
    const double exact = n * dpr;
    const int step = std::max(1, static_cast<int>(std::lround(dpr)));
    const int span = std::abs(device - exact) <= step ? device : static_cast<int>(std::lround(exact));
    // at a scale above 1 no pixel is left out
    return dpr > 1 ? std::max(span, n) : span;
}

} // namespace

// The conversion of a large canvas is shared with the program's worker
// threads, one strip of rows each; it only reads the surface and writes the
// image, so it cannot change what the program computes.
void CanvasWindow::convertRows(const Surface& s, QImage& img) {
    const int h = std::min(s.height(), img.height());
    const long pixels = static_cast<long>(s.width()) * h;
    // below about 200,000 pixels a strip costs less than waking a thread
    const int strips = pixels < 200000 ? 1 : std::min(4, front_.program().workers.threads());
    const ImageRows rows{img.bits(), img.bytesPerLine(), img.width()};
    front_.program().workers.run(strips, [&](int i) { convertStrip(s, rows, h * i / strips, h * (i + 1) / strips); });
}

void CanvasWindow::scaleRows(const Surface& s, QImage& img, QSize picture) {
    const int w = std::min(picture.width(), img.width());
    const int h = std::min(picture.height(), img.height());
    if (w <= 0 || h <= 0 || s.width() <= 0 || s.height() <= 0) return;
    columns_.resize(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) columns_[static_cast<size_t>(x)] = coveringPixel(x, s.width(), picture.width());
    const long pixels = static_cast<long>(w) * h;
    const int strips = pixels < 200000 ? 1 : std::min(4, front_.program().workers.threads());
    const ImageRows rows{img.bits(), img.bytesPerLine(), img.width()};
    const int* columns = columns_.data();
    const int span = picture.height();
    front_.program().workers.run(strips, [&](int i) { scaleStrip(s, rows, columns, w, span, h * i / strips, h * (i + 1) / strips); });
}

QSize CanvasWindow::deviceSize() const {
    const qreal dpr = devicePixelRatioF();
    // the reported size, while Qt's own size is the one it scales it to
    // (as Qt does: times the inverse of the scale, rounded)
    auto agrees = [dpr](int device, int size) { return qRound(device * (1.0 / dpr)) == size; };
    if (!reported_.isEmpty() && agrees(reported_.width(), width()) && agrees(reported_.height(), height())) return reported_;
    return QSize(static_cast<int>(std::lround(width() * dpr)), static_cast<int>(std::lround(height() * dpr)));
}

QSize CanvasWindow::pictureSize() const {
    const Surface* s = form_.surface();
    if (!s) return {};
    const qreal dpr = devicePixelRatioF();
    const QSize device = deviceSize();
    return QSize(pictureSpan(s->width(), device.width(), dpr), pictureSpan(s->height(), device.height(), dpr));
}

QSize CanvasWindow::imageSizeForWindow() const {
    const int whole = wholeScale(devicePixelRatioF());
    if (whole <= 1) return size();
    const QSize device = deviceSize();
    return QSize(device.width() / whole, device.height() / whole);
}

// The screen pixel under the point, then the image pixel shown there: at a
// scale above 1 the program gets whole pixels, as at a scale of 1, and a
// press lands on the pixel the user sees under the pointer.
QPointF CanvasWindow::imagePoint(QPointF at) const {
    const Surface* s = form_.surface();
    const qreal dpr = devicePixelRatioF();
    const QSize picture = pictureSize();
    if (!s || dpr == 1.0 || picture.isEmpty()) return at;
    auto along = [dpr](double v, int n, int span) {
        return coveringPixel(static_cast<long long>(std::floor(v * dpr + 1e-6)), n, span);
    };
    return QPointF(along(at.x(), s->width(), picture.width()), along(at.y(), s->height(), picture.height()));
}

// Qt's own size of a window is the window system's divided by the scale
// and rounded, which at a fractional scale can stand for two sizes on the
// screen (476 and 477 pixels are both 318 at 1.5): the window system's
// report says which.
bool CanvasWindow::nativeEvent(const QByteArray& type, void* message, qintptr* result) {
    if (type == "xcb_generic_event_t") {
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY) {
            const auto* c = static_cast<const xcb_configure_notify_event_t*>(message);
            const QSize size(c->width, c->height);
            if (c->window == internalWinId() && size != reported_) {
                reported_ = size;
                update();
            }
        }
    }
    return FormWindow::nativeEvent(type, message, result);
}

// The window's backing store, where this paint goes straight into it and
// takes the surface's pixels as they are converted: a raster image of
// 32-bit pixels in the screen's own pixels. Otherwise (a grab, another
// pixel format) null.
QImage* CanvasWindow::storeImage(QPainter& painter) {
    QBackingStore* store = backingStore();
    QPaintEngine* engine = painter.paintEngine();
    if (!store || !engine || !isWindow()) return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device != store->paintDevice() || device->devType() != QInternal::Image) return nullptr;
    auto* img = static_cast<QImage*>(device);
    const QImage::Format f = img->format();
    const bool rgb32 = f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
    if (!rgb32) return nullptr;
    return img;
}

void CanvasWindow::paintEvent(QPaintEvent*) {
    const double began = front_.clockMs();
    QPainter painter(this);
    const Surface* s = form_.surface();
    const int w = s ? s->width() : 0, h = s ? s->height() : 0;
    // the picture in screen pixels: the image itself at a scale of 1
    const QSize picture = s ? pictureSize() : QSize();
    const bool scaled = picture != QSize(w, h);
    // into the backing store at once, without an image between: one pass
    // over the pixels instead of a conversion and a copy (every paint
    // converts, as the store may have been made anew)
    if (QImage* store = s ? storeImage(painter) : nullptr) {
        if (scaled) scaleRows(*s, *store, picture);
        else convertRows(*s, *store);
        image_ = QImage();
        if (s->revision() != shown_) {
            shown_ = s->revision();
            front_.framePainted(shown_, began);
        }
    } else if (s && (s->revision() != shown_ || image_.size() != picture)) {
        if (image_.size() != picture) image_ = QImage(picture, QImage::Format_RGB32);
        // an image Qt could not allocate is null: nothing to convert into,
        // and the window shows its back colour until the next paint
        if (image_.isNull()) {
            painter.fillRect(rect(), qtColour(form_.backColor()));
            return;
        }
        if (scaled) scaleRows(*s, image_, picture);
        else convertRows(*s, image_);
        shown_ = s->revision();
        front_.framePainted(shown_, began);
    }
    if (w > 0 && h > 0 && !image_.isNull()) {
        // drawn at one screen pixel a pixel
        image_.setDevicePixelRatio(devicePixelRatioF());
        painter.drawImage(QPointF(0, 0), image_);
    }
    // whatever lies outside the picture (while a resize is on its way)
    const QColor back = qtColour(form_.backColor());
    const qreal dpr = devicePixelRatioF();
    const qreal pw = picture.width() / dpr, ph = picture.height() / dpr;
    if (width() > pw) painter.fillRect(QRectF(pw, 0, width() - pw, height()), back);
    if (height() > ph) painter.fillRect(QRectF(0, ph, std::min<qreal>(pw, width()), height() - ph), back);
}

// Hands one mouse event of the canvas to the program's handler.
void CanvasWindow::send(const MouseHandler& handler, int button, QMouseEvent* e) {
    if (!handler) return;
    const int sh = mouseShift(e->modifiers());
    const QPointF at = imagePoint(e->position());
    front_.enter([&] {
        if (handler) handler(button, sh, at.x(), at.y());
    });
}

void CanvasWindow::press(QMouseEvent* e) {
    if (int b = mouseButton(e->button())) send(form_.onMouseDown, b, e);
}

void CanvasWindow::mousePressEvent(QMouseEvent* e) {
    if (e->flags() & Qt::MouseEventCreatedDoubleClick) return; // the double click stands for it
    press(e);
}

// Every press on the canvas starts a shape, the second one of a double click too.
void CanvasWindow::mouseDoubleClickEvent(QMouseEvent* e) { press(e); }

void CanvasWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (int b = mouseButton(e->button())) send(form_.onMouseUp, b, e);
}

void CanvasWindow::mouseMoveEvent(QMouseEvent* e) { send(form_.onMouseMove, mouseButtons(e->buttons()), e); }

// ---- mouse events of controls -----------------------------------------------

namespace {
enum { Down, Up, Move };
}

void ClickRelay::fireMouse(int which, QMouseEvent* e, int button) {
    Control& c = c_;
    int sh = mouseShift(e->modifiers());
    // control positions are in twips of the container
    double x = e->position().x() * TwipsPerPixel, y = e->position().y() * TwipsPerPixel;
    const MouseHandler& h = which == Down ? c.onMouseDown : which == Up ? c.onMouseUp : c.onMouseMove;
    if (!h) return;
    front_.enter([&] {
        const MouseHandler& hh = which == Down ? c.onMouseDown : which == Up ? c.onMouseUp : c.onMouseMove;
        if (hh) hh(button, sh, x, y);
    });
}

void ClickRelay::press(QMouseEvent* e, QWidget*) {
    if (e->flags() & Qt::MouseEventCreatedDoubleClick) return; // the double click stands for it
    int b = mouseButton(e->button());
    if (!b) return;
    afterDouble_ = false;
    fireMouse(Down, e, b);
}

void ClickRelay::doubleClick(QMouseEvent* e, QWidget*) {
    if (!mouseButton(e->button())) return;
    afterDouble_ = true;
    Control& c = c_;
    front_.enter([&] {
        if (c.onDblClick) c.onDblClick();
    });
}

bool ClickRelay::release(QMouseEvent* e, QWidget* w) {
    int b = mouseButton(e->button());
    if (!b) return false;
    bool second = afterDouble_;
    afterDouble_ = false;
    fireMouse(Up, e, b);
    // a release away from the label cancels the click
    const bool over = w->rect().contains(e->position().toPoint());
    return !second && over && (b == LeftButton || b == RightButton);
}

void ClickRelay::move(QMouseEvent* e, QWidget*) { fireMouse(Move, e, mouseButtons(e->buttons())); }

// ---- labels ----------------------------------------------------------------

namespace {
// A caption wider than its control is drawn condensed and smaller, so that
// it stays whole and readable.
void fitFont(QPainter& p, const QString& text, int width) {
    if (width <= 0) return;
    QFont f = p.font();
    if (QFontMetrics(f).horizontalAdvance(text) <= width) return;
    f.setStretch(QFont::Condensed);
    int size = f.pixelSize();
    while (size > 7 && QFontMetrics(f).horizontalAdvance(text) > width) f.setPixelSize(--size);
    p.setFont(f);
}
} // namespace

LabelWidget::LabelWidget(WidgetHost& front, Label& label, QWidget* parent)
    : QWidget(parent), front_(front), label_(label), relay_(front, label) {
    setFocusPolicy(Qt::NoFocus);
    if (label.onMouseMove) setMouseTracking(true);
}

void LabelWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (label_.backStyle() != 0) p.fillRect(rect(), qtColour(label_.backColor()));
    if (label_.caption().empty()) return;
    QString text = QString::fromStdString(label_.caption());
    p.setPen(isEnabled() ? qtColour(label_.foreColor()) : QColor(0x80, 0x80, 0x80));
    QRect r = rect().adjusted(1, 0, -1, 0);
    fitFont(p, text, r.width());
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void LabelWidget::mousePressEvent(QMouseEvent* e) { relay_.press(e, this); }
void LabelWidget::mouseDoubleClickEvent(QMouseEvent* e) { relay_.doubleClick(e, this); }
void LabelWidget::mouseMoveEvent(QMouseEvent* e) { relay_.move(e, this); }

void LabelWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (!relay_.release(e, this)) return;
    Label& l = label_;
    front_.enter([&] {
        if (l.onClick) l.onClick();
    });
}

// ---- check boxes -------------------------------------------------------------

CheckWidget::CheckWidget(WidgetHost& front, CheckBox& box, QWidget* parent) : QWidget(parent), front_(front), box_(box) {
    setFocusPolicy(Qt::StrongFocus);
}

void CheckWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qtColour(box_.backColor()));
    QStyleOptionButton opt;
    opt.initFrom(this);
    const int ind = indicatorSize();
    opt.rect = QRect(1, (height() - ind) / 2, ind, ind);
    opt.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_HasFocus);
    switch (box_.value()) {
    case 0: opt.state |= QStyle::State_Off; break;
    case 1: opt.state |= QStyle::State_On; break;
    default: opt.state |= QStyle::State_NoChange; break; // grey
    }
    if (pressed_ || spaceDown_) opt.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(0, 0, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
    if (box_.caption().empty()) return;
    p.setPen(isEnabled() ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
    QRect r = rect().adjusted(ind + 4, 0, -1, 0);
    QString text = QString::fromStdString(box_.caption());
    fitFont(p, text, r.width());
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void CheckWidget::mousePressEvent(QMouseEvent* e) {
    if (e->flags() & Qt::MouseEventCreatedDoubleClick) return;
    int b = mouseButton(e->button());
    if (!b) return;
    if (b == LeftButton) {
        pressed_ = true;
        update();
    }
    CheckBox& c = box_;
    int sh = mouseShift(e->modifiers());
    double x = e->position().x() * TwipsPerPixel, y = e->position().y() * TwipsPerPixel;
    if (c.onMouseDown) front_.enter([&] {
        if (c.onMouseDown) c.onMouseDown(b, sh, x, y);
    });
}

// A double click on a box is a second click: it toggles again.
void CheckWidget::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void CheckWidget::mouseReleaseEvent(QMouseEvent* e) {
    int b = mouseButton(e->button());
    if (!b) return;
    CheckBox& c = box_;
    int sh = mouseShift(e->modifiers());
    double x = e->position().x() * TwipsPerPixel, y = e->position().y() * TwipsPerPixel;
    bool click = b == LeftButton && pressed_ && rect().contains(e->position().toPoint());
    if (b == LeftButton) {
        pressed_ = false;
        update();
    }
    if (c.onMouseUp) front_.enter([&] {
        if (c.onMouseUp) c.onMouseUp(b, sh, x, y);
    });
    if (click) front_.enter([&] { c.userClick(); });
}

// Space clicks the focused box at its release, as it does a button.
void CheckWidget::keyPressEvent(QKeyEvent* e) {
    if (e->key() != Qt::Key_Space) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (!e->isAutoRepeat()) {
        spaceDown_ = true;
        update();
    }
}

void CheckWidget::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() != Qt::Key_Space) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    if (e->isAutoRepeat() || !spaceDown_) return;
    spaceDown_ = false;
    update();
    CheckBox& c = box_;
    front_.enter([&] { c.userClick(); });
}

void CheckWidget::focusOutEvent(QFocusEvent* e) {
    spaceDown_ = false; // the focus left before Space came up: no click
    QWidget::focusOutEvent(e);
}

// ---- command buttons -----------------------------------------------------------

ButtonWidget::ButtonWidget(WidgetHost& front, CommandButton& button, QWidget* parent)
    : QPushButton(parent), front_(front), button_(button) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    sync();
    CommandButton& b = button_;
    QObject::connect(this, &QPushButton::clicked, this, [this, &b] {
        front_.enter([&b] {
            if (b.onClick) b.onClick();
        });
    });
}

void ButtonWidget::sync() {
    setText(QString::fromStdString(button_.caption()));
    const bool graphical = button_.backColor() != SysButtonFace;
    QPalette pal = palette();
    pal.setColor(QPalette::Button, graphical ? qtColour(button_.backColor()) : QApplication::palette().color(QPalette::Button));
    setPalette(pal);
}

void ButtonWidget::mousePressEvent(QMouseEvent* e) {
    CommandButton& c = button_;
    int b = mouseButton(e->button());
    if (b && c.onMouseDown) {
        int sh = mouseShift(e->modifiers());
        double x = e->position().x() * TwipsPerPixel, y = e->position().y() * TwipsPerPixel;
        front_.enter([&] {
            if (c.onMouseDown) c.onMouseDown(b, sh, x, y);
        });
    }
    QPushButton::mousePressEvent(e);
}

void ButtonWidget::mouseReleaseEvent(QMouseEvent* e) {
    CommandButton& c = button_;
    int b = mouseButton(e->button());
    if (b && c.onMouseUp) {
        int sh = mouseShift(e->modifiers());
        double x = e->position().x() * TwipsPerPixel, y = e->position().y() * TwipsPerPixel;
        front_.enter([&] {
            if (c.onMouseUp) c.onMouseUp(b, sh, x, y);
        });
    }
    QPushButton::mouseReleaseEvent(e); // the click, when the release is on the button
}

void ButtonWidget::keyPressEvent(QKeyEvent* e) {
    // the arrows are keys of the form's, not a move of the focus to the
    // next control
    switch (e->key()) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right: e->ignore(); return;
    default: break;
    }
    if (returnPresses && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

// ---- frames --------------------------------------------------------------------

FrameWidget::FrameWidget(WidgetHost&, Frame& frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setFocusPolicy(Qt::NoFocus);
}

void FrameWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qtColour(frame_.backColor()));
    if (frame_.borderStyle == 0) return;
    const int top = fontMetrics().height() / 2;
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.drawRect(QRect(0, top, width() - 1, height() - top - 1));
    if (frame_.caption().empty()) return;
    QString text = QString::fromStdString(frame_.caption());
    int tw = fontMetrics().horizontalAdvance(text);
    QRect tr(6, 0, std::min(tw + 4, width() - 8), fontMetrics().height());
    p.fillRect(tr, qtColour(frame_.backColor()));
    p.setPen(isEnabled() ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
    p.drawText(tr.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace cx::qt
