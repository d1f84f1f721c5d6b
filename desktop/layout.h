// The compact layout of a form's controls: every control gets a fixed
// rectangle inside its container (a frame, or the form's client area), so
// that nothing needs a layout pass later.
#pragma once
#include <QRect>
#include <QSize>
#include <functional>
#include <unordered_map>

namespace cx {
class Control;
class Form;
} // namespace cx

namespace cx::qt {

struct LayoutParams {
    QSize area;           // the form's client area
    int margin = 3;       // around the client area and inside frames
    int gap = 2;          // between neighbouring controls
    int frameWidth = 280; // the inner width of a frame on the form
    int frameHeader = 14; // a frame's caption strip
};

// The size a control takes (frames are measured by the layout itself).
using SizeFn = std::function<QSize(const Control&)>;

// Places the controls of a form. Frames on the form are stacked in columns
// on the left; the controls outside frames fill the space to their right.
// Inside a container the controls flow in rows; a control array becomes a
// grid, whose columns follow the indices where that keeps it readable (nine
// boxes of a rule family in a row, ten or twenty labels of a long array).
// Each rectangle is relative to the widget of the control's container.
std::unordered_map<const Control*, QRect> layoutForm(const Form& form, const LayoutParams& params, const SizeFn& size);

} // namespace cx::qt
