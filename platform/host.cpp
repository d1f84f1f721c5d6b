/*
 * Picks the answer a message box gives when its default button is taken, from the button set and
 * the default-button flag.
 */
#include "platform/host.h"

namespace cx {

int defaultAnswer(int buttons) {
    bool second = (buttons & MbDefaultButton2) != 0;
    // The low three bits select the button set. Example: MbYesNoCancel | MbDefaultButton2 is 259,
    // 259 & 7 is 3, and the second button gives AnsNo.
    switch (buttons & 7) {
    case MbOkCancel: return second ? AnsCancel : AnsOk;
    case MbYesNoCancel: return second ? AnsNo : AnsYes;
    case MbYesNo: return second ? AnsNo : AnsYes;
    default: return AnsOk;
    }
}

} // namespace cx
