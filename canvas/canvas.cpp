#include "canvas/canvas.h"

namespace cx {

void Form2_Load(Program& p) {
    Form& f = p.f2.form;
    f.move(p.f1.form.width() + 400, 100);
}

Form& canvasForm(Program& p) {
    Form& f = p.f2.form;
    if (!f.loaded()) {
        f.setLoaded(true);
        // a new window: an empty image with the design properties
        Surface& s = *f.surface();
        s.setForeColor(0xFFFF);
        s.setFillColor(0xFFFF);
        s.setFillStyle(FillSolid);
        s.setDrawWidth(2);
        s.setDrawMode(DrawCopyPen);
        s.cls();
        if (f.onLoad) f.onLoad();
    }
    return f;
}

void unloadCanvas(Program& p) {
    Form& f = p.f2.form;
    if (!f.loaded()) return;
    f.hide();
    f.setLoaded(false);
}

void wireCanvas(Program& p) {
    Form& f = p.f2.form;
    f.setLoaded(false);
    f.onLoad = [&p] { Form2_Load(p); };
    f.onUnload = [&p] { unloadCanvas(p); };
}

} // namespace cx
