// The settings loader: round trip, the checks and substitutes of single
// lines, the optional blocks and the drawing after the marker, and files
// that fail, which change nothing.
#include <functional>
#include <map>

#include "tests/scenario/files_support.h"

using filestest::crlf;
using filestest::fileLines;
using filestest::readFile;
using filestest::writeFile;

namespace {

using Edits = std::vector<std::pair<int, std::string>>;

// Two shape records: a yellow line and a red Ctrl+left filled box.
const std::vector<std::string> TwoShapes = {"1", "0", "60", "20", "10", "20", "65535", "65535",
                                            "1", "2", "90", "80", "70", "50", "255", "255"};

// A file that must fail to load: what it is, its lines, and the message.
struct FailCase {
    std::string what;
    Edits edits;
    size_t keep;
    std::vector<std::string> after;
    std::string message;
};

class Load : public filestest::FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        save(base());
        baseLines = fileLines(base());
        ASSERT_EQ(baseLines.size(), 726u);
    }
    std::string base() { return myFiles() + "/base.ilf"; }
    std::string file() { return myFiles() + "/test.ilf"; }

    // The base file with lines replaced, cut after `keep` lines, and lines
    // added at the end.
    std::string write(const Edits& edits, size_t keep = 726, const std::vector<std::string>& after = {}) {
        std::vector<std::string> lines = baseLines;
        for (auto& [n, v] : edits) lines[static_cast<size_t>(n - 1)] = v;
        lines.resize(keep);
        lines.insert(lines.end(), after.begin(), after.end());
        writeFile(file(), crlf(lines));
        return file();
    }

    // A second program that loads `path` from a folder of its own.
    struct Other {
        cx::Driver d;
        cx::Program& p;
        Other() : p(d.program()) { d.run("load\n"); }
        bool load(const std::string& path) {
            p.CurrentFile = path;
            return d.run("at 1 echo started\nat 1 click cmdStart\ncall TryDummy\n") == "started\n";
        }
    };

    // Each file fails with its message and changes nothing, from a state
    // that every line of these files would change.
    void expectEachFailsAndChangesNothing(const std::vector<FailCase>& cases) {
        run("resize Form2 200 100\ndown Form2 1 0 10 10\nup Form2 1 0 100 10\n");
        for (int n = 0; n < cx::FineCount; ++n)
            if (!cx::isFlagParam(n) && !cx::isSwatch(n)) p.setFine(n, 3);
        for (const FailCase& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string path = write(c.edits, c.keep, c.after);
            p.CurrentFile = path;
            const std::string before = filestest::fingerprint(p);
            loadFailing(path);
            EXPECT_EQ(messages(), c.message + "\n");
            EXPECT_EQ(filestest::fingerprint(p), before);
        }
    }

    std::vector<std::string> baseLines;
};

// A file saved, loaded by another program and saved there again comes back
// byte for byte, its drawing included; the other program's drawing file,
// canvas size and settings are those of the file.
TEST_F(Load, RoundTripGivesTheSameFile) {
    run("down Form2 1 0 10 20\nup Form2 1 0 110 70\n");
    p.canvas().setFillColor(0xFF);
    run("down Form2 2 2 150 100\nup Form2 2 2 170 110.5\n");
    p.f1.lblfine[0].setCaption("-5");
    p.f1.lblfine[192].setCaption("7");
    p.f1.chkCell[20].setValue(2);
    p.f1.lblfine[411].setBackColor(cx::FlagOff);
    p.ArrayColour[3] = 0x123456;
    p.SpareTab[4] = 9;
    p.RndWeightTab[10] = -12;
    run("resize Form2 280 150\n");
    save(file());
    const std::string saved = readFile(file());

    Other o;
    ASSERT_TRUE(o.load(file()));
    EXPECT_EQ(o.d.run("messages\n"), "(none)\n");
    o.p.CurrentFile = o.p.programFolder + "/again.ilf";
    o.d.run("call SaveDummy\n");
    EXPECT_EQ(readFile(o.p.programFolder + "/again.ilf"), saved);
    EXPECT_EQ(readFile(cx::drawFilePath(o.p)), readFile(cx::drawFilePath(p)));
    EXPECT_EQ(o.d.run("get Form2 scalewidth\nget Form2 scaleheight\nget lblfine(0) caption\nfine 0\n"
                      "get lblfine(192) caption\ntable SpareTab\nget chkSemiLoad value\n"),
              "280\n150\n-5\n-5\n7\n0 0 0 0 9 0 0 0 0 0\n1\n");
    // the replayed drawing: the line and the red filled circle's inside
    EXPECT_EQ(o.p.canvas().point(60, 45), 0xFFFF);
    EXPECT_EQ(o.p.canvas().point(150, 100), 0xFF);
}

