// Builds the controls of the three windows.
#include <string>

#include "platform/arith.h"
#include "program/program.h"

namespace cx {

// Three ranges make 9 + 18 + 18 = 45 flag parameters.
bool isFlagParam(int n) { return (n >= 50 && n <= 58) || (n >= 394 && n <= 411) || (n >= 418 && n <= 435); }

bool isRangeParam(int n) {
    switch (n) {
    case 19: case 49: case 102: case 188: case 200: case 209: case 313: case 314: case 315: case 390: return true;
    default: return false;
    }
}

// The name is looked up on the whole form. A missing control, or one of another kind, raises
// ErrNoControlElement, and the static_cast relies on that kind check.
Label& MainWindow::label(const std::string& name) const {
    Control* c = form.find(name);
    if (!c || c->kind() != Kind::Label) raise(ErrNoControlElement);
    return static_cast<Label&>(*c);
}

// An index of -1 looks up a single control, and any other index an element of a control array.
CheckBox& MainWindow::check(const std::string& name, int index) const {
    Control* c = form.find(name, index);
    if (!c || c->kind() != Kind::CheckBox) raise(ErrNoControlElement);
    return static_cast<CheckBox&>(*c);
}

namespace {

// The frame that holds a fine parameter's label.
Frame* fineFrame(const MainWindow& w, int n) {
    // The tests run in order and the first match wins. Any number not listed gives nullptr, which
    // the caller passes to setContainer as it is.
    if (n >= 0 && n <= 7) return w.Frame10;
    if ((n >= 33 && n <= 59) || n == 330) return w.Frame13;
    if ((n >= 74 && n <= 81) || (n >= 180 && n <= 187)) return w.Frame8;
    if (n >= 155 && n <= 164) return w.Frame3;
    if (n == 62 || (n >= 232 && n <= 236) || n == 295 || n == 308 || n == 309 || n == 331) return w.Frame2;
    if (n == 132 || n == 221 || n == 288 || n == 297 || n == 298 || n == 316 || n == 317) return w.Frame12;
    if (n == 372 || n == 373 || n == 377 || n == 378 || n == 379 || n == 382 || n == 386 || n == 387) return w.Frame4;
    if (n == 210 || (n >= 237 && n <= 272)) return w.Frame14;
    return nullptr;
}

// Designed captions of the parameters that the defaults leave alone.
std::string designCaption(int n) {
    // Flags and swatches get an empty caption. The ten range parameters get their designed values,
    // 21 gets "1", and every other parameter gets "0".
    if (isFlagParam(n) || isSwatch(n)) return "";
    switch (n) {
    case 19: return "4";
    case 49: return "1";
    case 102: case 188: case 200: case 209: case 313: return "4";
    case 314: case 315: return "2";
    case 390: return "13";
    case 21: return "1";
    default: return "0";
    }
}

} // namespace

void Program::buildMainWindow() {
    MainWindow& w = f1;
    Form& f = w.form;
    f.setCaption("Cerulox");
    f.setChrome(8, 50); // frame, caption and menu bar
    // The size is given in twips, from 1500 by 1000 pixels.
    f.setSize(1500 * TwipsPerPixel, 1000 * TwipsPerPixel);
    f.setVisible(false);

    // menus, in menu-bar order
    w.mnuFiles = &f.add<MenuItem>("mnuFiles");
    w.mnuFiles->setCaption("Etc");
    w.mnuOneSize = &f.add<MenuItem>("mnuOneSize");
    w.mnuOneSize->setCaption("OneSize");
    // Only OneSize, About and Exit get mnuFiles as their parentMenu. The later items leave it
    // unset.
    w.mnuOneSize->parentMenu = w.mnuFiles;
    w.mnuAbout = &f.add<MenuItem>("mnuAbout");
    w.mnuAbout->setCaption("About");
    w.mnuAbout->parentMenu = w.mnuFiles;
    w.mnuExit = &f.add<MenuItem>("mnuExit");
    w.mnuExit->setCaption("&Exit");
    w.mnuExit->parentMenu = w.mnuFiles;
    w.mnuOpenSave = &f.add<MenuItem>("mnuOpenSave");
    w.mnuOpenSave->setCaption("Open/Sav&e");
    w.mnuReOpen = &f.add<MenuItem>("mnuReOpen");
    w.mnuReOpen->setCaption("&reload");
    w.mnuReset = &f.add<MenuItem>("mnuReset");
    w.mnuReset->setCaption("rese&t");
    w.mnuRndOpen = &f.add<MenuItem>("mnuRndOpen");
    w.mnuRndOpen->setCaption("Rnd-FI&LE");
    w.tttttt = &f.add<MenuItem>("tttttt");
    w.tttttt->setCaption("Color g  G  g+ctrl");

    // frames
#define CX_MAKE(n) w.n = &f.add<Frame>(#n); w.n->setCaption(#n);
    // Each frame is made with its own name as caption. The lines below overwrite every caption but
    // Frame4's, which is set to the same name again.
    CX_FRAMES(CX_MAKE)
#undef CX_MAKE
    w.Frame4->setContainer(w.Frame6);
    w.Frame4->setVisible(false);
    w.Frame3->setBackColor(0xC0C000);
    w.Frame10->setBackColor(0xFF);
    w.Frame1->setCaption("LIFE");
    w.Frame2->setCaption("MIDI / SIZE");
    w.Frame3->setCaption("DRAW");
    w.Frame4->setCaption("Frame4");
    w.Frame5->setCaption("RULES");
    w.Frame6->setCaption("FAMILIES");
    w.Frame7->setCaption("WEIGHTS");
    w.Frame8->setCaption("CENTRE / ORX WEIGHTS");
    w.Frame10->setCaption("WEIGHT");
    w.Frame12->setCaption("COLOUR");
    w.Frame13->setCaption("neighbors");
    w.Frame14->setCaption("JUNK");

    // Start/Stop, run marker, timers
    w.cmdStart = &f.add<CommandButton>("cmdStart", -1, w.Frame5);
    w.cmdStart->setCaption("Start");
    w.lblOn = &f.add<Label>("lblOn", -1, w.Frame5);
    w.lblOn->setCaption("ON");
    w.lblOn->setBackColor(0xFF);
    w.lblOn->setForeColor(0xFFFFFF);
    w.lblOn->setVisible(false);
    w.Timer1 = &f.add<Timer>("Timer1");
    w.Timer1->setEnabled(false);
    w.Timer2 = &f.add<Timer>("Timer2");
    w.Timer2->setEnabled(false);

    // the parameter store
    for (int n = 0; n < FineCount; ++n) {
        Label& l = f.add<Label>("lblfine", n, nullptr);
        l.setContainer(fineFrame(w, n));
        l.setCaption(designCaption(n));
        l.setBackColor(FineNormalBack);
        l.setForeColor(isRangeParam(n) ? RangeFore : FineNormalFore);
        // Flag 58 starts black. Every other flag starts with the FlagOn colour.
        if (isFlagParam(n)) l.setBackColor(n == 58 ? 0x0 : FlagOn);
        // a pen swatch shows its own pen colour
        static constexpr Colour swatchColours[10] = {0xFFFF, 0xFF00, 0xFFFFFF, 0xFFFF00, 0xFF00FF,
                                                     0xFF0000, 0xFF,   0xC0C0C0, 0xC0FFFF, 0xC3C6};
        // The swatch colour is taken by offset from 155. For example, 157 takes element 2,
        // 0xFFFFFF.
        if (isSwatch(n)) l.setBackColor(swatchColours[n - 155]);
        w.lblfine.put(n, &l);
    }

    // preset buttons 0..265 without 256 and 260
    for (int k = 0; k <= 265; ++k) {
        // Two numbers are skipped, which leaves 264 preset labels with indexes 0..265.
        if (k == 256 || k == 260) continue;
        Label& l = f.add<Label>("lblClear", k);
        l.setCaption(std::to_string(k));
        l.setBackColor(0xE0E0E0);
        l.setForeColor(0x0);
        w.lblClear.put(k, &l);
    }

    // nine-box rule arrays
    auto nineFrame = [&](const std::string& name) -> Frame* {
        if (name == "chkBirth" || name == "chkSurvival" || name == "chkReBirth" || name == "chkDeath") return w.Frame1;
        if (name == "chkSin" || name == "chkXtra") return w.Frame5;
        if (name == "chkJunk") return w.Frame14;
        if (name == "chkCW" || name == "chkCW1") return w.Frame7;
        return w.Frame6;
    };
// Each array gets nine boxes, indexed and captioned 0..8.
#define CX_MAKE(n) \
    for (int i = 0; i <= 8; ++i) { \
        CheckBox& c = f.add<CheckBox>(#n, i, nineFrame(#n)); \
        c.setCaption(std::to_string(i)); \
        w.n.put(i, &c); \
    }
    CX_NINE_BOX_ARRAYS(CX_MAKE)
#undef CX_MAKE
    for (int i = 0; i <= 35; ++i) {
        // Indexes 9..17 are skipped, leaving 27 boxes in three runs. Each run is captioned 0..8:
        // index 30 is captioned "3" (30 - 27). The run 18..26 goes in Frame3 and the other two
        // runs in Frame6.
        if (i > 8 && i < 18) continue;
        Frame* fr = (i >= 18 && i <= 26) ? w.Frame3 : w.Frame6;
        CheckBox& c = f.add<CheckBox>("chkCell", i, fr);
        c.setCaption(std::to_string(i >= 27 ? i - 27 : i >= 18 ? i - 18 : i));
        w.chkCell.put(i, &c);
    }

    // single check boxes
#define CX_MAKE(n) w.n = &f.add<CheckBox>(#n); w.n->setCaption(#n);
    // Every single box is made on the form with its name as caption. The lines below move some of
    // them into frames.
    CX_SINGLE_CHECKS(CX_MAKE)
#undef CX_MAKE
    for (CheckBox* c : {w.chkSemiLoad, w.chkNoDraw, w.chkXC, w.chkXoff, w.chkOrigOr, w.ChkOrxD}) c->setContainer(w.Frame3);
    for (CheckBox* c : {w.chkMidi, w.chkMidiPlus, w.chkMidiInv}) c->setContainer(w.Frame2);
    for (CheckBox* c : {w.chkColMin, w.chkMF}) c->setContainer(w.Frame12);
    for (CheckBox* c : {w.chkNT, w.chkOrxA}) c->setContainer(w.Frame8);
    w.chkJunkOn->setContainer(w.Frame14);
    w.chkFrameReal->setContainer(w.Frame10);
    w.Check1->setContainer(w.Frame10);
    w.Check2->setContainer(w.Frame6);
    // This overrides the name caption the macro gave chkSeed1.
    w.chkSeed1->setCaption("2");
}

void Program::buildCanvasWindow() {
    Form& f = f2.form;
    f.setCaption("Cerulox");
    f.setChrome(8, 26); // sizable tool window: borders and a small caption
    f.setBackColor(0x0);
    f.setVisible(false);
    // The surface must be enabled before surface() is dereferenced below.
    f.enableSurface();
    // The size is given in twips.
    f.setSize(4890, 3270);
    Surface& s = *f.surface();
    // The back colour is set before designCanvasImage, so its cls clears the canvas to black.
    s.setBackColor(0x0);
    designCanvasImage(s);
}

void designCanvasImage(Surface& s) {
    s.setForeColor(0xFFFF);
    s.setFillColor(0xFFFF);
    s.setFillStyle(FillSolid);
    s.setDrawWidth(2);
    s.setDrawMode(DrawCopyPen);
    // cls comes after the pen settings, so the canvas is cleared with the designed state already
    // in place.
    s.cls();
}

void Program::buildDialogWindow() {
    DialogWindow& d = f3;
    Form& f = d.form;
    f.setCaption("Save/Open");
    f.setChrome(8, 26); // sizable tool window, as the canvas
    f.setVisible(false);
    f.setSize(5040, 4245);
    // a borderless panel over the whole client area carries the controls;
    // positions in twips, in the order of the design (the tab order)
    d.Frame9 = &f.add<Frame>("Frame9");
    d.Frame9->borderStyle = 0;
    d.Frame9->setBackColor(0xC0C000);
    d.Frame9->place(0, 0, 6300, 3885);
    Frame* panel = d.Frame9;
    // Lists and buttons are all placed on the panel. Buttons share one height of 285 twips and one
    // pale back colour.
    auto list = [&](const char* name, ListStyle style, Colour back, double l, double t, double w, double h) {
        ListBox& b = f.add<ListBox>(name, -1, panel);
        b.style = style;
        b.setBackColor(back);
        b.place(l, t, w, h);
        return &b;
    };
    auto button = [&](const char* name, const char* caption, double l, double t, double w) {
        CommandButton& b = f.add<CommandButton>(name, -1, panel);
        b.setCaption(caption);
        b.setBackColor(0xC0FFFF);
        b.place(l, t, w, 285);
        return &b;
    };
    d.Drive1 = list("Drive1", ListStyle::Drives, 0xC0C000, 60, 30, 2800, 315);
    d.Dir1 = list("Dir1", ListStyle::Folders, 0xC0C000, 60, 390, 2805, 3465);
    d.File1 = list("File1", ListStyle::Plain, 0xFFFF80, 2910, 30, 1995, 2820);
    // File1 lists only names that match "*.ilf".
    d.File1->pattern = "*.ilf";
    d.Label1 = &f.add<Label>("Label1", -1, panel);
    d.Label1->setBackColor(0xC00000);
    d.Label1->place(2910, 2820, 2505, 1035);
    // The buttons form two columns: Open, Delete and Save Pict at left 2940, and Save and Save As
    // at left 4020.
    d.Command2 = button("Command2", "Open", 2940, 2910, 1020);
    d.Command3 = button("Command3", "Save", 4020, 2910, 900);
    d.Command5 = button("Command5", "Delete", 2940, 3270, 1020);
    // The right-aligned text box sits at left 3990, between the Save and Save As buttons.
    d.Text1 = &f.add<TextBox>("Text1", -1, panel);
    d.Text1->alignRight = true;
    d.Text1->place(3990, 3240, 900, 285);
    d.Command4 = button("Command4", "Save Pict", 2940, 3570, 1020);
    d.Command1 = button("Command1", "Save As", 4020, 3570, 900);
}

} // namespace cx
