#include "desktop/command_line.h"

#include <filesystem>

namespace cx::qt {

CommandLine readCommandLine(const std::vector<std::string>& args, const std::string& dataFolder) {
    CommandLine cl;
    cl.folder = dataFolder;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--folder") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                cl.error = "--folder needs a folder";
                return cl;
            }
            std::error_code ec;
            const std::filesystem::path dir = std::filesystem::absolute(args[++i], ec);
            cl.folder = ec ? args[i] : dir.lexically_normal().string();
            while (cl.folder.size() > 1 && cl.folder.back() == '/') cl.folder.pop_back();
        } else {
            cl.error = "unknown argument " + args[i] + " (the one option is --folder DIR)";
            return cl;
        }
    }
    if (cl.folder.empty()) cl.error = "no folder for the user's files: set HOME, or name one with --folder DIR";
    return cl;
}

bool displayNamed(const char* qpaPlatform, const char* display, const char* waylandDisplay) {
    auto set = [](const char* v) { return v && *v; };
    return set(qpaPlatform) || set(display) || set(waylandDisplay);
}

std::string noDisplayText(const std::string& command) {
    return "cerulox: no graphical display could be opened. Cerulox is a desktop program: start it in a\n"
           "desktop session (X11 or Wayland), or under a virtual display, for example: xvfb-run -a " +
           command + "\n";
}

} // namespace cx::qt