struct CheckCase {
    Edits edits;
    std::string queries, expected;
    std::function<void(cx::Program&)> before = nullptr;
};

// The tests of single lines: a value that fails is replaced by its
// substitute, as number and caption; the others pass unchanged.
TEST_F(Load, SuspectValuesTakeTheirSubstitutes) {
    const CheckCase cases[] = {
        {{{53, "0"}}, "fine 295\nget lblfine(295) caption\n", "2\n2\n"},
        {{{53, "-3"}}, "fine 295\n", "2\n"},
        {{{18, "-158"}, {19, "158"}}, "fine 17\nfine 18\nget lblfine(18) caption\n", "1\n1\n1\n"},
        {{{18, "-157"}, {19, "157"}}, "fine 17\nfine 18\n", "-157\n157\n"},
        {{{386, "1"}}, "fine 131\nget lblfine(131) caption\n", "10000000\n10000000\n"},
        {{{386, "0"}}, "fine 131\n", "10000000\n"},
        {{{386, "-20"}}, "fine 131\n", "-20\n"},
        {{{386, "25.5"}}, "fine 131\n", "10000000\n"},
        {{{387, "10"}}, "fine 132\n", "2\n"},
        {{{98, "10"}, {240, "10"}}, "fine 330\nfine 59\n", "0\n0\n"},
        {{{98, "-9"}, {240, "9"}}, "fine 330\nfine 59\n", "-9\n9\n"},
        {{{432, "1"}}, "fine 172\n", "1\n"},
        {{{92, "1"}}, "fine 22\n", "99\n"},
        {{{92, "100"}}, "fine 22\n", "99\n"},
        {{{92, "50"}}, "fine 22\n", "50\n"},
        {{{255, "1"}}, "fine 70\nget lblfine(70) caption\n", "1000000000\n1000000000\n"},
        // compared before rounding: 1.6 is below 2
        {{{113, "1.6"}}, "fine 25\nget lblfine(25) caption\n", "9\n9\n"},
        {{{113, "2.5"}}, "fine 25\nget lblfine(25) caption\n", "2\n2.5\n"},
        // the value's own text: 007 shows 7; blanks around a value are dropped
        {{{21, "007"}, {22, "2.50"}, {20, " 12 \t"}},
         "fine 20\nget lblfine(20) caption\nfine 288\nget lblfine(288) caption\nfine 230\nget lblfine(230) caption\n",
         "7\n7\n2\n2.5\n12\n12\n"},
        // an empty line where a check takes its substitute: the substitute
        {{{53, ""}}, "fine 295\nget lblfine(295) caption\n", "2\n2\n"},
        {{{238, "2"}, {601, "3"}, {437, "3"}}, "get chkOrxOn value\nget chkFast2 value\nget chkFast1 value\n", "2\n1\n0\n"},
        {{{238, "-1"}, {601, "-2"}, {90, "2"}}, "get chkOrxOn value\nget chkFast2 value\nget ChkOrxD value\n", "0\n0\n0\n"},
        // pen swatches: anything but 0 or 1 is transparent; caption and pen stay
        {{{415, "2"}, {416, "abc"}, {417, "1"}},
         "get lblfine(155) backstyle\nget lblfine(156) backstyle\nget lblfine(157) backstyle\nget lblfine(155) caption\nget Form2 forecolor\n",
         "0\n0\n1\n\n65535\n"},
        // checks of the stored numbers of a group
        {{{448, "0"}, {460, "100"}, {461, "0"}, {462, "14"}}, "fine 371\nfine 383\nfine 384\nfine 385\nget lblfine(385) caption\n",
         "1\n0\n1\n2\n2\n"},
        {{{573, "1"}, {578, "17"}}, "fine 282\nfine 287\n", "1000000000\n0\n"},
        {{{578, "16"}, {462, "13"}}, "fine 287\nfine 385\n", "16\n13\n"},
        // caption only: the number keeps what it held
        {{{280, "33"}, {296, "12.50"}}, "get lblfine(192) caption\nfine 192\nget lblfine(208) caption\n", "33\n5\n12.5\n",
         [](cx::Program& q) { q.Fine[192] = 5; }},
        // flag 58 of colour 0 is off, unless chkOrxA changes afterwards
        {{{218, "0"}}, "get lblfine(58) backcolor\n", "-2147483643\n"},
        {{{218, "0"}, {389, "1"}}, "get lblfine(58) backcolor\nget chkOrxA value\n", "65280\n1\n"},
        // click rules run in file order
        {{{376, "0"}, {509, "1"}}, "fine 210\nget lblfine(210) caption\n", "1\n1\n"},
        {{{267, "1"}, {726, "1"}}, "get chkSemiLoad value\nget chkNoDraw value\n", "0\n1\n"},
        {{{267, "2"}}, "get chkSemiLoad value\n", "0\n"},
        // the size mode is not applied by the load
        {{{99, "4"}}, "fine 331\nget Form2 width\n", "1\n4890\n"},
    };
    for (const CheckCase& c : cases) {
        std::string trace;
        for (auto& [n, v] : c.edits) trace += "line " + std::to_string(n) + " '" + v + "' ";
        SCOPED_TRACE(trace);
        const std::string path = write(c.edits);
        Other o;
        if (c.before) c.before(o.p);
        ASSERT_TRUE(o.load(path));
        EXPECT_EQ(o.d.run("messages\n"), "(none)\n");
        EXPECT_EQ(o.d.run(c.queries), c.expected);
    }
}

