// The Save/Open dialog: saving under a typed or a listed name, opening,
// deleting after a confirmation, the picture export, the lists, and names
// that would leave the list's folder. Also the random settings file command.
#include <algorithm>

#include "tests/scenario/files_support.h"

using filestest::fileLines;
using filestest::readFile;
using filestest::writeFile;

namespace fs = std::filesystem;

namespace {

class Dialog : public filestest::FilesTest {
protected:
    cx::DialogWindow& dlg() { return p.f3; }
    void type(const std::string& name) { dlg().Text1->setText(name); }
    // Selects a name of the file list (it must be listed).
    void select(const std::string& name) {
        const auto& items = dlg().File1->items();
        auto it = std::find(items.begin(), items.end(), name);
        ASSERT_NE(it, items.end()) << name << " is not listed";
        dlg().File1->setListIndex(static_cast<int>(it - items.begin()));
    }
    std::string listed() { return run("get File1 items\n"); }
    // A settings file in MyFiles whose Zoom is z.
    void settingsWithZoom(const std::string& name, int z) {
        const int old = p.Fine[295];
        p.setFine(295, z);
        save(myFiles() + "/" + name);
        p.setFine(295, old);
        run("click Command3\n"); // nothing selected: saves StartUp.ilf and refreshes the list
        p.CurrentFile = myFiles() + "/StartUp.ilf";
        type(".ilf");
    }
};

TEST_F(Dialog, SaveRightAfterStartUpWritesTheStartUpFile) {
    EXPECT_EQ(run("click Command3\nget Text1 text\nget Command3 caption\nmessages\nget File1 items\n"),
              "StartUp.ilf\nSaved\n(none)\nStartUp.ilf\n");
    EXPECT_EQ(fileLines(myFiles() + "/StartUp.ilf").size(), 726u);
    EXPECT_EQ(run("focus\n"), "Form1\n");
}

// A typed name that cannot be a file of the list's folder is refused with a
// message that says why, and the name box keeps it for the user to mend; a
// name without the button's extension is replaced by the bare extension, as
// before. Either way nothing is written and nothing changes.
TEST_F(Dialog, TypedNamesThatCannotBeSavedAreRefused) {
    fs::create_directory(myFiles() + "/sub");
    const std::string folders = "File names may not contain folders (\"/\", \".\" or \"..\").";
    const std::string control = "File names may not contain control characters.";
    struct NameCase {
        std::string button, name, box, message;
    };
    const NameCase cases[] = {
        {"Command1", "noext", ".ilf", "(none)"},
        {"Command1", "x.ILF", ".ilf", "(none)"},
        {"Command1", "", ".ilf", "(none)"},
        {"Command1", ".ilf", ".ilf", "Type a name before \".ilf\"."},
        {"Command1", "../up.ilf", "../up.ilf", folders},
        {"Command1", "sub/in.ilf", "sub/in.ilf", folders},
        {"Command1", "/tmp/abs.ilf", "/tmp/abs.ilf", folders},
        {"Command1", "..", "..", folders},
        {"Command1", "tab\there.ilf", "tab\there.ilf", control},
        {"Command1", "bell\x07.ilf", "bell\x07.ilf", control},
        {"Command1", "del\x7f.ilf", "del\x7f.ilf", control},
        {"Command1", "latin\xe9.ilf", "latin\xe9.ilf", "File names must be UTF-8 text."},
        {"Command4", "", ".bmp", "(none)"},
        {"Command4", "PIC.BMP", ".bmp", "(none)"},
        {"Command4", "pic.ilf", ".bmp", "(none)"},
        {"Command4", ".bmp", ".bmp", "Type a name before \".bmp\"."},
        {"Command4", "../pic.bmp", "../pic.bmp", folders},
        {"Command4", "sub/pic.bmp", "sub/pic.bmp", folders},
        {"Command4", "line\nbreak.bmp", "line\nbreak.bmp", control},
    };
    const std::string settings = p.CurrentFile;
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.button + " '" + c.name + "'");
        type(c.name);
        EXPECT_EQ(run("click " + c.button + "\nmessages\n"), c.message + "\n");
        EXPECT_EQ(dlg().Text1->text(), c.box);
        EXPECT_EQ(run("get Command1 caption\nget Command4 caption\nget Form2 caption\n"),
                  "Save As\nSave Pict\nStartUp.ilf\n");
        EXPECT_EQ(p.CurrentFile, settings);
    }
    EXPECT_EQ(listed(), "\n");
    EXPECT_TRUE(fs::is_empty(myFiles() + "/sub"));
    EXPECT_FALSE(fs::exists(folder() + "/up.ilf"));
    EXPECT_FALSE(fs::exists(folder() + "/pic.bmp"));
    EXPECT_FALSE(fs::exists("/tmp/abs.ilf"));

    type("new.ilf");
    EXPECT_EQ(run("click Command1\nget Command1 caption\nget Form2 caption\nget File1 items\nvar CurrentFile\n"),
              "Saved As\nnew.ilf\nnew.ilf\n" + myFiles() + "/new.ilf\n");
    EXPECT_EQ(fileLines(myFiles() + "/new.ilf").size(), 726u);
}

