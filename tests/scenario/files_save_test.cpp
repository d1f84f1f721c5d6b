// The settings writer: the file's lines at their fixed places, the embedded
// drawing, the refused names, the run gate, and failed saves that keep the
// old file.
#include <unistd.h>

#include "tests/scenario/files_support.h"

using filestest::crlf;
using filestest::fileLines;
using filestest::readFile;
using filestest::writeFile;

namespace {

class Save : public filestest::FilesTest {
protected:
    std::string file() { return myFiles() + "/test.ilf"; }

    // Distinct values behind the lines of the layout excerpt fixture.
    void setExcerptSettings() {
        cx::MainWindow& w = p.f1;
        // two shapes by mouse: they tick the drawing switch and fill draw.dat
        run("down Form2 1 0 10 20\nup Form2 1 0 110 70\n");
        p.canvas().setFillColor(0xFF);
        run("down Form2 2 1 100 60\nup Form2 2 1 -5.25 123.5\n");
        w.lblfine[0].setCaption("-5");
        w.lblfine[230].setCaption("abc"); // no number: saved as 0
        w.lblfine[20].setCaption("12");
        p.Fine[20] = 99; // the caption is saved, not the number
        p.ArrayColour[0] = 0x123456;
        p.ArrayColour[7] = 0x808080;
        p.SemiStep1 = 25;
        p.SemiShift3 = -7;
        p.SettingsFlag = 1;
        run("resize Form2 300 200\n");
        w.lblfine[333].setCaption("4");
        w.chkCell[0].setValue(2);
        w.lblfine[295].setCaption("3");
        p.RndWeightTab[0] = -17;
        p.RndWeightTab[35] = 33;
        w.chkSurvival[0].setValue(1);
        w.chkBirth[0].setValue(0);
        w.chkDeath[0].setValue(1);
        w.chkReBirth[0].setValue(2);
        p.SurviveMix[0] = 5;
        p.BirthMix[0] = 6;
        p.ReBirthMix[0] = 7;
        p.DeathMix[0] = 8;
        w.label("lblMix").setBackStyle(1);
        w.lblfine[50].setBackColor(cx::FlagOff);
        w.lblfine[57].setBackColor(cx::FlagOn);
        w.lblfine[58].setBackColor(cx::FlagOn);
        w.label("Label17").setBackStyle(1);
        p.SpareTab[0] = 42;
        p.SpareTab[8] = -1;
        w.lblfine[192].setCaption("7");
        w.lblfine[208].setCaption("x");
        for (int n = 155; n <= 164; ++n) w.lblfine[n].setBackStyle(n == 157 ? 1 : 0);
        w.lblfine[366].setCaption("2");
        w.lblfine[365].setCaption("1000");
        w.lblfine[413].setCaption("11");
        w.lblfine[412].setCaption("22");
        w.lblfine[394].setBackColor(cx::FlagOn);
        w.lblfine[411].setBackColor(cx::FlagOff);
        w.lblfine[438].setCaption("10");
    }
};

// The fixture gives the expected text of lines across the whole layout:
// captions rather than numbers, grey boxes, flag colours, back styles, the
// tables, the canvas size, the orders the layout fixes, the marker and the
// two embedded records.
TEST_F(Save, WritesTheLinesAtTheirFixedPlaces) {
    setExcerptSettings();
    save(file());
    EXPECT_EQ(messages(), "(none)\n");
    const std::vector<std::string> lines = fileLines(file());
    ASSERT_EQ(lines.size(), 726u + 1 + 16);
    std::ifstream fx(filestest::fixture("layout_excerpt.txt"));
    std::string row;
    int checked = 0;
    while (std::getline(fx, row)) {
        if (row.empty() || row[0] == '#') continue;
        std::istringstream is(row);
        size_t number;
        std::string text;
        is >> number >> text;
        ASSERT_LE(number, lines.size());
        EXPECT_EQ(lines[number - 1], text) << "line " << number;
        ++checked;
    }
    EXPECT_GT(checked, 50);
    EXPECT_EQ(lines[41], lines[100]); // the delay step twice
    // the records are those of "draw.dat", copied line by line
    EXPECT_EQ(crlf({lines.begin() + 727, lines.end()}), readFile(cx::drawFilePath(p)));
}

// Whatever the settings, the file holds 726 value lines; the marker and the
// drawing follow only while the drawing switch is ticked (1).
TEST_F(Save, TheDrawingSwitchDecidesTheMarkerAndTheDrawing) {
    run("down Form2 1 0 10 10\nup Form2 1 0 40 10\ndown Form2 1 0 10 30\nup Form2 1 0 40 30\n"
        "down Form2 1 0 10 50\nup Form2 1 0 40 50\n");
    struct Case {
        int16_t semiLoad;
        bool emptyDrawFile;
        size_t lines;
    } cases[] = {{1, false, 751}, {1, true, 727}, {2, false, 726}, {0, false, 726}};
    const std::string drawing = readFile(cx::drawFilePath(p));
    for (const Case& c : cases) {
        SCOPED_TRACE("switch " + std::to_string(c.semiLoad) + (c.emptyDrawFile ? ", empty draw.dat" : ""));
        writeFile(cx::drawFilePath(p), c.emptyDrawFile ? "" : drawing);
        p.f1.chkSemiLoad->setValue(c.semiLoad);
        save(file());
        const std::vector<std::string> lines = fileLines(file());
        ASSERT_EQ(lines.size(), c.lines);
        if (c.lines > 726) {
            EXPECT_EQ(lines[726], "\"#Draw\"");
        }
    }
}

TEST_F(Save, ChangesNoSettingAndGivesTheSameFileTwice) {
    run("down Form2 1 1 10 10\nup Form2 1 1 40 30\n");
    p.f1.lblfine[5].setCaption("-3");
    p.CurrentFile = file();
    const std::string before = filestest::fingerprint(p);
    save(file());
    const std::string first = readFile(file());
    save(file());
    EXPECT_EQ(readFile(file()), first);
    EXPECT_EQ(filestest::fingerprint(p), before);
}

// The name's last four characters must be ".ilf" exactly; the test comes
// before the run gate, so a refused name leaves a run going.
TEST_F(Save, RefusesOtherNames) {
    for (const std::string name : {"x.ILF", "x.bmp", "xilf", ""}) {
        SCOPED_TRACE("name '" + name + "'");
        const std::string path = name.empty() ? std::string() : myFiles() + "/" + name;
        save(path, 1);
        EXPECT_EQ(messages(), "ONLY .ilf files\n");
        EXPECT_FALSE(std::filesystem::exists(myFiles() + "/" + name) && !name.empty());
        EXPECT_EQ(p.f3.Command1->caption(), "Save As");
    }
    p.CurrentFile = myFiles() + "/x.bmp";
    EXPECT_EQ(run("at 1 call SaveDummy\nat 2 var Idle\nat 2 click cmdStart\nclick cmdStart\nmessages\n"),
              "False\nONLY .ilf files\n");
}

TEST_F(Save, DuringARunOnlyStopsIt) {
    p.CurrentFile = file();
    p.SaveMode = 3;
    EXPECT_EQ(run("at 1 call SaveDummy\nat 1 var Idle\nclick cmdStart\nvar Idle\nget cmdStart caption\nmessages\n"),
              "True\nTrue\nStart\n(none)\n");
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_EQ(p.f3.Command3->caption(), "Save");
}

// "Saved As" for a save from "Save As", "Saved" for one from "Save", nothing
// for a save from anywhere else.
TEST_F(Save, ShowsItsSuccessOnTheButtonThatStartedIt) {
    save(file(), 0);
    EXPECT_EQ(p.f3.Command1->caption() + "|" + p.f3.Command3->caption(), "Save As|Save");
    save(file(), 1);
    EXPECT_EQ(p.f3.Command1->caption() + "|" + p.f3.Command3->caption(), "Saved As|Save");
    save(file(), 3);
    EXPECT_EQ(p.f3.Command1->caption() + "|" + p.f3.Command3->caption(), "Saved As|Saved");
}

// A save that fails reports the failure and no success, and leaves the file
// that was there as it was, with no temporary file beside it.
TEST_F(Save, AFailedSaveKeepsTheOldFile) {
    writeFile(file(), "old settings\r\n");
    p.f1.chkSemiLoad->setValue(1);
    std::filesystem::remove(cx::drawFilePath(p));
    save(file(), 1);
    EXPECT_EQ(messages(), "File not found\n");
    EXPECT_EQ(readFile(file()), "old settings\r\n");
    EXPECT_EQ(p.f3.Command1->caption(), "Save As");
    std::vector<std::string> left;
    for (auto& e : std::filesystem::directory_iterator(myFiles())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"test.ilf"});
    // the next save, with the drawing file back, succeeds
    writeFile(cx::drawFilePath(p), "");
    save(file(), 1);
    EXPECT_EQ(messages(), "(none)\n");
    EXPECT_EQ(fileLines(file()).size(), 727u);
    EXPECT_EQ(p.f3.Command1->caption(), "Saved As");
}

// Writing through a temporary file still writes where the old file was: a
// link stays a link to the file it names, and the file keeps its
// permissions.
TEST_F(Save, ReplacingKeepsTheLinkAndThePermissions) {
    const std::string target = folder() + "/real.ilf";
    writeFile(target, "old\r\n");
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(target, file());
    save(file(), 3);
    EXPECT_EQ(messages(), "(none)\n");
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(fileLines(target).size(), 726u);
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(Save, AFolderThatDoesNotExistFails) {
    save(folder() + "/nowhere/x.ilf", 3);
    EXPECT_EQ(messages(), "Path not found\n");
    EXPECT_EQ(p.f3.Command3->caption(), "Save");
}

TEST_F(Save, AReadOnlyFolderKeepsTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const std::string dir = folder() + "/locked";
    std::filesystem::create_directory(dir);
    writeFile(dir + "/x.ilf", "old\r\n");
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    save(dir + "/x.ilf", 3);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    EXPECT_EQ(messages(), "Permission denied\n");
    EXPECT_EQ(readFile(dir + "/x.ilf"), "old\r\n");
    EXPECT_EQ(p.f3.Command3->caption(), "Save");
}

} // namespace
