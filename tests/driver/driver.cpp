/*
 * Runs the program headless from a text script: each line is split into words, stripped of its
 * comment and dispatched by exec to the program's forms, controls, procedures and queries, with
 * query results written to the output stream. Driver owns the program, a folder lock, a temporary
 * folder when none is given, a recording MIDI sink, a simulated clock for the timers, and queues
 * of input events, message-box answers and commands scheduled for later yields. When a handler
 * starts a run, the program calls back into pump at each yield. pump counts the yield, delivers
 * queued input and runs the commands scheduled for that yield through the same exec. execLine
 * resets the yield count for action commands and drops any schedules a run left unused.
 */
#include "tests/driver/driver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "app/app.h"
#include "compose/compose.h"
#include "platform/arith.h"
#include "platform/bmp.h"

namespace cx {

namespace {

// Splits on any run of whitespace; a blank line gives an empty vector, which execLine treats as
// nothing to do.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream is(line);
    std::string s;
    while (is >> s) w.push_back(s);
    return w;
}

// Reads a whole string as a signed integer in base 0, so 0x1F is hex and a leading 0 means octal
// ("010" gives 8, "08" fails). It fails on empty text, on trailing characters and on a value
// outside long long, and leaves v unchanged when it fails.
bool parseInt(const std::string& s, long long& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll reports overflow only through errno, so errno is cleared first.
    errno = 0;
    long long r = std::strtoll(s.c_str(), &end, 0);
    if (errno || *end) return false;
    v = r;
    return true;
}

// Reads a whole string as a double; any trailing character fails and leaves v unchanged.
bool parseReal(const std::string& s, double& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    double r = std::strtod(s.c_str(), &end);
    if (*end) return false;
    v = r;
    return true;
}

// The spellings the get query prints for boolean properties.
std::string boolText(bool b) { return b ? "True" : "False"; }

// A character given as itself or as its decimal code 0..255.
bool parseCharacter(const std::string& s, int& ch) {
    // A one-character word is always the character itself, so "7" is the digit and not code 7;
    // longer words go through parseInt and must land in 0..255.
    long long v;
    if (s.size() == 1) ch = static_cast<unsigned char>(s[0]);
    else if (parseInt(s, v) && v >= 0 && v < 256) ch = static_cast<int>(v);
    else return false;
    return true;
}

// A control that takes the keyboard focus by Tab and by a click.
bool takesFocus(const Control& c) {
    // Only these four kinds can hold the focus; every other kind is refused before its state is
    // read.
    switch (c.kind()) {
    case Kind::CheckBox: case Kind::CommandButton: case Kind::ListBox: case Kind::TextBox: break;
    default: return false;
    }
    // A control with no container counts as shown; one inside a container also needs that
    // container to be shown.
    return c.visible() && c.enabled() && (!c.container() || c.container()->shown());
}

// The control that Tab (forward) or Shift+Tab moves the focus to from the
// focused one: the next that takes the focus in the order the form made
// them, round the end; nullptr when none does.
Control* nextTabStop(const Form& f, const Control* from, bool forward) {
    // Collects the focusable controls in the order of f.controls().
    std::vector<Control*> stops;
    for (const auto& c : f.controls())
        if (takesFocus(*c)) stops.push_back(c.get());
    if (stops.empty()) return nullptr;
    auto at = std::find(stops.begin(), stops.end(), from);
    // A focus that is not among the stops (null, hidden, disabled or on another form) moves to the
    // first stop going forward and to the last going back.
    if (at == stops.end()) return forward ? stops.front() : stops.back();
    const size_t i = static_cast<size_t>(at - stops.begin()), n = stops.size();
    // Wraps around. With three stops and the focus on index 0, forward gives 1 and backward gives
    // (0 + 3 - 1) % 3 = 2. The + n keeps the unsigned index from going below zero.
    return stops[forward ? (i + 1) % n : (i + n - 1) % n];
}

// A typed text with its escapes resolved: \r \n \t \\ and \xHH (two hex
// digits). Returns false on a malformed escape.
bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // A lone backslash at the end of the text is malformed.
        if (++i >= s.size()) return false;
        switch (s[i]) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '\\': out += '\\'; break;
        case 'x': {
            // The value of a hex digit in either case, or -1 for any other character.
            auto hex = [](char c) {
                return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            };
            // Two digits must follow the x, so i + 2 must still be inside the text.
            if (i + 2 >= s.size()) return false;
            int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
            if (hi < 0 || lo < 0) return false;
            // The two digits combine high then low: \x2F gives 2 * 16 + 15 = 47.
            out += static_cast<char>(hi * 16 + lo);
            // Skips the two digits; the loop's ++i then steps past the second one.
            i += 2;
            break;
        }
        // Any other escaped character, such as a quote or a space, fails the whole text.
        default: return false;
        }
    }
    return true;
}

// The text after the first n words of a line and the one blank behind them.
std::string restOfLine(const std::string& line, int n) {
    // Each round skips blanks and then one word, so pos ends just after the nth word.
    size_t pos = 0;
    for (int k = 0; k < n; ++k) {
        while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
        while (pos < line.size() && !std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
    }
    // Drops exactly one separator. For "type txt  hi" with n = 2 the result is " hi", so any
    // further blanks stay part of the text.
    if (pos < line.size()) ++pos;
    return line.substr(pos);
}

// Puts a message on one output line: each newline becomes the two characters backslash and n, and
// carriage returns are dropped.
std::string escapeNewlines(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '\n') o += "\\n";
        else if (c == '\r') continue;
        else o += c;
    }
    return o;
}

} // namespace

