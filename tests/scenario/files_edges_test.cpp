// The program's files at their edges: the largest canvas saved and opened in
// a fresh program, a drawing record that does not fit on the disk, a drawing
// file that is not whole records, a picture export without the memory for
// it, damaged files read in bounded memory, the temporary files a killed save
// leaves, and a fresh program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/buffers.h"
#include "platform/files.h"
#include "tests/scenario/files_support.h"

using filestest::fileLines;
using filestest::readFile;
using filestest::TempFolder;
using filestest::writeFile;

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true; // slow, and with memory of its own
#else
constexpr bool Sanitized = false;
#endif

struct BufferLimit {
    explicit BufferLimit(size_t bytes) { cx::setBufferLimit(bytes); }
    ~BufferLimit() { cx::setBufferLimit(0); }
};

struct WriteLimit {
    explicit WriteLimit(long long bytes) { cx::setWriteLimit(bytes); }
    ~WriteLimit() { cx::setWriteLimit(-1); }
};

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// ---- the largest canvas -------------------------------------------------------------

// A canvas of the largest inner sizes, saved and opened in a fresh program,
// comes back at the same size, and that program saves the same file again.
TEST(LargestCanvas, ASavedSizeOpensAtTheSameSize) {
    struct SizeCase {
        int w, h;
    };
    for (const SizeCase c : {SizeCase{8192, 8192}, SizeCase{8185, 8167}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        TempFolder folder;
        const std::string file = folder.path + "/MyFiles/big.ilf", again = folder.path + "/MyFiles/again.ilf";
        const std::string size = std::to_string(c.w) + "\n" + std::to_string(c.h) + "\n";
        std::string saved;
        {
            cx::Driver d(cx::DriverOptions{folder.path});
            d.run("load\nresize Form2 " + std::to_string(c.w) + " " + std::to_string(c.h) + "\n");
            ASSERT_EQ(d.run("get Form2 scalewidth\nget Form2 scaleheight\n"), size);
            d.program().CurrentFile = file;
            EXPECT_EQ(d.run("call SaveDummy\nmessages\n"), "(none)\n");
            saved = readFile(file);
        }
        cx::Driver fresh(cx::DriverOptions{folder.path});
        fresh.run("load\n");
        fresh.program().CurrentFile = file;
        EXPECT_EQ(fresh.run("at 1 click cmdStart\ncall TryDummy\nmessages\n"), "(none)\n");
        EXPECT_EQ(fresh.run("get Form2 scalewidth\nget Form2 scaleheight\nbounds DrawGrid\n"),
                  size + "-180 " + std::to_string(c.w + 180) + " -180 " + std::to_string(c.h + 180) + "\n");
        EXPECT_EQ(fresh.program().canvas().width(), c.w);
        EXPECT_EQ(fresh.program().canvas().height(), c.h);
        fresh.program().CurrentFile = again;
        fresh.run("call SaveDummy\n");
        EXPECT_TRUE(readFile(again) == saved) << "the second save stores another size";
    }
}

// ---- the drawing file ---------------------------------------------------------------

class DrawingFile : public filestest::FilesTest {
protected:
    std::string drawing() { return readFile(cx::drawFilePath(p)); }
    std::string file() { return myFiles() + "/drawn.ilf"; }
};

const std::string FirstRecord = "1\r\n0\r\n40\r\n10\r\n10\r\n10\r\n65535\r\n65535\r\n";
const std::string ThirdRecord = "1\r\n0\r\n90\r\n70\r\n70\r\n70\r\n65535\r\n65535\r\n";

// A record that the disk takes only in part is not kept at all, wherever the
// disk runs full in it: the message, the drawing file as it was, and the
// next shape and the save after it make a file the loader takes.
TEST_F(DrawingFile, ARecordThatDoesNotFitLeavesTheFileAsItWas) {
    // nothing fits, a value without its line end, a line without its line
    // feed, one whole line, lines and part of one, all but the last line feed
    for (const long long fits : {0, 1, 2, 3, 20, 35}) {
        SCOPED_TRACE(fits);
        run("down Form2 1 0 10 10\nup Form2 1 0 40 10\n"); // a new drawing after the last load's run
        ASSERT_EQ(drawing(), FirstRecord);
        {
            WriteLimit limit(fits);
            run("down Form2 1 0 20 20\nup Form2 1 0 50 50\n");
        }
        EXPECT_EQ(messages(), "Disk full\n");
        EXPECT_EQ(drawing(), FirstRecord);
        run("down Form2 1 0 70 70\nup Form2 1 0 90 70\n");
        EXPECT_EQ(drawing(), FirstRecord + ThirdRecord);

        save(file(), 3);
        EXPECT_EQ(messages() + p.f3.Command3->caption(), "(none)\nSaved");
        std::vector<std::string> lines = fileLines(file());
        ASSERT_EQ(lines.size(), 726u + 1 + 16);
        EXPECT_EQ(lines[726], "\"#Draw\"");
        writeFile(cx::drawFilePath(p), "");
        EXPECT_TRUE(load(file()));
        EXPECT_EQ(messages(), "(none)\n");
        EXPECT_EQ(drawing(), FirstRecord + ThirdRecord);
        p.f3.Command3->setCaption("Save");
    }
    // a drawing file that went missing, which the append would make
    run("down Form2 1 0 10 10\nup Form2 1 0 40 10\n");
    fs::remove(cx::drawFilePath(p));
    {
        WriteLimit limit(5);
        run("down Form2 1 0 20 20\nup Form2 1 0 50 50\n");
    }
    EXPECT_EQ(messages(), "Disk full\n");
    EXPECT_FALSE(fs::exists(cx::drawFilePath(p)));
}

// A drawing file that is not whole records the loader can replay is never
// copied into a settings file: the save fails with a message, shows no
// success and leaves the old file.
TEST_F(DrawingFile, ASaveRefusesADrawingThatIsNotWholeRecords) {
    const std::string message = "\"draw.dat\" holds a damaged or partial shape: the settings were not saved.\n";
    struct TornCase {
        const char* what;
        std::string drawing, message;
    };
    const std::string sixLines = "1\r\n0\r\n20\r\n20\r\n50\r\n50\r\n";
    const TornCase cases[] = {
        {"a record and three lines", FirstRecord + "1\r\n0\r\n20\r\n", message},
        {"a record cut inside a line, then a whole one", FirstRecord + sixLines + "65" + ThirdRecord, message},
        {"a line end cut between CR and LF, then a record", sixLines + "65535\r" + FirstRecord, message},
        {"eight lines, one of them no number", sixLines + "65535,0\r\n65535\r\n", message},
        {"a line longer than any value", FirstRecord + std::string(5000, '1') + "\r\n", "Type mismatch\n"},
        {"whole records", FirstRecord + ThirdRecord, "(none)\n"},
        {"no record", "", "(none)\n"},
    };
    p.f1.chkSemiLoad->setValue(1);
    for (const TornCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file(), "old settings\r\n");
        writeFile(cx::drawFilePath(p), c.drawing);
        p.f3.Command3->setCaption("Save");
        save(file(), 3);
        EXPECT_EQ(messages(), c.message);
        if (c.message == "(none)\n") {
            EXPECT_EQ(p.f3.Command3->caption(), "Saved");
            EXPECT_TRUE(load(file()));
            EXPECT_EQ(drawing(), c.drawing);
        } else {
            EXPECT_EQ(p.f3.Command3->caption(), "Save");
            EXPECT_EQ(readFile(file()), "old settings\r\n");
            EXPECT_EQ(namesIn(myFiles()), (std::vector<std::string>{"drawn.ilf"}));
        }
        EXPECT_EQ(drawing(), c.drawing);
    }
}

