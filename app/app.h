// Main window: start-up, layout, menus, palettes and colour commands.
#pragma once
#include "program/program.h"

namespace cx {

// Binds the main window's events to their handlers.
void wireApp(Program& p);

// Creates the named labels of the main window (family labels and their
// twins, reset and marker labels) and gives the preset labels their
// captions; the last step of building the main window.
void buildNamedLabels(Program& p);

// What a program says when another one holds the lock on its program
// folder (see FolderLock). command: how to start another, "cerulox" or
// "cerulox-drive".
std::string folderInUseText(const std::string& folder, const std::string& command);
// What it says when the folder's lock cannot be taken at all.
std::string folderLockFailedText(const std::string& folder, const std::string& why);
// Why a program may not work in its folder, or nothing when it may: the
// folder in use by another program, its lock not taken, or a drawing file
// "draw.dat" that is a link out of the folder (two folders would draw into
// one file). command: as for folderInUseText.
std::string folderRefusal(const FolderLock& lock, const std::string& folder, const std::string& command);

void Form_Load(Program& p);
void Form1_Resize(Program& p);
void Form_Unload(Program& p);
void mnuExit_Click(Program& p);
void mnuAbout_Click(Program& p);
void mnuOneSize_click(Program& p);
void mnuOpenSave_Click(Program& p);
void mnuReOpen_Click(Program& p);

// Palettes and colour commands.
void ArrayColourReset(Program& p);
void ColourReset(Program& p);
void RndCol(Program& p);
void setDrawColours(Program& p);

// The defaults command ("rese&t").
void mnuReset_Click(Program& p);
// Default neighbour offsets.
void ResetDST(Program& p);

// An integer drawn as Int(r * n) + k after reseeding from the timer.
int32_t drawInt(Program& p, int32_t n, int32_t k);

} // namespace cx