// Every name a folder entry may hold saves through "Save As", opens from the
// list and is deleted from it: "\\" is an ordinary character, and a name of
// 255 bytes leaves room for no suffix, so the save's temporary file has a
// name of its own.
TEST_F(Dialog, EveryLegalNameSavesOpensAndDeletes) {
    for (const std::string& name : {std::string("back\\slash.ilf"), std::string(251, 'n') + ".ilf",
                                   std::string("caf\xc3\xa9 *.ilf")}) {
        SCOPED_TRACE(name);
        const std::string path = myFiles() + "/" + name;
        p.setFine(295, 4);
        save(myFiles() + "/other.ilf");
        p.setFine(295, 3);
        type(name);
        EXPECT_EQ(run("click Command1\nmessages\nget Command1 caption\nget Form2 caption\n"),
                  "(none)\nSaved As\n" + name + "\n");
        EXPECT_EQ(fileLines(path).size(), 726u);
        select("other.ilf");
        EXPECT_EQ(run("click File1\nat 1 click cmdStart\nclick Command2\nmessages\nfine 295\n"), "(none)\n4\n");
        // a click on the name chooses it; Open loads it
        select(name);
        EXPECT_EQ(run("click File1\nvar CurrentFile\nat 1 click cmdStart\nclick Command2\nmessages\nfine 295\nget Form2 caption\n"),
                  path + "\n(none)\n3\n" + name + "\n");
        // a double click loads it as well
        EXPECT_EQ(run("at 1 click cmdStart\ndblclick File1\nmessages\nfine 295\n"), "(none)\n3\n");
        run("click File1\nanswer yes\nclick Command5\n");
        EXPECT_EQ(messages(), "Delete \"" + path + "\"?\n");
        EXPECT_FALSE(fs::exists(path));
        fs::remove(myFiles() + "/other.ilf");
    }
    // nothing else is left in the folder: no temporary file
    EXPECT_TRUE(fs::is_empty(myFiles()));
}

// A click chooses the current file; "Open" loads it and shows its name.
TEST_F(Dialog, AClickedFileIsTheOneOpened) {
    settingsWithZoom("a.ilf", 3);
    settingsWithZoom("b.ilf", 5);
    select("b.ilf");
    EXPECT_EQ(run("click File1\nvar CurrentFile\nget Text1 text\n"), myFiles() + "/b.ilf\nb.ilf\n");
    EXPECT_EQ(run("at 1 click cmdStart\nclick Command2\nmessages\nfine 295\nget Form2 caption\nget Text1 text\n"),
              "(none)\n5\nb.ilf\nb.ilf\n");
    // a double click loads at once
    select("a.ilf");
    EXPECT_EQ(run("at 1 click cmdStart\ndblclick File1\nfine 295\nget Form2 caption\nfocus\n"), "3\na.ilf\nForm1\n");
}

// "Save" with a selected file writes that file and takes its name.
TEST_F(Dialog, SaveWritesTheSelectedFile) {
    settingsWithZoom("a.ilf", 3);
    select("a.ilf");
    EXPECT_EQ(run("click Command3\nget Form2 caption\nget Text1 text\nget Command3 caption\n"), "a.ilf\na.ilf\nSaved\n");
    EXPECT_EQ(fileLines(myFiles() + "/a.ilf")[52], "2");
}

// "Delete" names the file and asks first; only Yes deletes. The answer
// that the box gives by default is No.
TEST_F(Dialog, DeleteAsksBeforeItDeletes) {
    settingsWithZoom("a.ilf", 3);
    const std::string path = myFiles() + "/a.ilf";
    select("a.ilf");
    run("click File1\n");
    EXPECT_EQ(run("click Command5\nmessages\nvar CurrentFile\n"), "Delete \"" + path + "\"?\n" + path + "\n");
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(run("answer no\nclick Command5\nmessages\n"), "Delete \"" + path + "\"?\n");
    EXPECT_TRUE(fs::exists(path));
    // Yes: deleted; the current file becomes the canvas caption's name
    EXPECT_EQ(run("answer yes\nclick Command5\nget File1 items\nvar CurrentFile\nget Text1 text\n"),
              "StartUp.ilf\n" + myFiles() + "/StartUp.ilf\nStartUp.ilf\n");
    EXPECT_FALSE(fs::exists(path));
}