// Maps a key code and shift mask to the character the stroke types, or to 0 when it types none.
// Alt always gives 0. For a letter, Ctrl gives its control code ('C' gives 3), Shift gives the
// capital, and no modifier gives the lower case (code + 32). Ctrl with any non-letter gives 0.
// Caps Lock is not modelled; the key command's CHAR word overrides the result.
int strokeCharacter(int code, int shift) {
    if (shift & AltMask) return 0;
    bool sh = shift & ShiftMask, ctrl = shift & CtrlMask;
    if (code >= 'A' && code <= 'Z') {
        if (ctrl) return code - 'A' + 1;
        return sh ? code : code + 32;
    }
    if (ctrl) return 0;
    if (code >= '0' && code <= '9') {
        // Shift on a digit key gives the symbol above it, looked up by the digit, so Shift+'1'
        // gives '!'.
        static const char shifted[] = ")!@#$%^&*(";
        return sh ? shifted[code - '0'] : code;
    }
    // These few codes type themselves. Among them, 9 is the Tab stroke and 32 the Space stroke
    // that strokeReachesControls acts on.
    switch (code) {
    case 8: return 8;
    case 9: return 9;
    case 13: return 13;
    case 27: return 27;
    case 32: return 32;
    // Each listed punctuation key code gives one unshifted and one shifted character; any code not
    // listed types nothing.
    case 186: return sh ? ':' : ';';
    case 187: return sh ? '+' : '=';
    case 188: return sh ? '<' : ',';
    case 189: return sh ? '_' : '-';
    case 190: return sh ? '>' : '.';
    case 191: return sh ? '?' : '/';
    case 192: return sh ? '~' : '`';
    case 219: return sh ? '{' : '[';
    case 220: return sh ? '|' : '\\';
    case 221: return sh ? '}' : ']';
    case 222: return sh ? '"' : '\'';
    default: return 0;
    }
}

// The usage text of the driver; the commands and queries it describes are the ones exec parses.
std::string driverHelp() {
    return R"(cerulox-drive [--folder DIR] [--seed N] [--canvas W H] [--max-yields N] [--threads N] [SCRIPT]
Runs Cerulox headless from a script (standard input when no SCRIPT is given),
one command a line; '#' starts a comment. CONTROL is name or name(index),
optionally prefixed by its form (Form2.name); forms are Form1, Form2, Form3.
Options:
  --folder DIR                  the program folder, made when missing: "draw.dat" and "MyFiles" (which
                                load makes) live there; default a fresh temporary folder, removed at the end
  --seed N                      the seed of the random source (default 1); with the driver's steady
                                timer the same script and seed give the same output every time
  --canvas W H                  the canvas window's inner size in pixels before start-up
  --max-yields N                a run still going after N yields of one command is stopped, and the
                                driver exits with status 3 (default 100000)
  --threads N                   the threads of the cell scan and the large copies, 1 to 64 (default the
                                processors the driver may run on, at most 8; 1 scans on one core)
Exit status: 0 done, 1 a bad script line or a program that could not start (a canvas too large for
memory, a folder another Cerulox or driver is using), 2 a bad option or unreadable SCRIPT, 3 a run
was stopped.
Commands:
  load                          start-up (Form_Load)
  click CONTROL                 Click event (a check box toggles as a user's click)
  dblclick CONTROL              DblClick event
  press CONTROL BUTTON SHIFT    a user's click (buttons 1 left, 2 right, 4 middle): MouseDown, MouseUp,
                                then Click for a label's left or right button and a check box's or
                                command button's left one; a check box or command button takes the focus
  dpress CONTROL BUTTON SHIFT   a user's double click: on a label MouseDown, MouseUp, Click (not for the
                                middle button), DblClick, MouseUp; elsewhere two clicks as press gives them.
                                press and dpress raise each press and each release as an event of its own:
                                when one starts a run, the ones after it come at the run's first yield
                                (the second click of dpress cmdStart stops the run its first started)
  down|up|move CONTROL BUTTON SHIFT X Y   mouse events with position (down on a check box or command
                                button gives it the focus)
  set CONTROL VALUE             a check box's value set by code
  keydown CODE SHIFT            KeyDown to the window with the focus
  keypress CHAR                 KeyPress (a character or its decimal code)
  key CODE SHIFT [CHAR]         a whole keystroke: KeyDown, then KeyPress when the key types a character
                                (CHAR: the one it types, when not the US keyboard's without Caps Lock);
                                a KeyDown that starts a run gets the KeyPress at the run's first yield.
                                Then the focused control takes the stroke (Space clicks a command button
                                or check box, Tab and Shift+Tab move the focus) and Alt with a menu's
                                letter opens that menu
  tick TIMER                    a tick of a timer that is enabled with an interval above 0
  wait MS                       MS milliseconds pass on the timers' clock: the ticks that fall due fire
                                (scheduled with at, inside that yield of the run)
  resize FORM W H               inner size in pixels
  state FORM normal|minimized|maximized
  run N                         click cmdStart; click it again at the yield after N generations
  at K COMMAND                  run COMMAND inside the K-th yield of the next run
  answer ok|yes|no|cancel       the answer of the next message box (default: its default button)
  call NAME [ARG...]            call a procedure by name with integer arguments
  type CONTROL TEXT             a user's typing into a text box: its text becomes TEXT (the rest of the
                                line; escapes \r \n \t \\ \xHH), raising its Change handler
  select LIST INDEX|NAME        a user's click on a list entry (by name, else by index): selects it, Click
  dselect LIST INDEX|NAME       a user's double click on a list entry: as select, then DblClick
  savebmp FILE                  the canvas image as a BMP
Queries (one line each):
  get CONTROL PROPERTY          caption value backcolor forecolor backstyle visible enabled checked
                                left top width height (a form's, or a control's that its window's
                                design places) scalewidth scaleheight interval text path
                                items listindex windowstate loaded fillcolor fillstyle drawmode drawwidth
  fine N | var NAME | table NAME
  cell PLANE X Y | bounds PLANE | hash PLANE | hash canvas | pixel X Y
  messages                      message boxes since the last query ('(none)' when none)
  midi                          MIDI short messages since the last query, hex ('(none)' when none)
  focus                         the control with the keyboard focus
  yields                        yields of the last command
  threads                       the threads the worker pool runs on (fewer than asked where the
                                system made fewer)
  echo TEXT                     prints TEXT
)";
}

