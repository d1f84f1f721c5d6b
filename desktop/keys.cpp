/*
 * Turns a Qt key event into the numbers the program's key events carry: virtualKey gives a key
 * code for a Qt key, keyShift gives the Shift, Ctrl and Alt masks as they stand after the event,
 * and keyCharacter gives the character code, built on the other two. A change to virtualKey or
 * keyShift therefore also changes which characters are reported.
 */
#include "desktop/keys.h"

#include <QKeyEvent>

#include "platform/controls.h"

namespace cx::qt {

int virtualKey(int k, bool keypad) {
    // Qt reports keypad keys with the same key values as the main keyboard, and only
    // KeypadModifier tells them apart. Keypad keys not matched here fall through to the main
    // mapping, so keypad Enter still gives 13.
    if (keypad) {
        // Keypad 7, for example, gives 96 + 7 = 103.
        if (k >= Qt::Key_0 && k <= Qt::Key_9) return 96 + (k - Qt::Key_0);
        switch (k) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period: case Qt::Key_Comma: return 110;
        case Qt::Key_Slash: return 111;
        default: break;
        }
    }
    // Qt uses one key value for a and A, so letters always give the upper-case code whatever the
    // shift.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    // F1 gives 112 and F12 gives 123.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
    // shifted digits of a US keyboard: the key is the digit's
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    // This case is reached only off the keypad, where an asterisk is Shift+8; the keypad asterisk
    // was already taken above.
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: case Qt::Key_AltGr: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 189;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    default: return 0;
    }
}

int keyShift(const QKeyEvent& e) {
    Qt::KeyboardModifiers m = e.modifiers();
    int s = 0;
    if (m & Qt::ShiftModifier) s |= ShiftMask;
    if (m & Qt::ControlModifier) s |= CtrlMask;
    if (m & Qt::AltModifier) s |= AltMask;
    // The event's own modifier key is set on press and cleared on release, so the result does not
    // depend on whether the platform counts that key in modifiers().
    int own = 0;
    switch (e.key()) {
    case Qt::Key_Shift: own = ShiftMask; break;
    case Qt::Key_Control: own = CtrlMask; break;
    case Qt::Key_Alt: own = AltMask; break;
    default: break;
    }
    if (e.type() == QEvent::KeyRelease) s &= ~own;
    else s |= own;
    return s;
}

int keyCharacter(const QKeyEvent& e) {
    int shift = keyShift(e);
    // Any Alt combination gives no character.
    if (shift & AltMask) return 0;
    int vk = virtualKey(e.key(), (e.modifiers() & Qt::KeypadModifier) != 0);
    if (shift & CtrlMask) {
        // Ctrl with a letter gives its control code, so Ctrl+C gives 'C' - 'A' + 1 = 3; Ctrl with
        // any other key gives 0.
        if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
        return 0;
    }
    switch (vk) {
    // Backspace, Tab, Enter and Escape give their codes from the key, not from the event's text.
    case 8: case 9: case 13: case 27: return vk;
    default: break;
    }
    const QString text = e.text();
    // Only text of a single UTF-16 unit counts, and control characters, DEL and anything above 255
    // give 0.
    if (text.size() != 1) return 0;
    char16_t c = text.at(0).unicode();
    if (c < 32 || c == 127 || c > 255) return 0;
    return c;
}

} // namespace cx::qt
