// The settings writer: the main window's settings as the 726 value lines of
// the layout, and the drawing after them while the drawing switch is ticked.
#include "canvas/canvas.h"
#include "files/io.h"
#include "files/layout.h"
#include "files/settings.h"
#include "platform/arith.h"

namespace cx {

namespace {

// A line's value as the controls show it: parameters from their captions,
// flags from their colours, the canvas size of the window.
std::string lineText(Program& p, const ilf::Line& l) {
    switch (l.kind) {
    case ilf::LineKind::Param:
    case ilf::LineKind::CaptionOnly: return numText(readLenient(p.f1.lblfine[l.index].caption()));
    case ilf::LineKind::Check: return numText(ilf::lineCheck(p, l).value());
    case ilf::LineKind::BackColour: return numText(p.f1.lblfine[l.index].backColor());
    case ilf::LineKind::BackStyle: return numText(static_cast<int32_t>(ilf::lineLabel(p, l).backStyle()));
    case ilf::LineKind::Var: return numText(ilf::varRef(p, l.var, l.index));
    case ilf::LineKind::CanvasHeight: return singleText(static_cast<float>(canvasForm(p).height()));
    case ilf::LineKind::CanvasWidth: return singleText(static_cast<float>(canvasForm(p).width()));
    }
    return "0";
}

// Why a drawing file is not copied.
const std::string TornDrawing = "\"draw.dat\" holds a damaged or partial shape: the settings were not saved.";

void feedback(Program& p) {
    if (p.SaveMode != 1 && p.SaveMode != 3) return;
    dialogForm(p);
    if (p.SaveMode == 1) p.f3.Command1->setCaption("Saved As");
    else p.f3.Command3->setCaption("Saved");
}

} // namespace

bool endsWithExt(const std::string& name, const std::string& ext) {
    return name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

std::vector<std::string> settingsLines(Program& p) {
    std::vector<std::string> out;
    out.reserve(ilf::ValueLines);
    for (const ilf::Line& l : ilf::layout()) out.push_back(lineText(p, l));
    return out;
}

void SaveDummy(Program& p) {
    p.CurrentFile = programPath(p, p.CurrentFile);
    if (!endsWithExt(p.CurrentFile, ".ilf")) {
        p.msgBox("ONLY .ilf files", MbOkOnly, "");
        return;
    }
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
    p.files.closeAll();
    try {
        const std::vector<std::string> lines = settingsLines(p);
        const bool withDrawing = p.f1.chkSemiLoad->value() == 1;
        // The new file replaces the old one only once it is complete: a save
        // that fails half way (a missing "draw.dat", a full disk) leaves the
        // old file as it was.
        io::replaceSeqFile(p, p.CurrentFile, [&](int n) {
            for (const std::string& l : lines) p.files.writeLine(n, l);
            if (!withDrawing) return;
            const int d = p.files.freeFile();
            io::FileGuard guard(p.files, d);
            p.files.open(drawFilePath(p), FileMode::Input, d);
            p.files.writeQuoted(n, ilf::DrawMarker);
            // Whole records only, each one the loader can replay: a drawing
            // file that ends inside a record, or holds a value no record
            // can, is not copied, and the save fails.
            ShapeRecord r;
            size_t filled = 0;
            while (!p.files.eof(d)) {
                r[filled++] = p.files.readValue(d);
                if (filled < r.size()) continue;
                filled = 0;
                try {
                    recordShape(r);
                } catch (const RunError&) {
                    throw RunError(ErrTypeMismatch, TornDrawing);
                }
                for (const std::string& v : r) p.files.writeLine(n, io::Value::of(v).printed());
            }
            if (filled != 0) throw RunError(ErrInputPastEnd, TornDrawing);
        });
    } catch (const RunError& e) {
        p.msgBox(e.what(), MbOkOnly, "");
        return;
    }
    feedback(p);
}

} // namespace cx
