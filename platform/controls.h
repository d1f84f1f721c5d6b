// Toolkit-neutral controls and forms. The program reads and writes control
// properties exactly as it would on real widgets; a front end (the Qt
// widgets, or nothing in tests) observes the changes.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace cx {

class Form;
class Frame;
class Surface;

// Colours as the program writes them: 0x00BBGGRR, or a system colour with
// the top bit set.
using Colour = int32_t;
constexpr Colour SysWindowBackground = static_cast<Colour>(0x80000005u);
constexpr Colour SysButtonFace = static_cast<Colour>(0x8000000Fu);
constexpr Colour SysWindowText = static_cast<Colour>(0x80000008u);
constexpr Colour SysButtonText = static_cast<Colour>(0x80000012u);

// The display colour (0x00RRGGBB for painting) of a stored colour.
uint32_t displayRgb(Colour c);

constexpr double TwipsPerPixel = 15.0;

enum class Kind { Label, CheckBox, CommandButton, Frame, Timer, MenuItem, TextBox, ListBox, Form };

enum class Prop {
    Caption, BackColor, ForeColor, BackStyle, Visible, Enabled, Value, Checked,
    Interval, Geometry, WindowState, Text, Items, Drawing, Focus,
};

// Shift state of key and mouse events.
enum : int { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };
// Mouse buttons.
enum : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

using MouseHandler = std::function<void(int button, int shift, double x, double y)>;

class Control {
public:
    Control(Form* form, Kind kind, std::string name, int index);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    int index() const { return index_; } // -1 for a control outside an array
    Form* form() const { return form_; }
    // The frame that holds this control (nullptr: the form itself).
    Frame* container() const { return container_; }
    void setContainer(Frame* f) { container_ = f; }
    std::string displayName() const;

    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool enabled() const { return enabled_; }
    void setEnabled(bool v);

    // One observer (the front end's widget, when there is one).
    std::function<void(Control&, Prop)> observer;
    void notify(Prop p) {
        if (observer) observer(*this, p);
    }

    // Events raised by the user (or a script) on this control.
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    MouseHandler onMouseDown, onMouseUp, onMouseMove;

    // Free-form layout hint for the front: row and column inside its frame.
    int layoutRow = -1, layoutCol = -1;

    // Position and size in twips inside the container, for a control whose
    // window's design places it (the dialog's); the front lays out the
    // others itself.
    void place(double left, double top, double width, double height) {
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
        placed_ = true;
    }
    bool placed() const { return placed_; }
    double left() const { return left_; }
    double top() const { return top_; }
    double width() const { return width_; }
    double height() const { return height_; }

protected:
    // Sets a property and tells the observer when the value changes.
    template <class T>
    void change(T& property, const T& value, Prop p) {
        if (property == value) return;
        property = value;
        notify(p);
    }

private:
    Form* form_;
    Kind kind_;
    std::string name_;
    int index_;
    Frame* container_ = nullptr;
    bool visible_ = true;
    bool enabled_ = true;
    bool placed_ = false;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

class Label : public Control {
public:
    Label(Form* f, std::string name, int index) : Control(f, Kind::Label, std::move(name), index) {}
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& c);
    Colour backColor() const { return back_; }
    void setBackColor(Colour c);
    Colour foreColor() const { return fore_; }
    void setForeColor(Colour c);
    int backStyle() const { return backStyle_; } // 0 transparent, 1 opaque
    void setBackStyle(int s);
    void refresh() { notify(Prop::Caption); }

private:
    std::string caption_;
    Colour back_ = SysButtonFace;
    Colour fore_ = SysButtonText;
    int backStyle_ = 1;
};

class CheckBox : public Control {
public:
    CheckBox(Form* f, std::string name, int index) : Control(f, Kind::CheckBox, std::move(name), index) {}
    int16_t value() const { return value_; }
    // A change of value, by code or by the user, runs the Click handler at
    // once; setting the value it already has runs nothing.
    void setValue(int16_t v);
    // The user's click: a ticked or grey box becomes unticked, an unticked
    // one ticked.
    void userClick() { setValue(value_ == 0 ? 1 : 0); }
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& c);
    Colour backColor() const { return back_; }
    void setBackColor(Colour c);

