// The keyboard entry of the main window: the shortcut table by key code and
// shift state, and the one by character.
#pragma once
#include <string>
#include <vector>

#include "program/program.h"

namespace cx {

void Form_KeyDown(Program& p, int keyCode, int shift);
void Form_KeyPress(Program& p, int ascii);

// One case of the two tables, as the keyboard reference (docs/keys.md)
// lists it: read from the tables themselves, so that the reference cannot
// drift from what the keys do.
struct KeyReference {
    static constexpr int Character = -1; // the table by character
    int shift;          // the shift state (1 Shift, 2 Ctrl, 4 Alt), or Character
    int code;           // the key code, or the character
    const char* during; // during a run: "stops the run", "acts at once" or "acts, then stops the run"
    bool startsRun;     // ends by starting a run
    const char* what;
};
// Every case, in the tables' order: shift states 0, 1, 2, 3, 4, then the
// characters.
std::vector<KeyReference> keyReference();
// The name of a key as the reference writes it ("Ctrl+Shift+F5", "Page Up";
// a character as itself, UTF-8).
std::string keyName(int shift, int code);

} // namespace cx
