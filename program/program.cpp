// The program's state: the services every handler reaches through it.
#include "program/program.h"

#include <new>

#include "platform/arith.h"

namespace cx {

// A null MIDI backend is replaced by SilentMidi, so midi is never null afterwards. Trailing
// slashes are trimmed but a lone "/" is kept because of the size() > 1 test: "/data//" becomes
// "/data", and "/" stays "/".
Program::Program(Key, std::string folder, std::unique_ptr<MidiBackend> m)
    : midi(m ? std::move(m) : std::make_unique<SilentMidi>()), programFolder(std::move(folder)) {
    while (programFolder.size() > 1 && programFolder.back() == '/') programFolder.pop_back();
    buildMainWindow();
    buildCanvasWindow();
    buildDialogWindow();
}

Program::~Program() = default;

Form* Program::formByName(const std::string& name) {
    std::string n = lowerCase(name);
    if (n == "form1") return &f1.form;
    if (n == "form2") return &f2.form;
    if (n == "form3") return &f3.form;
    return nullptr;
}

void Program::doEvents() {
    deliverPendingKeys();
    if (host.pump) host.pump();
}

// The PendingKey lives on this stack frame. While KeyDown runs, a doEvents reaches it through
// pendingKeys_ and delivers the character early; deliver at the end is then a no-op. A character
// of 0 starts out delivered, so no KeyPress fires, and a keyCode of 0 skips KeyDown.
void Program::keyStroke(Form& f, int keyCode, int shift, int character) {
    PendingKey key{&f, character, character == 0};
    pendingKeys_.push_back(&key);
    guard([&] {
        if (keyCode && f.onKeyDown) f.onKeyDown(keyCode, shift);
    });
    deliver(key);
    pendingKeys_.pop_back(); // strokes nest: the last one pushed is this one
}

// Keys are delivered oldest stroke first, and strokes already delivered are skipped.
void Program::deliverPendingKeys() {
    // by index: a KeyPress handler that yields can start strokes of its own
    for (size_t i = 0; i < pendingKeys_.size(); ++i) deliver(*pendingKeys_[i]);
}

void Program::deliver(PendingKey& k) {
    if (k.delivered) return;
    // The flag is set before the handler runs, so a yield inside KeyPress cannot deliver the same
    // character a second time.
    k.delivered = true;
    Form& f = *k.form;
    const int ch = k.character;
    guard([&] {
        if (f.onKeyPress) f.onKeyPress(ch);
    });
}

int Program::msgBox(const std::string& text, int buttons, const std::string& title) {
    if (host.msgBox) return host.msgBox(text, buttons, title);
    // Without a host dialog, defaultAnswer picks the reply for the given button set.
    return defaultAnswer(buttons);
}

void Program::setFocus(Control& c) {
    focused = &c;
    if (host.focus) host.focus(c);
}

// A bad_alloc is reported with the program's own out-of-memory text. Exceptions not caught by
// these handlers leave guard.
void Program::guard(const std::function<void()>& f) {
    try {
        f();
    } catch (const RunError& e) {
        msgBox(e.what(), MbOkOnly, "");
    } catch (const std::bad_alloc&) {
        msgBox(errorText(ErrOutOfMemory), MbOkOnly, "");
    } catch (const std::exception& e) {
        msgBox(e.what(), MbOkOnly, "");
    }
}

void Program::setFine(int n, int32_t v) {
    f1.lblfine[n].setCaption(numText(v));
    Fine[n] = v;
}

// Names match case-insensitively, as in formByName.
CellPlane* Program::planeByName(const std::string& name) {
    std::string n = lowerCase(name);
    if (n == "cellnow") return &CellNow;
    if (n == "cellnext") return &CellNext;
    if (n == "cellprev") return &CellPrev;
    if (n == "cellprev2") return &CellPrev2;
    if (n == "cellregion") return &CellRegion;
    if (n == "drawgrid") return &DrawGrid;
    return nullptr;
}

} // namespace cx
