// Keyboard translation: a Qt key event as the program sees keys, with the
// Windows virtual-key code of the key, the shift state (1 Shift, 2 Ctrl,
// 4 Alt) and the character it types.
#pragma once

class QKeyEvent;

namespace cx::qt {

// The virtual-key code of a Qt key; keypad keys give the numeric-pad codes.
// 0 for a key without one.
int virtualKey(int qtKey, bool keypad);
// The shift state of a key event; a modifier key's own press includes its
// bit and its release no longer does.
int keyShift(const QKeyEvent& e);
// The character a key press types (1..255), or 0 when it types none: Alt
// combinations and keys without a character give none, Ctrl+letter gives
// the control character 1..26.
int keyCharacter(const QKeyEvent& e);

} // namespace cx::qt
