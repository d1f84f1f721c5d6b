/*
 * Implements the property setters of the toolkit-neutral controls and the form that owns and finds
 * them. Each setter stores a new value, tells the single observer which property changed, and, for
 * some controls, then runs an event handler; storing a value the control already has does nothing.
 * The form registers every control by lowercased name and index and keeps ownership of them. It
 * converts between outer twips and inner pixels, and keeps an optional drawing surface sized to
 * the inner area.
 */
#include "platform/controls.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "platform/arith.h"
#include "platform/surface.h"

namespace cx {

std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Stored colours with the top bit set are system colours, looked up by their low byte. Others swap
// 0x00BBGGRR to 0x00RRGGBB, so 0x00FF8000 becomes 0x000080FF.
uint32_t displayRgb(Colour c) {
    uint32_t u = static_cast<uint32_t>(c);
    if (u & 0x80000000u) {
        switch (u & 0xFF) {
        case 0x05: return 0xFFFFFF; // window background
        case 0x08: return 0x000000; // window text
        case 0x0F: return 0xF0F0F0; // button face
        case 0x12: return 0x000000; // button text
        default: return 0xC0C0C0;
        }
    }
    return ((u & 0xFF) << 16) | (u & 0xFF00) | ((u >> 16) & 0xFF);
}

Control::Control(Form* form, Kind kind, std::string name, int index)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index) {}

// An index of -1 gives the bare name; index 3 gives "name(3)".
std::string Control::displayName() const {
    if (index_ < 0) return name_;
    return name_ + "(" + std::to_string(index_) + ")";
}

void Control::setVisible(bool v) {
    // The equality check keeps the observer from hearing about assignments that change nothing;
    // the other setters follow the same pattern.
    if (visible_ == v) return;
    visible_ = v;
    notify(Prop::Visible);
}

void Control::setEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    notify(Prop::Enabled);
}

void Label::setCaption(const std::string& c) {
    if (caption_ == c) return;
    caption_ = c;
    notify(Prop::Caption);
}
void Label::setBackColor(Colour c) {
    if (back_ == c) return;
    back_ = c;
    notify(Prop::BackColor);
}
void Label::setForeColor(Colour c) {
    if (fore_ == c) return;
    fore_ = c;
    notify(Prop::ForeColor);
}
void Label::setBackStyle(int s) {
    if (backStyle_ == s) return;
    backStyle_ = s;
    notify(Prop::BackStyle);
}

void CheckBox::setValue(int16_t v) {
    // The range check comes before the equality check, so an out-of-range value reaches raise even
    // when it matches nothing. The Click handler runs only after the observer has seen the new
    // value.
    if (v < 0 || v > 2) raise(ErrInvalidCall);
    if (value_ == v) return;
    value_ = v;
    notify(Prop::Value);
    if (onClick) onClick();
}
void CheckBox::setCaption(const std::string& c) {
    if (caption_ == c) return;
    caption_ = c;
    notify(Prop::Caption);
}
void CheckBox::setBackColor(Colour c) {
    if (back_ == c) return;
    back_ = c;
    notify(Prop::BackColor);
}

void CommandButton::setCaption(const std::string& c) {
    if (caption_ == c) return;
    caption_ = c;
    notify(Prop::Caption);
}

void Frame::setCaption(const std::string& c) {
    if (caption_ == c) return;
    caption_ = c;
    notify(Prop::Caption);
}
void Frame::setBackColor(Colour c) {
    if (back_ == c) return;
    back_ = c;
    notify(Prop::BackColor);
}
bool Frame::shown() const {
    // Walks the chain of containers up to the form (nullptr). A hidden outer frame hides every
    // frame inside it.
    for (const Frame* f = this; f; f = f->container())
        if (!f->visible()) return false;
    return true;
}

void Timer::setInterval(int ms) {
    if (ms < 0 || ms > 65535) raise(ErrInvalidCall);
    if (interval_ == ms) return;
    interval_ = ms;
    notify(Prop::Interval);
}

void MenuItem::setCaption(const std::string& c) {
    if (caption_ == c) return;
    caption_ = c;
    notify(Prop::Caption);
}
void MenuItem::setChecked(bool c) {
    if (checked_ == c) return;
    checked_ = c;
    notify(Prop::Checked);
}

int MenuItem::accessKey() const {
    // The loop stops one short of the end, so a trailing '&' has no letter and is ignored. "Sav&e"
    // gives 'E', while "A&&B" gives 0.
    for (size_t i = 0; i + 1 < caption_.size(); ++i) {
        if (caption_[i] != '&') continue;
        if (caption_[i + 1] == '&') { // "&&" is an ampersand
            ++i;
            continue;
        }
        return std::toupper(static_cast<unsigned char>(caption_[i + 1]));
    }
    return 0;
}

void TextBox::setText(const std::string& t) {
    if (text_ == t) return;
    text_ = t;
    notify(Prop::Text);
    if (onChange) onChange();
}

