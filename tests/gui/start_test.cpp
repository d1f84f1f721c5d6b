// The desktop program's start: where the user's files go and what its
// command line says (tests/gui/desktop_start.sh starts the program itself).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/command_line.h"
#include "platform/files.h"

using namespace cx;

namespace {

struct DataCase {
    const char* xdgDataHome; // nullptr: not set
    const char* home;
    std::string folder;
};

TEST(ProgramFolder, IsTheUsersDataFolder) {
    const DataCase cases[] = {
        {"/data/u", "/home/u", "/data/u/cerulox"},
        {"/data/u/", "/home/u", "/data/u/cerulox"},
        {nullptr, "/home/u", "/home/u/.local/share/cerulox"},
        {"", "/home/u", "/home/u/.local/share/cerulox"},
        {"data/u", "/home/u", "/home/u/.local/share/cerulox"}, // relative: ignored
        {"/data/u", nullptr, "/data/u/cerulox"},
        {nullptr, "/", "/.local/share/cerulox"},
        {nullptr, nullptr, ""},
        {nullptr, "home/u", ""},
    };
    for (const DataCase& c : cases)
        EXPECT_EQ(userDataFolder(c.xdgDataHome, c.home), c.folder)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

struct LineCase {
    std::vector<std::string> args;
    std::string folder; // when the line is right
    bool wrong;
    qt::CommandLine::Action action = qt::CommandLine::Action::Run;
    bool platformNamed = false;
};

TEST(ProgramFolder, CommandLineOptions) {
    const std::string data = "/home/u/.local/share/cerulox";
    const std::string here = std::filesystem::current_path().string();
    const LineCase cases[] = {
        {{}, data, false},
        {{"--folder", "/srv/pictures"}, "/srv/pictures", false},
        {{"--folder", "/srv/pictures/"}, "/srv/pictures", false},
        {{"--folder", "mine"}, here + "/mine", false},
        {{"--folder", "/a", "--folder", "/b"}, "/b", false},
        {{"--folder"}, "", true},
        {{"--folder", ""}, "", true},
        {{"--verbose"}, "", true},
        // --help and --version win over what comes after them, not over a wrong option before
        {{"--help"}, data, false, qt::CommandLine::Action::Help},
        {{"-h", "--verbose"}, data, false, qt::CommandLine::Action::Help},
        {{"--version"}, data, false, qt::CommandLine::Action::Version},
        {{"--folder", "/a", "--version"}, "/a", false, qt::CommandLine::Action::Version},
        {{"--verbose", "--help"}, "", true},
        // the toolkit's own options pass over, with their values
        {{"-platform", "offscreen"}, data, false, qt::CommandLine::Action::Run, true},
        {{"--platform", "xcb", "--folder", "/a"}, "/a", false, qt::CommandLine::Action::Run, true},
        {{"-style", "fusion", "-reverse", "-style=windows", "-display", ":1"}, data, false},
        {{"-qwindowgeometry", "800x600", "--folder", "/a", "-widgetcount"}, "/a", false},
        {{"-platform"}, "", true},
        {{"-style", "fusion", "extra", "more"}, "", true},
        {{"-platformx", "offscreen"}, "", true},
        // --threads takes 1 to 64
        {{"--threads", "1"}, data, false},
        {{"--threads", "8", "--folder", "/a"}, "/a", false},
        {{"--threads"}, "", true},
        {{"--threads", "0"}, "", true},
        {{"--threads", "65"}, "", true},
        {{"--threads", "-2"}, "", true},
        {{"--threads", "4x"}, "", true},
        // one settings file to open, anywhere on the line; not two, and no empty one
        {{"picture.ilf"}, data, false},
        {{"/srv/a.ilf", "--folder", "/a"}, "/a", false},
        {{"a.ilf", "b.ilf"}, "", true},
        {{""}, "", true},
        {{"-"}, "", true},
    };
    for (const LineCase& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        const qt::CommandLine cl = qt::readCommandLine(c.args, data);
        EXPECT_EQ(!cl.error.empty(), c.wrong) << shown << cl.error;
        if (!c.wrong) {
            EXPECT_EQ(cl.folder, c.folder) << shown;
            EXPECT_EQ(cl.action, c.action) << shown;
            EXPECT_EQ(cl.platformNamed, c.platformNamed) << shown;
        }
    }
    // without a data folder only --folder names one
    EXPECT_FALSE(qt::readCommandLine({}, "").error.empty());
    EXPECT_EQ(qt::readCommandLine({"--folder", "/srv"}, "").folder, "/srv");
    EXPECT_EQ(qt::readCommandLine({"--threads", "3"}, data).threads, 3);
    EXPECT_EQ(qt::readCommandLine({}, data).threads, 0);
    // the file as a full path, from the current folder
    EXPECT_EQ(qt::readCommandLine({"picture.ilf"}, data).file, here + "/picture.ilf");
    EXPECT_EQ(qt::readCommandLine({"./sub/../b.ilf"}, data).file, here + "/b.ilf");
    EXPECT_EQ(qt::readCommandLine({"/srv/x/a.ilf", "-style", "fusion"}, data).file, "/srv/x/a.ilf");
    EXPECT_EQ(qt::readCommandLine({"--folder", "/a"}, data).file, "");
}

struct PlatformCase {
    bool platformNamed; // -platform on the command line
    const char* qpaPlatform; // QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY (nullptr: not set)
    const char* display;
    const char* waylandDisplay;
    std::string platform;
};

// A Wayland session with XWayland runs the program on X11 (Wayland where the
// X display fails), unless the user named a platform; anywhere else the
// toolkit chooses.
TEST(Platform, X11FirstOnAWaylandSessionWithXWaylandUnlessTheUserNamedOne) {
    const PlatformCase cases[] = {
        {false, nullptr, ":0", "wayland-0", "xcb;wayland"},
        {false, "", ":1", "/run/user/1000/wayland-1", "xcb;wayland"},
        {false, "wayland", ":0", "wayland-0", ""},
        {false, "xcb", ":0", "wayland-0", ""},
        {true, nullptr, ":0", "wayland-0", ""},
        {false, nullptr, nullptr, "wayland-0", ""},
        {false, nullptr, "", "wayland-0", ""},
        {false, nullptr, ":0", nullptr, ""},
        {false, nullptr, ":0", "", ""},
        {false, nullptr, nullptr, nullptr, ""},
    };
    auto shown = [](const char* v) { return v ? "'" + std::string(v) + "'" : std::string("(unset)"); };
    for (const PlatformCase& c : cases)
        EXPECT_EQ(qt::preferredPlatform(c.platformNamed, c.qpaPlatform, c.display, c.waylandDisplay), c.platform)
            << c.platformNamed << " " << shown(c.qpaPlatform) << " " << shown(c.display) << " " << shown(c.waylandDisplay);

    // the preferred platform goes to the toolkit after the program's arguments
    char name[] = "cerulox", folder[] = "--folder", dir[] = "/a";
    char* argv[] = {name, folder, dir, nullptr};
    qt::ToolkitArguments asked(3, argv, "xcb;wayland");
    ASSERT_EQ(asked.argc(), 5);
    EXPECT_EQ(std::vector<std::string>(asked.argv(), asked.argv() + 5),
              (std::vector<std::string>{"cerulox", "--folder", "/a", "-platform", "xcb;wayland"}));
    EXPECT_EQ(asked.argv()[5], nullptr);
    qt::ToolkitArguments left(3, argv, "");
    ASSERT_EQ(left.argc(), 3);
    EXPECT_EQ(left.argv()[0], argv[0]);
    EXPECT_EQ(left.argv()[3], nullptr);
}

} // namespace