// Where the file ends after the fixed part or after a block, the blocks that
// follow take their absent values; the drawing restore runs with no shapes.
TEST_F(Load, MissingBlocksTakeTheirAbsentValues) {
    Edits blocks = {{679, "11"}, {680, "22"}, {699, "500"}, {700, "600"}, {701, "7"}, {702, "8"},
                    {721, "1"}, {722, "1"}, {723, "55"}, {724, "66"}, {725, "77"}, {726, "1"}};
    for (int l = 681; l <= 698; ++l) blocks.push_back({l, "-2147483643"});
    for (int l = 703; l <= 720; ++l) blocks.push_back({l, "-2147483643"});
    const std::string queries =
        "get lblfine(413) caption\nfine 412\nget lblfine(411) backcolor\nfine 414\nget lblfine(415) caption\n"
        "fine 416\nfine 417\nget lblfine(435) backcolor\nget chkAl value\nget chkBM value\nfine 436\n"
        "get lblfine(437) caption\nfine 438\nget chkNoDraw value\n";
    const std::string present[6] = {"11\n22\n-2147483643\n", "500\n600\n", "7\n8\n",
                                    "-2147483643\n1\n1\n", "55\n66\n77\n", "1\n"};
    const std::string absent[6] = {"0\n0\n65280\n", "1000\n1000\n", "0\n0\n", "65280\n0\n0\n", "99\n10\n10\n", "0\n"};
    for (size_t end : {678, 698, 700, 702, 722, 725, 726}) {
        SCOPED_TRACE("file of " + std::to_string(end) + " lines");
        const std::string path = write(blocks, end);
        Other o;
        o.d.run("down Form2 1 0 10 10\nup Form2 1 0 100 10\n"); // a drawing the load clears
        ASSERT_TRUE(o.load(path));
        std::string expected;
        const size_t lastLine[6] = {698, 700, 702, 722, 725, 726};
        for (int k = 0; k < 6; ++k) expected += end >= lastLine[k] ? present[k] : absent[k];
        EXPECT_EQ(o.d.run(queries), expected);
        EXPECT_EQ(readFile(cx::drawFilePath(o.p)), "");
        EXPECT_EQ(o.p.canvas().point(50, 10), 0);
        EXPECT_EQ(o.p.DrawGrid.get(50, 10), 0);
    }
}

