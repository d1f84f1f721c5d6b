// The desktop program: the Qt front over the program, started by the main
// window's Load handler. The program folder is the user's data folder unless
// --folder names another.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "compose/compose.h"
#include "desktop/command_line.h"
#include "desktop/fluidsynth_midi.h"
#include "desktop/front.h"
#include "platform/files.h"
#include "program/program.h"

namespace {

// While Qt opens the display: its messages are held back, and its fatal
// error when no display can be opened ends the program with a plain word
// instead of an abort.
std::vector<std::pair<QtMsgType, QString>> heldMessages;
QtMessageHandler qtHandler = nullptr;
std::string command = "cerulox";

void whileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        heldMessages.emplace_back(type, text);
        return;
    }
    (void)context;
    std::fputs(cx::qt::noDisplayText(command).c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 0 && argv[0][0]) command = argv[0];
    if (!cx::qt::displayNamed(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))) {
        std::fputs(cx::qt::noDisplayText(command).c_str(), stderr);
        return 1;
    }
    qtHandler = qInstallMessageHandler(whileOpening);
    QApplication app(argc, argv);
    qInstallMessageHandler(qtHandler);
    for (const auto& [type, text] : heldMessages) qtHandler(type, QMessageLogContext(), text);
    heldMessages.clear();

    const cx::qt::CommandLine cl = cx::qt::readCommandLine(std::vector<std::string>(argv + 1, argv + argc), cx::userDataFolder());
    if (!cl.error.empty()) {
        std::fprintf(stderr, "cerulox: %s\n", cl.error.c_str());
        return 2;
    }
    if (!cx::makeFolder(cl.folder)) {
        std::fprintf(stderr, "cerulox: the folder %s cannot be made\n", cl.folder.c_str());
        return 1;
    }
    auto owner = cx::makeProgram(cl.folder, std::make_unique<cx::qt::FluidSynthMidi>());
    cx::Program& p = *owner;
    cx::qt::QtFront front(p);
    front.load();
    if (p.quitRequested) return 0;
    return QApplication::exec();
}