// ---- the picture export ---------------------------------------------------------------

class PictureExport : public filestest::FilesTest {};

// An export without the memory it needs is an error of the export: the
// message, and "Save Pict" ends as after any failed export: the current file
// back, the name box ".ilf", the list refreshed, no picture and no success.
// With the memory there, the same export writes every pixel.
TEST_F(PictureExport, OutOfMemoryEndsTheCommandAsAnyFailedExport) {
    run("resize Form2 37 21\ndown Form2 1 2 3 4\nup Form2 1 2 20 15\n");
    writeFile(myFiles() + "/other.bmp", "");
    const std::string settings = p.CurrentFile;
    const std::string afterwards = ".ilf\nSave Pict\n" + settings + "\nother.bmp\n";
    p.f3.Text1->setText("pic.bmp");
    {
        BufferLimit limit(64); // less than a row of the picture
        EXPECT_EQ(run("click Command4\nmessages\nget Text1 text\nget Command4 caption\nvar CurrentFile\nget File1 items\n"),
                  "Out of memory\n" + afterwards);
    }
    EXPECT_EQ(namesIn(myFiles()), (std::vector<std::string>{"other.bmp"}));
    EXPECT_EQ(run("get Form2 caption\n"), "StartUp.ilf\n");

    p.f3.Text1->setText("pic.bmp");
    EXPECT_EQ(run("click Command4\nmessages\nget Command4 caption\nvar CurrentFile\nget File1 items\n"),
              "(none)\nSaved\n" + settings + "\nother.bmp pic.bmp\n");
    const std::string bmp = readFile(myFiles() + "/pic.bmp");
    const cx::Surface& image = p.canvas();
    const size_t row = (static_cast<size_t>(image.width()) * 3 + 3) / 4 * 4;
    ASSERT_EQ(bmp.size(), 54 + row * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const size_t at = 54 + row * static_cast<size_t>(image.height() - 1 - y) + static_cast<size_t>(x) * 3;
            const auto c = static_cast<uint32_t>(image.pixel(x, y));
            const std::string bgr{static_cast<char>(c >> 16 & 0xFF), static_cast<char>(c >> 8 & 0xFF),
                                  static_cast<char>(c & 0xFF)};
            ASSERT_EQ(bmp.substr(at, 3), bgr) << x << ", " << y;
        }
    // the padding at the end of each row
    for (int y = 0; y < image.height(); ++y)
        EXPECT_EQ(bmp.substr(54 + row * static_cast<size_t>(y) + static_cast<size_t>(image.width()) * 3, 1),
                  std::string(1, '\0'));
}

