#include "desktop/front.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "desktop/keys.h"
#include "desktop/layout.h"
#include "desktop/widgets.h"
#include "desktop/window_activation.h"
#include "platform/arith.h"
#include "platform/files.h"
#include "program/program.h"

namespace cx::qt {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

int px(double twips) { return static_cast<int>(roundHalfEven(twips / TwipsPerPixel)); }

// The window state of a Qt window as the program counts it.
int formState(const QWidget& w) {
    Qt::WindowStates s = w.windowState();
    if (s & Qt::WindowMinimized) return StateMinimized;
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return StateMaximized;
    return StateNormal;
}

// A stored colour as the base (the field behind the entries) of a widget.
void setBase(QWidget& w, int32_t colour) {
    QPalette pal = w.palette();
    pal.setColor(QPalette::Base, qtColour(colour));
    pal.setColor(QPalette::Window, qtColour(colour));
    pal.setColor(QPalette::Button, qtColour(colour));
    w.setPalette(pal);
}

// A list of the dialog: its items and selection follow the list box. A
// press of the left button on an entry selects it and raises Click; the
// second press of a double click raises DblClick; releases raise nothing,
// so the release of a double click whose DblClick started a run (it arrives
// inside the run's yield) leaves the run going. A move of the selection by
// the keys raises Click as well. A folder list shows its path from the root
// down as open folders, each a step further in, and the sub-folders below.
class ListWidget : public QListWidget {
public:
    ListWidget(QtFront& front, ListBox& box, QWidget* parent) : QListWidget(parent), front_(front), box_(box) {
        setFont(front.controlFont());
        if (box.style == ListStyle::Folders) setItemDelegate(new Indented(this));
        QObject::connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
            ListBox& b = box_;
            front_.enter([&] {
                if (b.onDblClick) b.onDblClick();
            });
        });
        QObject::connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
            if (!syncing_ && !mouseDown_ && row >= 0) choose(row);
        });
    }
    void sync() {
        syncing_ = true;
        if (shown_ != box_.items()) {
            shown_ = box_.items();
            clear();
            const int path = box_.style == ListStyle::Folders ? static_cast<int>(pathEntries(box_.path()).size()) : 0;
            const int indent = fontMetrics().height() * 2 / 3;
            for (int i = 0; i < static_cast<int>(shown_.size()); ++i) {
                auto* it = new QListWidgetItem(qs(shown_[i]), this);
                if (box_.style != ListStyle::Folders) continue;
                it->setIcon(style()->standardIcon(i < path ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
                it->setData(Qt::UserRole, std::min(i, path) * indent);
            }
        }
        if (currentRow() != box_.listIndex()) setCurrentRow(box_.listIndex());
        setBase(*this, box_.backColor());
        syncing_ = false;
    }

protected:
    // only the left button chooses an entry
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        mouseDown_ = true;
        QListWidget::mousePressEvent(e);
        // the second press of a double click is the double click itself
        if (e->flags() & Qt::MouseEventCreatedDoubleClick) return;
        if (QListWidgetItem* it = itemAt(e->position().toPoint())) choose(row(it));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        mouseDown_ = false;
        QListWidget::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        mouseDown_ = true;
        QListWidget::mouseDoubleClickEvent(e);
    }

private:
    // Draws an entry moved in by the indent its item carries.
    class Indented : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
            QStyleOptionViewItem o = option;
            o.rect.adjust(index.data(Qt::UserRole).toInt(), 0, 0, 0);
            QStyledItemDelegate::paint(painter, o, index);
        }
    };
    void choose(int row) {
        ListBox& b = box_;
        front_.enter([&] {
            if (row >= 0 && row < static_cast<int>(b.items().size())) b.setListIndex(row);
            if (b.onClick) b.onClick();
        });
    }
    QtFront& front_;
    ListBox& box_;
    std::vector<std::string> shown_;
    bool syncing_ = false;
    bool mouseDown_ = false;
};

// The drive list: one line that drops down; choosing a drive raises Click.
class DriveWidget : public QComboBox {
public:
    DriveWidget(QtFront& front, ListBox& box, QWidget* parent) : QComboBox(parent), box_(box) {
        setFont(front.controlFont());
        QObject::connect(this, qOverload<int>(&QComboBox::activated), this, [this, &front](int row) {
            ListBox& b = box_;
            front.enter([&] {
                if (row >= 0 && row < static_cast<int>(b.items().size())) b.setListIndex(row);
                if (b.onClick) b.onClick();
            });
        });
    }
    void sync() {
        QSignalBlocker block(this);
        if (shown_ != box_.items()) {
            shown_ = box_.items();
            clear();
            for (const std::string& s : shown_) addItem(qs(s));
        }
        setCurrentIndex(box_.listIndex());
        setBase(*this, box_.backColor());
    }

private:
    ListBox& box_;
    std::vector<std::string> shown_;
};

class TextWidget : public QLineEdit {
public:
    TextWidget(QtFront& front, TextBox& box, QWidget* parent) : QLineEdit(parent), box_(box) {
        setFont(front.controlFont());
        QObject::connect(this, &QLineEdit::textEdited, this, [this, &front](const QString& t) {
            TextBox& b = box_;
            std::string s = t.toStdString();
            front.enter([&] { b.setText(s); });
        });
    }
    void sync() {
        QString t = qs(box_.text());
        if (text() != t) setText(t);
        setAlignment(box_.alignRight ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        setBase(*this, box_.backColor());
    }

private:
    TextBox& box_;
};

} // namespace

QtFront::QtFront(Program& p) : p_(p) {
    font_ = QFont(QStringLiteral("DejaVu Sans"));
    font_.setPixelSize(11);
    QApplication::setQuitOnLastWindowClosed(false);
    clock_.start();
    buildMainWindow();
    buildCanvasWindow();
    buildDialogWindow();
    buildMenus();
    buildTimers();
    installHost();
    qApp->installEventFilter(this);
    for (auto& [c, w] : widgets_) controlOf_[w] = const_cast<Control*>(c);
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
    countFrames();
    // the windows as the forms stand now
    for (Form* f : {&p_.f1.form, &p_.f2.form, &p_.f3.form}) {
        FormWindow* w = formWindow(*f);
        w->setWindowTitle(qs(f->caption()));
        applyGeometry(*f);
        if (f->visible() && f->loaded()) w->show();
    }
}

