// The desktop program: the Qt front over the program, started by the main
// window's Load handler. The program folder is the user's data folder unless
// --folder names another; one program at a time works in a folder, and a
// second one started with a settings file hands it to the first.
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "compose/compose.h"
#include "desktop/command_line.h"
#include "desktop/fluidsynth_midi.h"
#include "desktop/front.h"
#include "desktop/handover.h"
#include "platform/files.h"
#include "program/program.h"

namespace {

// While Qt opens the display: its messages are held back, and its fatal
// error when no display can be opened ends the program with a plain word
// instead of an abort.
std::vector<std::pair<QtMsgType, QString>> heldMessages;
QtMessageHandler qtHandler = nullptr;
std::string command = "cerulox";
// How long a second program waits for the first one to take its file: the
// first answers at its next turn of the event loop, within a generation of
// a run.
constexpr int HandOverWaitMs = 10000;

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

// The program's icon in the sizes drawn for it (desktop/icons.qrc).
QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/cerulox-%1.png").arg(size), QSize(size, size));
    return icon;
}

// The folder of the user's guide: share/doc/cerulox beside the installed
// program's bin folder, or the docs folder of the source tree beside the
// build folder it runs from; empty when neither is there.
std::string guideFolder() {
    const std::string up = cx::dirName(cx::executableFolder());
    for (const char* docs : {"share/doc/cerulox", "docs"}) {
        const std::string folder = cx::joinPath(up, docs);
        if (cx::fileExists(cx::joinPath(folder, "guide.md"))) return folder;
    }
    return {};
}

// Says why the program cannot start, on standard error and in a message box.
int refuse(const std::string& text) {
    std::fprintf(stderr, "cerulox: %s\n", text.c_str());
    QMessageBox::critical(nullptr, "Cerulox", QString::fromStdString(text));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 0 && argv[0][0]) command = argv[0];
    // the command line first: --help, --version and a wrong option need no display
    const cx::qt::CommandLine cl = cx::qt::readCommandLine(std::vector<std::string>(argv + 1, argv + argc), cx::userDataFolder());
    switch (cl.action) {
    case cx::qt::CommandLine::Action::Help: std::fputs(cx::qt::usageText(command).c_str(), stdout); return 0;
    case cx::qt::CommandLine::Action::Version: std::fputs(cx::qt::versionText().c_str(), stdout); return 0;
    case cx::qt::CommandLine::Action::Run: break;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "cerulox: %s\n%s", cl.error.c_str(), cx::qt::usageText(command).c_str());
        return 2;
    }
    if (!cl.platformNamed && !cx::qt::displayNamed(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))) {
        std::fputs(cx::qt::noDisplayText(command).c_str(), stderr);
        return 1;
    }
    // the window class (X11) and application id (Wayland) name the desktop
    // entry org.cerulox.Cerulox.desktop, so that a task bar shows its windows under it
    QCoreApplication::setApplicationName("cerulox");
    QGuiApplication::setDesktopFileName("org.cerulox.Cerulox");
    // the platform the program prefers, where the user named none
    const std::string platform = cx::qt::preferredPlatform(cl.platformNamed, std::getenv("QT_QPA_PLATFORM"),
                                                           std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    cx::qt::ToolkitArguments qtArgs(argc, argv, platform);
    qtHandler = qInstallMessageHandler(whileOpening);
    QApplication app(qtArgs.argc(), qtArgs.argv());
    qInstallMessageHandler(qtHandler);
    if (!platform.empty() && QGuiApplication::platformName() != QLatin1String("xcb")) {
        // the toolkit's words on the X display it could not open, in one line
        heldMessages.clear();
        std::fprintf(stderr, "cerulox: the X display %s cannot be opened: Cerulox runs on Wayland\n", std::getenv("DISPLAY"));
    }
    for (const auto& [type, text] : heldMessages) qtHandler(type, QMessageLogContext(), text);
    heldMessages.clear();
    QApplication::setWindowIcon(programIcon());

    if (!cx::makeFolder(cl.folder)) return refuse("the folder " + cl.folder + " cannot be made");
    // held until the program ends; another program on this folder is
    // refused before it touches any file there, unless it brings a file for
    // the one that works there
    cx::FolderLock lock(cl.folder);
    if (lock.state() == cx::FolderLock::State::InUse && !cl.file.empty() &&
        cx::qt::handOver(cl.folder, cl.file, HandOverWaitMs)) {
        std::printf("cerulox: %s went to the Cerulox working in the folder %s\n", cl.file.c_str(), cl.folder.c_str());
        return 0;
    }
    const std::string refusal = cx::folderRefusal(lock, cl.folder, "cerulox");
    if (!refusal.empty()) return refuse(refusal);
    // the files to open, this program's own first, then those that others hand over
    cx::qt::FileHandover files;
    files.listen(cl.folder);
    if (!cl.file.empty()) files.queue(cl.file);

    auto owner = cx::makeProgram(cl.folder, std::make_unique<cx::qt::FluidSynthMidi>());
    cx::Program& p = *owner;
    p.heldFolder = lock.heldPath();
    if (cl.threads > 0) p.workers.setThreads(cl.threads);
    p.guideFolder = guideFolder();
    cx::qt::QtFront front(p);
    front.load();
    if (p.quitRequested) return 0;
    cx::qt::openHandedFiles(files, front, p);
    return QApplication::exec();
}
