/*
 * Reads the program's arguments before the toolkit starts, giving a CommandLine with an action, a
 * program folder, a thread count, a settings file or an error, and builds the texts for --help,
 * --version and a missing display. readCommandLine walks the arguments once, taking the value
 * after --folder, --threads and any toolkit option that has one. The first error, --help or
 * --version ends the walk. displayNamed and preferredPlatform judge the environment values handed
 * to them, and ToolkitArguments builds the argc and argv the toolkit keeps, with -platform
 * appended when a platform was chosen.
 */
#include "desktop/command_line.h"

#include <filesystem>
#include <optional>

#include "platform/thread_option.h"

#ifndef CERULOX_VERSION
#define CERULOX_VERSION "unknown"
#endif

namespace cx::qt {

namespace {

// The toolkit's options (QGuiApplication, QApplication and the X11
// platform), each with one dash or two; these take the next argument as
// their value.
const char* const ToolkitWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                        "qwindowgeometry", "geometry", "qwindowtitle", "title",
                                        "qwindowicon", "icon", "session", "display", "name",
                                        "style", "stylesheet", "visual"};
const char* const ToolkitAlone[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
// these also come as NAME=VALUE in one argument
const char* const ToolkitJoined[] = {"style", "stylesheet", "qmljsdebugger"};

// A path from the current folder, without "." and ".." steps and without
// a separator at its end.
std::string fullPath(const std::string& path) {
    // When absolute() fails, the path is kept as given; otherwise "a/../b/" from /home/u becomes
    // "/home/u/b/" and then loses its final '/'. The size check keeps the root "/" whole.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    std::string out = ec ? path : full.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

} // namespace

bool isToolkitOption(const std::string& arg, bool& takesValue) {
    takesValue = false;
    // The program's own two options are never the toolkit's, so they fall through to
    // readCommandLine's own branches.
    if (arg.size() < 2 || arg[0] != '-' || arg == "--folder" || arg == "--threads") return false;
    // One or two dashes are dropped: "-style" and "--style" both give "style". A bare "--" gives
    // an empty name, which matches nothing.
    const std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
    for (const char* o : ToolkitWithValue)
        if (name == o) return takesValue = true;
    for (const char* o : ToolkitAlone)
        if (name == o) return true;
    for (const char* o : ToolkitJoined)
        if (name.rfind(std::string(o) + "=", 0) == 0) return true;
    return false;
}

CommandLine readCommandLine(const std::vector<std::string>& args, const std::string& dataFolder) {
    CommandLine cl;
    cl.folder = dataFolder;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool takesValue = false;
        if (a == "--help" || a == "-h") {
            cl.action = CommandLine::Action::Help;
            return cl;
        } else if (a == "--version") {
            cl.action = CommandLine::Action::Version;
            return cl;
        } else if (a == "--folder") {
            // A missing or empty folder is an error rather than a silent fallback to dataFolder.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                cl.error = "--folder needs a folder";
                return cl;
            }
            // The ++i consumes the value, so the loop's own ++i moves past it. A later --folder
            // replaces an earlier one.
            cl.folder = fullPath(args[++i]);
        } else if (a == "--threads") {
            // A missing value is passed as an empty string for threadOptionValue to judge. i only
            // advances when a value is there.
            const std::optional<int> n = threadOptionValue(i + 1 < args.size() ? args[++i] : "");
            if (!n) {
                cl.error = threadOptionError;
                return cl;
            }
            cl.threads = *n;
        } else if (isToolkitOption(a, takesValue)) {
            const std::string name = a.substr(a[1] == '-' ? 2 : 1);
            // platformNamed is set even when the value turns out to be missing; that case returns
            // an error right after.
            if (name == "platform") cl.platformNamed = true;
            // A toolkit option that takes a value skips its value without reading it. "-style" as
            // the last argument is an error.
            if (takesValue && ++i >= args.size()) {
                cl.error = a + " needs a value";
                return cl;
            }
        } else if (a.empty() || a[0] == '-') {
            cl.error = a.empty() ? "an empty argument" : "unknown argument " + a;
            return cl;
        } else if (!cl.file.empty()) {
            cl.error = "one settings file at a time: " + a;
            return cl;
        } else {
            cl.file = fullPath(a);
        }
    }
    // This check runs after the loop, so a --folder anywhere supplies a folder. --help and
    // --version have already returned, so they work without one.
    if (cl.folder.empty()) cl.error = "no folder for the user's files: set HOME, or name one with --folder DIR";
    return cl;
}