QtFront::~QtFront() {
    quitting_ = true;
    qApp->removeEventFilter(this);
    for (Control* c : observed_) c->observer = nullptr;
    p_.host = Host{};
    for (auto& [t, slot] : timers_) slot.qt->stop();
    delete dialog_;
    delete canvas_;
    delete main_;
}

// ---- start-up --------------------------------------------------------------------

// The windows the Load handler shows appear once it has run and the main
// window has its size: the window manager maps each at its place and size
// at once, with nothing to correct after.
void QtFront::load() {
    loading_ = true;
    p_.guard([&] {
        if (p_.f1.form.onLoad) p_.f1.form.onLoad();
    });
    loading_ = false;
    if (p_.quitRequested) return;
    if (p_.f1.form.visible()) fitToScreen(true);
    for (Form* f : {&p_.f1.form, &p_.f2.form, &p_.f3.form})
        if (f->visible() && f->loaded()) showWindow(*f, *formWindow(*f));
    // the focus the handler gave, now that its window is there
    if (p_.focused) focusControl(*p_.focused);
    syncCanvas();
}

// The frame a window manager gives a window, while the main window has none
// yet to measure: borders and a title bar.
constexpr QMargins AssumedFrame(4, 28, 4, 4);

void QtFront::fitToScreen(bool atStart) {
    QScreen* screen = main_->screen() ? main_->screen() : QGuiApplication::primaryScreen();
    if (!screen || formState(*main_) != StateNormal) return;
    const QRect area = screen->availableGeometry();
    Form& f = p_.f1.form;
    // (a window not framed yet is taken to get the main window's frame,
    // once that is known)
    auto frameOf = [this](QWidget* w) {
        for (QWidget* v : {w, static_cast<QWidget*>(main_)}) {
            QWindow* h = v->windowHandle();
            if (h && v->isVisible() && !h->frameMargins().isNull()) return h->frameMargins();
        }
        return AssumedFrame;
    };
    const QMargins mainFrame = frameOf(main_);
    if (atStart) fittedWith_ = mainFrame;
    // the canvas and the dialog go to the main window's width + 400 twips
    // (the main window's Resize handler): the wider of the two must end
    // inside the area
    int beside = 0;
    for (FormWindow* w : {static_cast<FormWindow*>(canvas_), dialog_}) {
        const QMargins m = frameOf(w);
        beside = std::max(beside, w->width() + m.left() + m.right());
    }
    const int designW = static_cast<int>(roundHalfEven(f.scaleWidth()));
    const int designH = static_cast<int>(roundHalfEven(f.scaleHeight()));
    const int widest = static_cast<int>(std::floor(area.right() + 1 - beside - 400 / TwipsPerPixel)) - f.chromeWidth();
    const int tallest = area.bottom() + 1 - px(f.top()) - mainFrame.top() - mainFrame.bottom() - main_->clientTop();
    // a screen too small even for that still shows a usable corner
    const int w = std::max(std::min(designW, widest), 240);
    const int h = std::max(std::min(designH, tallest), 160);
    if (w == designW && h == designH) return;
    enter([&f, w, h] { f.setInnerSize(w, h); });
}

// ---- entering the program -----------------------------------------------------

void QtFront::enter(const std::function<void()>& f) {
    if (quitting_) return; // the program has ended: no further events
    p_.guard(f);
    syncCanvas();
}

void QtFront::bringToFront() {
    if (!main_->isVisible()) return;
    if (main_->isMinimized()) main_->showNormal();
    main_->raise();
    main_->activateWindow();
    // the canvas and the dialog stay above the main window
    for (FormWindow* w : {static_cast<FormWindow*>(canvas_), dialog_})
        if (w->isVisible()) w->raise();
}

void QtFront::syncCanvas() {
    if (!canvas_ || !canvas_->isVisible()) return;
    const Surface* s = p_.f2.form.surface();
    if (s && s->revision() != canvas_->shownRevision()) canvas_->update();
}

// ---- lookups --------------------------------------------------------------------

QWidget* QtFront::widget(const Control& c) const {
    if (c.kind() == Kind::Form) return window(static_cast<const Form&>(c));
    auto it = widgets_.find(&c);
    return it == widgets_.end() ? nullptr : it->second;
}

FormWindow* QtFront::formWindow(const Form& f) const {
    if (&f == &p_.f1.form) return main_;
    if (&f == &p_.f2.form) return canvas_;
    if (&f == &p_.f3.form) return dialog_;
    return nullptr;
}

QWidget* QtFront::window(const Form& f) const { return formWindow(f); }
QMenuBar* QtFront::menuBar() const { return main_->menuBar(); }

QAction* QtFront::action(const MenuItem& m) const {
    auto it = actions_.find(&m);
    return it == actions_.end() ? nullptr : it->second;
}

QTimer* QtFront::timer(const Timer& t) const {
    auto it = timers_.find(&t);
    return it == timers_.end() ? nullptr : it->second.qt;
}

// ---- the main window --------------------------------------------------------------

