// The desktop program's start: its command line and whether a graphical
// display is there. The command line is read before the toolkit starts, so
// that --help, --version and a wrong option need no display; the toolkit's
// own options (-platform NAME, -style NAME, ...) are passed over here and
// left for it to take.
#pragma once
#include <string>
#include <vector>

namespace cx::qt {

struct CommandLine {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    std::string folder; // the program folder: "draw.dat" and "MyFiles" live there
    std::string error;  // what is wrong with the command line, for the user; empty when nothing
    bool platformNamed = false; // the toolkit's -platform option names the display's platform
    int threads = 0;            // --threads N: the threads of the scan and the display (0: the machine's)
    std::string file;           // a settings file to open, as a full path; empty when none is named
};

// Reads the arguments after the program's name. --folder DIR names the
// program folder (a relative DIR from the current folder); without it the
// program folder is dataFolder, the user's data folder. --threads N (1 to
// 64) sets the threads of the worker pool. One argument that is no option
// names a settings file to open (a relative one from the current folder).
// --help and --version win over everything after them.
CommandLine readCommandLine(const std::vector<std::string>& args, const std::string& dataFolder);

// Whether an argument is one of the toolkit's own options; takesValue tells
// whether the next argument is its value.
bool isToolkitOption(const std::string& arg, bool& takesValue);

// What --help prints: the usage, the options, where the files live and the
// exit statuses. command: how the program was started (its argv[0]).
std::string usageText(const std::string& command);
// What --version prints.
std::string versionText();

// Whether Qt has a display to open: a platform named in QT_QPA_PLATFORM
// (Qt reports itself whether it opens), an X display or a Wayland display
// (nullptr: the variable is not set).
bool displayNamed(const char* qpaPlatform, const char* display, const char* waylandDisplay);

// The platform the toolkit is asked for when the user named none (no
// -platform option, QT_QPA_PLATFORM unset or empty): on a Wayland session
// that offers an X display as well (XWayland), X11 first and Wayland where
// the X display cannot be opened, since a Wayland client cannot place its
// windows and the program places its three beside one another; empty
// otherwise, leaving the choice to the toolkit (nullptr: the variable is
// not set).
std::string preferredPlatform(bool platformNamed, const char* qpaPlatform, const char* display, const char* waylandDisplay);

// The arguments the toolkit is started with: the program's own, and
// "-platform PLATFORM" after them where platform is not empty. The toolkit
// keeps argc and argv for as long as it runs, and takes its options out.
class ToolkitArguments {
public:
    ToolkitArguments(int argc, char** argv, const std::string& platform);
    ToolkitArguments(const ToolkitArguments&) = delete;
    ToolkitArguments& operator=(const ToolkitArguments&) = delete;
    int& argc() { return argc_; }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> added_;
    std::vector<char*> pointers_;
    int argc_;
};

// The lines said when the program cannot open a graphical display;
// command: how the program was started (its argv[0]).
std::string noDisplayText(const std::string& command);

} // namespace cx::qt