private:
    int16_t value_ = 0;
    std::string caption_;
    Colour back_ = SysButtonFace;
};

class CommandButton : public Control {
public:
    CommandButton(Form* f, std::string name, int index) : Control(f, Kind::CommandButton, std::move(name), index) {}
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& c);
    // The face colour: the dialog's buttons are drawn in the graphical
    // style, which shows it.
    Colour backColor() const { return back_; }
    void setBackColor(Colour c) { change(back_, c, Prop::BackColor); }

private:
    std::string caption_;
    Colour back_ = SysButtonFace;
};

class Frame : public Control {
public:
    Frame(Form* f, std::string name, int index) : Control(f, Kind::Frame, std::move(name), index) {}
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& c);
    Colour backColor() const { return back_; }
    void setBackColor(Colour c);
    // Visible on screen: this frame and every frame around it are visible.
    bool shown() const;
    // 1 a captioned border, 0 none (a plain coloured panel).
    int borderStyle = 1;

private:
    std::string caption_;
    Colour back_ = SysButtonFace;
};

class Timer : public Control {
public:
    Timer(Form* f, std::string name, int index) : Control(f, Kind::Timer, std::move(name), index) { setVisible(false); }
    bool timerEnabled() const { return enabled(); }
    int interval() const { return interval_; }
    void setInterval(int ms);
    std::function<void()> onTimer;
    void tick() {
        if (onTimer) onTimer();
    }

private:
    int interval_ = 0;
};

class MenuItem : public Control {
public:
    MenuItem(Form* f, std::string name, int index) : Control(f, Kind::MenuItem, std::move(name), index) {}
    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& c);
    bool checked() const { return checked_; }
    void setChecked(bool c);
    // The sub-menu this item belongs to (nullptr: the menu bar).
    MenuItem* parentMenu = nullptr;
    // The letter that Alt opens it with ("Open/Sav&e": 'E'), 0 for none.
    int accessKey() const;

private:
    std::string caption_;
    bool checked_ = false;
};

class TextBox : public Control {
public:
    TextBox(Form* f, std::string name, int index) : Control(f, Kind::TextBox, std::move(name), index) {}
    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    std::function<void()> onChange;
    Colour backColor() const { return back_; }
    void setBackColor(Colour c) { change(back_, c, Prop::BackColor); }
    bool alignRight = false; // the text stands at the right edge

private:
    std::string text_;
    Colour back_ = SysWindowBackground;
};

// A list box: the dialog's drive, folder and file lists.
enum class ListStyle {
    Plain,   // one entry a line
    Folders, // a folder's path from the root down, then its sub-folders
    Drives,  // one line that drops down
};

class ListBox : public Control {
public:
    ListBox(Form* f, std::string name, int index) : Control(f, Kind::ListBox, std::move(name), index) {}
    const std::vector<std::string>& items() const { return items_; }
    void setItems(std::vector<std::string> items);
    int listIndex() const { return listIndex_; }
    void setListIndex(int i);
    std::string selected() const;
    // Folder lists hold a path, file lists a path and a pattern.
    const std::string& path() const { return path_; }
    void setPath(const std::string& p); // runs onChange when it changes
    std::string pattern = "*.*";
    std::function<void()> onChange;
    ListStyle style = ListStyle::Plain;
    Colour backColor() const { return back_; }
    void setBackColor(Colour c) { change(back_, c, Prop::BackColor); }

private:
    std::vector<std::string> items_;
    int listIndex_ = -1;
    std::string path_;
    Colour back_ = SysWindowBackground;
};

// A fixed-index array of controls with gaps (an element that does not exist
// raises error 340 when it is used).
template <class T>
class ControlArray {
public:
    void put(int index, T* c) {
        if (index >= static_cast<int>(items_.size())) items_.resize(index + 1, nullptr);
        items_[index] = c;
    }
    T& operator[](int index) const {
        if (index < 0 || index >= static_cast<int>(items_.size()) || !items_[index]) raise(ErrNoControlElement);
        return *items_[index];
    }
    bool exists(int index) const { return index >= 0 && index < static_cast<int>(items_.size()) && items_[index]; }
    int ubound() const { return static_cast<int>(items_.size()) - 1; }
    template <class F>
    void forEach(F f) const {
        for (T* c : items_)
            if (c) f(*c);
    }

private:
    std::vector<T*> items_;
};