void QtFront::buildMainWindow() {
    Form& form = p_.f1.form;
    main_ = new MainFormWindow(*this, form);
    QWidget* content = main_->content();
    content->setFont(font_);
    QFontMetrics fm(font_);
    const int rowH = std::max(fm.height() + 2, CheckWidget::indicatorSize() + 2);
    const int fineW = fm.horizontalAdvance(QStringLiteral("000000")) + 4;

    // frames first, each inside the frame that holds it
    std::function<QWidget*(Frame*)> frameWidget = [&](Frame* f) -> QWidget* {
        if (!f) return content;
        auto it = widgets_.find(f);
        if (it != widgets_.end()) return it->second;
        QWidget* parent = frameWidget(f->container());
        auto* w = new FrameWidget(*this, *f, parent);
        widgets_[f] = w;
        return w;
    };
    for (const auto& c : form.controls())
        if (c->kind() == Kind::Frame) frameWidget(static_cast<Frame*>(c.get()));

    for (const auto& cp : form.controls()) {
        Control& c = *cp;
        QWidget* w = nullptr;
        switch (c.kind()) {
        case Kind::Label: w = new LabelWidget(*this, static_cast<Label&>(c), frameWidget(c.container())); break;
        case Kind::CheckBox: w = new CheckWidget(*this, static_cast<CheckBox&>(c), frameWidget(c.container())); break;
        case Kind::CommandButton:
            w = new ButtonWidget(*this, static_cast<CommandButton&>(c), frameWidget(c.container()));
            break;
        default: break;
        }
        if (w) widgets_[&c] = w;
    }

    // sizes: fine parameters share one width; other controls fit their caption
    SizeFn size = [&](const Control& c) -> QSize {
        switch (c.kind()) {
        case Kind::Label: {
            if (lowerCase(c.name()) == "lblfine") return {fineW, rowH};
            const auto& l = static_cast<const Label&>(c);
            return {std::max(fm.horizontalAdvance(qs(l.caption())) + 6, 14), rowH};
        }
        case Kind::CheckBox: {
            const auto& b = static_cast<const CheckBox&>(c);
            return {CheckWidget::indicatorSize() + 6 + fm.horizontalAdvance(qs(b.caption())), rowH};
        }
        case Kind::CommandButton: {
            const auto& b = static_cast<const CommandButton&>(c);
            return {std::max(fm.horizontalAdvance(qs(b.caption())) + 20, 56), rowH + 8};
        }
        default: return {40, rowH};
        }
    };
    LayoutParams prm;
    prm.area = QSize(static_cast<int>(roundHalfEven(form.scaleWidth())), static_cast<int>(roundHalfEven(form.scaleHeight())));
    prm.frameHeader = fm.height() + 1;
    // a frame holds a rule family's nine boxes in a row
    prm.frameWidth = 9 * (CheckWidget::indicatorSize() + 6 + fm.horizontalAdvance(QStringLiteral("0")) + prm.gap);
    auto rects = layoutForm(form, prm, size);
    for (auto& [c, w] : widgets_) {
        auto it = rects.find(c);
        if (it != rects.end()) w->setGeometry(it->second);
    }
    main_->setDesignSize(prm.area);

    // mirror each control
    for (const auto& cp : form.controls()) {
        Control& c = *cp;
        QWidget* w = widget(c);
        if (!w) continue;
        w->setVisible(c.visible());
        w->setEnabled(c.enabled());
        if (c.kind() == Kind::CommandButton) {
            auto* b = static_cast<ButtonWidget*>(w);
            c.observer = [b](Control& ctl, Prop pr) {
                switch (pr) {
                case Prop::Visible: b->setVisible(ctl.visible()); break;
                case Prop::Enabled: b->setEnabled(ctl.enabled()); break;
                default: b->sync(); break;
                }
            };
        } else {
            c.observer = [w](Control& ctl, Prop pr) {
                switch (pr) {
                case Prop::Visible: w->setVisible(ctl.visible()); break;
                case Prop::Enabled: w->setEnabled(ctl.enabled()); break;
                default: w->update(); break;
                }
            };
        }
        observed_.push_back(&c);
    }
    observeForm(form, main_);
}

void QtFront::buildMenus() {
    Form& form = p_.f1.form;
    QMenuBar* bar = main_->menuBar();
    std::vector<MenuItem*> items;
    for (const auto& c : form.controls())
        if (c->kind() == Kind::MenuItem) items.push_back(static_cast<MenuItem*>(c.get()));
    auto hasChildren = [&](const MenuItem* m) {
        return std::any_of(items.begin(), items.end(), [m](const MenuItem* o) { return o->parentMenu == m; });
    };
    std::unordered_map<const MenuItem*, QMenu*> menus;
    std::function<void(MenuItem*)> add = [&](MenuItem* m) {
        if (actions_.count(m)) return;
        if (m->parentMenu) add(m->parentMenu);
        QMenu* into = m->parentMenu ? menus[m->parentMenu] : nullptr;
        QAction* a;
        if (hasChildren(m)) {
            QMenu* menu = into ? into->addMenu(qs(m->caption())) : bar->addMenu(qs(m->caption()));
            menu->setFont(font_);
            menus[m] = menu;
            a = menu->menuAction();
            // a menu title raises its Click as it opens
            QObject::connect(menu, &QMenu::aboutToShow, this, [this, m] {
                enter([m] {
                    if (m->onClick) m->onClick();
                });
            });
        } else {
            a = into ? into->addAction(qs(m->caption())) : bar->addAction(qs(m->caption()));
            QObject::connect(a, &QAction::triggered, this, [this, m] {
                enter([m] {
                    if (m->onClick) m->onClick();
                });
                syncAction(*m); // the check mark is the program's, not the action's
            });
        }
        actions_[m] = a;
        m->observer = [this](Control& c, Prop) { syncAction(static_cast<MenuItem&>(c)); };
        observed_.push_back(m);
        syncAction(*m);
    };
    for (MenuItem* m : items) add(m);
}

void QtFront::syncAction(const MenuItem& m) {
    QAction* a = action(m);
    if (!a) return;
    a->setText(qs(m.caption()));
    a->setCheckable(m.checked());
    a->setChecked(m.checked());
    a->setVisible(m.visible());
    a->setEnabled(m.enabled());
}

// ---- the canvas and the dialog --------------------------------------------------------

