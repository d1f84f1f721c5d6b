// A settings file opened from outside the dialog (the desktop's command
// line, a file handed over by a second program) does what a double click on
// it in the dialog's file list does: two programs side by side, one opening
// the file by its path, the other through its dialog as a user would, end
// in the same state, run and message.
#include "tests/scenario/files_support.h"

using filestest::fingerprint;
using filestest::writeFile;
// a folder of files of its own, outside both programs' folders
using Shelf = filestest::TempFolder;

namespace fs = std::filesystem;

namespace {

// Opens a path inside a driver command, so that what happens in the run the
// open starts is scripted and printed as for any command.
std::string open(cx::Driver& d, const std::string& path, const std::string& before) {
    d.program().procedures["openFile"] = [path](cx::Program& p, const std::vector<int>&) { cx::openFile(p, path); };
    return d.run(before + "call openFile\nmessages\n");
}

// Everything the open may change, the dialog's lists included.
std::string state(cx::Driver& d) {
    return fingerprint(d.program()) + "\n" +
           d.run("get Dir1 path\nget File1 path\nget File1 listindex\nget Text1 text\nfocus\n");
}

// The run an open starts is stopped at its first yield; "started" says it began.
const std::string Stop = "at 1 echo started\nat 1 click cmdStart\n";

TEST(OpenFile, DoesWhatTheDialogsDoubleClickDoes) {
    Shelf shelf;
    // a settings file with a Zoom of its own, one the loader refuses, one
    // the list shows but whose extension is in capitals
    {
        cx::Driver maker;
        maker.run("load\n");
        maker.program().setFine(295, 3);
        maker.program().CurrentFile = shelf.path + "/zoom3.ilf";
        maker.run("call SaveDummy\n");
    }
    writeFile(shelf.path + "/damaged.ilf", "x\r\n");
    fs::copy_file(shelf.path + "/zoom3.ilf", shelf.path + "/LOUD.ILF");
    struct OpenCase {
        const char* name;
        bool running; // a run is going when the file comes
        bool loads;   // the file loads and a run starts
        const char* message;
    };
    const OpenCase cases[] = {
        {"zoom3.ilf", false, true, "(none)"},
        {"zoom3.ilf", true, true, "(none)"},
        {"damaged.ilf", false, false, "Type mismatch"},
        {"LOUD.ILF", false, false, "ONLY .ilf files"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.running ? " during a run" : ""));
        const std::string path = shelf.path + "/" + c.name;
        cx::Driver opened, clicked;
        for (cx::Driver* d : {&opened, &clicked}) {
            d->run("load\n");
            d->program().Idle = !c.running;
        }
        const int zoom = opened.program().Fine[295];
        const std::string shown = open(opened, path, Stop);
        // the user: the folder list to the shelf, then a double click on the name
        clicked.program().f3.Dir1->setPath(shelf.path);
        const std::string byHand = clicked.run(Stop + "dselect File1 " + c.name + "\nmessages\n");
        EXPECT_EQ(shown, std::string(c.loads ? "started\n" : "") + c.message + "\n");
        EXPECT_EQ(byHand, shown);
        EXPECT_EQ(state(opened), state(clicked));
        cx::Program& p = opened.program();
        EXPECT_EQ(p.CurrentFile, path);
        EXPECT_EQ(p.f2.form.caption(), c.name);
        EXPECT_EQ(p.f3.File1->path(), shelf.path);
        EXPECT_EQ(p.Fine[295], c.loads ? 3 : zoom);
    }
}

// A path the dialog does not list gets the same two clicks by its name, and
// the loader says what is wrong; a folder that is not there leaves the
// dialog where it was.
TEST(OpenFile, APathTheListDoesNotShowGetsTheLoadersMessage) {
    Shelf shelf;
    fs::create_directory(shelf.path + "/folder.ilf");
    struct MissingCase {
        std::string path;
        const char* message;
        bool dialogMoves;
    };
    const MissingCase cases[] = {
        {shelf.path + "/gone.ilf", "File not found", true},
        {shelf.path + "/folder.ilf", "Path/File access error", true},
        {shelf.path + "/notes.txt", "ONLY .ilf files", true},
        {shelf.path + "/nowhere/gone.ilf", "Path not found", false},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.path);
        cx::Driver d;
        d.run("load\n");
        cx::Program& p = d.program();
        const std::string myFiles = p.f3.File1->path();
        const int zoom = p.Fine[295];
        EXPECT_EQ(open(d, c.path, Stop), std::string(c.message) + "\n");
        EXPECT_EQ(p.CurrentFile, c.path);
        EXPECT_EQ(p.f2.form.caption(), cx::baseName(c.path));
        EXPECT_EQ(p.f3.File1->listIndex(), -1);
        EXPECT_EQ(p.f3.File1->path(), c.dialogMoves ? shelf.path : myFiles);
        EXPECT_EQ(p.Fine[295], zoom);
        EXPECT_TRUE(p.Idle);
    }
}

} // namespace
