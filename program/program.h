// The whole program's state: its three windows with their controls and the
// program-wide values that the subsystems share. Every handler and worker is
// a free function over a Program, so tests and the driver can run any number
// of independent instances. This folder sits on the platform alone: it holds
// state and builds the controls, and binds no handler. A program is made only
// by the composition root (compose/compose.h), which wires every subsystem,
// so no caller can hold a program that is wired differently.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/midi.h"
#include "platform/plane.h"
#include "platform/random.h"
#include "platform/surface.h"
#include "platform/table.h"
#include "platform/workers.h"
#include "program/scan_forms.h"

namespace cx {

struct RunState; // the working values of one run (engine/run_state.h)
struct ScanPlan; // the plan of one generation's scan (engine/scan_plan.h)

// The sixteen nine-box rule arrays (elements 0..8).
#define CX_NINE_BOX_ARRAYS(X) \
    X(chkBirth) X(chkSurvival) X(chkReBirth) X(chkDeath) X(chkSin) X(chkXtra) X(chkXtra2) X(chkSimple) \
    X(chkSimple1) X(chkSwt) X(chkSpark) X(chkItemp2) X(chkFreak) X(chkJunk) X(chkCW) X(chkCW1)

// The forty single check boxes of the main window.
#define CX_SINGLE_CHECKS(X) \
    X(Check1) X(Check2) X(chkAl) X(chkBM) X(chkCO) X(chkColMin) X(chkCVON) X(chkFast1) X(chkFast2) \
    X(chkFineS) X(chkFrameReal) X(chkJunkOn) X(chkMainH) X(chkMainOff) X(chkMF) X(chkMidi) X(chkMidiInv) \
    X(chkMidiPlus) X(chkNoDraw) X(chkNT) X(chkOrigOr) X(chkOrxA) X(chkOrxC) X(ChkOrxD) X(chkOrxOn) \
    X(chkOrxWWW) X(chkOrxx) X(chkSeed1) X(chkSemiLoad) X(chkSimpleD) X(chkSoft) X(chkStand) X(chkW1P) \
    X(chkW2P) X(chkWild) X(chkWMore) X(chkWP) X(chkWW) X(chkXC) X(chkXoff)

#define CX_FRAMES(X) \
    X(Frame1) X(Frame2) X(Frame3) X(Frame4) X(Frame5) X(Frame6) X(Frame7) X(Frame8) X(Frame10) X(Frame12) \
    X(Frame13) X(Frame14)

#define CX_MENUS(X) \
    X(mnuFiles) X(mnuOneSize) X(mnuAbout) X(mnuExit) X(mnuOpenSave) X(mnuReOpen) X(mnuReset) X(mnuRndOpen) \
    X(tttttt)

constexpr int FineCount = 439;

// Colours the program uses by name.
constexpr Colour FlagOn = 0xFF00;
constexpr Colour FlagOff = SysWindowBackground;
constexpr Colour FineNormalBack = 0xC0;
constexpr Colour FineNormalFore = 0xC0FFFF;
constexpr Colour RangeFore = 0xFFFF00;
constexpr Colour FineMarkBack = 0xC0FFC0;
constexpr Colour FamilyNormalBack = 0xC0FFFF;
constexpr Colour FamilyMarkBack = 0xFFFFC0;

// True for the fine parameters whose label back colour is a flag.
bool isFlagParam(int n);
// True for the ten pen-colour swatches 155..164.
inline bool isSwatch(int n) { return n >= 155 && n <= 164; }
// True for the ten range parameters with cyan text.
bool isRangeParam(int n);
// The canvas image as the window is designed: a yellow pen two pixels wide,
// solid yellow fill, copy mode, cleared to its back colour.
void designCanvasImage(Surface& s);

struct MainWindow {
    Form form{"Form1"};
    ControlArray<Label> lblfine;
    ControlArray<Label> lblClear;
#define CX_DECL(n) ControlArray<CheckBox> n;
    CX_NINE_BOX_ARRAYS(CX_DECL)
#undef CX_DECL
    ControlArray<CheckBox> chkCell; // 0..8 and 18..35
#define CX_DECL(n) CheckBox* n = nullptr;
    CX_SINGLE_CHECKS(CX_DECL)
#undef CX_DECL
#define CX_DECL(n) Frame* n = nullptr;
    CX_FRAMES(CX_DECL)
#undef CX_DECL
#define CX_DECL(n) MenuItem* n = nullptr;
    CX_MENUS(CX_DECL)
#undef CX_DECL
    CommandButton* cmdStart = nullptr;
    Label* lblOn = nullptr;
    Timer* Timer1 = nullptr;
    Timer* Timer2 = nullptr;