// The marker where a block would begin: that block and the later ones take
// their absent values, and the records after it are drawn, written to
// "draw.dat" and sampled.
TEST_F(Load, TheMarkerEndsTheValuesAndTheDrawingFollows) {
    for (int at : {679, 699, 701, 703, 723, 726, 727}) {
        SCOPED_TRACE("marker at line " + std::to_string(at));
        std::vector<std::string> after = {"\"#Draw\""};
        after.insert(after.end(), TwoShapes.begin(), TwoShapes.end());
        const std::string path = write({{679, "11"}, {723, "55"}, {726, "1"}}, static_cast<size_t>(at - 1), after);
        Other o;
        ASSERT_TRUE(o.load(path));
        EXPECT_EQ(o.d.run("messages\nfine 413\nfine 436\nget chkSemiLoad value\nget chkNoDraw value\n"),
                  std::string("(none)\n") + (at > 698 ? "11\n" : "0\n") + (at > 725 ? "55\n" : "99\n") + "1\n0\n");
        EXPECT_EQ(readFile(cx::drawFilePath(o.p)), crlf(TwoShapes));
        EXPECT_EQ(o.p.canvas().point(40, 20), 0xFFFF);
        EXPECT_EQ(o.p.canvas().point(80, 60), 0xFF);
        EXPECT_EQ(o.p.DrawGrid.get(40, 20), 1);
        EXPECT_EQ(o.p.DrawGrid.get(80, 60), 7);
        // the replay leaves the last record's colours on the canvas
        EXPECT_EQ(o.d.run("get Form2 forecolor\nget Form2 fillcolor\n"), "255\n255\n");
    }
}

TEST_F(Load, AMarkerWithoutRecordsClearsTheDrawing) {
    const std::string path = write({{267, "1"}}, 726, {"\"#Draw\""});
    run("down Form2 1 0 10 10\nup Form2 1 0 100 10\n");
    p.f1.chkSemiLoad->setValue(0);
    ASSERT_TRUE(load(path));
    EXPECT_EQ(readFile(cx::drawFilePath(p)), "");
    EXPECT_EQ(p.canvas().point(50, 10), 0);
    EXPECT_EQ(p.DrawGrid.get(50, 10), 0);
    EXPECT_EQ(run("get chkSemiLoad value\n"), "1\n");
}

// A line after the values that is no marker: the drawing, its file and
// DrawGrid keep what they hold.
TEST_F(Load, AnotherLineAfterTheValuesSkipsTheDrawing) {
    std::vector<std::string> after = {"5"};
    after.insert(after.end(), TwoShapes.begin(), TwoShapes.end());
    for (const std::string& line727 : {std::string("5"), std::string("\"#draw\"")}) {
        SCOPED_TRACE(line727);
        after[0] = line727;
        const std::string path = write({}, 726, after);
        run("down Form2 1 0 10 10\nup Form2 1 0 100 10\n");
        const std::string drawing = readFile(cx::drawFilePath(p));
        ASSERT_TRUE(load(path));
        EXPECT_EQ(messages(), "(none)\n");
        EXPECT_EQ(readFile(cx::drawFilePath(p)), drawing);
        EXPECT_EQ(p.canvas().point(50, 10), 0xFFFF);
        EXPECT_EQ(p.canvas().point(40, 20), 0);
        EXPECT_EQ(p.DrawGrid.get(50, 10), 1);
    }
}