namespace {

// Whether the program runs in a Wayland session: on Wayland, or on X11
// through XWayland (the session's compositor named in WAYLAND_DISPLAY).
bool inAWaylandSession() {
    const QString platform = QGuiApplication::platformName();
    return platform.startsWith(QLatin1String("wayland")) ||
           (platform == QLatin1String("xcb") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
}

// The canvas and the dialog are tool windows of the main window: an X11
// window manager keeps them above it, where the program places them. A
// Wayland compositor makes such a window its own. On Wayland, weston places
// a child window itself, over the main window's controls, keeps it above
// them and gives a click on the main window's keyboard to the child;
// through XWayland it puts a tool window at the screen's corner, over the
// main window's controls again, and never gives it the keyboard. In a
// Wayland session the two are windows of their own, of a dialog's type,
// which the user stacks and gives the keyboard by clicking them, and which
// XWayland places where the program puts them when it shows them.
void standAloneInAWaylandSession(QWidget* w) {
    if (inAWaylandSession()) w->setParent(nullptr, (w->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
}

} // namespace

void QtFront::buildCanvasWindow() {
    Form& form = p_.f2.form;
    canvas_ = new CanvasWindow(*this, form, main_);
    standAloneInAWaylandSession(canvas_);
    // the user cannot drag the canvas beyond the largest size it may take
    if (form.maxInnerWidth() > 0) canvas_->setMaximumSize(form.maxInnerWidth(), form.maxInnerHeight());
    observeForm(form, canvas_);
}

void QtFront::buildDialogWindow() {
    Form& form = p_.f3.form;
    dialog_ = new FormWindow(*this, form,
                             Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint, main_);
    standAloneInAWaylandSession(dialog_);
    dialog_->setFont(font_);
    std::vector<QWidget*> labels;
    for (const auto& cp : form.controls()) {
        Control& c = *cp;
        QWidget* parent = dialog_;
        if (c.container()) parent = widget(*c.container());
        QWidget* w = nullptr;
        std::function<void(Prop)> sync;
        switch (c.kind()) {
        case Kind::Frame: w = new FrameWidget(*this, static_cast<Frame&>(c), parent); break;
        case Kind::ListBox: {
            auto& box = static_cast<ListBox&>(c);
            if (box.style == ListStyle::Drives) {
                auto* d = new DriveWidget(*this, box, parent);
                w = d;
                sync = [d](Prop) { d->sync(); };
            } else {
                auto* l = new ListWidget(*this, box, parent);
                w = l;
                sync = [l](Prop) { l->sync(); };
            }
            break;
        }
        case Kind::TextBox: {
            auto* t = new TextWidget(*this, static_cast<TextBox&>(c), parent);
            w = t;
            sync = [t](Prop) { t->sync(); };
            break;
        }
        case Kind::CommandButton: {
            auto* b = new ButtonWidget(*this, static_cast<CommandButton&>(c), parent);
            b->returnPresses = true;
            w = b;
            sync = [b](Prop) { b->sync(); };
            break;
        }
        case Kind::Label:
            w = new LabelWidget(*this, static_cast<Label&>(c), parent);
            labels.push_back(w);
            break;
        case Kind::CheckBox: w = new CheckWidget(*this, static_cast<CheckBox&>(c), parent); break;
        default: break;
        }
        if (!w) continue;
        if (c.placed()) w->setGeometry(px(c.left()), px(c.top()), px(c.width()), px(c.height()));
        widgets_[&c] = w;
        w->setVisible(c.visible());
        w->setEnabled(c.enabled());
        if (sync) sync(Prop::Caption);
        c.observer = [w, sync](Control& ctl, Prop pr) {
            switch (pr) {
            case Prop::Visible: w->setVisible(ctl.visible()); break;
            case Prop::Enabled: w->setEnabled(ctl.enabled()); break;
            default:
                if (sync) sync(pr);
                else w->update();
                break;
            }
        };
        observed_.push_back(&c);
    }
    // labels have no window of their own: they lie beneath the other controls
    for (QWidget* l : labels) l->lower();
    observeForm(form, dialog_);
}

// ---- forms ----------------------------------------------------------------------------

void QtFront::observeForm(Form& f, FormWindow* w) {
    f.observer = [this, w](Control& c, Prop pr) {
        Form& form = static_cast<Form&>(c);
        switch (pr) {
        case Prop::Caption: w->setWindowTitle(qs(form.caption())); break;
        case Prop::Geometry:
            if (!recording_) applyGeometry(form);
            break;
        case Prop::WindowState: applyWindowState(form); break;
        case Prop::Visible:
            if (recording_) break; // the window is as the form now says
            if (!form.visible()) w->hide();
            else if (!loading_) showWindow(form, *w);
            break;
        case Prop::Focus: focusControl(form); break;
        default:
            if (w == canvas_) syncCanvas();
            break;
        }
    };
    observed_.push_back(&f);
}

// The size of the window that shows the form at its size: the canvas's
// inner area is its image, a window's client area the form's inner size.
QSize QtFront::windowSizeOf(const Form& f, const FormWindow& w) const {
    if (&w == canvas_) {
        const Surface* s = f.surface();
        return QSize(s->width(), s->height());
    }
    return QSize(static_cast<int>(roundHalfEven(f.scaleWidth())), static_cast<int>(roundHalfEven(f.scaleHeight())) + w.clientTop());
}

// Whether the window shows the form at that size: it has the size, or the
// size the window manager gave when the front asked for it.
bool QtFront::showsSize(const FormWindow& w, QSize want) const {
    return w.size() == want || (w.givenSize && w.givenSize->asked == want && w.size() == w.givenSize->given);
}

// Whether a size reported while the front's asked size is on its way is
// the window manager's step of size next to it: Qt asks it for steps of the
// scale rounded (2 pixels of the screen at 1.5), and a window manager
// holds a window to them, which leaves it short of the asked size (or over
// it) by less than a step, at most 1 of Qt's pixels.
bool QtFront::withinSizeStep(const FormWindow& w, QSize size, QSize asked) const {
    if (std::lround(w.devicePixelRatioF()) < 2) return false;
    return std::abs(size.width() - asked.width()) <= 1 && std::abs(size.height() - asked.height()) <= 1;
}

void QtFront::applyGeometry(Form& f) {
    FormWindow* w = formWindow(f);
    if (!w || formState(*w) != StateNormal) return;
    ++applying_;
    const QSize want = windowSizeOf(f, *w);
    QPoint pos(px(f.left()), px(f.top()));
    QWindow* handle = w->windowHandle();
    if (handle && w->isVisible() && !handle->frameMargins().isNull()) {
        placeFramed(*w, want, pos);
        --applying_;
        return;
    }
    const bool resized = !showsSize(*w, want);
    if (w == dialog_) {
        w->setFixedSize(want);
    } else if (resized) {
        w->sizeBefore = w->size();
        w->askedSize = want;
        w->sizedAt = now();
        w->givenSize.reset();
        w->resize(want);
    }
    // Left and Top place the window's outer frame, title bar included. A
    // window not created yet takes the position as its frame's (QWidget::move
    // before the first show); once it exists its frame is moved itself, since
    // a move of the widget then places its client area wherever the window
    // manager has not framed it yet. A resize places the client area where
    // it is, so the frame is placed again after it.
    auto asked = [&] {
        w->askedPlace = pos;
        w->placedAt = now();
    };
    if (handle) {
        if (resized || handle->framePosition() != pos) {
            asked();
            handle->setFramePosition(pos);
        }
    } else if (w->pos() != pos) {
        asked();
        w->move(pos);
    }
    --applying_;
}

// How long the window manager's reports of what the front asked of a
// framed window may take to come; one that has not come by then never will
// (the window manager took several requests together, or changed one).
constexpr double EchoMs = 1000;

// A window on screen that the window manager has framed: the front asks
// for its client area's place (the frame's, moved in by the frame the
// window manager reports) and size in one request, so that every request
// places the window by the same reference. Where the place is not asked to
// change, the window is only resized: never moved back to where it was
// (which would undo a move by the user that the window system has not
// reported yet), nor asked for its frame's place beside the resize (a
// window manager that takes the two requests together can put the client
// area where the frame was asked, a title bar higher).
void QtFront::placeFramed(FormWindow& w, QSize want, QPoint pos) {
    const QMargins frame = w.windowHandle()->frameMargins();
    const bool resized = !showsSize(w, want);
    const bool moved = w.frameGeometry().topLeft() != pos;
    // (what the front asked before the window manager framed the window is
    // there, or no longer comes)
    w.askedSize.reset();
    w.askedPlace.reset();
    // (the dialog keeps one size: its hints say so)
    if (&w == dialog_) w.setFixedSize(want);
    // (a window that shows the form at the size the window manager's steps
    // gave keeps that size when it only moves)
    if (resized) {
        w.sizeBefore = w.size();
        w.sizedAt = now();
        w.givenSize.reset();
    }
    if (moved) w.setGeometry(QRect(pos + QPoint(frame.left(), frame.top()), resized ? want : w.size()));
    else if (resized) w.resize(want);
    // the window takes the size and the place at once; the window manager's
    // reports of them come later
    if (now() - w.echoesAt > EchoMs) {
        w.sizeEchoes.clear();
        w.placeEchoes.clear();
    }
    if (resized) w.sizeEchoes.push_back(want);
    if (moved) w.placeEchoes.push_back(pos);
    if (resized || moved) w.echoesAt = now();
}

// A framed window's report of a size or a place the front asked of it: it
// is taken out of those on their way, with the ones asked before it.
template <class T>
bool QtFront::isEcho(FormWindow& w, std::vector<T>& asked, const T& reported) const {
    if (now() - w.echoesAt > EchoMs) asked.clear();
    auto it = std::find(asked.begin(), asked.end(), reported);
    if (it == asked.end()) return false;
    asked.erase(asked.begin(), it + 1);
    return true;
}

// A window the program shows from hidden comes back restored, whatever the
// window manager did to it before (a minimised window shown again would stay
// an icon; a tool window the window manager minimised counts as hidden).
void QtFront::showWindow(Form& f, FormWindow& w) {
    w.minimisedAway = false;
    // a window manager sizes a window as it maps it, in its own steps
    if (!w.isVisible()) w.sizedAt = now();
    if (w.windowState() & Qt::WindowMinimized) {
        ++applying_;
        w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
        --applying_;
        if (f.windowState() == StateMinimized) f.restoreShownState();
    }
    w.show();
}

void QtFront::applyWindowState(Form& f) {
    FormWindow* w = formWindow(f);
    if (!w || formState(*w) == f.windowState()) return;
    ++applying_;
    Qt::WindowStates s = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (f.windowState() == StateMinimized) s |= Qt::WindowMinimized;
    else if (f.windowState() == StateMaximized) s |= Qt::WindowMaximized;
    w->setWindowState(s);
    --applying_;
    if (f.windowState() == StateNormal) applyGeometry(f);
}

void QtFront::windowClosed(FormWindow& w) {
    Form& f = w.form();
    enter([&f] {
        if (f.onUnload) f.onUnload();
        else f.hide();
    });
}

// How long after the front asked for a size or a place the window
// manager's reports are taken as the window on its way there: it reports the
// sizes and places a window passes as it maps and frames it (the size it was
// mapped at, its client area where the frame was asked), and those are not
// the user's. A size or place asked for that never comes (the window manager
// put the window elsewhere) stops holding back the reports then.
constexpr double SettleMs = 1000;

void QtFront::windowResized(FormWindow& w) {
    if (quitting_ || &w == dialog_ || formState(w) != StateNormal) return;
    const QSize size = w.size();
    Form& f = w.form();
    if (isEcho(w, w.sizeEchoes, size)) return;
    if (w.askedSize && size == *w.askedSize) {
        w.askedSize.reset(); // there at last
        w.askedAgain = false;
        w.givenSize.reset();
        return;
    }
    // The window manager's step of size next to the size the front asked
    // (Qt's own report of the asked size may come first, as the window is
    // mapped): the window shows the form at its size, which the form keeps.
    const QSize want = windowSizeOf(f, w);
    if (now() - w.sizedAt < SettleMs && withinSizeStep(w, size, want)) {
        w.givenSize = FormWindow::GivenSize{size, want};
        return;
    }
    if (w.askedSize) {
        if (now() - w.sizedAt < SettleMs) {
            // A size other than the one asked, reported after it: the window
            // manager mapped the window at the size it had before (the one
            // its hints named). The front asks once more.
            if (size != *w.askedSize && !w.askedAgain && !applying_) {
                w.askedAgain = true;
                applyGeometry(f);
            }
            return;
        }
        w.askedSize.reset();
        w.askedAgain = false;
    }
    // The size the window had as the front asked for another, reported
    // soon after the ask: the window manager's report of the window as it
    // was (framed at the size it was mapped at), sent before it took the
    // ask, whose own report follows. It is not the user's (which would stop
    // a run the ask came from).
    if (w.sizeBefore && size == *w.sizeBefore && now() - w.sizedAt < SettleMs) return;
    if (applying_ || showsSize(w, want)) return;
    // the user's size, a whole number of pixels at every scale, and the
    // same for the same size on the screen
    w.givenSize.reset();
    const QSize client = &w == canvas_ ? canvas_->imageSizeForWindow() : w.clientSize();
    int cw = client.width(), ch = client.height();
    enter([&f, cw, ch] { f.setInnerSize(cw, ch); });
}

// A move by the user or the window manager: the form takes the frame's new
// place, and raises no handler.
void QtFront::windowMoved(FormWindow& w) {
    if (quitting_ || !w.isVisible() || formState(w) != StateNormal) return;
    QWindow* handle = w.windowHandle();
    if (!handle) return;
    const QPoint at = handle->framePosition();
    const QMargins frame = handle->frameMargins();
    Form& f = w.form();
    if (isEcho(w, w.placeEchoes, at)) return;
    if (w.askedPlace) {
        const QPoint asked = *w.askedPlace;
        if (at == asked) {
            w.askedPlace.reset();
            w.placedAgain = false;
            return;
        }
        if (now() - w.placedAt < SettleMs) {
            // Framed at last, the window may sit with its client area where
            // its frame was asked to go (a resize before the frame came
            // places the client area): the frame is asked once more.
            if (!w.placedAgain && !frame.isNull() && at + QPoint(frame.left(), frame.top()) == asked) {
                w.placedAgain = true;
                // (after the window system's event that reported it)
                QPointer<QWindow> h = handle;
                QMetaObject::invokeMethod(
                    this,
                    [this, h, asked] {
                        if (!h || quitting_) return;
                        ++applying_;
                        h->setFramePosition(asked);
                        --applying_;
                    },
                    Qt::QueuedConnection);
            }
            // Elsewhere: the window manager put the window there itself
            // (where the frame it gave would reach past the screen's edge).
            // The main window is fitted to the screen once more with that
            // frame; whatever window is still there when the time is over is
            // where the form takes it to be.
            refitToFrame();
            recheckPlace(w);
            return;
        }
        w.askedPlace.reset();
        w.placedAgain = false;
    }
    if (applying_ || at == QPoint(px(f.left()), px(f.top()))) return;
    recording_ = true;
    enter([&f, at] { f.move(at.x() * TwipsPerPixel, at.y() * TwipsPerPixel); });
    recording_ = false;
}

// The window's place looked at again once the time for the window
// manager's reports of an asked place is over.
void QtFront::recheckPlace(FormWindow& w) {
    const int wait = static_cast<int>(std::ceil(w.placedAt + SettleMs - now())) + 1;
    QPointer<FormWindow> window = &w;
    QTimer::singleShot(std::max(wait, 1), this, [this, window] {
        if (!window || quitting_ || !window->askedPlace || now() - window->placedAt < SettleMs) return;
        windowMoved(*window);
    });
}

// The main window was fitted to the screen with a frame other than the one
// the window manager gave it (which is known only once the window is
// framed), and the window manager moved a window to keep it on the screen:
// the main window is fitted and placed once more with the frame it has, the
// others taken to get the same, so that all three lie on the screen where
// the program puts them. Once, at start-up.
void QtFront::refitToFrame() {
    if (!fittedWith_ || !main_->windowHandle()) return;
    const QMargins frame = main_->windowHandle()->frameMargins();
    if (frame.isNull() || frame == *fittedWith_) return;
    fittedWith_.reset();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (quitting_ || formState(*main_) != StateNormal) return;
            fitToScreen(false);
            applyGeometry(p_.f1.form);
        },
        Qt::QueuedConnection);
}

void QtFront::windowStateChanged(FormWindow& w) {
    if (applying_ || quitting_) return;
    if (&w != main_ && minimisedByWindowManager(w)) return;
    Form& f = w.form();
    int s = formState(w);
    if (s == f.windowState()) return;
    const bool restored = &w == main_ && f.windowState() == StateMinimized;
    enter([&f, s] { f.setWindowState(s); });
    // the main window's resize handler has shown the canvas again; a tool
    // window that went down and is not back yet comes back with them
    if (restored && !quitting_) bringBackMinimisedAway();
}

// The canvas and the dialog have no minimise button, and the program gives
// them no minimised state: a minimise is no resize of theirs. A window
// manager that minimises one anyway (with the main window, whose resize
// handler hides the canvas, or alone) takes it off the screen: its form
// counts it hidden, as it is, and raises nothing; restored by the window
// manager, it counts as shown again. Shown by the program (Start, "Open/Sav&e",
// the main window's resize handler) it comes back restored, and so does
// one still down when the main window is restored. Returns whether the
// change was such a minimise or its restore.
bool QtFront::minimisedByWindowManager(FormWindow& w) {
    Form& f = w.form();
    if (w.windowState() & Qt::WindowMinimized) {
        // a window the program hid already stays as it is
        if (w.isVisible() && f.visible()) {
            w.minimisedAway = true;
            recording_ = true;
            enter([&f] { f.hide(); });
            recording_ = false;
        }
        return true;
    }
    if (!w.minimisedAway) return false;
    w.minimisedAway = false;
    if (w.isVisible() && !f.visible()) {
        recording_ = true;
        enter([&f] { f.show(); });
        recording_ = false;
    }
    return true;
}

void QtFront::bringBackMinimisedAway() {
    for (FormWindow* w : {static_cast<FormWindow*>(canvas_), dialog_}) {
        Form& f = w->form();
        if (!w->minimisedAway || f.visible()) continue;
        enter([&f] { f.show(); });
    }
}

// ---- timers ---------------------------------------------------------------------------

void QtFront::buildTimers() {
    for (const auto& cp : p_.f1.form.controls()) {
        if (cp->kind() != Kind::Timer) continue;
        Timer* t = static_cast<Timer*>(cp.get());
        TimerSlot& slot = timers_[t];
        slot.qt = new QTimer(this);
        slot.qt->setTimerType(Qt::PreciseTimer);
        slot.qt->setSingleShot(true);
        QObject::connect(slot.qt, &QTimer::timeout, this, [this, t] {
            TimerSlot& s = timers_[t];
            s.countdown.ticked(now());
            if (!s.busy) { // a tick still running (inside a yield) is not entered again
                s.busy = true;
                enter([t] { t->tick(); });
                s.busy = false;
            }
            scheduleTimer(*t);
        });
        t->observer = [this](Control& c, Prop) { syncTimer(static_cast<Timer&>(c)); };
        observed_.push_back(t);
        syncTimer(*t);
    }
}

// A change of the timer's enabled state or interval: the next tick moves,
// the count goes on.
void QtFront::syncTimer(const Timer& t) {
    auto it = timers_.find(&t);
    if (it == timers_.end()) return;
    it->second.countdown.follow(t, now());
    scheduleTimer(t);
}

void QtFront::scheduleTimer(const Timer& t) {
    TimerSlot& slot = timers_[&t];
    const auto due = slot.countdown.due(t);
    if (!due || quitting_) {
        slot.qt->stop();
        return;
    }
    slot.qt->start(std::max(0, static_cast<int>(std::ceil(*due - now()))));
}

// ---- host services ---------------------------------------------------------------------

void QtFront::installHost() {
    frameTimer_ = new QTimer(this);
    frameTimer_->setSingleShot(true);
    frameTimer_->setTimerType(Qt::PreciseTimer);
    // a frame is due and the generation the last yield left is not on screen
    QObject::connect(frameTimer_, &QTimer::timeout, this, [this] {
        if (canvas_->isVisible() && p_.f2.form.surface()->revision() != canvas_->shownRevision()) canvas_->repaint();
    });
    p_.host.pump = [this] {
        if (quitting_) return;
        // the run has drawn its generation: show it when the display needs
        // it, then take pending events
        showGeneration();
        const double t = now();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        yieldEnd_ = now();
        eventsMs_ = yieldEnd_ - t;
    };
    p_.host.msgBox = [this](const std::string& text, int buttons, const std::string& title) {
        return messageBox(text, buttons, title);
    };
    p_.host.focus = [this](Control& c) { focusControl(c); };
    p_.host.quit = [this] {
        quitting_ = true;
        for (auto& [t, slot] : timers_) slot.qt->stop();
        // leave the event loop once the handlers on the stack have returned
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    };
}

// A generation that ends later than this before the next yield was expected
// still finds the frame painted in time (the scan's time varies a little
// from one generation to the next).
constexpr double GenerationSlackMs = 0.5;

// A run draws its generations at its own pace, the display shows frames at
// its own, and the front can paint only in a yield: a generation not painted
// in its yield waits for the next one, a whole generation later, however
// soon the frame was due. So a yield paints its generation when the next
// yield (the events of this one and a generation's time away, the longer of
// the last two) would come more than a frame after the last paint began.
// Paints are then never further apart than a frame while the generations
// come faster than that, and every refresh of the screen, whatever its
// phase, finds a generation newer than the one before; a run much faster
// than the display still paints about once a frame, a slower one paints
// every generation. What is painted is always a finished generation: the
// run draws nothing between the end of a generation and its yield, and the
// persistent image and the memory bitmap are the same whether the yield
// paints or not.
void QtFront::showGeneration() {
    const double t = now();
    const double gen = t - yieldEnd_;
    const double expected = std::max(gen, lastGen_) + GenerationSlackMs;
    lastGen_ = gen;
    if (!canvas_->isVisible() || p_.f2.form.surface()->revision() == canvas_->shownRevision()) return;
    const double interval = frameInterval();
    if (t + eventsMs_ + expected - lastFrame_ > interval) {
        frameTimer_->stop();
        canvas_->repaint();
    } else if (!frameTimer_->isActive()) {
        // the run may end (or stall) before that yield comes
        frameTimer_->start(std::max(1, static_cast<int>(std::ceil(lastFrame_ + interval - t))));
    }
}

void QtFront::framePainted(uint64_t revision, double began) {
    lastFrame_ = began;
    ++frames_;
    tally_.painted(now(), revision);
}

void QtFront::countFrames() { tally_.start(now(), frameInterval(), canvas_->shownRevision()); }

FrameTally QtFront::frameTally() const {
    FrameTally t = tally_;
    t.finish(now());
    return t;
}

double QtFront::frameInterval() const {
    const QScreen* s = canvas_->screen();
    double hz = s ? s->refreshRate() : 60.0;
    if (!(hz >= 10.0 && hz <= 1000.0)) hz = 60.0; // a screen that reports no sensible rate
    return 1000.0 / hz;
}

int QtFront::messageBox(const std::string& text, int buttons, const std::string& title) {
    if (quitting_) return defaultAnswer(buttons);
    QWidget* parent = main_->isVisible() ? main_ : nullptr;
    QMessageBox box(parent);
    // a box without a title of its own bears the program's name, as its
    // main window's caption; the box is at least wide enough for the window
    // manager to show it whole beside its buttons (a box as narrow as a
    // short text gets a title bar of "...")
    const QString shownTitle = qs(title.empty() ? p_.f1.form.caption() : title);
    box.setWindowTitle(shownTitle);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(box.fontMetrics().horizontalAdvance(shownTitle) + 160, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.setTextFormat(Qt::PlainText);
    box.setText(qs(text));
    std::vector<QMessageBox::StandardButton> order;
    switch (buttons & 7) {
    case MbOkCancel: order = {QMessageBox::Ok, QMessageBox::Cancel}; break;
    case MbYesNoCancel: order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}; break;
    case MbYesNo: order = {QMessageBox::Yes, QMessageBox::No}; break;
    default: order = {QMessageBox::Ok}; break;
    }
    QMessageBox::StandardButtons set;
    for (auto b : order) set |= b;
    box.setStandardButtons(set);
    size_t def = (buttons & MbDefaultButton2) && order.size() > 1 ? 1 : 0;
    box.setDefaultButton(order[def]);
    if (std::find(order.begin(), order.end(), QMessageBox::Cancel) != order.end()) box.setEscapeButton(QMessageBox::Cancel);
    else if (order.size() == 1) box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return AnsOk;
    case QMessageBox::Cancel: return AnsCancel;
    case QMessageBox::Yes: return AnsYes;
    case QMessageBox::No: return AnsNo;
    default: return defaultAnswer(buttons);
    }
}