    // A named label of the main window (family labels, reset labels...);
    // raises error 340 for a name that does not exist.
    Label& label(const std::string& name) const;
    CheckBox& check(const std::string& name, int index = -1) const;
};

struct CanvasWindow {
    Form form{"Form2"};
};

struct DialogWindow {
    Form form{"Form3"};
    Frame* Frame9 = nullptr; // the panel that carries every other control
    Label* Label1 = nullptr; // the backdrop of the buttons
    CommandButton* Command1 = nullptr; // "Save As"
    CommandButton* Command2 = nullptr; // "Open"
    CommandButton* Command3 = nullptr; // "Save"
    CommandButton* Command4 = nullptr; // "Save Pict"
    CommandButton* Command5 = nullptr; // "Delete"
    ListBox* Drive1 = nullptr;
    ListBox* Dir1 = nullptr;
    ListBox* File1 = nullptr;
    TextBox* Text1 = nullptr;
};

class Program;
std::unique_ptr<Program> makeProgram(std::string folder, std::unique_ptr<MidiBackend> midi);

class Program {
public:
    // The pass that only the composition root can make.
    class Key {
        Key() = default;
        friend std::unique_ptr<Program> makeProgram(std::string, std::unique_ptr<MidiBackend>);
    };

    // folder: the program folder (without a trailing separator). Builds the
    // three windows' controls, unwired; see makeProgram.
    Program(Key, std::string folder, std::unique_ptr<MidiBackend> midi);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // ---- windows -------------------------------------------------------
    MainWindow f1;
    CanvasWindow f2;
    DialogWindow f3;
    Surface& canvas() { return *f2.form.surface(); }
    Form* formByName(const std::string& name);

    // ---- services ------------------------------------------------------
    Host host;
    SeqFiles files;
    Random rnd;
    std::unique_ptr<MidiBackend> midi;
    std::string programFolder;
    // The program folder as the lock on it reaches it (FolderLock::heldPath),
    // where there is one: the drawing file is opened through it, so that a
    // folder renamed away under the running program, and another made in
    // its place, never share the drawing file of another program.
    std::string heldFolder;
    // Where the user's guide and the keyboard reference lie, for the About
    // box; empty when the program does not know.
    std::string guideFolder;
    // The worker threads, made once (they start at the first split work).
    WorkerPool workers;

    // The yield: characters of key strokes still pending (below) first, then
    // the host's pending events.
    void doEvents();
    // One key stroke on a form as the toolkit delivers it: KeyDown, then
    // KeyPress when the stroke types a character (0: none). While KeyDown
    // runs, the character is a pending event: a case that starts a run gets
    // it at that run's first yield; otherwise it follows KeyDown.
    void keyStroke(Form& f, int keyCode, int shift, int character);
    int msgBox(const std::string& text, int buttons = MbOkOnly, const std::string& title = "");
    void setFocus(Control& c);
    // Runs an event from outside (the front or a script): any run-time error
    // that no trap caught is shown in a message box and the program goes on.
    void guard(const std::function<void()>& f);
    // The control that has the keyboard focus.
    Control* focused = nullptr;
    bool quitRequested = false;

    // Procedures reachable by name (the driver's `call`), and named values
    // and tables for queries. Each subsystem registers its own.
    std::map<std::string, std::function<void(Program&, const std::vector<int>&)>> procedures;
    std::map<std::string, std::function<std::string(Program&)>> variables;
    std::map<std::string, std::function<std::string(Program&)>> tables;
    // Planes by name.
    CellPlane* planeByName(const std::string& name);

    // ---- parameter store (main window) ----------------------------------
    Table<int32_t, 0, 438> Fine;
    // Caption and number of a fine parameter together.
    void setFine(int n, int32_t v);

    // ---- run state ------------------------------------------------------
    bool Idle = false;
    int32_t SettingsFlag = 0;
    bool Timer1Tick = false, Timer2Tick = false;
    int32_t SpeedExtra = 0;
    int32_t CurrentParam = 0;
    std::string CurrentFile;

    // ---- cell planes ----------------------------------------------------
    CellPlane CellNow, CellNext, CellPrev, CellPrev2, CellRegion, DrawGrid;

    // ---- tables ---------------------------------------------------------
    Table<int16_t, 0, 15> DelaySteps;
    Table<int16_t, 0, 7> DelayFactors;
    Table<int16_t, 0, 43> MidiInstruments;
    Table<int32_t, 0, 7> ArrayColour;
    Table<int32_t, 0, 9> DrawColour;
    int32_t ColMinOff = 0;

    // ---- rule families ----------------------------------------------------
    Table<int32_t, 0, 8> SurviveMix, BirthMix, ReBirthMix, DeathMix;
    Table<int32_t, 0, 71> RndWeightTab; // 0..35 in use; the rest stays 0

    // ---- seeding ----------------------------------------------------------
    int32_t SemiStep1 = 0, SemiStep2 = 0, SemiStep3 = 0;
    int32_t SemiShift1 = 0, SemiShift2 = 0, SemiShift3 = 0;