// Prepares a program in the given folder or in a fresh temporary one, refusing a folder that
// another instance holds, and then wires the program's host callbacks to the driver. It throws
// when no temporary folder can be made, when the folder is refused, or when setting the canvas
// size fails, and removes any temporary folder it made before throwing.
Driver::Driver(DriverOptions opts) : opts_(std::move(opts)) {
    std::string folder = opts_.folder;
    if (folder.empty()) {
        // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/cerulox-drive-XXXXXX";
        char* d = mkdtemp(tmpl);
        if (!d) throw std::runtime_error("cannot create a temporary folder");
        tempFolder_ = d;
        folder = tempFolder_;
    } else {
        // a full path, so that no file name of the program depends on the
        // current folder
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(folder, ec);
        // When absolute reports an error, the folder stays as given; trailing slashes are then
        // trimmed, but a lone "/" is kept.
        if (!ec) folder = full.lexically_normal().string();
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        makeFolder(folder);
    }
    // one program per folder, as the desktop program: a folder in use is
    // refused before anything in it is touched
    lock_ = std::make_unique<FolderLock>(folder);
    // A non-empty text is the refusal message.
    const std::string text = folderRefusal(*lock_, folder, "cerulox-drive");
    if (!text.empty()) {
        // The lock is released before the temporary folder is removed, and the exception carries
        // the refusal text.
        lock_.reset();
        if (!tempFolder_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(tempFolder_, ec);
        }
        throw std::runtime_error(text);
    }
    // The raw pointer is taken before ownership moves into the program, so the midi query can
    // drain the recording later; it stays valid as long as p_ lives.
    auto rec = std::make_unique<RecordingMidi>();
    midi_ = rec.get();
    p_ = makeProgram(folder, std::move(rec));
    Program& p = *p_;
    p.heldFolder = lock_->heldPath();
    // A thread count of 0 or less leaves the worker pool at its own default.
    if (opts_.threads > 0) p.workers.setThreads(opts_.threads);
    p.rnd.seed(opts_.seed);
    // a deterministic timer: it moves a little with every reading
    auto counter = std::make_shared<double>(0.0);
    // Each reading adds 1/64, so the first reading returns 0.015625 and the second 0.03125. The
    // shared_ptr keeps the counter alive inside the copied lambda.
    p.rnd.timer = [counter] { return *counter += 0.015625; };
    // A negative width or height keeps the program's own canvas size.
    if (opts_.canvasW >= 0 && opts_.canvasH >= 0) {
        try {
            p.f2.form.setInnerSize(opts_.canvasW, opts_.canvasH);
        } catch (...) {
            // no destructor runs for a driver that never started
            p_.reset();
            std::error_code ec;
            if (!tempFolder_.empty()) std::filesystem::remove_all(tempFolder_, ec);
            throw;
        }
    }
    // The program now holds a callback to this driver, which runs at each yield of a running
    // handler.
    p.host.pump = [this] { pump(); };
    // the timers count on the simulated clock, which only `wait` moves
    for (Form* f : {&p.f1.form, &p.f2.form, &p.f3.form})
        for (const auto& c : f->controls()) {
            if (c->kind() != Kind::Timer) continue;
            auto* t = static_cast<Timer*>(c.get());
            timers_.push_back(t);
            // Each timer's countdown starts at the current simulated time. It follows the timer
            // again whenever any of the timer's properties changes, so a change of its settings
            // counts from that moment.
            countdowns_[t].follow(*t, now_);
            t->observer = [this, t](Control&, Prop) { countdowns_[t].follow(*t, now_); };
        }
    // The text of every message box is recorded for the messages query. Answers queued by the
    // answer command are used first, in order; after that the box gets the default for its
    // buttons.
    p.host.msgBox = [this](const std::string& text, int buttons, const std::string&) {
        messages.push_back(text);
        if (!answers_.empty()) {
            int a = answers_.front();
            answers_.pop_front();
            return a;
        }
        return defaultAnswer(buttons);
    };
}

// The program is destroyed before the temporary folder is removed; a folder given with --folder is
// kept.
Driver::~Driver() {
    p_.reset();
    if (!tempFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempFolder_, ec);
    }
}

// Stores the message for execScript and run to report and returns false, so a command can end with
// return fail(...).
bool Driver::fail(const std::string& msg) {
    error_ = msg;
    return false;
}

// Called by the program at each yield of a running handler. Once the count passes maxYields, it
// prints one warning, marks the driver runaway so that run throws, and sets the program's Idle
// flag; it then returns without delivering input or running scheduled commands.
void Driver::pump() {
    ++yields_;
    if (yields_ > opts_.maxYields) {
        if (!runaway_) std::fprintf(stderr, "cerulox-drive: run still going after %ld yields: stopped\n", opts_.maxYields);
        runaway_ = true;
        p_->Idle = true;
        return;
    }
    // the user's events that came while the run's handler went on
    deliverInput();
    // run the commands scheduled for this yield, in script order
    for (size_t i = 0; i < scheduled_.size();) {
        // A matching entry is erased before it runs, so i then points at the next entry. The size
        // is read again on each pass, so entries that the command itself adds for this same yield
        // also run in this pass.
        if (scheduled_[i].at == yields_) {
            std::string line = scheduled_[i].line;
            scheduled_.erase(scheduled_.begin() + static_cast<long>(i));
            std::ostringstream sink;
            // Output goes to the stream of the script line being run; when there is none yet, it
            // is discarded.
            std::ostream& o = out_ ? *out_ : sink;
            // nested is true here, which makes exec refuse run inside a yield. A failure is
            // reported but does not stop the run.
            if (!exec(splitWords(line), line, o, true))
                std::fprintf(stderr, "cerulox-drive: scheduled command failed: %s: %s\n", line.c_str(), error_.c_str());
        } else {
            ++i;
        }
    }
}