std::string usageText(const std::string& command) {
    return "Usage: " + command + " [--folder DIR] [--threads N] [TOOLKIT OPTIONS] [FILE.ilf]\n"
           "       " + command + " --help | --version\n"
           "Cerulox grows animated pictures with a cellular automaton: a desktop program with a main\n"
           "window of parameters and rule boxes, a canvas window and a Save/Open dialog.\n"
           "\n"
           "Options:\n"
           "  --folder DIR   use DIR (made when missing) as the program folder instead of the\n"
           "                 user's data folder\n"
           "  --threads N    run the cell scan and the canvas's colour conversion on N threads\n"
           "                 (1 to 64; 1 scans on one core; by default the processors it may\n"
           "                 use, as its CPU affinity and CPU quota allow, at most 8)\n"
           "  FILE.ilf       open this settings file as a double click on it in the dialog\n"
           "                 does: the dialog goes to its folder, the file loads and a run\n"
           "                 starts. While another Cerulox works in the program folder, the\n"
           "                 file goes to that one, which opens it and comes to the front.\n"
           "  --help, -h     print this help and exit\n"
           "  --version      print the version and exit\n"
           "  The toolkit's own options (-platform NAME, -style NAME, -display DISPLAY, ...) pass on\n"
           "  to it.\n"
           "\n"
           "Files:\n"
           "  The program folder is $XDG_DATA_HOME/cerulox (by default ~/.local/share/cerulox)\n"
           "  unless --folder names another. It holds the drawing file draw.dat and the folder\n"
           "  MyFiles, where the Save/Open dialog starts (settings files *.ilf, pictures *.bmp).\n"
           "  One Cerulox at a time uses a folder; start another with --folder DIR.\n"
           "  The user's guide and the keyboard reference are in share/doc/cerulox of the\n"
           "  installation (/usr/share/doc/cerulox for the Debian package).\n"
           "\n"
           "Exit status:\n"
           "  0  the program was closed, the file was handed to the Cerulox working in the\n"
           "     folder, or --help or --version\n"
           "  1  no graphical display, a folder that cannot be made, a folder another\n"
           "     Cerulox is using (without a file to hand over), or a drawing file that\n"
           "     is a link out of the folder\n"
           "  2  a wrong command line\n";
}

// CERULOX_VERSION comes from the build, and is "unknown" when the build sets none.
std::string versionText() { return std::string("cerulox ") + CERULOX_VERSION + "\n"; }

bool displayNamed(const char* qpaPlatform, const char* display, const char* waylandDisplay) {
    // A variable counts only when it is non-null and non-empty.
    auto set = [](const char* v) { return v && *v; };
    return set(qpaPlatform) || set(display) || set(waylandDisplay);
}

std::string preferredPlatform(bool platformNamed, const char* qpaPlatform, const char* display, const char* waylandDisplay) {
    auto set = [](const char* v) { return v && *v; };
    // The list is asked for only when no platform is named by option or by QT_QPA_PLATFORM, and
    // both DISPLAY and WAYLAND_DISPLAY are set. With either display variable missing, the toolkit
    // chooses.
    if (platformNamed || set(qpaPlatform) || !set(display) || !set(waylandDisplay)) return {};
    return "xcb;wayland";
}

// pointers_ starts as a copy of the argv pointers. The added strings live in added_, which is
// filled before their data() pointers are taken and never grows after. Copying is deleted because
// those pointers point into this object.
ToolkitArguments::ToolkitArguments(int argc, char** argv, const std::string& platform) : pointers_(argv, argv + argc) {
    if (!platform.empty()) added_ = {"-platform", platform};
    for (std::string& a : added_) pointers_.push_back(a.data());
    // argc counts the added pair but not the terminating null. For example, {"cerulox","f.ilf"}
    // with a platform gives argc 4, with a null at index 4.
    argc_ = static_cast<int>(pointers_.size());
    pointers_.push_back(nullptr);
}

std::string noDisplayText(const std::string& command) {
    return "cerulox: no graphical display could be opened. Cerulox is a desktop program: start it in a\n"
           "desktop session (X11 or Wayland), or under a virtual display, for example: xvfb-run -a " +
           command + "\n";
}

} // namespace cx::qt
