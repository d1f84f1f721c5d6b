// The fixed presets of the preset labels `lblClear`, held as data: each
// entry is an ordered list of actions that write fixed values.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "program/program.h"

namespace cx {

struct PresetAction {
    enum class Kind : uint8_t {
        Set,           // params := value, caption and number
        UntickArray,   // elements 0..8 of a nine-box array := 0
        UntickSimpleD, // the single box chkSimpleD := 0
    };
    Kind kind = Kind::Set;
    std::vector<int16_t> params;
    int32_t value = 0;
    ControlArray<CheckBox> MainWindow::*array = nullptr;
};

struct Preset {
    int16_t index;
    std::string caption;
    std::vector<PresetAction> actions;
};

// The preset indices run from 0 to 259; the other indices hold nothing.
constexpr int PresetFirst = 0;
constexpr int PresetLast = 259;

// The presets in index order (only the entries that hold one).
const std::vector<Preset>& presetTable();
// The preset k, or nullptr for an empty entry or an index outside the table.
const Preset* findPreset(int k);

// Captions of the preset labels without a preset: the empty entries that
// show a caption and the labels beyond the table. Dividers are not listed
// (their caption is empty).
struct PresetLabelCaption {
    int16_t index;
    const char* caption;
};
const std::vector<PresetLabelCaption>& presetlessCaptions();
// True for the thin bars between the rows of a frame.
bool isPresetDivider(int k);

} // namespace cx