    // ---- canvas window and drawing tool -----------------------------------
    bool DrawFileStarted = false;
    int16_t OrigOrIndex = 0;
    int32_t LastShift = 0;
    int16_t StartX = 0, StartY = 0, PrevX = 0, PrevY = 0;
    bool HasRubber = false;
    uint32_t hMidiOut = 0;
    // (canvas: further values here)
    // A press on the canvas that only stopped a run: the moves and the
    // release that follow it draw, record and sample nothing.
    bool PressStoppedRun = false;
    // The canvas window was closed: the next use creates a new one.
    bool CanvasReleased = false;

    // ---- fine-parameter editing --------------------------------------------
    bool FineClickBlocked = false;
    // The step keys "z" and "x" stop a run, or step and start one (Alt+X, Alt+Z).
    bool SpeedKeysRestart = false;
    // (editing: further values here)

    // ---- generation engine ---------------------------------------------------
    // (engine: run values that outlive a run here; per-run working values
    // belong to the run itself)
    // Tables that Start fills from the main window and that keep the values
    // of the last Start: caption rows (0..7 from captions, 8 always 0), the
    // custom neighbourhood in pixels, flag rows, nine-entry rule tables.
    Table<int32_t, 0, 8> WeightTab, CCWeightTab, CWeightTab, CenterTab, DissTab;
    Table<int32_t, 0, 17> DstOffset;
    Table<int32_t, 0, 8> NbGreen, BothCountGreen, BothSumGreen, AlGreen, BMGreen;
    Table<int32_t, 0, 8> SinTab, XtraTab, SimpleTab, Simple1Tab, JunkTab, CWTab, CW1Tab, Xtra2Tab, SparkTab,
        SwtTab, Itemp2Tab, Cell2Tab, CellTab, FreakTab, SurvivalTab, BirthTab, ReBirthTab, DeathTab, Cell3Tab;
    // The MIDI output port is open (hMidiOut is then its handle).
    bool MidiPortOpen = false;
    // Hooks for tests and the benchmark: the generation number the next run
    // starts counting from (consumed by that run), an observer called
    // after every finished generation, and one called with each scan's plan
    // before the scan (split: the scan runs in blocks on the worker pool).
    int32_t RunFirstGen = 0;
    std::function<void(Program&, const RunState&)> onGenerationEnd;
    std::function<void(const ScanPlan&, bool split)> onScanPlan;
    // The scan's fast forms switched off (program/scan_forms.h); PlainScan
    // switches every one off: the scan is then the rule as written, every
    // cell bounds-checked and sampled where it stands (tests hold the fast
    // forms against it). Read once per generation by the engine's plan.
    ScanForms FormsOff;
    bool PlainScan = false;
    // The least work, in passive lattice cells, for which a generation's
    // scan runs in blocks on the worker pool (an updated cell of the
    // generation before counts as SplitUpdatedWeight passive ones): below
    // it the rounds on the pool cost more than they save. Tests set 0 to
    // hold the split scan on small lattices.
    static constexpr int64_t SplitWorkDefault = 60000, SplitUpdatedWeight = 12;
    int64_t SplitWorkFloor = SplitWorkDefault;

    // ---- settings files and dialog -------------------------------------------
    // (files: values here)
    // Which dialog button started a save: 1 "Save As", 3 "Save", 4 "Save
    // Pict"; 0 before the first save.
    int32_t SaveMode = 0;
    // Values that only the settings file carries (elements 0..8 in use).
    Table<int32_t, 0, 9> SpareTab;

    // ---- rule families (randomiser, linked boxes, weights) -------------------
    // (rules: values here)
    // The neighbour-choice twin's alternation: True after a press that
    // switched the nine flags off (False at start: the first press does).
    bool ClChoiceAllOff = false;
    // The MIDI option flags that the voices read live: chkMidiInv and
    // chkMidiPlus ticked (exactly 1), kept by the boxes' click handlers.
    bool MidiInv = false;
    bool MidiPlus = false;
    // The toggle-all twins of the nine-box families: each True after a press
    // that ticked all its boxes (False at start: the first press ticks).
    bool Cell1AllOn = false, Cell2AllOn = false, WildAllOn = false, FreakAllOn = false;
    bool Xtra2AllOn = false, SparkAllOn = false, Itemp2AllOn = false, JunkAllOn = false;
    bool SinAllOn = false, XtraAllOn = false, SimpleAllOn = false, Simple1AllOn = false;
    bool SwtAllOn = false;

    // ---- presets, reset labels, keyboard tables -------------------------------
    // (presets: values here)

private:
    struct PendingKey {
        Form* form;
        int character;
        bool delivered;
    };
    void deliverPendingKeys();
    void deliver(PendingKey& k);
    std::vector<PendingKey*> pendingKeys_; // strokes whose KeyDown is running

    void buildMainWindow();
    void buildCanvasWindow();
    void buildDialogWindow();
};

} // namespace cx
