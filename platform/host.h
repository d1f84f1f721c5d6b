// What the program asks of its surroundings: the event pump (the yield of a
// run), message boxes, keyboard focus and ending the program. The desktop
// front and the scenario driver each install their own.
#pragma once
#include <functional>
#include <string>

namespace cx {

class Control;

// Message box buttons and answers.
enum MsgButtons : int { MbOkOnly = 0, MbOkCancel = 1, MbYesNoCancel = 3, MbYesNo = 4, MbDefaultButton2 = 256 };
enum MsgAnswer : int { AnsOk = 1, AnsCancel = 2, AnsYes = 6, AnsNo = 7 };

// The answer a box gives when its default button is taken.
int defaultAnswer(int buttons);

struct Host {
    // Process pending events (a click on Stop, a key, a label...).
    std::function<void()> pump;
    // Show a message box; returns the answer.
    std::function<int(const std::string& text, int buttons, const std::string& title)> msgBox;
    // Keyboard focus moved to a control (or a form).
    std::function<void(Control&)> focus;
    // The program asks to end.
    std::function<void()> quit;
};

} // namespace cx
