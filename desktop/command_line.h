// The desktop program's start: its command line (what Qt leaves of it once
// it has taken its own options) and whether a graphical display is there.
#pragma once
#include <string>
#include <vector>

namespace cx::qt {

struct CommandLine {
    std::string folder; // the program folder: "draw.dat" and "MyFiles" live there
    std::string error;  // what is wrong with the command line, for the user; empty when nothing
};

// --folder DIR names the program folder (a relative DIR from the current
// folder); without it the program folder is dataFolder, the user's data
// folder.
CommandLine readCommandLine(const std::vector<std::string>& args, const std::string& dataFolder);

// Whether Qt has a display to open: a platform named in QT_QPA_PLATFORM
// (Qt reports itself whether it opens), an X display or a Wayland display
// (nullptr: the variable is not set).
bool displayNamed(const char* qpaPlatform, const char* display, const char* waylandDisplay);

// The lines said when the program cannot open a graphical display;
// command: how the program was started (its argv[0]).
std::string noDisplayText(const std::string& command);

} // namespace cx::qt
