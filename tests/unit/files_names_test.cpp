// File names in the Save/Open dialog: which typed names it refuses and why,
// names joined to a folder, and the temporary file a save writes first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/io.h"
#include "files/settings.h"
#include "tests/unit/error_of.h"

using namespace cx;
using cx::test::errorOf;
namespace fs = std::filesystem;

namespace {

const std::string Folders = "File names may not contain folders (\"/\", \".\" or \"..\").";
const std::string Control = "File names may not contain control characters.";
const std::string NotUtf8 = "File names must be UTF-8 text.";

TEST(FileNames, TypedNamesAreRefusedWithTheirReason) {
    struct NameCase {
        std::string name, why;
    };
    const NameCase cases[] = {
        {"plain.ilf", ""},
        {"back\\slash.ilf", ""},
        {"..\\up.ilf", ""},
        {"*.ilf", ""},
        {" blank .ilf", ""},
        {"..ilf", ""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\x80.ilf", ""},
        {"\xf4\x8f\xbf\xbf.ilf", ""}, // U+10FFFF, the last code point
        {"noext", ""},                // the extension is the buttons' own rule
        {".ilf", "Type a name before \".ilf\"."},
        {"a/b.ilf", Folders},
        {"/abs.ilf", Folders},
        {"../x.ilf", Folders},
        {"end/", Folders},
        {".", Folders},
        {"..", Folders},
        {std::string("nul\0.ilf", 8), Control},
        {"tab\t.ilf", Control},
        {"cr\r.ilf", Control},
        {"\x1f.ilf", Control},
        {"del\x7f.ilf", Control},
        {"latin1 \xe9.ilf", NotUtf8},
        {"\x80.ilf", NotUtf8},                 // a continuation byte alone
        {"\xc3.ilf", NotUtf8},                 // a lead byte without its continuation
        {"cut\xe2\x82", NotUtf8},              // cut off at the end
        {"\xc0\xaf.ilf", NotUtf8},             // "/" in an overlong form
        {"\xe0\x80\xaf.ilf", NotUtf8},         // the same in three bytes
        {"\xed\xa0\x80.ilf", NotUtf8},         // a surrogate
        {"\xf4\x90\x80\x80.ilf", NotUtf8},     // beyond U+10FFFF
        {"\xf8\x88\x80\x80\x80.ilf", NotUtf8}, // a five-byte form
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(typedNameRefusal(c.name, ".ilf"), c.why);
    }
    EXPECT_EQ(typedNameRefusal(".bmp", ".bmp"), "Type a name before \".bmp\".");
    EXPECT_EQ(typedNameRefusal(".ilf", ".bmp"), "");
}

// "\" is an ordinary character of a name; only a name with a folder part
// leaves the folder, and such a name gives the folder itself.
TEST(FileNames, ANameJoinedToItsFolderStaysThere) {
    EXPECT_EQ(inFolder("/d", "a\\b.ilf"), "/d/a\\b.ilf");
    EXPECT_EQ(inFolder("/d/", "x.ilf"), "/d/x.ilf");
    for (const std::string name : {"", ".", "..", "a/b.ilf", "/x.ilf"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isBareName(name));
        EXPECT_EQ(inFolder("/d", name), "/d/");
    }
    EXPECT_EQ(inFolder("/d", std::string("a\0b", 3)), "/d/");
}

struct TempDir {
    std::string path;
    TempDir() {
        char t[] = "/tmp/cerulox-names-XXXXXX";
        path = mkdtemp(t);
    }
    ~TempDir() { fs::remove_all(path); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary file is hidden, short, named as Cerulox's and of its own in the target's
// folder, whatever the target's name, so that names as long as a folder
// entry may be save too; it is gone after the save, and after a failed one,
// which leaves the old file.
TEST(FileNames, ASaveWritesAShortHiddenTemporaryFileFirst) {
    TempDir d;
    const std::string longest = d.path + "/" + std::string(251, 'n') + ".ilf";
    std::string temp;
    io::replaceFile(longest, [&](const std::string& t) {
        temp = t;
        std::ofstream(t, std::ios::binary) << "new";
    });
    EXPECT_EQ(fs::path(temp).parent_path().string(), d.path);
    const std::string tempName = fs::path(temp).filename().string();
    // the name says whose it is, and only such names are swept at start-up
    EXPECT_EQ(tempName.rfind(".cerulox-save-", 0), 0u) << tempName;
    EXPECT_EQ(fs::path(tempName).extension(), ".tmp");
    EXPECT_TRUE(isTempFileName(tempName)) << tempName;
    EXPECT_LE(tempName.size(), 26u);
    EXPECT_EQ(slurp(longest), "new");
    EXPECT_EQ(d.names(), std::vector<std::string>{std::string(251, 'n') + ".ilf"});

    // two saves under way at once get two names
    std::string outer, inner;
    io::replaceFile(d.path + "/a.ilf", [&](const std::string& t) {
        outer = t;
        io::replaceFile(d.path + "/b.ilf", [&](const std::string& u) { inner = u; });
    });
    EXPECT_NE(outer, inner);

    // a failure while writing, or after it, leaves the old file alone
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(errorOf([&] {
                      io::replaceFile(
                          longest,
                          [&](const std::string& t) {
                              std::ofstream(t, std::ios::binary) << "half";
                              if (step == 0) cx::raise(ErrDiskFull);
                          },
                          [&] { cx::raise(ErrOutOfMemory); });
                  }),
                  step == 0 ? ErrDiskFull : ErrOutOfMemory);
        EXPECT_EQ(slurp(longest), "new");
    }
    EXPECT_EQ(d.names(), (std::vector<std::string>{"a.ilf", "b.ilf", std::string(251, 'n') + ".ilf"}));

    // a name longer than a folder entry may be is a bad file name
    EXPECT_EQ(errorOf([&] { io::replaceFile(d.path + "/" + std::string(252, 'n') + ".ilf", [](const std::string&) {}); }),
              ErrBadFileNumber);
    EXPECT_EQ(d.names().size(), 3u);
    // a folder that cannot take the temporary file
    EXPECT_EQ(errorOf([&] { io::replaceFile(d.path + "/none/x.ilf", [](const std::string&) {}); }), ErrPathNotFound);
}

} // namespace