// ---- damaged files in bounded memory --------------------------------------------------

long statusKiB(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string word;
    while (in >> word) {
        if (word == key) {
            long v = -1;
            in >> v;
            return v;
        }
        in.ignore(1 << 16, '\n');
    }
    return -1;
}

// Sets the peak resident memory back to what is resident now; false where
// the system does not let it.
bool resetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return out.good();
}

class DamagedFiles : public filestest::FilesTest {
protected:
    // Loads path and returns the resident memory the load took at its peak,
    // in bytes, or -1 where it cannot be measured.
    long long loadMeasured(const std::string& path, bool loads) {
        // what the process freed before goes back to the system first, so
        // that the load's memory is counted as it is touched
        malloc_trim(0);
        const bool measured = !Sanitized && resetPeak();
        const long before = statusKiB("VmRSS:");
        if (loads) EXPECT_TRUE(load(path));
        else loadFailing(path);
        if (!measured) return -1;
        return (statusKiB("VmHWM:") - before) * 1024LL;
    }
    // Under the sanitizers, slow, a smaller file does the functional check.
    static size_t fileBytes() { return Sanitized ? (2u << 20) : (20u << 20); }
};

// A file of one endless line fails at its first line, with the message a
// value that is no number gets, and changes nothing.
TEST_F(DamagedFiles, OneEndlessLineFailsAtOnce) {
    const std::string path = myFiles() + "/line.ilf";
    writeFile(path, std::string(fileBytes(), '7'));
    p.CurrentFile = path;
    const std::string before = filestest::fingerprint(p);
    const long long used = loadMeasured(path, false);
    EXPECT_EQ(messages(), "Type mismatch\n");
    EXPECT_EQ(filestest::fingerprint(p), before);
    if (used >= 0) {
        EXPECT_LT(used, 1LL << 20) << "a load of one line took " << used << " bytes";
    }

    // the limit is on the line, not the file: a value line up to 4 KiB
    // before its line end is read as a value
    save(path);
    std::vector<std::string> lines = fileLines(path);
    lines[0] = std::string(4095, '0') + "5";
    writeFile(path, filestest::crlf(lines));
    EXPECT_TRUE(load(path));
    EXPECT_EQ(run("fine 0\nmessages\n"), "5\n(none)\n");
    lines[0] = std::string(4096, '0') + "5";
    writeFile(path, filestest::crlf(lines));
    loadFailing(path);
    EXPECT_EQ(messages(), "Type mismatch\n");
}