// The focus moves to a control or a form, and its window is activated, so
// that the keys the user presses next go where the program put the focus
// (after a click on the dialog's file list, the list's handler gives the
// main window the focus: the keys go to the main window, not the list). The
// window is asked even when Qt counts it active already: an activation of
// another window (the user's click) may still be on its way, and a window
// counts as active while a tool window of its own is.
//
// On an X11 display the window manager is asked too, and its answer is the
// last word. A press on a window that Qt does not count active yet (the
// window manager focused it for that press, and Qt has not taken that in
// yet) makes Qt ask the window manager to activate the pressed window; the
// press's handler then gives the focus to the dialog's owner, the main
// window, which Qt focuses itself, at once. Carried out after that, the
// first request gave the keyboard back to the dialog's file list. The
// window manager carries out requests in the order they came, so the
// program's own request, made after Qt's, is carried out last.
void QtFront::focusControl(Control& c) {
    QWidget* w = widget(c);
    if (!w) return;
    QWidget* win = w->window();
    if (c.kind() == Kind::Form && !w->isVisible()) return;
    if (win->isVisible() && !win->isMinimized()) {
        win->activateWindow();
        activateThroughWindowManager(*win);
    }
    // the view stays where it is (focusArrived)
    w->setFocus(Qt::OtherFocusReason);
}