// A current file that is neither a settings file nor a picture is never
// deleted, and no question is asked.
TEST_F(Dialog, DeleteLeavesOtherFilesAlone) {
    writeFile(myFiles() + "/notes.txt", "keep");
    p.CurrentFile = myFiles() + "/notes.txt";
    EXPECT_EQ(run("answer yes\nclick Command5\nmessages\nvar CurrentFile\n"), "(none)\n" + myFiles() + "/StartUp.ilf\n");
    EXPECT_EQ(readFile(myFiles() + "/notes.txt"), "keep");
    run("answer no\n"); // not taken
}

TEST_F(Dialog, SavePictWritesTheCanvasAsABitmap) {
    run("down Form2 1 2 10 10\nup Form2 1 2 40 30\n");
    const std::string settings = p.CurrentFile;
    type("pic.bmp");
    EXPECT_EQ(run("click Command4\nget Text1 text\nget Command4 caption\nvar CurrentFile\nget Form2 caption\nget File1 items\n"),
              ".ilf\nSaved\n" + settings + "\nStartUp.ilf\npic.bmp\n");
    const std::string bmp = readFile(myFiles() + "/pic.bmp");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    auto le32 = [&](size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bmp[at]) | static_cast<unsigned char>(bmp[at + 1]) << 8 |
                                static_cast<unsigned char>(bmp[at + 2]) << 16);
    };
    EXPECT_EQ(le32(18), p.canvas().width());
    EXPECT_EQ(le32(22), p.canvas().height());
    // the bottom row comes first: pixel (20, 20) of the yellow box
    const size_t row = (static_cast<size_t>(p.canvas().width()) * 3 + 3) / 4 * 4;
    const size_t at = 54 + row * static_cast<size_t>(p.canvas().height() - 1 - 20) + 20 * 3;
    EXPECT_EQ(bmp.substr(at, 3), std::string("\x00\xff\xff", 3));
}

TEST_F(Dialog, ASaveDuringARunStopsItAndWritesNothing) {
    type("x.ilf");
    EXPECT_EQ(run("at 1 click Command1\nat 1 var Idle\nclick cmdStart\nmessages\n"), "True\n(none)\n");
    EXPECT_FALSE(fs::exists(myFiles() + "/x.ilf"));
    // a refused name during a run leaves the run going
    type("x");
    EXPECT_EQ(run("at 1 click Command1\nat 2 var Idle\nat 2 click cmdStart\nclick cmdStart\nget Text1 text\n"),
              "False\n.ilf\n");
}

// A click in the file list during a run chooses the file and stops the run;
// the name box keeps its text.
TEST_F(Dialog, AFileClickDuringARunChoosesTheFileAndStops) {
    settingsWithZoom("a.ilf", 3);
    select("a.ilf");
    EXPECT_EQ(run("at 1 click File1\nat 1 var Idle\nclick cmdStart\nvar CurrentFile\nget Text1 text\n"),
              "True\n" + myFiles() + "/a.ilf\n.ilf\n");
}

TEST_F(Dialog, TheFolderListMovesTheFileList) {
    fs::create_directory(myFiles() + "/sub");
    writeFile(myFiles() + "/sub/in.ilf", "");
    writeFile(myFiles() + "/sub/pic.bmp", "");
    writeFile(myFiles() + "/sub/other.txt", "");
    dlg().Dir1->setPath(myFiles()); // the lists read the folder again
    // the path from the root down, the folder itself selected, then its
    // sub-folders
    std::string path;
    int depth = 0;
    for (char c : myFiles()) {
        path += c == '/' ? ' ' : c;
        depth += c == '/';
    }
    const std::string down = "/" + path; // "/ tmp ... MyFiles"
    EXPECT_EQ(run("get Dir1 items\nget Dir1 listindex\n"), down + " sub\n" + std::to_string(depth) + "\n");
    EXPECT_EQ(run("dselect Dir1 sub\nget File1 path\nget File1 items\nget Dir1 items\nget Dir1 listindex\n"),
              myFiles() + "/sub\nin.ilf pic.bmp\n" + down + " sub\n" + std::to_string(depth + 1) + "\n");
    // a folder on the way up, by its place in the list
    EXPECT_EQ(run("dselect Dir1 " + std::to_string(depth) + "\nget File1 path\nget File1 items\n"),
              myFiles() + "\n\n");
    EXPECT_EQ(run("dselect Dir1 0\nget File1 path\nget Dir1 listindex\n"), "/\n0\n");
}