// A settings file with a large drawing loads in at most five bytes of memory
// per byte of file, and the drawing file holds its records afterwards.
TEST_F(DamagedFiles, ALargeDrawingLoadsInBoundedMemory) {
    const std::string path = myFiles() + "/many.ilf";
    p.f1.chkSemiLoad->setValue(1);
    save(path);
    // short lines, boxes, records that draw nothing, and values as a hand
    // may write them; each is replayed and written back as it is
    auto record = [](long k) {
        static const std::vector<std::string> kinds = {
            "1\r\n0\r\n%X\r\n%Y\r\n%Y\r\n%X\r\n65535\r\n65280\r\n",
            "1\r\n1\r\n%Y\r\n%X\r\n%X\r\n%X\r\n16777215\r\n65535\r\n",
            "4\r\n2\r\n%X.5\r\n-1%Y\r\n\r\n%X\r\n0\r\n255\r\n",
            "2\r\n4\r\n%X\r\n%Y\r\nabc\r\n%Y\r\n-2147483643\r\n16711680\r\n",
        };
        std::string r = kinds[static_cast<size_t>(k) % kinds.size()];
        const std::string x = std::to_string(k % 300), y = std::to_string(k % 190);
        for (size_t at; (at = r.find("%X")) != std::string::npos;) r.replace(at, 2, x);
        for (size_t at; (at = r.find("%Y")) != std::string::npos;) r.replace(at, 2, y);
        return r;
    };
    long count = 0;
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        for (size_t written = 0; written < fileBytes(); ++count) {
            const std::string r = record(count);
            out << r;
            written += r.size();
        }
    }
    const long long bytes = static_cast<long long>(fs::file_size(path));
    const long long used = loadMeasured(path, true);
    EXPECT_EQ(messages(), "(none)\n");
    std::string records;
    for (long k = 0; k < count; ++k) records += record(k);
    EXPECT_TRUE(readFile(cx::drawFilePath(p)) == records) << "the drawing file does not hold the records";
    if (used >= 0) {
        EXPECT_LT(used, 5 * bytes) << "a load of " << bytes << " bytes took " << used;
    }
}

// ---- start-up ----------------------------------------------------------------------------

// At start-up the temporary files a killed save left are removed when they
// are an hour old; a young one, any other name (the short ".cx" names other
// programs may use among them), and anything that is not a plain file stay.
TEST(StartupFolder, RemovesOldTemporaryFilesOnly) {
    TempFolder folder;
    const std::string my = folder.path + "/MyFiles";
    fs::create_directory(my);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    struct Entry {
        std::string path;
        bool oldFile, kept;
    };
    std::vector<Entry> entries = {
        {folder.path + "/.cerulox-save-ab12cd34.tmp", true, false},
        {my + "/.cerulox-save-0000zzzz.tmp", true, false},
        {cx::makeTempFile(my), true, false},
        {folder.path + "/.cerulox-save-young123.tmp", false, true},
        {my + "/.cerulox-save-AB12CD34.tmp", true, true},
        {my + "/.cerulox-save-ab12cd3.tmp", true, true},
        {my + "/.cerulox-save-ab12cd345.tmp", true, true},
        {my + "/.cerulox-save-ab12cd3-.tmp", true, true},
        {my + "/.cerulox-save-ab12cd34.tmp~", true, true},
        {my + "/.cerulox-save-ab12cd34", true, true},
        {my + "/x.cerulox-save-ab12cd34.tmp", true, true},
        {my + "/.cxab12cd34", true, true},
        {folder.path + "/.cx0000zzzz", true, true},
        {my + "/StartUp.ilf", true, true},
        {folder.path + "/draw.dat", true, true},
    };
    fs::create_directory(my + "/sub");
    entries.push_back({my + "/sub/.cerulox-save-ab12cd34.tmp", true, true});
    for (const Entry& e : entries) {
        writeFile(e.path, "x");
        if (e.oldFile) fs::last_write_time(e.path, old);
    }
    // a folder and a link of that name are not files of a save
    fs::create_directory(my + "/.cerulox-save-folder00.tmp");
    fs::create_symlink(folder.path + "/draw.dat", my + "/.cerulox-save-link0000.tmp");
    fs::last_write_time(my + "/.cerulox-save-folder00.tmp", old);

    cx::Driver d(cx::DriverOptions{folder.path});
    d.run("load\n");
    for (const Entry& e : entries) EXPECT_EQ(fs::exists(e.path), e.kept) << e.path;
    EXPECT_TRUE(fs::is_directory(my + "/.cerulox-save-folder00.tmp"));
    EXPECT_TRUE(fs::is_symlink(my + "/.cerulox-save-link0000.tmp"));
    EXPECT_EQ(readFile(folder.path + "/draw.dat"), "x");
}

