// The named labels of the main window: the family labels with their twins,
// the reset and marker labels, and the captions of the preset labels.
#include "app/app.h"
#include "presets/preset_table.h"

namespace cx {

namespace {

struct NamedLabel {
    const char* name;
    const char* caption;
    Frame* MainWindow::*frame;
};

// Family labels, each standing for one rule family; all start unmarked.
const NamedLabel FamilyLabels[] = {
    {"lblRandom", "c", &MainWindow::Frame10},   {"lblCell1", "{", &MainWindow::Frame3},
    {"lblCell2", "h", &MainWindow::Frame6},     {"lblSurvive", "a", &MainWindow::Frame1},
    {"lblBirth", "s", &MainWindow::Frame1},     {"lblRebirth", "d", &MainWindow::Frame1},
    {"lblDeath", "f", &MainWindow::Frame1},     {"lblMixAuto", "q", &MainWindow::Frame1},
    {"lblDistance", "12", &MainWindow::Frame13}, {"lblWild", "j", &MainWindow::Frame6},
    {"lblClChoice", "Z", &MainWindow::Frame13}, {"lblXXRnd", "v", &MainWindow::Frame8},
    {"lblFreak", "bs", &MainWindow::Frame6},    {"lblXtra2", "k", &MainWindow::Frame6},
    {"lblSpark", "ho", &MainWindow::Frame6},    {"lblItemp2", "nd", &MainWindow::Frame6},
    {"lblJunk", "l", &MainWindow::Frame14},     {"lblSin", "9", &MainWindow::Frame5},
    {"lblXtra", "8", &MainWindow::Frame5},      {"lblSimple", "u", &MainWindow::Frame6},
    {"lblSimple1", "e", &MainWindow::Frame6},   {"lblSwitch", "o", &MainWindow::Frame6},
    {"lblXrnd", "i", &MainWindow::Frame10},     {"Label67", "del", &MainWindow::Frame14},
};

// The twins that stand beside the family labels.
const NamedLabel TwinLabels[] = {
    {"lblResetWeight", "C", &MainWindow::Frame10},   {"lblCell1Reset", "}", &MainWindow::Frame3},
    {"lblCell2Reset", "H", &MainWindow::Frame6},     {"lblResetDistance", "12", &MainWindow::Frame13},
    {"lblWildreset", "J", &MainWindow::Frame6},      {"lblClReset", "X", &MainWindow::Frame13},
    {"lblXXRndReset", "V", &MainWindow::Frame8},     {"lblFreakReset", "bs", &MainWindow::Frame6},
    {"lblXtra2Reset", "K", &MainWindow::Frame6},     {"lblSparkReset", "ho", &MainWindow::Frame6},
    {"lblItemp2Reset", "nd", &MainWindow::Frame6},   {"lblJunkReset", "L", &MainWindow::Frame14},
    {"lblSinReset", "9", &MainWindow::Frame5},       {"lblXtraReset", "8", &MainWindow::Frame5},
    {"lblSimpleReset", "U", &MainWindow::Frame6},    {"lblSimple1Reset", "E", &MainWindow::Frame6},
    {"lblSwitchReset", "O", &MainWindow::Frame6},    {"lblXrndReset", "I", &MainWindow::Frame10},
    {"Label45", "del", &MainWindow::Frame14},
};

// The frame of the controls a preset writes first.
Frame* presetFrame(const MainWindow& w, const Preset& pr) {
    const PresetAction& a = pr.actions.front();
    switch (a.kind) {
    case PresetAction::Kind::Set: return w.lblfine[a.params.front()].container();
    case PresetAction::Kind::UntickArray: return (w.*a.array)[0].container();
    case PresetAction::Kind::UntickSimpleD: return w.chkSimpleD->container();
    }
    return nullptr;
}

} // namespace

void buildNamedLabels(Program& p) {
    MainWindow& w = p.f1;
    Form& f = w.form;
    auto make = [&](const NamedLabel& d) -> Label& {
        Label& l = f.add<Label>(d.name, -1, w.*d.frame);
        l.setCaption(d.caption);
        return l;
    };
    for (const NamedLabel& d : FamilyLabels) make(d).setBackColor(FamilyNormalBack);
    for (const NamedLabel& d : TwinLabels) make(d);

    // the mix indicator and the random-weight marker: red squares that show
    // only while opaque
    Label& mix = make({"lblMix", "Q", &MainWindow::Frame1});
    mix.setBackColor(0xFF);
    mix.setBackStyle(0);
    Label& rndWeight = make({"Label17", "", &MainWindow::Frame10});
    rndWeight.setBackColor(0xFF);
    rndWeight.setBackStyle(0);
    // the zone reset of the drawing options
    make({"Label47", "RES", &MainWindow::Frame3});

    // the preset labels: captions, and the frame of what they write
    for (const Preset& pr : presetTable()) {
        Label& l = w.lblClear[pr.index];
        l.setCaption(pr.caption);
        l.setContainer(presetFrame(w, pr));
    }
    for (const PresetLabelCaption& c : presetlessCaptions()) w.lblClear[c.index].setCaption(c.caption);
    for (int k = 0; k <= w.lblClear.ubound(); ++k)
        if (isPresetDivider(k)) w.lblClear[k].setCaption("");

    // the weights frame opens hidden, like the Xor-mask frame
    w.Frame7->setVisible(false);
}

} // namespace cx
