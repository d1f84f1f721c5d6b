// The scenario driver: runs the real program headless from a line-based
// script. Scenario tests use it in-process; cerulox-drive wraps it.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/countdown.h"
#include "platform/files.h"
#include "program/program.h"

namespace cx {

struct DriverOptions {
    std::string folder;     // program folder; empty: a fresh temporary folder
    uint64_t seed = 1;      // deterministic random source
    int canvasW = -1, canvasH = -1; // canvas inner size before start-up
    long maxYields = 100000; // a run still going after this many yields is stopped
    int threads = 0;         // the worker pool's threads (0: the machine's allowance)
};

class Driver {
public:
    explicit Driver(DriverOptions opts = {});
    ~Driver();

    // Run one script line; writes query output to out. Returns false (and
    // sets error()) on an unknown command, control or malformed line.
    bool execLine(const std::string& line, std::ostream& out);
    // Run a whole script; stops at the first bad line.
    bool execScript(const std::string& script, std::ostream& out);
    // Convenience for tests: runs the script and returns what it printed;
    // a bad line throws std::runtime_error.
    std::string run(const std::string& script);
    const std::string& error() const { return error_; }
    bool runawayStopped() const { return runaway_; }

    Program& program() { return *p_; }
    RecordingMidi& midi() { return *midi_; }
    std::vector<std::string> messages; // shown since the last `messages` query

private:
    bool exec(const std::vector<std::string>& words, const std::string& line, std::ostream& out, bool nested);
    Control* findControl(const std::string& ref);
    void pump();
    bool fail(const std::string& msg);
    // A user's press (and for dpress a double click) on a control, by its
    // kind: each press and release is an event of its own; the events after
    // one whose handler runs (a click that starts a run) come at its yield.
    void press(Control& c, int button, int shift, bool twice);
    void deliverInput();
    // What a key stroke does after the form's handlers: the focused control
    // takes it (Space clicks, Tab moves the focus), Alt and a letter open a menu.
    void strokeReachesControls(Form& f, Control* focused, int code, int shift);
    // Advances the simulated clock, firing the timer ticks that fall due.
    void wait(double ms);

    DriverOptions opts_;
    std::string tempFolder_;
    std::unique_ptr<FolderLock> lock_; // held while the driver lives
    std::unique_ptr<Program> p_;
    RecordingMidi* midi_ = nullptr;
    std::deque<int> answers_;
    std::deque<std::function<void()>> input_; // the user's mouse events not delivered yet
    struct Scheduled {
        long at;
        std::string line;
    };
    std::vector<Scheduled> scheduled_;
    long yields_ = 0;
    bool inTopLevel_ = false;
    std::string error_;
    bool runaway_ = false;
    std::ostream* out_ = nullptr;
    double now_ = 0; // the simulated clock of the timers, in milliseconds
    std::vector<Timer*> timers_; // in the order the forms made them
    std::map<Timer*, Countdown> countdowns_;
};

// The character a key stroke types on a US keyboard without Caps Lock: a
// letter by Shift, Ctrl and a letter its control character; 0 for none.
int strokeCharacter(int keyCode, int shift);

std::string driverHelp();

} // namespace cx