enum WindowState : int { StateNormal = 0, StateMinimized = 1, StateMaximized = 2 };

class Form : public Control {
public:
    Form(std::string name);
    ~Form() override;

    // Create and register a control of this form.
    template <class T>
    T& add(const std::string& name, int index = -1, Frame* container = nullptr) {
        auto c = std::make_unique<T>(this, name, index);
        T& ref = *c;
        ref.setContainer(container);
        registerControl(std::move(c));
        return ref;
    }
    // Find a control by name and index (case-insensitive name); nullptr when
    // there is none.
    Control* find(const std::string& name, int index = -1) const;
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    const std::string& caption() const { return caption_; }
    void setCaption(const std::string& c);

    // Outer position and size in twips.
    double left() const { return left_; }
    double top() const { return top_; }
    double width() const { return width_; }
    double height() const { return height_; }
    void move(double left, double top);
    void setLeft(double l) { move(l, top_); }
    void setTop(double t) { move(left_, t); }
    // A change of size runs the Resize handler before it returns. A size
    // whose image (or whose Resize handling) runs out of memory raises Out of
    // memory and leaves the form at its old size with its old image.
    void setSize(double width, double height);
    void setWidth(double w) { setSize(w, height_); }
    void setHeight(double h) { setSize(width_, h); }
    // The frame around the inner area, in pixels: left+right and top+bottom.
    void setChrome(int horizontalPx, int verticalPx) { chromeW_ = horizontalPx; chromeH_ = verticalPx; }
    int chromeWidth() const { return chromeW_; }
    int chromeHeight() const { return chromeH_; }
    // Inner size in pixels (the scale is pixels).
    double scaleWidth() const;
    double scaleHeight() const;
    // Set the outer size from an inner size in pixels (the user's resize).
    void setInnerSize(int w, int h);
    // The largest inner size in pixels (0: none); every size set is held to it.
    void setMaxInnerSize(int w, int h) { maxInnerW_ = w; maxInnerH_ = h; }
    int maxInnerWidth() const { return maxInnerW_; }
    int maxInnerHeight() const { return maxInnerH_; }

    int windowState() const { return state_; }
    void setWindowState(int s); // runs the Resize handler
    // The state a window shown again from hidden takes back (restored):
    // recorded without raising Resize, since the window's size is the same.
    void restoreShownState() { state_ = StateNormal; }

    // show/hide without unloading
    void show();
    void hide();
    bool loaded() const { return loaded_; }
    void setLoaded(bool l) { loaded_ = l; }

    Colour backColor() const { return back_; }
    void setBackColor(Colour c) { back_ = c; }
    Colour foreColor() const { return fore_; }
    void setForeColor(Colour c) { fore_ = c; }
    Colour fillColor() const { return fill_; }
    void setFillColor(Colour c) { fill_ = c; }
    int fillStyle() const { return fillStyle_; }
    void setFillStyle(int s) { fillStyle_ = s; }

    // Persistent image of a drawing form (only the canvas has one).
    Surface* surface() const { return surface_.get(); }
    void enableSurface();

    std::function<void()> onLoad, onResize, onUnload;
    std::function<void(int keyCode, int shift)> onKeyDown, onKeyUp;
    std::function<void(int ascii)> onKeyPress;

private:
    void registerControl(std::unique_ptr<Control> c);
    void syncSurface();
    // The image's size: the inner size in whole pixels.
    int imageWidth() const;
    int imageHeight() const;

    std::vector<std::unique_ptr<Control>> controls_;
    std::map<std::string, std::map<int, Control*>> registry_;
    std::string caption_;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int chromeW_ = 8, chromeH_ = 30;
    int maxInnerW_ = 0, maxInnerH_ = 0;
    int state_ = StateNormal;
    bool loaded_ = true;
    Colour back_ = SysButtonFace, fore_ = SysButtonText, fill_ = 0;
    int fillStyle_ = 1;
    std::unique_ptr<Surface> surface_;
};

std::string lowerCase(std::string s);

} // namespace cx