// The focus moved in Qt (by the program, a click or Tab): the program's
// record follows; a window without a control of its own stands for its form.
void QtFront::focusChanged(QWidget* now) {
    if (!now || quitting_) return;
    auto it = controlOf_.find(now);
    if (it != controlOf_.end()) {
        p_.focused = it->second;
        return;
    }
    for (Form* f : {&p_.f1.form, &p_.f2.form, &p_.f3.form})
        if (now->window() == formWindow(*f)) p_.focused = f;
}

// A control of the main window that the user moved the focus to (Tab,
// Shift+Tab, a shortcut) comes into view. One that a handler gave the focus
// (Start, after a click on a parameter label), a click or the window's
// activation leaves the view where the user scrolled it: on a small screen
// the view does not jump away from the label just clicked, and the second
// press of a double click lands where the first did.
void QtFront::focusArrived(QWidget* w, Qt::FocusReason reason) {
    if (quitting_ || w->window() != main_ || !controlOf_.count(w)) return;
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        main_->scrollArea()->ensureWidgetVisible(w, 8, 8);
}

// ---- keys ---------------------------------------------------------------------------------

// Every key event of the main window and the canvas passes here first: the
// form's handlers see the stroke (key preview), then it goes on to the
// widget it was meant for, as Qt delivers it. The focus arriving at a
// widget passes here too, with the reason it moved.
bool QtFront::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn) {
        if (watched->isWidgetType()) focusArrived(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event)->reason());
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    if (!watched->isWidgetType()) return false;
    if (std::find(forwarding_.begin(), forwarding_.end(), event) != forwarding_.end()) return false;
    auto* target = static_cast<QWidget*>(watched);
    QWidget* win = target->window();
    if (win != main_ && win != canvas_) return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // no Qt shortcut takes a key of the forms (the menu letters come below)
        ke->accept();
        return true;
    }
    handleKey(win, target, ke);
    ke->accept(); // the stroke has been delivered: it goes no further up
    return true;
}