// A file that cannot be read to its end, or holds a value that cannot be
// applied, shows the failure's text and changes nothing: no setting, no
// canvas size, no drawing, no drawing file; no run starts.
TEST_F(Load, AFileThatFailsChangesNothing) {
    std::vector<std::string> badColour = TwoShapes;
    badColour[14] = "red";
    std::vector<std::string> farPoint = TwoShapes;
    farPoint[2] = "1e39";
    std::vector<std::string> cut = TwoShapes;
    cut.resize(13);
    auto marked = [](std::vector<std::string> v) {
        v.insert(v.begin(), "\"#Draw\"");
        return v;
    };
    expectEachFailsAndChangesNothing({
        {"text for a number", {{600, "abc"}}, 726, {}, "Type mismatch"},
        {"a box value of 3", {{43, "3"}}, 726, {}, "Invalid procedure call or argument"},
        {"a back style of 2", {{192, "2"}}, 726, {}, "Invalid procedure call or argument"},
        {"a palette colour beyond 32 bits", {{24, "1e10"}}, 726, {}, "Overflow"},
        {"a parameter beyond 32 bits", {{600, "99999999999"}}, 726, {}, "Overflow"},
        {"a box value beyond 16 bits", {{650, "40000"}}, 726, {}, "Overflow"},
        {"a negative canvas height", {{40, "-5"}}, 726, {}, "Invalid procedure call or argument"},
        {"a marker in other letters", {{679, "\"#DRAW\""}}, 726, {}, "Type mismatch"},
        {"the end inside the fixed part", {}, 500, {}, "Input past end of file"},
        {"the end inside a block", {}, 690, {}, "Input past end of file"},
        {"the end inside a record", {}, 726, marked(cut), "Input past end of file"},
        {"a record colour that is no number", {}, 726, marked(badColour), "Type mismatch"},
        {"a record point beyond single precision", {}, 726, marked(farPoint), "Overflow"},
    });
}

// Every Start reads the weight rows' captions strictly and converts them to
// 32 bits. A line that becomes a caption (the caption-only rows 280-296,
// line 1, every parameter line) must hold a number that passes both, and a
// line holds one value: a comma makes it no number. Anything else fails the
// load with the message a Start would give, and changes nothing.
TEST_F(Load, ALineThatWouldFailEveryStartFailsTheLoad) {
    std::vector<std::string> commaInRecord = TwoShapes;
    commaInRecord[3] = "20,5";
    commaInRecord.insert(commaInRecord.begin(), "\"#Draw\"");
    expectEachFailsAndChangesNothing({
        {"a text on a caption-only line", {{280, "x1"}}, 726, {}, "Type mismatch"},
        {"an empty caption-only line", {{296, ""}}, 726, {}, "Type mismatch"},
        {"a caption-only number beyond 32 bits", {{289, "3000000000"}}, 726, {}, "Overflow"},
        {"a caption-only number that rounds beyond 32 bits", {{285, "2147483647.5"}}, 726, {}, "Overflow"},
        {"a caption-only number beyond any range", {{287, "1e400"}}, 726, {}, "Type mismatch"},
        {"an empty line 1", {{1, ""}}, 726, {}, "Type mismatch"},
        {"an empty parameter line", {{600, ""}}, 726, {}, "Type mismatch"},
        {"an empty line that its check lets pass", {{18, ""}}, 726, {}, "Type mismatch"},
        {"an empty parameter line of a block", {{723, ""}}, 726, {}, "Type mismatch"},
        {"a comma on a parameter line", {{5, "1,abc"}}, 726, {}, "Type mismatch"},
        {"a comma on a caption-only line", {{281, "1,2"}}, 726, {}, "Type mismatch"},
        {"a comma on a palette line", {{24, "255,0"}}, 726, {}, "Type mismatch"},
        {"a comma on a box line", {{43, "1,"}}, 726, {}, "Type mismatch"},
        {"a comma in a drawing record", {}, 726, commaInRecord, "Type mismatch"},
    });
}

