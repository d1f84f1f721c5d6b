/*
 * Applies the fixed presets and binds them to labels and to the procedure map. lblClear_Click
 * looks a preset up by index and runs its actions in table order, so a later action overwrites an
 * earlier write to the same parameter. Label47_Click chains several presets with a click on
 * lblFine 155 and some checkbox clears. wirePresets binds each lblClear label and Label47, then
 * the reset labels last.
 */
#include "presets/presets.h"

#include "editing/editing.h"
#include "platform/arith.h"
#include "presets/preset_table.h"
#include "rules/family_workers.h"
#include "rules/rules.h"

namespace cx {

void lblClear_Click(Program& p, int16_t& index) {
    // a preset stops a run but is applied all the same
    if (!p.Idle) p.Idle = true;
    const Preset* preset = findPreset(index);
    if (!preset) return;
    MainWindow& w = p.f1;
    for (const PresetAction& a : preset->actions) {
        switch (a.kind) {
        case PresetAction::Kind::Set:
            for (int16_t n : a.params) p.setFine(n, a.value);
            break;
        case PresetAction::Kind::UntickArray:
            // The member pointer picks which nine-box array is cleared; only elements 0..8 are
            // touched.
            for (int i = 0; i <= 8; ++i) (w.*a.array)[i].setValue(0);
            break;
        case PresetAction::Kind::UntickSimpleD:
            w.chkSimpleD->setValue(0);
            break;
        }
    }
}

namespace {
void applyPresets(Program& p, std::initializer_list<int16_t> presets) {
    for (int16_t k : presets) {
        int16_t index = k;
        lblClear_Click(p, index);
    }
}
} // namespace

void Label47_Click(Program& p) {
    // Unlike a lone preset, a click on Label47 during a run only stops the run and writes nothing.
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
    applyPresets(p, {110, 5, 6, 9, 137, 138, 139, 43, 56, 62, 63, 64, 134, 217});
    int16_t swatch = 155;
    lblFine_Click(p, swatch);
    MainWindow& w = p.f1;
    for (CheckBox* c : {w.chkNoDraw, w.chkXC, w.chkOrigOr, w.chkXoff, w.ChkOrxD}) c->setValue(0);
    for (int i = 18; i <= 26; ++i) w.chkCell[i].setValue(0);
}

void wirePresets(Program& p) {
    MainWindow& w = p.f1;
    w.lblClear.forEach([&p](Label& l) {
        int idx = l.index();
        l.onClick = [&p, idx] {
            // The copy is needed because lblClear_Click takes its index by reference.
            int16_t index = static_cast<int16_t>(idx);
            lblClear_Click(p, index);
        };
    });
    w.label("Label47").onClick = [&p] { Label47_Click(p); };

    p.procedures["lblClear_Click"] = [](Program& q, const std::vector<int>& a) {
        // Called with no arguments it applies preset 0; only the first argument is read.
        int16_t index = static_cast<int16_t>(a.empty() ? 0 : a[0]);
        lblClear_Click(q, index);
    };
    p.procedures["Label47_Click"] = [](Program& q, const std::vector<int>&) { Label47_Click(q); };

    wireResetLabels(p);
}

} // namespace cx