void ListBox::setItems(std::vector<std::string> items) {
    items_ = std::move(items);
    // The selection is reset and the observer notified even when the new list equals the old one.
    listIndex_ = -1;
    notify(Prop::Items);
}
void ListBox::setListIndex(int i) {
    // Accepts -1 (no selection) up to the last item, and notifies even if the index is unchanged.
    if (i < -1 || i >= static_cast<int>(items_.size())) raise(ErrInvalidCall);
    listIndex_ = i;
    notify(Prop::Items);
}
std::string ListBox::selected() const {
    if (listIndex_ < 0 || listIndex_ >= static_cast<int>(items_.size())) return {};
    return items_[listIndex_];
}
void ListBox::setPath(const std::string& p) {
    if (path_ == p) return;
    path_ = p;
    notify(Prop::Text);
    if (onChange) onChange();
}

Form::Form(std::string name) : Control(this, Kind::Form, std::move(name), -1) {
    // The form registers itself under index -1 and is its own form(), so find() can return it by
    // name.
    registry_[lowerCase(this->name())][-1] = this;
}

Form::~Form() = default;

void Form::registerControl(std::unique_ptr<Control> c) {
    // A second control with the same lowercased name and index replaces the lookup entry, but both
    // stay owned in controls_.
    registry_[lowerCase(c->name())][c->index()] = c.get();
    controls_.push_back(std::move(c));
}

Control* Form::find(const std::string& name, int index) const {
    auto it = registry_.find(lowerCase(name));
    if (it == registry_.end()) return nullptr;
    auto jt = it->second.find(index);
    if (jt == it->second.end()) return nullptr;
    return jt->second;
}

void Form::setCaption(const std::string& c) {
    if (caption_ == c) return;
    caption_ = c;
    notify(Prop::Caption);
}

void Form::move(double l, double t) {
    if (l == left_ && t == top_) return;
    left_ = l;
    top_ = t;
    notify(Prop::Geometry);
}

void Form::setSize(double w, double h) {
    if (w < 0 || h < 0) raise(ErrInvalidCall);
    // The limit is in inner pixels, so chrome is added before converting. With a maximum of 100
    // and chrome 8, the width is held to 108*15 = 1620 twips.
    if (maxInnerW_ > 0) w = std::min(w, (maxInnerW_ + chromeW_) * TwipsPerPixel);
    if (maxInnerH_ > 0) h = std::min(h, (maxInnerH_ + chromeH_) * TwipsPerPixel);
    if (w == width_ && h == height_) return;
    const double oldW = width_, oldH = height_;
    // the image at the new size is made before anything changes; the old one
    // is kept until the Resize handling has run
    std::optional<Surface> oldImage;
    // The new size is stored first because imageWidth() and imageHeight() read width_ and height_.
    width_ = w;
    height_ = h;
    try {
        if (surface_ && (surface_->width() != imageWidth() || surface_->height() != imageHeight())) {
            Surface image = surface_->resized(imageWidth(), imageHeight());
            oldImage = std::exchange(*surface_, std::move(image));
        }
        notify(Prop::Geometry);
        if (onResize) onResize();
    } catch (const RunError& e) {
        // Only Out of memory restores the old size and image. Any other error leaves the new size
        // in place and propagates.
        if (e.number() != ErrOutOfMemory) throw;
        width_ = oldW;
        height_ = oldH;
        if (oldImage) {
            *surface_ = std::move(*oldImage);
            surface_->touch();
        }
        notify(Prop::Geometry);
        throw;
    }
}

double Form::scaleWidth() const {
    // A width of 1620 twips with chrome 8 gives 108 - 8 = 100 pixels; an outer size smaller than
    // the chrome gives 0.
    double v = width_ / TwipsPerPixel - chromeW_;
    return v < 0 ? 0 : v;
}
double Form::scaleHeight() const {
    double v = height_ / TwipsPerPixel - chromeH_;
    return v < 0 ? 0 : v;
}

void Form::setInnerSize(int w, int h) {
    // Inner 100x70 with the default chrome (8, 30) gives 1620 by 1500 twips.
    setSize((w + chromeW_) * TwipsPerPixel, (h + chromeH_) * TwipsPerPixel);
}

void Form::setWindowState(int s) {
    if (s < 0 || s > 2) raise(ErrInvalidCall);
    if (s == state_) return;
    state_ = s;
    notify(Prop::WindowState);
    // Resize runs on a state change even though the stored size is unchanged.
    if (onResize) onResize();
}

void Form::show() { setVisible(true); }
void Form::hide() { setVisible(false); }

void Form::enableSurface() {
    // The surface starts at 0x0 in the back colour, then syncSurface gives it the current image
    // size.
    if (!surface_) surface_ = std::make_unique<Surface>(0, 0, back_);
    syncSurface();
}

// Halves round to even, so an inner width of 100.5 pixels gives a 100-pixel image.
int Form::imageWidth() const { return static_cast<int>(roundHalfEven(scaleWidth())); }
int Form::imageHeight() const { return static_cast<int>(roundHalfEven(scaleHeight())); }

void Form::syncSurface() {
    if (!surface_) return;
    surface_->resize(imageWidth(), imageHeight());
}

} // namespace cx
