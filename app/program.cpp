/*
 * Builds the Program: the constructor trims the folder path and builds the three windows and the
 * query table before any wire call, since the wire functions attach handlers to the windows'
 * controls. Host interaction (event pumping, message boxes, focus) goes through optional host
 * callbacks, each with a fallback when unset. guard runs a handler and turns a RunError or
 * std::exception into an OK-only message box. setFine keeps a parameter's caption and its Fine
 * entry in step. registerQueries exposes state as text under names.
 */
#include "app/program.h"

#include <sstream>

#include "app/app.h"
#include "canvas/canvas.h"
#include "editing/editing.h"
#include "engine/engine.h"
#include "files/settings.h"
#include "platform/arith.h"
#include "presets/presets.h"
#include "rules/rules.h"

namespace cx {

Program::Program(std::string folder, std::unique_ptr<MidiBackend> m)
    : midi(m ? std::move(m) : std::make_unique<SilentMidi>()), programFolder(std::move(folder)) {
    while (programFolder.size() > 1 && programFolder.back() == '/') programFolder.pop_back();
    buildMainWindow();
    buildCanvasWindow();
    buildDialogWindow();
    registerQueries();
    wireApp(*this);
    wireCanvas(*this);
    wireEditing(*this);
    wireEngine(*this);
    wireFiles(*this);
    wireRules(*this);
    wirePresets(*this);
}

Program::~Program() = default;

Form* Program::formByName(const std::string& name) {
    // Names match without regard to case; an unknown name gives nullptr.
    std::string n = lowerCase(name);
    if (n == "form1") return &f1.form;
    if (n == "form2") return &f2.form;
    if (n == "form3") return &f3.form;
    return nullptr;
}

void Program::doEvents() {
    if (host.pump) host.pump();
}

int Program::msgBox(const std::string& text, int buttons, const std::string& title) {
    if (host.msgBox) return host.msgBox(text, buttons, title);
    // With no host message box, the answer is defaultAnswer for the given buttons.
    return defaultAnswer(buttons);
}

void Program::setFocus(Control& c) {
    // The focused control is recorded even when the host has no focus callback.
    focused = &c;
    if (host.focus) host.focus(c);
}

void Program::guard(const std::function<void()>& f) {
    try {
        f();
    } catch (const RunError& e) {
        msgBox(e.what(), MbOkOnly, "");
    } catch (const std::exception& e) {
        msgBox(e.what(), MbOkOnly, "");
    }
}

void Program::setFine(int n, int32_t v) {
    // The caption and the Fine entry are written together, so a later read of either sees the same
    // number.
    f1.lblfine[n].setCaption(numText(v));
    Fine[n] = v;
}

CellPlane* Program::planeByName(const std::string& name) {
    // The lookup ignores case; an unknown name gives nullptr.
    std::string n = lowerCase(name);
    if (n == "cellnow") return &CellNow;
    if (n == "cellnext") return &CellNext;
    if (n == "cellprev") return &CellPrev;
    if (n == "cellprev2") return &CellPrev2;
    if (n == "cellregion") return &CellRegion;
    if (n == "drawgrid") return &DrawGrid;
    return nullptr;
}

namespace {
template <class T>
std::string join(const T& t) {
    std::ostringstream os;
    bool first = true;
    for (auto v : t) {
        if (!first) os << ' ';
        first = false;
        // Each value is cast to long long so that narrow integer elements print as numbers. For
        // example, {2, 3} becomes "2 3".
        os << static_cast<long long>(v);
    }
    return os.str();
}
std::string boolText(bool b) { return b ? "True" : "False"; }
} // namespace

void Program::registerQueries() {
    variables["Idle"] = [](Program& p) { return boolText(p.Idle); };
    variables["CurrentParam"] = [](Program& p) { return numText(p.CurrentParam); };
    variables["CurrentFile"] = [](Program& p) { return p.CurrentFile; };
    variables["SpeedExtra"] = [](Program& p) { return numText(p.SpeedExtra); };
    variables["OrigOrIndex"] = [](Program& p) { return numText(p.OrigOrIndex); };
    variables["DrawFileStarted"] = [](Program& p) { return boolText(p.DrawFileStarted); };
    variables["SettingsFlag"] = [](Program& p) { return numText(p.SettingsFlag); };
    variables["Timer1Tick"] = [](Program& p) { return boolText(p.Timer1Tick); };
    variables["Timer2Tick"] = [](Program& p) { return boolText(p.Timer2Tick); };
    variables["ColMinOff"] = [](Program& p) { return numText(p.ColMinOff); };
    variables["LastShift"] = [](Program& p) { return numText(p.LastShift); };
    variables["FineClickBlocked"] = [](Program& p) { return boolText(p.FineClickBlocked); };
    variables["ProgramFolder"] = [](Program& p) { return p.programFolder; };
    variables["StartX"] = [](Program& p) { return numText(p.StartX); };
    variables["StartY"] = [](Program& p) { return numText(p.StartY); };
    variables["PrevX"] = [](Program& p) { return numText(p.PrevX); };
    variables["PrevY"] = [](Program& p) { return numText(p.PrevY); };
    variables["HasRubber"] = [](Program& p) { return boolText(p.HasRubber); };
    // The handle is narrowed to int32_t so that numText can format it.
    variables["hMidiOut"] = [](Program& p) { return numText(static_cast<int32_t>(p.hMidiOut)); };
    for (auto [name, ptr] : {std::pair{"SemiStep1", &Program::SemiStep1}, {"SemiStep2", &Program::SemiStep2},
                             {"SemiStep3", &Program::SemiStep3}, {"SemiShift1", &Program::SemiShift1},
                             {"SemiShift2", &Program::SemiShift2}, {"SemiShift3", &Program::SemiShift3}}) {
        // A structured binding cannot be captured by a C++17 lambda, so the member pointer is
        // copied into member first.
        auto member = ptr;
        variables[name] = [member](Program& p) { return numText(p.*member); };
    }

    // Tables join their elements with single spaces; an empty table gives an empty string.
    tables["ArrayColour"] = [](Program& p) { return join(p.ArrayColour); };
    tables["DrawColour"] = [](Program& p) { return join(p.DrawColour); };
    tables["DelaySteps"] = [](Program& p) { return join(p.DelaySteps); };
    tables["DelayFactors"] = [](Program& p) { return join(p.DelayFactors); };
    tables["MidiInstruments"] = [](Program& p) { return join(p.MidiInstruments); };
    tables["SurviveMix"] = [](Program& p) { return join(p.SurviveMix); };
    tables["BirthMix"] = [](Program& p) { return join(p.BirthMix); };
    tables["ReBirthMix"] = [](Program& p) { return join(p.ReBirthMix); };
    tables["DeathMix"] = [](Program& p) { return join(p.DeathMix); };
    tables["RndWeightTab"] = [](Program& p) { return join(p.RndWeightTab); };
    tables["Fine"] = [](Program& p) { return join(p.Fine); };
}

} // namespace cx