// Resolves Form.name, name or name(index), and returns nullptr on any malformed or unknown
// reference. For "Form2.lbl(3)", the form part limits the search to Form2, then the name is lbl
// and the index is 3.
Control* Driver::findControl(const std::string& refIn) {
    std::string ref = refIn;
    Form* only = nullptr;
    size_t dot = ref.find('.');
    if (dot != std::string::npos) {
        only = p_->formByName(ref.substr(0, dot));
        if (!only) return nullptr;
        ref = ref.substr(dot + 1);
    }
    std::string name = ref;
    int index = -1;
    size_t lp = ref.find('(');
    if (lp != std::string::npos) {
        // A "(" without a ")" at the very end is malformed.
        if (ref.back() != ')') return nullptr;
        name = ref.substr(0, lp);
        long long v;
        // Takes the text between the parentheses. For lbl(3), lp is 3 and the length 6 - 3 - 2 = 1
        // gives "3".
        if (!parseInt(ref.substr(lp + 1, ref.size() - lp - 2), v)) return nullptr;
        index = static_cast<int>(v);
    }
    // A bare name, with no form prefix and no index, may name a form; the form wins over a control
    // of the same name.
    if (!only && index < 0)
        if (Form* f = p_->formByName(name)) return f;
    // Otherwise the first form, in the order Form1, Form2, Form3, that holds a match gives the
    // result.
    for (Form* f : {&p_->f1.form, &p_->f2.form, &p_->f3.form}) {
        if (only && f != only) continue;
        if (Control* c = f->find(name, index)) return c;
    }
    return nullptr;
}

// Queues a user's click or double click as separate events and then delivers them. All events are
// queued before any of them runs, so when one starts a run that yields, pump delivers the rest at
// the run's first yield instead of after the run ends.
void Driver::press(Control& c, int button, int shift, bool twice) {
    Program& p = *p_;
    Control* ctl = &c;
    // one mouse event of the control's, raised as the toolkit raises it
    auto mouse = [this, ctl, button, shift](MouseHandler Control::*which) {
        const MouseHandler& h = ctl->*which;
        // The handler runs inside guard with the position 0, 0; a control without the handler
        // raises nothing.
        if (h) p_->guard([&] { h(button, shift, 0, 0); });
    };
    const bool label = c.kind() == Kind::Label;
    const bool box = c.kind() == Kind::CheckBox;
    // a label clicks for the left and the right button, a check box and a
    // command button for the left one only
    const bool clicks = label ? (button == LeftButton || button == RightButton) : button == LeftButton;
    // The focus is given before any event is raised, so the handlers already see the control
    // focused.
    if (box || c.kind() == Kind::CommandButton) p.focused = &c;
    auto down = [mouse] { mouse(&Control::onMouseDown); };
    // MouseUp comes before Click. A check box toggles through userClick instead of onClick.
    auto release = [this, mouse, ctl, box, clicks] {
        mouse(&Control::onMouseUp);
        if (!clicks) return;
        p_->guard([&] {
            if (box) static_cast<CheckBox*>(ctl)->userClick();
            else if (ctl->onClick) ctl->onClick();
        });
    };
    input_.push_back(down);
    input_.push_back(release);
    if (twice && label) {
        // on a label the second press is the double click: no MouseDown, no Click
        input_.push_back([this, ctl] {
            if (ctl->onDblClick) p_->guard([&] { ctl->onDblClick(); });
        });
        input_.push_back([mouse] { mouse(&Control::onMouseUp); });
    } else if (twice) {
        // a double click on any other control is two clicks
        input_.push_back(down);
        input_.push_back(release);
    }
    deliverInput();
}

// Each event is popped before it is called. A nested call from pump during that event therefore
// sees only the later events, and no event runs twice.
void Driver::deliverInput() {
    while (!input_.empty()) {
        std::function<void()> event = std::move(input_.front());
        input_.pop_front();
        event();
    }
}

// Passes a keystroke on to the focused control, the Tab order and the Alt menus after the form's
// key events. focused is the control that held the focus before the stroke's handlers ran.
void Driver::strokeReachesControls(Form& f, Control* focused, int code, int shift) {
    Program& p = *p_;
    if (focused && focused->form() == &f && takesFocus(*focused)) {
        // Space (code 32) clicks a focused command button or check box, but only when it is on
        // this form and can still take the focus.
        if (code == 32 && (focused->kind() == Kind::CommandButton || focused->kind() == Kind::CheckBox)) {
            p.guard([&] {
                if (focused->kind() == Kind::CheckBox) static_cast<CheckBox*>(focused)->userClick();
                else if (focused->onClick) focused->onClick();
            });
        }
    }
    // Tab moves the focus unless Ctrl or Alt is held, and Shift reverses the direction. On a form
    // with no stop the focus stays where it is; either way the stroke goes no further.
    if (code == 9 && !(shift & (CtrlMask | AltMask))) {
        if (Control* next = nextTabStop(f, focused, !(shift & ShiftMask))) p.focused = next;
        return;
    }
    // Alt and the letter of a menu of the menu bar open that menu (its
    // Click) or run that command
    if (&f != &p.f1.form || (shift & (AltMask | CtrlMask)) != AltMask) return;
    for (const auto& c : f.controls()) {
        if (c->kind() != Kind::MenuItem) continue;
        auto& m = static_cast<MenuItem&>(*c);
        // Only visible, enabled top-level items whose access key equals the key code qualify. The
        // first one in creation order is clicked, and the search ends there.
        if (m.parentMenu || !m.visible() || !m.enabled() || m.accessKey() != code) continue;
        p.guard([&] {
            if (m.onClick) m.onClick();
        });
        return;
    }
}

// Advances the simulated clock by ms, firing each due timer in time order until none falls due
// within the window, and then sets the clock to the end.
void Driver::wait(double ms) {
    const double end = now_ + ms;
    for (;;) {
        // the timer that falls due first, in the order the form made them
        Timer* next = nullptr;
        double when = end;
        for (Timer* t : timers_) {
            auto due = countdowns_[t].due(*t);
            // A timer is taken only if it is due by the current bound. On equal due times the
            // earlier timer in creation order keeps its place, because only a strictly earlier
            // time replaces it.
            if (due && *due <= when && (!next || *due < when)) {
                next = t;
                when = *due;
            }
        }
        if (!next) break;
        // A timer that is already overdue fires at now_ without moving the clock back.
        now_ = std::max(now_, when);
        // The countdown restarts from now_ before the handler runs, so the timer can fall due
        // again in a later pass of the loop within the same wait.
        countdowns_[next].ticked(now_);
        p_->guard([&] { next->tick(); });
    }
    now_ = end;
}