// The panel and the backdrop are controls of the dialog like the others:
// place, size and colour as its design gives them.
TEST_F(Dialog, ItsControlsStandWhereItsDesignPutsThem) {
    EXPECT_EQ(run("get Frame9 left\nget Frame9 width\nget Frame9 height\nget Frame9 backcolor\n"),
              "0\n6300\n3885\n" + std::to_string(0xC0C000) + "\n");
    EXPECT_EQ(run("get Label1 left\nget Label1 top\nget Label1 width\nget Label1 height\nget Label1 backcolor\n"),
              "2910\n2820\n2505\n1035\n" + std::to_string(0xC00000) + "\n");
    EXPECT_EQ(run("get Command2 backcolor\nget File1 backcolor\nget Dir1 backcolor\nget Text1 backcolor\n"),
              std::to_string(0xC0FFFF) + "\n" + std::to_string(0xFFFF80) + "\n" + std::to_string(0xC0C000) + "\n" +
                  std::to_string(cx::SysWindowBackground) + "\n");
    EXPECT_EQ(run("get Command1 left\nget Command1 top\nget Drive1 items\nget Drive1 listindex\n"), "4020\n3570\n/\n0\n");
    for (const auto& c : dlg().form.controls()) {
        if (c.get() == dlg().Frame9) continue;
        EXPECT_EQ(c->container(), dlg().Frame9) << c->name();
        EXPECT_TRUE(c->placed()) << c->name();
    }
}

TEST_F(Dialog, KeepsItsSizeAndComesBackNewAfterItsClose) {
    run("click mnuOpenSave\n");
    dlg().form.setSize(6000, 5000);
    EXPECT_EQ(run("get Form3 width\nget Form3 height\nget Form3 visible\n"), "5040\n4245\nTrue\n");
    type("typed.ilf");
    dlg().Command1->setCaption("Saved As");
    dlg().form.onUnload();
    EXPECT_EQ(run("get Form3 visible\nget Form3 loaded\nclick mnuOpenSave\n"
                  "get Form3 visible\nget Text1 text\nget Command1 caption\nget File1 path\n"),
              "False\nFalse\nTrue\n.ilf\nSave As\n" + myFiles() + "/\n");
}

// ---- the random settings file ------------------------------------------------------

class RandomFile : public Dialog {};

// The pick comes from MyFiles, whatever folder the dialog shows, and only
// names ending exactly in ".ilf" take part.
TEST_F(RandomFile, LoadsAFileOfMyFiles) {
    settingsWithZoom("a.ilf", 3);
    fs::rename(myFiles() + "/StartUp.ilf", folder() + "/StartUp.ilf");
    writeFile(myFiles() + "/B.ILF", readFile(myFiles() + "/a.ilf"));
    fs::create_directory(folder() + "/elsewhere");
    dlg().Dir1->setPath(folder() + "/elsewhere");
    for (int i = 0; i < 4; ++i) {
        p.setFine(295, 2);
        EXPECT_EQ(run("at 1 get cmdStart caption\nat 1 click cmdStart\nclick mnuRndOpen\nmessages\n"
                      "fine 295\nget Form2 caption\nvar CurrentFile\n"),
                  "Stop\n(none)\n3\na.ilf\n" + myFiles() + "/a.ilf\n");
    }
    EXPECT_EQ(run("get File1 path\nget Text1 text\n"), folder() + "/elsewhere\n.ilf\n");
}

TEST_F(RandomFile, AnEmptyFolderOffersTheStartUpFile) {
    EXPECT_EQ(run("click mnuRndOpen\nmessages\nvar CurrentFile\nvar Idle\n"),
              "File not found\n" + myFiles() + "/StartUp.ilf\nTrue\n");
}

TEST_F(RandomFile, DuringARunOnlyStopsIt) {
    settingsWithZoom("a.ilf", 3);
    EXPECT_EQ(run("at 1 click mnuRndOpen\nat 1 var Idle\nclick cmdStart\nfine 295\nget Form2 caption\n"),
              "True\n2\nStartUp.ilf\n");
}

} // namespace