void QtFront::handleKey(QWidget* win, QWidget* target, QKeyEvent* e) {
    Form& f = win == main_ ? p_.f1.form : p_.f2.form;
    const int vk = virtualKey(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0);
    const int shift = keyShift(*e);
    const bool press = e->type() == QEvent::KeyPress;
    QPointer<QWidget> to = target;
    if (!press) {
        if (vk && f.onKeyUp) enter([&] {
            if (f.onKeyUp) f.onKeyUp(vk, shift);
        });
    } else {
        const int ch = keyCharacter(*e);
        enter([&] { p_.keyStroke(f, vk, shift, ch); });
    }
    if (quitting_ || !to) return;
    // the widget the stroke was meant for takes it: Space clicks a button,
    // Tab moves the focus
    std::unique_ptr<QEvent> copy(e->clone());
    forwarding_.push_back(copy.get());
    QApplication::sendEvent(to, copy.get());
    forwarding_.pop_back();
    if (press && win == main_ && (shift & (AltMask | CtrlMask)) == AltMask && vk && !quitting_) openMenuOf(vk);
}

// Alt and a menu-bar letter open that menu or run that command.
void QtFront::openMenuOf(int keyCode) {
    for (const auto& c : p_.f1.form.controls()) {
        if (c->kind() != Kind::MenuItem) continue;
        auto* m = static_cast<const MenuItem*>(c.get());
        QAction* a = action(*m);
        if (!a || m->parentMenu || !m->visible() || !m->enabled() || m->accessKey() != keyCode) continue;
        if (a->menu()) main_->menuBar()->setActiveAction(a);
        else a->trigger();
        return;
    }
}

} // namespace cx::qt