// Runs one script line: strips the comment, skips a blank line, and resets the yield count for an
// action. Afterwards it drops, and reports, any scheduled commands that the action's run never
// reached.
bool Driver::execLine(const std::string& rawLine, std::ostream& out) {
    std::string line = rawLine;
    // The first '#' is found on the raw line, before the literal cases are decided.
    size_t hash = line.find('#');
    // '#' starts a comment unless it is a keypress of that character
    auto words0 = splitWords(line);
    // '#' starts a comment, but for a keypress of that character and in a
    // typed text, which runs to the end of the line
    bool literal = (words0.size() >= 2 && words0[0] == "keypress" && words0[1] == "#") ||
                   (!words0.empty() && words0[0] == "type");
    // For "keypress #" and for any type line the whole line is kept, so a typed text may contain
    // '#'.
    if (!literal && hash != std::string::npos) line = line.substr(0, hash);
    auto words = splitWords(line);
    if (words.empty()) return true;
    // Kept so that commands scheduled inside a yield print to the same stream.
    out_ = &out;
    // Queries and scheduling lines leave the yield count of the last action.
    static const char* passive[] = {"at", "answer", "get", "fine", "var", "table", "cell", "bounds", "hash",
                                    "pixel", "messages", "midi", "focus", "yields", "threads", "echo"};
    bool action = true;
    for (const char* q : passive)
        if (words[0] == q) action = false;
    // Only actions reset the count, so a yields query after other queries still reports the count
    // of the last action.
    if (action) yields_ = 0;
    bool ok = exec(words, line, out, false);
    // When a run yielded at least once and schedules remain, their yields were never reached. An
    // action with no yields keeps its schedules for a later run.
    if (action && yields_ > 0 && !scheduled_.empty()) {
        for (auto& s : scheduled_)
            std::fprintf(stderr, "cerulox-drive: scheduled command never ran (yield %ld of %ld): %s\n", s.at, yields_, s.line.c_str());
        scheduled_.clear();
    }
    return ok;
}

// Runs the lines in order and stops at the first failure, putting the line's number, counted from
// 1, in front of the error.
bool Driver::execScript(const std::string& script, std::ostream& out) {
    std::istringstream is(script);
    std::string line;
    int n = 0;
    while (std::getline(is, line)) {
        ++n;
        if (!execLine(line, out)) {
            error_ = "line " + std::to_string(n) + ": " + error_;
            return false;
        }
    }
    return true;
}

// Runs a whole script and returns its output. It throws with the error of the first failing line,
// or when a run had to be stopped at the yield limit.
std::string Driver::run(const std::string& script) {
    std::ostringstream os;
    if (!execScript(script, os)) throw std::runtime_error(error_);
    if (runaway_) throw std::runtime_error("a run did not stop by itself and was stopped by the driver");
    return os.str();
}