// A "MyFiles" that is a link into the user's own folders is not swept: an
// old file there of the temporary files' shape stays. A link that stays
// inside the program folder is swept as the folder it leads to.
TEST(StartupFolder, TheSweepFollowsNoLinkOutOfTheProgramFolder) {
    TempFolder outside, folder;
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    struct LinkCase {
        const char* what;
        std::string target; // where "MyFiles" leads
        bool swept;
    };
    fs::create_directory(folder.path + "/inner");
    const LinkCase cases[] = {
        {"a link out of the program folder", outside.path, false},
        {"a link to a folder inside it", folder.path + "/inner", true},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder.path + "/MyFiles");
        fs::create_directory_symlink(c.target, folder.path + "/MyFiles");
        const std::string stray = c.target + "/.cerulox-save-ab12cd34.tmp";
        writeFile(stray, "someone's");
        fs::last_write_time(stray, old);
        {
            cx::Driver d(cx::DriverOptions{folder.path});
            d.run("load\n");
        }
        EXPECT_EQ(fs::exists(stray), !c.swept);
    }
}

// One program per folder, within one process too: a second driver on a
// folder in use is refused with the reason and how to go on, and touches
// nothing; once the first is gone the folder is free. The lock is the
// folder's own, so whatever lies in the folder under the old lock file's
// name (gone, a file, a folder, a link) neither frees nor blocks it.
TEST(StartupFolder, AFolderInUseIsRefused) {
    TempFolder folder;
    auto refusal = [&](const cx::DriverOptions& o) -> std::string {
        try {
            cx::Driver d(o);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "(started)";
    };
    {
        cx::Driver first(cx::DriverOptions{folder.path});
        first.run("load\n");
        const auto before = fs::last_write_time(folder.path + "/draw.dat");
        EXPECT_EQ(refusal(cx::DriverOptions{folder.path}),
                  "Another Cerulox is using the folder " + folder.path +
                      ".\nOne Cerulox at a time works in a folder, so that neither overwrites the other's drawing and "
                      "files.\nTo start another Cerulox, give it a folder of its own: cerulox-drive --folder DIR");
        EXPECT_EQ(fs::last_write_time(folder.path + "/draw.dat"), before);
        // the same folder by another name
        EXPECT_NE(refusal(cx::DriverOptions{folder.path + "/MyFiles/.."}), "(started)");
    }
    EXPECT_EQ(refusal(cx::DriverOptions{folder.path}), "(started)");
    EXPECT_FALSE(fs::exists(folder.path + "/.cerulox.lock")) << "no lock file is made";

    TempFolder other;
    const std::string lockName = folder.path + "/.cerulox.lock";
    const std::function<void()> lockFiles[] = {
        [] {},
        [&] { writeFile(lockName, "not a lock"); },
        [&] { fs::create_directory(lockName); },
        [&] { fs::create_symlink(other.path + "/.cerulox.lock", lockName); },
    };
    for (const auto& put : lockFiles) {
        {
            cx::Driver first(cx::DriverOptions{folder.path});
            first.run("load\n");
            put();
            EXPECT_EQ(refusal(cx::DriverOptions{folder.path}).rfind("Another Cerulox is using the folder", 0), 0u);
        }
        EXPECT_EQ(refusal(cx::DriverOptions{folder.path}), "(started)");
        fs::remove_all(lockName);
    }
    EXPECT_TRUE(fs::is_empty(other.path));
}

// A drawing file that is a link out of its folder would let two folders'
// programs draw into one file: refused before anything is touched, with
// the link's end named. A link that stays in the folder is the folder's own.
TEST(StartupFolder, ADrawingFileLinkedOutOfItsFolderIsRefused) {
    TempFolder a, b;
    {
        cx::Driver d(cx::DriverOptions{b.path});
        d.run("load\n");
    }
    writeFile(b.path + "/draw.dat", "1\r\n");
    struct LinkCase {
        const char* what;
        std::string target; // where a's draw.dat leads
        bool refused;
    };
    const LinkCase cases[] = {
        {"to another folder's drawing", b.path + "/draw.dat", true},
        {"to a file that is not there", b.path + "/gone.dat", true},
        {"by a relative link out", "../" + fs::path(b.path).filename().string() + "/draw.dat", true},
        {"to a file of its own folder", "MyFiles/mine.dat", false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(a.path);
        fs::create_directories(a.path + "/MyFiles");
        writeFile(a.path + "/MyFiles/mine.dat", "");
        fs::create_symlink(c.target, a.path + "/draw.dat");
        std::string said = "(started)";
        try {
            cx::Driver d(cx::DriverOptions{a.path});
            d.run("load\n");
        } catch (const std::runtime_error& e) {
            said = e.what();
        }
        if (c.refused) {
            EXPECT_EQ(said.rfind("The drawing file draw.dat in the folder " + a.path + " is a link to ", 0), 0u) << said;
            EXPECT_NE(said.find("cerulox-drive --folder DIR"), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "(started)");
        }
        EXPECT_EQ(fileLines(b.path + "/draw.dat"), (std::vector<std::string>{"1"}));
    }
}

// The folder renamed away under a running program, and a second program
// started on a new folder of the old name: each draws into its own folder's
// drawing file, the first into the folder it locked, whatever its name now.
TEST(StartupFolder, AFolderRenamedUnderARunningProgramKeepsItsDrawing) {
    TempFolder parent;
    const std::string name = parent.path + "/cerulox", moved = parent.path + "/cerulox.old";
    cx::Driver first(cx::DriverOptions{name});
    first.run("load\n");
    fs::rename(name, moved);
    cx::Driver second(cx::DriverOptions{name});
    second.run("load\n");
    first.run("down Form2 1 0 10 20\nup Form2 1 0 110 70\n");
    second.run("down Form2 1 0 5 5\nup Form2 1 0 40 30\n");
    const std::vector<std::string> a = fileLines(moved + "/draw.dat"), b = fileLines(name + "/draw.dat");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    // each file holds its own program's shape alone: the same shape drawn by
    // a program of its own gives the same lines
    TempFolder alone;
    cx::Driver check(cx::DriverOptions{alone.path});
    check.run("load\ndown Form2 1 0 10 20\nup Form2 1 0 110 70\n");
    EXPECT_EQ(a, fileLines(alone.path + "/draw.dat"));
}

// The process's current folder for as long as the object lives.
struct InFolder {
    explicit InFolder(const std::string& path) : old(fs::current_path()) { fs::current_path(path); }
    ~InFolder() { fs::current_path(old); }
    fs::path old;
};

// No file lands outside the program folder: after a start-up that ran out of
// memory before it set the current file and the dialog's folder ("MyFiles"
// is not made yet), every save and export names its error and writes
// nothing, neither in the current folder nor anywhere else; a relative
// current file lies in "MyFiles". So also after the smallest such start-up,
// which cannot even have its planes: no run is going then, so the first
// command is no stop of one and says its error too.
TEST(StartupFolder, AFailedStartUpWritesNoFileOutsideTheProgramFolder) {
    struct SaveCase {
        const char* what;
        const char* current; // the current file before the command; nullptr: as start-up left it
        const char* script;
        const char* shown;   // the messages and the button's caption
    };
    const SaveCase cases[] = {
        {"Save Pict of a typed name", nullptr, "type Text1 p.bmp\nclick Command4\n",
         "Path not found\nSave Pict\n"},
        {"the picture export of the empty current file", nullptr, "call SavePictDummy\n",
         "Bad file name or number\nSave Pict\n"},
        {"the picture export of a relative current file", "rel.bmp", "call SavePictDummy\n",
         "Path not found\nSave Pict\n"},
        {"Save of the canvas caption", nullptr, "click Command3\n", "ONLY .ilf files\nSave Pict\n"},
        {"Save As of a typed name", nullptr, "type Text1 q.ilf\nclick Command1\n", "Path not found\nSave Pict\n"},
        {"the settings writer of a relative current file", "rel.ilf", "call SaveDummy\n",
         "Path not found\nSave Pict\n"},
    };
    // the canvas given before start-up has its planes already; the design's has none yet
    for (const bool planes : {true, false}) {
        for (const SaveCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (planes ? "" : ", the planes out of memory"));
            TempFolder here, folder;
            InFolder cwd(here.path);
            cx::Driver d(planes ? cx::DriverOptions{folder.path, 1, 300, 200} : cx::DriverOptions{folder.path});
            {
                BufferLimit limit(1000);
                EXPECT_EQ(d.run("load\nmessages\n"), "Out of memory\n");
            }
            EXPECT_TRUE(d.program().Idle) << "no run is going";
            EXPECT_EQ(d.program().CurrentFile, "");
            if (c.current) d.program().CurrentFile = c.current;
            d.run(c.script);
            EXPECT_EQ(d.run("messages\nget Command4 caption\n"), c.shown);
            EXPECT_TRUE(fs::is_empty(here.path)) << "a file in the current folder";
            std::vector<std::string> names;
            for (const auto& e : fs::recursive_directory_iterator(folder.path))
                names.push_back(e.path().filename().string());
            EXPECT_TRUE(names.empty()) << names.front();
        }
    }
    // after a start-up that went through, a relative current file is saved in "MyFiles"
    TempFolder here, folder;
    InFolder cwd(here.path);
    cx::Driver d(cx::DriverOptions{folder.path});
    d.run("load\n");
    d.program().CurrentFile = "rel.ilf";
    d.program().SaveMode = 3;
    EXPECT_EQ(d.run("call SaveDummy\nmessages\nget Command3 caption\n"), "(none)\nSaved\n");
    EXPECT_EQ(fileLines(folder.path + "/MyFiles/rel.ilf").size(), 726u);
    EXPECT_EQ(d.program().CurrentFile, folder.path + "/MyFiles/rel.ilf");
    EXPECT_TRUE(fs::is_empty(here.path));
}

// A fresh program folder has an empty drawing file after start-up, so that
// a save with the drawing switch ticked writes the marker and no record,
// and the file loads back; a drawing file already there is kept as it is.
TEST(StartupFolder, AFreshFolderSavesWithTheDrawingSwitch) {
    TempFolder folder;
    {
        cx::Driver d(cx::DriverOptions{folder.path});
        d.run("load\n");
        EXPECT_EQ(readFile(folder.path + "/draw.dat"), "");
        EXPECT_EQ(d.run("click chkSemiLoad\nget chkSemiLoad value\nclick Command3\nmessages\nget Command3 caption\n"),
                  "1\n(none)\nSaved\n");
        const std::vector<std::string> lines = fileLines(folder.path + "/MyFiles/StartUp.ilf");
        ASSERT_EQ(lines.size(), 727u);
        EXPECT_EQ(lines.back(), "\"#Draw\"");
        EXPECT_EQ(d.run("at 1 echo started\nat 1 click cmdStart\nclick mnuReOpen\nmessages\n"), "started\n(none)\n");
        EXPECT_EQ(d.run("get chkSemiLoad value\n"), "1\n");
    }
    writeFile(folder.path + "/draw.dat", FirstRecord);
    cx::Driver again(cx::DriverOptions{folder.path});
    again.run("load\n");
    EXPECT_EQ(readFile(folder.path + "/draw.dat"), FirstRecord);
}

// ---- the driver's canvas option ---------------------------------------------------------

// A canvas that cannot be allocated at the driver's start is the run error
// Out of memory, which cerulox-drive reports as a failed command.
TEST(DriverCanvas, ACanvasWithoutMemoryFailsTheStart) {
    {
        BufferLimit limit(1 << 20);
        try {
            cx::Driver d(cx::DriverOptions{"", 1, 2000, 2000});
            ADD_FAILURE() << "the driver started";
        } catch (const cx::RunError& e) {
            EXPECT_EQ(e.number(), cx::ErrOutOfMemory);
        }
    }
    // the command line: under a limit of the address space, which the
    // sanitizers' own memory cannot live with
    if (Sanitized) return;
    const std::string drive = fs::path(cx::executableFolder()).parent_path() / "cerulox-drive";
    ASSERT_TRUE(fs::exists(drive)) << drive;
    TempFolder folder;
    const std::string err = folder.path + "/stderr";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit space{200L << 20, 200L << 20}; // less than the canvas image of 8192 x 8192
        setrlimit(RLIMIT_AS, &space);
        if (!freopen("/dev/null", "r", stdin) || !freopen(err.c_str(), "w", stderr)) _exit(99);
        execl(drive.c_str(), drive.c_str(), "--folder", folder.path.c_str(), "--canvas", "8192", "8192",
              static_cast<char*>(nullptr));
        _exit(98);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readFile(err), "cerulox-drive: --canvas 8192 8192: Out of memory\n");
}

} // namespace