// The readings that harm nothing stay: numbers in any form the caption
// reading takes, blanks around a value, line ends of LF alone. Each file
// loads, and the run it starts takes its snapshot without an error.
TEST_F(Load, CaptionLinesThatStartReadsLoadAndRun) {
    const CheckCase cases[] = {
        {{{280, "-2147483648"}, {281, "2147483647.4"}, {282, " 7 "}, {283, "&HFF"}, {284, "1e3"}, {1, "0"}},
         "get lblfine(192) caption\nget lblfine(193) caption\nget lblfine(194) caption\nget lblfine(195) caption\n"
         "get lblfine(196) caption\nget lblfine(0) caption\n",
         "-2147483648\n2147483647.4\n7\n255\n1000\n0\n"},
        {{{289, "-0.5"}, {5, "\t-12"}}, "get lblfine(201) caption\nfine 4\n", "-0.5\n-12\n"},
    };
    for (const CheckCase& c : cases) {
        std::string trace;
        for (auto& [n, v] : c.edits) trace += "line " + std::to_string(n) + " '" + v + "' ";
        SCOPED_TRACE(trace);
        Other o;
        ASSERT_TRUE(o.load(write(c.edits)));
        EXPECT_EQ(o.d.run("messages\n"), "(none)\n");
        EXPECT_EQ(o.d.run(c.queries), c.expected);
    }
    // the whole file with LF line ends loads as the file itself
    Other crlfLoaded, lfLoaded;
    ASSERT_TRUE(crlfLoaded.load(base()));
    std::string lf;
    for (const std::string& l : baseLines) lf += l + "\n";
    writeFile(file(), lf);
    ASSERT_TRUE(lfLoaded.load(file()));
    EXPECT_EQ(lfLoaded.d.run("messages\n"), "(none)\n");
    EXPECT_EQ(cx::settingsLines(lfLoaded.p), cx::settingsLines(crlfLoaded.p));
}

TEST_F(Load, RefusesOtherNamesAndReportsAMissingFile) {
    const int n = p.files.freeFile();
    p.files.open(folder() + "/open.txt", cx::FileMode::Output, n);
    for (const std::string name : {"base.bmp", "base.ILF"}) {
        SCOPED_TRACE(name);
        writeFile(myFiles() + "/" + name, readFile(base()));
        p.CurrentFile = myFiles() + "/" + name;
        const std::string before = filestest::fingerprint(p);
        loadFailing(p.CurrentFile);
        EXPECT_EQ(messages(), "ONLY .ilf files\n");
        EXPECT_EQ(filestest::fingerprint(p), before);
        EXPECT_TRUE(p.files.isOpen(n)); // a refused name closes no file
    }
    loadFailing(myFiles() + "/none.ilf");
    EXPECT_EQ(messages(), "File not found\n");
}

TEST_F(Load, TheCanvasTakesTheStoredSizeUnlessOneSizeIsChecked) {
    run("resize Form2 200 100\n");
    ASSERT_TRUE(load(base()));
    EXPECT_EQ(run("get Form2 height\nget Form2 width\nbounds DrawGrid\n"), "3270\n4890\n-180 498 -180 372\n");

    run("resize Form2 200 100\nclick mnuOneSize\n");
    ASSERT_TRUE(load(write({{40, "abc"}, {41, "9000"}})));
    EXPECT_EQ(messages(), "(none)\n");
    EXPECT_EQ(run("get Form2 scalewidth\nget Form2 scaleheight\n"), "200\n100\n");
}

// No window is larger than a screen: a stored size beyond 8192 pixels of
// inner size is held there.
TEST_F(Load, AHugeStoredSizeIsHeldToAWindowSize) {
    ASSERT_TRUE(load(write({{40, "1e9"}, {41, "2000"}})));
    EXPECT_EQ(run("get Form2 height\nget Form2 scaleheight\nget Form2 width\n"), "123270\n8192\n2000\n");
}

TEST_F(Load, ReloadGivesTheSameStateTwice) {
    p.CurrentFile = write({{53, "3"}}, 726, [] {
        std::vector<std::string> v = {"\"#Draw\""};
        v.insert(v.end(), TwoShapes.begin(), TwoShapes.end());
        return v;
    }());
    EXPECT_EQ(run("at 1 click cmdStart\nclick mnuReOpen\nmessages\n"), "(none)\n");
    const std::string first = filestest::fingerprint(p);
    run("at 1 click cmdStart\nclick mnuReOpen\n");
    EXPECT_EQ(filestest::fingerprint(p), first);
    EXPECT_EQ(p.Fine[295], 3);
}

TEST_F(Load, ReloadDuringARunOnlyStopsIt) {
    p.CurrentFile = write({{53, "5"}});
    EXPECT_EQ(run("at 1 click mnuReOpen\nat 1 var Idle\nclick cmdStart\nfine 295\nget cmdStart caption\n"),
              "True\n2\nStart\n");
}

} // namespace
