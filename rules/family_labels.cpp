// The family labels' press handlers, and the binding of every family label,
// twin and command label of the rule families.
#include <utility>

#include "engine/engine.h"
#include "rules/family_support.h"
#include "rules/family_workers.h"
#include "rules/randomiser.h"

namespace cx {

using family::familyPress;
using family::passGate;

namespace family {

// Any button first goes through passGate, so a press during a run only stops it. Every path finds
// the label by the name it was given, so that name must exist on p.f1.
void familyPress(Program& p, const char* label, int button, void (*randomiser)(Program&)) {
    if (!passGate(p)) return;
    Label& l = p.f1.label(label);
    // The mark is tested before the button, so any button on a marked label only clears the mark:
    // nothing is drawn and no run starts.
    if (l.backColor() == FamilyMarkBack) {
        l.setBackColor(FamilyNormalBack);
        return;
    }
    // A right press on an unmarked label only marks it. The mark is what FinetuneAuto and
    // FinetuneMarksClear later read.
    if (button == RightButton) {
        l.setBackColor(FamilyMarkBack);
        return;
    }
    // Only the left button draws new settings. Any other button, for example the middle one on an
    // unmarked label, still reaches cmdStart_Click with the settings as they were.
    if (button == LeftButton) randomiser(p);
    cmdStart_Click(p);
}

} // namespace family

namespace {

} // namespace

// Each use defines name_MouseDown and passes the stringised token as the label name, so the token
// must be the label's own name. The shift state and coordinates are dropped.
#define CX_FAMILY_PRESS(name, randomiser) \
    void name##_MouseDown(Program& p, int button, int, double, double) { familyPress(p, #name, button, randomiser); }
CX_FAMILY_PRESS(lblRandom, RandomDummy)
CX_FAMILY_PRESS(lblCell1, lblCellDummy1)
CX_FAMILY_PRESS(lblCell2, lblCellDummy2)
CX_FAMILY_PRESS(lblWild, WildDummy1)
CX_FAMILY_PRESS(lblXXRnd, ORandomDummy)
CX_FAMILY_PRESS(lblFreak, LblFreakDummy)
CX_FAMILY_PRESS(lblXtra2, lblXtra2Dummy)
CX_FAMILY_PRESS(lblSpark, lblSparkDummy)
CX_FAMILY_PRESS(lblItemp2, lblItemp2Dummy)
CX_FAMILY_PRESS(lblJunk, lblJunkDummy)
CX_FAMILY_PRESS(lblSin, lblSinDummy)
CX_FAMILY_PRESS(lblXtra, lblXtraDummy)
CX_FAMILY_PRESS(lblSimple, SimpleDummy)
CX_FAMILY_PRESS(lblSimple1, Simple1Dummy)
CX_FAMILY_PRESS(lblSwitch, SwtDummy)
CX_FAMILY_PRESS(lblXrnd, XrndDummy)
#undef CX_FAMILY_PRESS

// "del" tests its mark for the left button only: a right press on a marked
// label keeps the mark, a middle press starts a run and keeps it.
void Label67_MouseDown(Program& p, int button, int, double, double) {
    // Label67 is gated like the others, but its mark test sits inside the left-button branch.
    if (!passGate(p)) return;
    Label& l = p.f1.label("Label67");
    if (button == LeftButton) {
        if (l.backColor() == FamilyMarkBack) {
            l.setBackColor(FamilyNormalBack);
            return;
        }
        // JunkParamsDummy itself neither gates nor starts a run, so the run is started here.
        JunkParamsDummy(p);
        cmdStart_Click(p);
    } else if (button == RightButton) {
        l.setBackColor(FamilyMarkBack);
    } else {
        cmdStart_Click(p);
    }
}

// Creates the missing command labels before anything is bound. Each later lookup by name needs its
// label to exist.
void wireFamilies(Program& p) {
    MainWindow& w = p.f1;
    using Press = void (*)(Program&, int, int, double, double);
    using Plain = void (*)(Program&);

    // the command labels of the group randomisers and the life rules
    struct NewLabel {
        const char* name;
        const char* caption;
        Frame* frame;
    };
    // A label is added under its frame with index -1 only when the form lacks that name. A label
    // that already exists keeps its own caption.
    for (const NewLabel& d : {NewLabel{"lblAllLife", "r", w.Frame1}, NewLabel{"lblAllLife1", "R", w.Frame1},
                              NewLabel{"Label110", "\\", w.Frame3}, NewLabel{"Label125", "<", w.Frame3},
                              NewLabel{"Label24", "-", w.Frame6}, NewLabel{"Label55", "ins", w.Frame14},
                              NewLabel{"Label79", "*", w.Frame5}})
        if (!w.form.find(d.name)) w.form.add<Label>(d.name, -1, d.frame).setCaption(d.caption);

    // The table pairs each label name with its press handler. The label names double as
    // procedure-name prefixes.
    static const std::pair<const char*, Press> presses[] = {
        {"lblRandom", lblRandom_MouseDown},     {"lblCell1", lblCell1_MouseDown},
        {"lblCell2", lblCell2_MouseDown},       {"lblWild", lblWild_MouseDown},
        {"lblXXRnd", lblXXRnd_MouseDown},       {"lblFreak", lblFreak_MouseDown},
        {"lblXtra2", lblXtra2_MouseDown},       {"lblSpark", lblSpark_MouseDown},
        {"lblItemp2", lblItemp2_MouseDown},     {"lblJunk", lblJunk_MouseDown},
        {"lblSin", lblSin_MouseDown},           {"lblXtra", lblXtra_MouseDown},
        {"lblSimple", lblSimple_MouseDown},     {"lblSimple1", lblSimple1_MouseDown},
        {"lblSwitch", lblSwitch_MouseDown},     {"lblXrnd", lblXrnd_MouseDown},
        {"Label67", Label67_MouseDown},         {"lblSurvive", lblSurvive_MouseDown},
        {"lblBirth", lblBirth_MouseDown},       {"lblRebirth", lblRebirth_MouseDown},
        {"lblDeath", lblDeath_MouseDown},       {"lblMixAuto", lblMixAuto_MouseDown},
        {"lblMix", lblMix_MouseDown},           {"lblResetWeight", lblResetWeight_MouseDown},
        {"lblXXRndReset", lblXXRndReset_MouseDown},
    };
    // Each entry is bound twice: once to the label's mouse-down event and once as the named
    // procedure "<name>_MouseDown".
    for (auto [name, fn] : presses) {
        // The binding is copied into a plain pointer because a lambda cannot capture a structured
        // binding in C++17.
        Press f = fn;
        // The lambda keeps a reference to p, so the Program must outlive the window's labels.
        w.label(name).onMouseDown = [&p, f](int b, int s, double x, double y) { f(p, b, s, x, y); };
        // A procedure call maps its argument list onto a press. a[0] is the button, with
        // LeftButton as the default, and a[1] is the shift, with 0 as the default; the coordinates
        // are always 0. For example, an empty list acts as a plain left press, and {RightButton}
        // marks an unmarked label.
        p.procedures[std::string(name) + "_MouseDown"] = [f](Program& q, const std::vector<int>& a) {
            f(q, a.size() > 0 ? a[0] : LeftButton, a.size() > 1 ? a[1] : 0, 0, 0);
        };
    }

    // Click bindings take no arguments; each name here must match the label's name on the form
    // exactly.
    static const std::pair<const char*, Plain> clicks[] = {
        {"lblCell1Reset", lblCell1Reset_Click},     {"lblCell2Reset", lblCell2Reset_Click},
        {"lblWildreset", lblWildReset_Click},       {"lblFreakReset", lblFreakReset_Click},
        {"lblXtra2Reset", lblXtra2Reset_Click},     {"lblSparkReset", lblSparkReset_Click},
        {"lblItemp2Reset", lblItemp2Reset_Click},   {"lblJunkReset", lblJunkReset_Click},
        {"lblSinReset", lblSinReset_Click},         {"lblXtraReset", lblXtraReset_Click},
        {"lblSimpleReset", lblSimpleReset_Click},   {"lblSimple1Reset", lblSimple1Reset_Click},
        {"lblSwitchReset", lblSwitchReset_Click},   {"lblXrndReset", lblXrndReset_Click},
        {"lblAllLife", lblAllLife_Click},           {"lblAllLife1", lblAllLife1_Click},
        {"Label110", Label110_Click},               {"Label125", Label125_Click},
        {"Label24", Label24_Click},                 {"Label55", Label55_Click},
        {"Label79", Label79_Click},
    };
    for (auto [name, fn] : clicks) {
        Plain f = fn;
        // The pointer is copied for the same capture reason as above, and p is again held by
        // reference.
        w.label(name).onClick = [&p, f] { f(p); };
    }

    // These are registered by name so they can be invoked as procedures; any argument list is
    // ignored.
    static const std::pair<const char*, Plain> procedures[] = {
        {"RandomDummy", RandomDummy},       {"ORandomDummyA", ORandomDummyA},   {"ORandomDummyB", ORandomDummyB},
        {"CCWeightDummy", CCWeightDummy},   {"CWeightDummy", CWeightDummy},     {"ORandomDummy", ORandomDummy},
        {"lblXrndReset_Click", lblXrndReset_Click},
        {"CWDummy", CWDummy},               {"CW1Dummy", CW1Dummy},             {"lblCellDummy1", lblCellDummy1},
        {"lblCellDummy2", lblCellDummy2},   {"WildDummy1", WildDummy1},         {"SurviveDummy", SurviveDummy},
        {"BirthDummy", BirthDummy},         {"ReBirthDummy", ReBirthDummy},     {"DeathDummy", DeathDummy},
        {"LblFreakDummy", LblFreakDummy},   {"lblXtra2Dummy", lblXtra2Dummy},   {"lblSparkDummy", lblSparkDummy},
        {"lblItemp2Dummy", lblItemp2Dummy}, {"lblJunkDummy", lblJunkDummy},     {"lblSinDummy", lblSinDummy},
        {"lblXtraDummy", lblXtraDummy},     {"SimpleDummy", SimpleDummy},       {"Simple1Dummy", Simple1Dummy},
        {"SwtDummy", SwtDummy},
        {"lblCell1Reset_Click", lblCell1Reset_Click},   {"lblCell2Reset_Click", lblCell2Reset_Click},
        {"lblWildReset_Click", lblWildReset_Click},     {"lblFreakReset_Click", lblFreakReset_Click},
        {"lblXtra2Reset_Click", lblXtra2Reset_Click},   {"lblSparkReset_Click", lblSparkReset_Click},
        {"lblItemp2Reset_Click", lblItemp2Reset_Click}, {"lblJunkReset_Click", lblJunkReset_Click},
        {"lblSinReset_Click", lblSinReset_Click},       {"lblXtraReset_Click", lblXtraReset_Click},
        {"lblSimpleReset_Click", lblSimpleReset_Click}, {"lblSimple1Reset_Click", lblSimple1Reset_Click},
        {"lblSwitchReset_Click", lblSwitchReset_Click},
        {"lblAllLife_Click", lblAllLife_Click}, {"lblAllLife1_Click", lblAllLife1_Click},
        {"AllLifeDummy", AllLifeDummy},     {"AllLifeDummy1", AllLifeDummy1},   {"AllReset", AllReset},
        {"Mix", Mix},                       {"MixA", MixA},                     {"MixS", MixS},
        {"MixD", MixD},                     {"MixF", MixF},                     {"MixReset", MixReset},
        {"Label110_Click", Label110_Click}, {"Label125_Click", Label125_Click}, {"Label125a_Click", Label125a_Click},
        {"MainHDummy", MainHDummy},         {"MainHDummy1", MainHDummy1},       {"MainHDummy2", MainHDummy2},
        {"Label24_Click", Label24_Click},   {"OrxPlusDummy", OrxPlusDummy},     {"XPlusDummy", XPlusDummy},
        {"XLPlusDummy", XLPlusDummy},       {"XLLPlusDummy", XLLPlusDummy},     {"OrxPlusDummy1", OrxPlusDummy1},
        {"AndMixDummy", AndMixDummy},       {"MainOffDummy", MainOffDummy},     {"Label55_Click", Label55_Click},
        {"JunkParamsDummy", JunkParamsDummy}, {"Label79_Click", Label79_Click}, {"ShiftDummy1", ShiftDummy1},
        {"ShiftDummy2", ShiftDummy2},       {"SparkItempDummy", SparkItempDummy}, {"XtraDummy", XtraDummy},
        {"FinetuneMarksClear", FinetuneMarksClear},
    };
    for (auto [name, fn] : procedures) {
        Plain f = fn;
        // Every argument is dropped and only the Program is passed on.
        p.procedures[name] = [f](Program& q, const std::vector<int>&) { f(q); };
    }

    // The alternation flags of the toggle-all twins are exposed as named variables through
    // pointers to members.
    static const std::pair<const char*, bool Program::*> toggles[] = {
        {"Cell1AllOn", &Program::Cell1AllOn},     {"Cell2AllOn", &Program::Cell2AllOn},
        {"WildAllOn", &Program::WildAllOn},       {"FreakAllOn", &Program::FreakAllOn},
        {"Xtra2AllOn", &Program::Xtra2AllOn},     {"SparkAllOn", &Program::SparkAllOn},
        {"Itemp2AllOn", &Program::Itemp2AllOn},   {"JunkAllOn", &Program::JunkAllOn},
        {"SinAllOn", &Program::SinAllOn},         {"XtraAllOn", &Program::XtraAllOn},
        {"SimpleAllOn", &Program::SimpleAllOn},   {"Simple1AllOn", &Program::Simple1AllOn},
        {"SwtAllOn", &Program::SwtAllOn},
    };
    for (auto [name, member] : toggles) {
        bool Program::*m = member;
        // The flag is read when the variable is requested, not when it is bound, so it always
        // shows the current alternation as "True" or "False".
        p.variables[name] = [m](Program& q) { return std::string(q.*m ? "True" : "False"); };
    }
}

} // namespace cx
