#include "canvas/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "editing/editing.h"
#include "platform/arith.h"

namespace cx {

namespace {

Surface& canvasImage(Program& p) { return *canvasForm(p).surface(); }

bool semiLoadTicked(const Program& p) { return p.f1.chkSemiLoad->value() != 0; }

// Closes a file number on every way out of a block, so that a failed write
// never leaves "draw.dat" open.
class FileGuard {
public:
    FileGuard(SeqFiles& files, int number) : files_(files), number_(number) {}
    ~FileGuard() {
        if (!files_.isOpen(number_)) return;
        try {
            files_.close(number_);
        } catch (const RunError&) {
            // the error that brought us here is the one reported
        }
    }
    FileGuard(const FileGuard&) = delete;
    FileGuard& operator=(const FileGuard&) = delete;

private:
    SeqFiles& files_;
    int number_;
};

// The radius of a circle through (x, y) centred at the press point, from
// single-precision differences.
float radiusTo(const Program& p, float x, float y) {
    float dx = static_cast<float>(p.StartX) - x;
    float dy = static_cast<float>(p.StartY) - y;
    return static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

// The radius of the rubber-band circle drawn last, from the whole-pixel
// differences of the press point and the last band's end point.
float radiusToPrev(const Program& p) {
    double dx = static_cast<int32_t>(p.StartX) - static_cast<int32_t>(p.PrevX);
    double dy = static_cast<int32_t>(p.StartY) - static_cast<int32_t>(p.PrevY);
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

} // namespace

std::string drawFilePath(const Program& p) {
    return joinPath(p.heldFolder.empty() ? p.programFolder : p.heldFolder, "draw.dat");
}

void createDrawFile(const Program& p) { makeEmptyFile(drawFilePath(p)); }

int32_t canvasSide(double pixels) { return std::min(toInt32(pixels), MaxCanvasSide); }

void Form2_Load(Program& p) {
    Form& f = p.f2.form;
    f.move(p.f1.form.width() + 400, 100);
}

Form& canvasForm(Program& p) {
    Form& f = p.f2.form;
    if (!f.loaded()) {
        f.setLoaded(true);
        // a window that was closed comes back as a new one: its design
        // caption and size (a new window is no resize, so DrawGrid follows
        // the size only at the next Start)
        if (p.CanvasReleased) {
            p.CanvasReleased = false;
            f.setCaption(CanvasDesignCaption);
            auto resize = std::exchange(f.onResize, nullptr);
            f.setSize(CanvasDesignWidth, CanvasDesignHeight);
            f.onResize = std::move(resize);
        }
        // a new window: an empty image with the design properties and a
        // drawing tool that has nothing in hand
        designCanvasImage(*f.surface());
        p.StartX = p.StartY = p.PrevX = p.PrevY = 0;
        p.HasRubber = false;
        p.PressStoppedRun = false;
        if (f.onLoad) f.onLoad();
    }
    return f;
}

void unloadCanvas(Program& p) {
    Form& f = p.f2.form;
    if (!f.loaded()) return;
    f.hide();
    f.setLoaded(false);
    p.CanvasReleased = true;
}

void Form2_Unload(Program& p) { unloadCanvas(p); }

// Keys typed on the canvas are not used: the focus goes back to the main
// window and the key is dropped.
void Form2_KeyPress(Program& p, int keyAscii) {
    (void)keyAscii;
    p.setFocus(p.f1.form);
}

void Form2_Resize(Program& p) {
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
    Form& f = canvasForm(p);
    // the drawing stays visible, but the plane starts empty at the new size
    p.DrawGrid.create(canvasSide(f.scaleWidth()), canvasSide(f.scaleHeight()));
}

void Form2_MouseDown(Program& p, int button, int shift, float x, float y) {
    (void)button;
    if (!p.Idle) {
        // this press only stops the run; it starts no shape
        p.Idle = true;
        p.PressStoppedRun = true;
        return;
    }
    p.PressStoppedRun = false;
    // a point too far off the window to be kept raises before anything changes
    int16_t sx = toInt16(x), sy = toInt16(y);
    Surface& s = canvasImage(p);
    if (!p.DrawFileStarted || !semiLoadTicked(p)) s.cls();
    p.LastShift = shift;
    p.StartX = sx;
    p.StartY = sy;
    s.pset(x, y, s.backColor());
    p.f1.chkSemiLoad->setValue(1);
}

void Form2_MouseMove(Program& p, int button, int shift, float x, float y) {
    if (p.PressStoppedRun) return;
    if (!semiLoadTicked(p)) return;
    enum class Shape { Line, Box, Circle } shape;
    if (shift == 0 && button != 0) shape = Shape::Line;
    else if ((shift == 1 || shift == 2) && button == LeftButton) shape = Shape::Box;
    else if ((shift == 1 || shift == 2) && button == RightButton) shape = Shape::Circle;
    else return;
    int16_t px = toInt16(x), py = toInt16(y);

    Surface& s = canvasImage(p);
    s.setDrawMode(DrawInvert);
    bool erase = shift == 0 ? ((p.HasRubber ? -1 : 0) & button) != 0 : p.HasRubber;
    if (shape == Shape::Circle) s.setFillStyle(shift == 1 ? FillTransparent : FillSolid);
    if (erase) {
        switch (shape) {
        case Shape::Line: s.line(p.StartX, p.StartY, p.PrevX, p.PrevY, s.foreColor()); break;
        case Shape::Box:
            if (shift == 1) s.setFillStyle(FillTransparent);
            s.box(p.StartX, p.StartY, p.PrevX, p.PrevY, s.foreColor());
            break;
        case Shape::Circle: s.circle(p.StartX, p.StartY, radiusToPrev(p), s.foreColor()); break;
        }
    }
    switch (shape) {
    case Shape::Line: s.line(p.StartX, p.StartY, x, y, s.foreColor()); break;
    case Shape::Box: s.box(p.StartX, p.StartY, x, y, s.foreColor()); break;
    case Shape::Circle: s.circle(p.StartX, p.StartY, radiusTo(p, x, y), s.foreColor()); break;
    }
    p.PrevX = px;
    p.PrevY = py;
    p.HasRubber = true;
}

void Form2_MouseUp(Program& p, int button, int shift, float x, float y) {
    if (p.PressStoppedRun) {
        // the release of a press that only stopped a run
        p.PressStoppedRun = false;
        p.setFocus(p.f1.form);
        return;
    }
    // A failed write of the drawing file does not stop the release half way:
    // the shape is drawn and sampled and the tool is left ready for the next
    // one; the failure is raised at the end, for the event boundary to show.
    std::exception_ptr failure;
    bool fileReady = true;
    const std::string path = drawFilePath(p);

    // 1. a new drawing empties the file
    if (!semiLoadTicked(p) || !p.DrawFileStarted) {
        fileReady = false;
        try {
            int n = p.files.freeFile();
            FileGuard guard(p.files, n);
            p.files.open(path, FileMode::Output, n);
            fileReady = true;
            p.DrawFileStarted = true;
            p.f1.chkSemiLoad->setValue(1);
            p.files.close(n);
        } catch (const RunError&) {
            failure = std::current_exception();
        }
    }

    // 2., 3. the finished shape in copy pen, over the last rubber band
    Surface& s = canvasImage(p);
    s.setDrawMode(DrawCopyPen);
    p.LastShift = shift;
    const float sx = p.StartX, sy = p.StartY;
    if (shift == 0) {
        s.line(sx, sy, x, y, s.foreColor());
    } else if (shift == 1 && button == LeftButton) {
        s.setFillStyle(FillTransparent);
        s.box(sx, sy, x, y, s.foreColor());
    } else if (shift == 1 && button == RightButton) {
        s.setFillStyle(FillTransparent);
        s.circle(sx, sy, radiusTo(p, x, y), s.foreColor());
    } else if (shift == 2 && button == LeftButton) {
        s.setFillStyle(FillSolid);
        s.boxFill(sx, sy, x, y, s.foreColor());
    } else if (shift == 2 && button == RightButton) {
        s.setFillStyle(FillSolid);
        s.circle(sx, sy, radiusTo(p, x, y), s.foreColor());
    }

    // 4. the record, also when nothing was drawn; not into a file that could
    // not be emptied for this drawing. A record is appended whole or not at
    // all: when a write fails (a full disk) the file is cut back to its
    // length before the record, so no later record follows half a one.
    if (fileReady) {
        const long long before = fileLength(path);
        try {
            int n = p.files.freeFile();
            FileGuard guard(p.files, n);
            p.files.open(path, FileMode::Append, n);
            for (const std::string& v :
                 {numText(static_cast<int16_t>(button)), numText(p.LastShift), singleText(x), singleText(y),
                  numText(p.StartX), numText(p.StartY), numText(s.fillColor()), numText(s.foreColor())})
                p.files.writeLine(n, v);
            p.files.close(n);
        } catch (const RunError&) {
            // the guard has closed the file, so nothing is written after the cut
            if (before >= 0) cutFile(path, before);
            else if (fileExists(path)) std::remove(path.c_str()); // made by this append
            if (!failure) failure = std::current_exception();
        }
    }

    // 5.
    PictureToGrid(p);
    // 6.
    p.HasRubber = false;
    // 7. the pen steps through the ten swatches
    if (p.f1.chkOrigOr->value() == 1) {
        p.OrigOrIndex = static_cast<int16_t>(p.OrigOrIndex + 1);
        if (p.OrigOrIndex > 164) p.OrigOrIndex = 155;
        lblFine_Click(p, p.OrigOrIndex);
    }
    // 8.
    p.setFocus(p.f1.form);

    if (failure) std::rethrow_exception(failure);
}

void wireCanvas(Program& p) {
    Form& f = p.f2.form;
    f.setLoaded(false);
    f.setMaxInnerSize(MaxCanvasSide, MaxCanvasSide);
    f.onLoad = [&p] { Form2_Load(p); };
    f.onUnload = [&p] { Form2_Unload(p); };
    f.onKeyPress = [&p](int ascii) { Form2_KeyPress(p, ascii); };
    f.onResize = [&p] { Form2_Resize(p); };
    f.onMouseDown = [&p](int button, int shift, double x, double y) {
        Form2_MouseDown(p, button, shift, static_cast<float>(x), static_cast<float>(y));
    };
    f.onMouseMove = [&p](int button, int shift, double x, double y) {
        Form2_MouseMove(p, button, shift, static_cast<float>(x), static_cast<float>(y));
    };
    f.onMouseUp = [&p](int button, int shift, double x, double y) {
        Form2_MouseUp(p, button, shift, static_cast<float>(x), static_cast<float>(y));
    };
}

} // namespace cx
