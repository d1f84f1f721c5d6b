#include "presets/keys.h"

#include "editing/editing.h"

namespace cx {

namespace {
constexpr int KeyX = 88, KeyZ = 90;
} // namespace

void Form_KeyDown(Program& p, int keyCode, int shift) {
    p.LastShift = shift;
    // Alt alone with X or Z flips the restart option of the step keys.
    if (shift == AltMask && (keyCode == KeyX || keyCode == KeyZ)) p.SpeedKeysRestart = !p.SpeedKeysRestart;
}

void Form_KeyPress(Program& p, int ascii) {
    // every character typed on the main window lifts the click block first
    p.FineClickBlocked = false;
    switch (ascii) {
    case 'z': SpeedMinus(p); break;
    case 'x': SpeedPlus(p); break;
    default: break;
    }
}

} // namespace cx
