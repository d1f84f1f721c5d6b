// Start-up, the main window's resize and unload, and its small menu commands.
#include "app/app.h"
#include "canvas/canvas.h"
#include "editing/editing.h"
#include "engine/engine.h"
#include "files/settings.h"
#include "platform/arith.h"

namespace cx {

std::string folderInUseText(const std::string& folder, const std::string& command) {
    return "Another Cerulox is using the folder " + folder +
           ".\nOne Cerulox at a time works in a folder, so that neither overwrites the other's drawing and "
           "files.\nTo start another Cerulox, give it a folder of its own: " +
           command + " --folder DIR";
}

std::string folderLockFailedText(const std::string& folder, const std::string& why) {
    return "The folder " + folder + " cannot be locked for this Cerulox (" + why + ").";
}

std::string folderRefusal(const FolderLock& lock, const std::string& folder, const std::string& command) {
    if (lock.state() == FolderLock::State::InUse) return folderInUseText(folder, command);
    if (lock.state() == FolderLock::State::Failed) return folderLockFailedText(folder, lock.why());
    const std::string target = linkOutOf(folder, "draw.dat");
    if (target.empty()) return {};
    return "The drawing file draw.dat in the folder " + folder + " is a link to " + target +
           ", which is no file of this folder.\nA folder keeps its drawing to itself, so that no other folder's Cerulox "
           "draws into it: remove the link (start-up then makes an empty draw.dat), or give this Cerulox a folder "
           "of its own: " + command + " --folder DIR";
}

void Form_Load(Program& p) {
    MainWindow& w = p.f1;
    // 1. the main window is shown
    w.form.show();
    // 2. the six planes at the canvas size (reading the size loads the canvas)
    try {
        Form& canvas = canvasForm(p);
        int cw = toInt32(canvas.scaleWidth());
        int ch = toInt32(canvas.scaleHeight());
        for (CellPlane* pl : {&p.CellNow, &p.CellNext, &p.CellPrev, &p.CellPrev2, &p.CellRegion, &p.DrawGrid})
            pl->create(cw, ch);
    } catch (...) {
        // a start-up that runs out of memory here runs no run: the program is
        // idle, so that the next command acts, and says what fails, instead
        // of only stopping a run that is not there
        p.Idle = true;
        throw;
    }
    // 3.
    p.Idle = true;
    // 4.
    ResetDST(p);
    // 5.
    w.form.move(300, 100);
    // 6.
    p.SettingsFlag = 1;
    // 7.
    const int16_t factors[8] = {2, 3, 4, 6, 8, 10, 15, 20};
    for (int i = 0; i < 8; ++i) p.DelayFactors[i] = factors[i];
    const int16_t steps[16] = {0, 5, 10, 20, 30, 50, 100, 200, 300, 500, 700, 1000, 1500, 2000, 3000, 5000};
    for (int i = 0; i < 16; ++i) p.DelaySteps[i] = steps[i];
    // 8.
    p.Timer1Tick = false;
    ArrayColourReset(p);
    p.Timer2Tick = false;
    setDrawColours(p);
    // 9.
    p.Fine[313] = 4;
    p.Fine[314] = 2;
    p.Fine[315] = 2;
    p.Fine[332] = 3;
    w.lblfine[332].setCaption("3");
    // parameter 67 stepped once, flag 58 switched off
    int16_t idx = 67;
    lblFine_Click(p, idx);
    w.lblfine[58].setBackColor(FlagOff);
    // 10.
    canvasForm(p).show();
    // 11.
    const int16_t instruments[44] = {1,  2,  3,  4,  5,  6,  7,   8,   9,   10,  11,  12,  13,  14,  15,
                                     24, 25, 26, 27, 28, 36, 37,  38,  45,  46,  47,  96,  100, 105, 106,
                                     107, 108, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123};
    for (int i = 0; i < 44; ++i) p.MidiInstruments[i] = instruments[i];
    // 12.
    mnuReset_Click(p);
    // 13.
    p.setFine(8, 2);
    p.setFine(9, 9);
    p.setFine(10, 1000000000);
    p.setFine(17, 7);
    p.setFine(18, 2);
    p.setFine(307, 2);
    // 14.
    canvasForm(p).setCaption("StartUp.ilf");
    // 15.
    p.OrigOrIndex = 155;
    // 16. the dialog's folder list points at "MyFiles" (created when missing)
    std::string myFiles = joinPath(p.programFolder, "MyFiles");
    if (!folderExists(myFiles)) makeFolder(myFiles);
    // a save killed half way leaves its temporary file; one older than an
    // hour belongs to no save that is still going. A "MyFiles" that is a
    // link out of the program folder is not swept: what lies there is not
    // the program's.
    for (const std::string& folder : {p.programFolder, myFiles}) removeOldTempFiles(folder, p.programFolder, 3600);
    // an empty drawing file when there is none, so that a save with the
    // drawing switch ticked can copy it before anything is drawn
    createDrawFile(p);
    dialogForm(p);
    p.f3.Dir1->setPath(myFiles + "/");
    // 17.
    p.CurrentFile = joinPath(myFiles, "StartUp.ilf");
}

void Form1_Resize(Program& p) {
    Form& main = p.f1.form;
    Form& canvas = canvasForm(p);
    if (main.windowState() == StateNormal) canvas.show();
    else canvas.hide();
    canvas.move(main.width() + 400, 100);
    dialogForm(p).move(main.width() + 400, 5040);
}

void Form_Unload(Program& p) {
    p.Idle = false;
    unloadCanvas(p);
    p.f1.form.hide();
    p.quitRequested = true;
    if (p.host.quit) p.host.quit();
}

void mnuExit_Click(Program& p) {
    p.Idle = true;
    Form_Unload(p);
}

void mnuAbout_Click(Program& p) {
    p.Idle = true;
    std::string text = "CERULOX.FINAL-2\n"
                       "A cellular automaton that grows animated pictures.\n"
                       "Cerulox team";
    if (!p.guideFolder.empty()) text += "\n\nThe user's guide and the keyboard reference: " + p.guideFolder;
    p.msgBox(text, MbOkOnly, "About");
}

void mnuOneSize_click(Program& p) { p.f1.mnuOneSize->setChecked(!p.f1.mnuOneSize->checked()); }

void mnuOpenSave_Click(Program& p) {
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
    Form& d = dialogForm(p);
    if (d.visible()) d.hide();
    else d.show();
    p.setFocus(p.f1.form);
}

void mnuReOpen_Click(Program& p) {
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
    TryDummy(p);
}

void wireApp(Program& p) {
    MainWindow& w = p.f1;
    w.form.onLoad = [&p] { Form_Load(p); };
    w.form.onResize = [&p] { Form1_Resize(p); };
    w.form.onUnload = [&p] { Form_Unload(p); };
    w.mnuExit->onClick = [&p] { mnuExit_Click(p); };
    w.mnuAbout->onClick = [&p] { mnuAbout_Click(p); };
    w.mnuOneSize->onClick = [&p] { mnuOneSize_click(p); };
    w.mnuOpenSave->onClick = [&p] { mnuOpenSave_Click(p); };
    w.mnuReOpen->onClick = [&p] { mnuReOpen_Click(p); };
    w.mnuReset->onClick = [&p] { mnuReset_Click(p); };

    p.procedures["Form_Load"] = [](Program& q, const std::vector<int>&) { Form_Load(q); };
    p.procedures["ArrayColourReset"] = [](Program& q, const std::vector<int>&) { ArrayColourReset(q); };
    p.procedures["ColourReset"] = [](Program& q, const std::vector<int>&) { ColourReset(q); };
    p.procedures["RndCol"] = [](Program& q, const std::vector<int>&) { RndCol(q); };
    p.procedures["mnuReset_Click"] = [](Program& q, const std::vector<int>&) { mnuReset_Click(q); };
    p.procedures["ResetDST"] = [](Program& q, const std::vector<int>&) { ResetDST(q); };
}

} // namespace cx