// Dispatches one command by its first word. Each action checks its word count and arguments, calls
// the program's handlers through guard, and returns fail with a usage text on bad input. Each
// query writes one line to out. nested is true only for a command run from a yield.
bool Driver::exec(const std::vector<std::string>& w, const std::string& line, std::ostream& out, bool nested) {
    Program& p = *p_;
    const std::string& cmd = w[0];
    // Most commands check the exact word count, so extra words are an error and are not ignored.
    auto need = [&](size_t n) { return w.size() == n; };
    auto ctl = [&](const std::string& s) -> Control* { return findControl(s); };
    long long a = 0, b = 0;
    double x = 0, y = 0;

    if (cmd == "echo") {
        // The text is taken from line, which has already lost any '#' comment; spacing inside the
        // text is kept.
        out << line.substr(line.find("echo") + 4 + (line.size() > line.find("echo") + 4 ? 1 : 0)) << "\n";
        return true;
    }
    if (cmd == "load") {
        if (!need(1)) return fail("usage: load");
        // Only Form1's Load handler runs.
        p.guard([&] {
            if (p.f1.form.onLoad) p.f1.form.onLoad();
        });
        return true;
    }
    if (cmd == "click" || cmd == "dblclick") {
        if (!need(2)) return fail("usage: " + cmd + " CONTROL");
        Control* c = ctl(w[1]);
        if (!c) return fail("unknown control: " + w[1]);
        p.guard([&] {
            if (cmd == "click") {
                // A click on a check box goes through userClick, as a user's click does, so the
                // box toggles; other controls get onClick.
                if (c->kind() == Kind::CheckBox) static_cast<CheckBox*>(c)->userClick();
                else if (c->onClick) c->onClick();
            } else if (c->onDblClick) {
                c->onDblClick();
            }
        });
        return true;
    }
    if (cmd == "press" || cmd == "dpress") {
        if (!need(4) || !parseInt(w[2], a) || !parseInt(w[3], b)) return fail("usage: " + cmd + " CONTROL BUTTON SHIFT");
        Control* c = ctl(w[1]);
        if (!c) return fail("unknown control: " + w[1]);
        // The button and the shift mask are passed on without a range check.
        press(*c, static_cast<int>(a), static_cast<int>(b), cmd == "dpress");
        return true;
    }
    if (cmd == "type") {
        if (w.size() < 2) return fail("usage: type CONTROL TEXT");
        Control* c = ctl(w[1]);
        if (!c) return fail("unknown control: " + w[1]);
        if (c->kind() != Kind::TextBox) return fail("not a text box: " + w[1]);
        std::string text;
        // The text starts after the command word, the control word and one blank, so it keeps any
        // further leading blanks.
        if (!unescape(restOfLine(line, 2), text)) return fail("bad escape in: " + line);
        // Setting the text raises the box's Change handler, as the usage text describes.
        p.guard([&] { static_cast<TextBox*>(c)->setText(text); });
        return true;
    }
    if (cmd == "select" || cmd == "dselect") {
        if (!need(3)) return fail("usage: " + cmd + " CONTROL INDEX|NAME");
        Control* c = ctl(w[1]);
        if (!c) return fail("unknown control: " + w[1]);
        if (c->kind() != Kind::ListBox) return fail("not a list: " + w[1]);
        auto* list = static_cast<ListBox*>(c);
        // an entry of that name, else an index
        const auto& items = list->items();
        int row = -1;
        // An entry whose text matches wins over an index. In a list holding an entry "2", "select
        // L 2" picks that entry even when it is not row 2.
        for (size_t i = 0; i < items.size() && row < 0; ++i)
            if (items[i] == w[2]) row = static_cast<int>(i);
        if (row < 0 && parseInt(w[2], a) && a >= 0 && a < static_cast<long long>(items.size())) row = static_cast<int>(a);
        if (row < 0) return fail("no such entry in " + w[1] + ": " + w[2]);
        // a click on the entry selects it and raises Click; a double click
        // then raises DblClick
        p.guard([&] {
            // ListIndex is set before Click, so the handler reads the new selection. DblClick then
            // runs in a guard of its own after Click.
            list->setListIndex(row);
            if (list->onClick) list->onClick();
        });
        if (cmd == "dselect" && list->onDblClick) p.guard([&] { list->onDblClick(); });
        return true;
    }
    if (cmd == "down" || cmd == "up" || cmd == "move") {
        if (!need(6) || !parseInt(w[2], a) || !parseInt(w[3], b) || !parseReal(w[4], x) || !parseReal(w[5], y))
            return fail("usage: " + cmd + " CONTROL BUTTON SHIFT X Y");
        Control* c = ctl(w[1]);
        if (!c) return fail("unknown control: " + w[1]);
        // a press on a check box or a command button gives it the focus
        if (cmd == "down" && (c->kind() == Kind::CheckBox || c->kind() == Kind::CommandButton)) p.focused = c;
        // The handler gets the button and shift and the X and Y given, read as real numbers.
        const MouseHandler& h = cmd == "down" ? c->onMouseDown : cmd == "up" ? c->onMouseUp : c->onMouseMove;
        if (h) p.guard([&] { h(static_cast<int>(a), static_cast<int>(b), x, y); });
        return true;
    }
    if (cmd == "set") {
        if (!need(3) || !parseInt(w[2], a)) return fail("usage: set CONTROL VALUE");
        Control* c = ctl(w[1]);
        if (!c) return fail("unknown control: " + w[1]);
        if (c->kind() != Kind::CheckBox) return fail("not a check box: " + w[1]);
        // Setting by code uses setValue, unlike the userClick of click; the value is cut to 16
        // bits.
        p.guard([&] { static_cast<CheckBox*>(c)->setValue(static_cast<int16_t>(a)); });
        return true;
    }
    if (cmd == "keydown") {
        if (!need(3) || !parseInt(w[1], a) || !parseInt(w[2], b)) return fail("usage: keydown CODE SHIFT");
        // Key events go to Form2 when the focused control is on Form2, and to Form1 otherwise.
        Form* target = (p.focused && p.focused->form() == &p.f2.form) ? &p.f2.form : &p.f1.form;
        if (target->onKeyDown) p.guard([&] { target->onKeyDown(static_cast<int>(a), static_cast<int>(b)); });
        return true;
    }
    if (cmd == "key") {
        if ((!need(3) && !need(4)) || !parseInt(w[1], a) || !parseInt(w[2], b)) return fail("usage: key CODE SHIFT [CHAR]");
        const int code = static_cast<int>(a), shift = static_cast<int>(b);
        // The character comes from strokeCharacter unless a CHAR word overrides it.
        int ch = strokeCharacter(code, shift);
        if (need(4) && !parseCharacter(w[3], ch)) return fail("bad character: " + w[3]);
        // The focus is read before keyStroke, so the control focused when the key went down takes
        // the stroke even if a handler moves the focus.
        Control* focused = p.focused;
        Form& target = (focused && focused->form() == &p.f2.form) ? p.f2.form : p.f1.form;
        p.keyStroke(target, code, shift, ch);
        strokeReachesControls(target, focused, code, shift);
        return true;
    }
    if (cmd == "keypress") {
        if (!need(2)) return fail("usage: keypress CHAR");
        int ch;
        if (!parseCharacter(w[1], ch)) return fail("bad character: " + w[1]);
        Form* target = (p.focused && p.focused->form() == &p.f2.form) ? &p.f2.form : &p.f1.form;
        if (target->onKeyPress) p.guard([&] { target->onKeyPress(ch); });
        return true;
    }
    if (cmd == "tick") {
        if (!need(2)) return fail("usage: tick TIMER");
        Control* c = ctl(w[1]);
        if (!c || c->kind() != Kind::Timer) return fail("unknown timer: " + w[1]);
        auto* t = static_cast<Timer*>(c);
        if (!countdowns_[t].due(*t)) return true; // a timer that is off never ticks
        // The countdown restarts from the current simulated time, as it does in wait.
        countdowns_[t].ticked(now_);
        p.guard([&] { t->tick(); });
        return true;
    }
    if (cmd == "wait") {
        // Negative or non-numeric times are refused; a fractional MS is allowed.
        if (!need(2) || !parseReal(w[1], x) || x < 0) return fail("usage: wait MS");
        wait(x);
        return true;
    }
    if (cmd == "resize") {
        if (!need(4) || !parseInt(w[2], a) || !parseInt(w[3], b) || a < 0 || b < 0) return fail("usage: resize FORM W H");
        Form* f = p.formByName(w[1]);
        if (!f) return fail("unknown form: " + w[1]);
        p.guard([&] { f->setInnerSize(static_cast<int>(a), static_cast<int>(b)); });
        return true;
    }
    if (cmd == "state") {
        if (!need(3)) return fail("usage: state FORM normal|minimized|maximized");
        Form* f = p.formByName(w[1]);
        if (!f) return fail("unknown form: " + w[1]);
        // Any word other than these three is refused.
        int s = w[2] == "normal" ? StateNormal : w[2] == "minimized" ? StateMinimized : w[2] == "maximized" ? StateMaximized : -1;
        if (s < 0) return fail("bad state: " + w[2]);
        p.guard([&] { f->setWindowState(s); });
        return true;
    }
    if (cmd == "run") {
        if (!need(2) || !parseInt(w[1], a) || a < 0) return fail("usage: run N");
        // run is refused inside a yield, because it clicks cmdStart itself and so starts a
        // handler.
        if (nested) return fail("run cannot be scheduled");
        // The second click is scheduled for yield N + 1 before the first click starts the run: run
        // 0 stops at the first yield and run 5 at the sixth.
        scheduled_.push_back({static_cast<long>(a) + 1, "click cmdStart"});
        p.guard([&] {
            if (p.f1.cmdStart->onClick) p.f1.cmdStart->onClick();
        });
        return true;
    }
    if (cmd == "at") {
        if (w.size() < 3 || !parseInt(w[1], a) || a < 1) return fail("usage: at K COMMAND");
        // Finds K after the word "at" and takes the rest of the line as the command, trimming
        // leading spaces, so the command keeps its own inner spacing.
        size_t pos = line.find(w[1], line.find("at") + 2) + w[1].size();
        std::string rest = line.substr(pos);
        while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
        scheduled_.push_back({static_cast<long>(a), rest});
        return true;
    }
    if (cmd == "answer") {
        if (!need(2)) return fail("usage: answer ok|yes|no|cancel");
        // Answers queue in order, and each message box uses up one.
        int ans = w[1] == "ok" ? AnsOk : w[1] == "yes" ? AnsYes : w[1] == "no" ? AnsNo : w[1] == "cancel" ? AnsCancel : 0;
        if (!ans) return fail("bad answer: " + w[1]);
        answers_.push_back(ans);
        return true;
    }
    if (cmd == "call") {
        if (w.size() < 2) return fail("usage: call NAME [ARG...]");
        auto it = p.procedures.find(w[1]);
        if (it == p.procedures.end()) return fail("unknown procedure: " + w[1]);
        std::vector<int> args;
        for (size_t i = 2; i < w.size(); ++i) {
            // Every argument must parse as an integer and is cut to int.
            if (!parseInt(w[i], a)) return fail("bad argument: " + w[i]);
            args.push_back(static_cast<int>(a));
        }
        p.guard([&] { it->second(p, args); });
        return true;
    }
    if (cmd == "savebmp") {
        if (!need(2)) return fail("usage: savebmp FILE");
        try {
            // Only a RunError from writeBmp becomes a failure; any other exception passes up to
            // the caller.
            writeBmp(w[1], p.canvas());
        } catch (const RunError& e) {
            return fail(std::string("cannot write ") + w[1] + ": " + e.what());
        }
        return true;
    }
    // ---- queries ----
    if (cmd == "get") {
        if (!need(3)) return fail("usage: get CONTROL PROPERTY");
        Control* c = ctl(w[1]);
        if (!c) return fail("unknown control: " + w[1]);
        // Property names are case-insensitive. An unknown name fails before any kind check; a
        // known one that does not fit the control fails with "does not apply".
        std::string prop = lowerCase(w[2]);
        std::string v;
        bool known = true;
        auto* label = dynamic_cast<Label*>(c);
        auto* check = dynamic_cast<CheckBox*>(c);
        auto* button = dynamic_cast<CommandButton*>(c);
        auto* frame = dynamic_cast<Frame*>(c);
        auto* menu = dynamic_cast<MenuItem*>(c);
        auto* timer = dynamic_cast<Timer*>(c);
        auto* form = dynamic_cast<Form*>(c);
        auto* text = dynamic_cast<TextBox*>(c);
        auto* list = dynamic_cast<ListBox*>(c);
        if (prop == "caption") {
            if (label) v = label->caption();
            else if (check) v = check->caption();
            else if (button) v = button->caption();
            else if (frame) v = frame->caption();
            else if (menu) v = menu->caption();
            else if (form) v = form->caption();
            else known = false;
        } else if (prop == "value") {
            if (check) v = std::to_string(check->value());
            else known = false;
        } else if (prop == "backcolor") {
            if (label) v = std::to_string(label->backColor());
            else if (check) v = std::to_string(check->backColor());
            else if (frame) v = std::to_string(frame->backColor());
            else if (button) v = std::to_string(button->backColor());
            else if (list) v = std::to_string(list->backColor());
            else if (text) v = std::to_string(text->backColor());
            else if (form) v = std::to_string(form->surface() ? form->surface()->backColor() : form->backColor());
            else known = false;
        } else if (prop == "forecolor") {
            if (label) v = std::to_string(label->foreColor());
            else if (form) v = std::to_string(form->surface() ? form->surface()->foreColor() : form->foreColor());
            else known = false;
        } else if (prop == "fillcolor") {
            if (form) v = std::to_string(form->surface() ? form->surface()->fillColor() : form->fillColor());
            else known = false;
        } else if (prop == "fillstyle") {
            if (form) v = std::to_string(form->surface() ? form->surface()->fillStyle() : form->fillStyle());
            else known = false;
        } else if (prop == "drawmode") {
            if (form && form->surface()) v = std::to_string(form->surface()->drawMode());
            else known = false;
        } else if (prop == "drawwidth") {
            if (form && form->surface()) v = std::to_string(form->surface()->drawWidth());
            else known = false;
        } else if (prop == "backstyle") {
            if (label) v = std::to_string(label->backStyle());
            else known = false;
        } else if (prop == "visible") {
            v = boolText(c->visible());
        } else if (prop == "enabled") {
            v = boolText(c->enabled());
        } else if (prop == "checked") {
            if (menu) v = boolText(menu->checked());
            else known = false;
        } else if (prop == "interval") {
            if (timer) v = std::to_string(timer->interval());
            else known = false;
        } else if (prop == "left" || prop == "top" || prop == "width" || prop == "height" || prop == "scalewidth" ||
                   prop == "scaleheight") {
            // A control placed by its window's design reports its own position and size;
            // scalewidth and scaleheight apply only to forms.
            if (!form && c->placed() && (prop == "left" || prop == "top" || prop == "width" || prop == "height")) {
                v = numText(prop == "left" ? c->left() : prop == "top" ? c->top() : prop == "width" ? c->width() : c->height());
            } else if (!form) {
                known = false;
            } else {
                double d = prop == "left" ? form->left() : prop == "top" ? form->top() : prop == "width" ? form->width()
                         : prop == "height" ? form->height() : prop == "scalewidth" ? form->scaleWidth() : form->scaleHeight();
                v = numText(d);
            }
        } else if (prop == "windowstate") {
            if (form) v = std::to_string(form->windowState());
            else known = false;
        } else if (prop == "loaded") {
            if (form) v = boolText(form->loaded());
            else known = false;
        } else if (prop == "text") {
            if (text) v = text->text();
            else known = false;
        } else if (prop == "path") {
            if (list) v = list->path();
            else known = false;
        } else if (prop == "items") {
            if (!list) known = false;
            else
                for (size_t i = 0; i < list->items().size(); ++i) v += (i ? " " : "") + list->items()[i];
        } else if (prop == "listindex") {
            if (list) v = std::to_string(list->listIndex());
            else known = false;
        } else {
            return fail("unknown property: " + w[2]);
        }
        if (!known) return fail("property " + w[2] + " does not apply to " + w[1]);
        out << v << "\n";
        return true;
    }
    if (cmd == "fine") {
        // N must lie within 0..438, the range this command accepts for Fine.
        if (!need(2) || !parseInt(w[1], a) || a < 0 || a > 438) return fail("usage: fine N (0..438)");
        out << p.Fine[a] << "\n";
        return true;
    }
    if (cmd == "var" || cmd == "table") {
        if (!need(2)) return fail("usage: " + cmd + " NAME");
        auto& m = cmd == "var" ? p.variables : p.tables;
        auto it = m.find(w[1]);
        if (it == m.end()) return fail("unknown " + cmd + ": " + w[1]);
        out << it->second(p) << "\n";
        return true;
    }
    if (cmd == "cell") {
        if (!need(4) || !parseInt(w[2], a) || !parseInt(w[3], b)) return fail("usage: cell PLANE X Y");
        CellPlane* pl = p.planeByName(w[1]);
        if (!pl) return fail("unknown plane: " + w[1]);
        // Coordinates outside the plane fail instead of being read.
        if (!pl->inside(static_cast<int>(a), static_cast<int>(b))) return fail("cell outside the plane: " + w[2] + " " + w[3]);
        out << static_cast<int>(pl->get(static_cast<int>(a), static_cast<int>(b))) << "\n";
        return true;
    }
    if (cmd == "bounds") {
        if (!need(2)) return fail("usage: bounds PLANE");
        CellPlane* pl = p.planeByName(w[1]);
        if (!pl) return fail("unknown plane: " + w[1]);
        // Printed in the order xmin xmax ymin ymax.
        out << pl->xmin() << " " << pl->xmax() << " " << pl->ymin() << " " << pl->ymax() << "\n";
        return true;
    }
    if (cmd == "hash") {
        if (!need(2)) return fail("usage: hash PLANE|canvas");
        uint64_t h;
        if (lowerCase(w[1]) == "canvas") {
            // Hashes the canvas pixels in order, each as four bytes with the low byte first. Each
            // byte is xored into the hash, which is then multiplied by a fixed odd constant,
            // wrapping at 64 bits.
            h = 0xcbf29ce484222325ull;
            for (int32_t px : p.canvas().pixels())
                for (int i = 0; i < 4; ++i) {
                    h ^= (static_cast<uint32_t>(px) >> (8 * i)) & 0xFF;
                    h *= 0x100000001b3ull;
                }
        } else {
            CellPlane* pl = p.planeByName(w[1]);
            if (!pl) return fail("unknown plane: " + w[1]);
            h = pl->hash();
        }
        char buf[32];
        // Printed as 16 lowercase hex digits, padded with zeros.
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        out << buf << "\n";
        return true;
    }
    if (cmd == "pixel") {
        if (!need(3) || !parseInt(w[1], a) || !parseInt(w[2], b)) return fail("usage: pixel X Y");
        out << p.canvas().point(static_cast<int>(a), static_cast<int>(b)) << "\n";
        return true;
    }
    if (cmd == "messages") {
        if (!need(1)) return fail("usage: messages");
        // The list is cleared after printing, so each message is reported once.
        if (messages.empty()) out << "(none)\n";
        for (auto& m : messages) out << escapeNewlines(m) << "\n";
        messages.clear();
        return true;
    }
    if (cmd == "midi") {
        if (!need(1)) return fail("usage: midi");
        // Taking the messages empties the recording, so each message is reported once. Each prints
        // as six uppercase hex digits, all on one line.
        auto msgs = midi_->take();
        if (msgs.empty()) out << "(none)";
        for (size_t i = 0; i < msgs.size(); ++i) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%06X", msgs[i]);
            out << (i ? " " : "") << buf;
        }
        out << "\n";
        return true;
    }
    if (cmd == "focus") {
        if (!need(1)) return fail("usage: focus");
        if (!p.focused) out << "(none)\n";
        else if (p.focused->kind() == Kind::Form) out << p.focused->name() << "\n";
        else out << p.focused->form()->name() << "." << p.focused->displayName() << "\n";
        return true;
    }
    if (cmd == "yields") {
        out << yields_ << "\n";
        return true;
    }
    if (cmd == "threads") {
        if (!need(1)) return fail("usage: threads");
        // The pool's actual thread count, which may be lower than the count --threads asked for.
        out << p.workers.threads() << "\n";
        return true;
    }
    return fail("unknown command: " + cmd);
}

} // namespace cx
