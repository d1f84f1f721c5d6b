// Settings files, the picture export, the Save/Open dialog and the random
// settings file command.
#pragma once
#include <string>
#include <vector>

#include "program/program.h"

namespace cx {

void wireFiles(Program& p);
// The dialog window, loaded (and placed) when it was not.
Form& dialogForm(Program& p);

// ---- settings files ---------------------------------------------------------
// Writes the settings to CurrentFile; SaveMode chooses the button that shows
// the success.
void SaveDummy(Program& p);
// Loads the settings file named by CurrentFile and starts a run with them.
void TryDummy(Program& p);
// The text of each of the 726 value lines as the writer writes them.
std::vector<std::string> settingsLines(Program& p);

// ---- picture export -----------------------------------------------------------
// Writes the canvas image as a Windows bitmap to CurrentFile.
void SavePictDummy(Program& p);

// ---- the Save/Open dialog -------------------------------------------------------
void Command1_Click(Program& p); // "Save As"
void Command2_Click(Program& p); // "Open"
void Command3_Click(Program& p); // "Save"
void Command4_Click(Program& p); // "Save Pict"
void Command5_Click(Program& p); // "Delete"
void File1_Click(Program& p);
void File1_DblClick(Program& p);
// Opens a settings file named from outside the dialog (an absolute path:
// the desktop's command line, another program's hand-over) as a double
// click on it in the file list does: the dialog's lists go to its folder,
// the click that comes first chooses it (and stops a run that is going),
// and the double click loads it, which starts a run; the loader refuses
// what it refuses, with its message.
void openFile(Program& p, const std::string& path);
void Drive1_Change(Program& p);
void Dir1_Change(Program& p);
void Dir1_Click(Program& p);
void Form3_Load(Program& p);
void Form3_Resize(Program& p);
void Form3_Unload(Program& p);

// ---- random settings file ---------------------------------------------------------
void mnuRndOpen_Click(Program& p);

// ---- helpers shared by the file commands ----------------------------------------------
// True when the last four characters of a name are exactly ext (".ilf").
bool endsWithExt(const std::string& name, const std::string& ext);
// Why the dialog does not write a typed name ending in ext, or nothing when
// it may: a name with a folder in it ("/", ".", ".."), one with a control
// character (0..31, 127), one that is not UTF-8, and the bare extension.
std::string typedNameRefusal(const std::string& name, const std::string& ext);
// True for a bare file name: no folder part, not "." or "..", so that joined
// to a folder it names a file inside that folder. Any other byte, "\"
// included, is an ordinary character of a name.
bool isBareName(const std::string& name);
// A name joined to a folder; a name that is not bare gives the folder itself,
// which no file command acts on.
std::string inFolder(const std::string& folder, const std::string& name);
// The path a file command acts on for the current file: an absolute path
// stays, an empty one stays empty (no file is written under it), and a
// relative one lies in "MyFiles", so that no file of the program lands in
// the process's current folder, even after a start-up that failed before
// the dialog had its folder.
std::string programPath(const Program& p, const std::string& path);

} // namespace cx
