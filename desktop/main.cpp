// The desktop program: the Qt front over the program, started by the main
// window's Load handler.
#include <QApplication>
#include <memory>

#include "compose/compose.h"
#include "desktop/fluidsynth_midi.h"
#include "desktop/front.h"
#include "platform/files.h"
#include "program/program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto owner = cx::makeProgram(cx::executableFolder(), std::make_unique<cx::qt::FluidSynthMidi>());
    cx::Program& p = *owner;
    cx::qt::QtFront front(p);
    p.guard([&] {
        if (p.f1.form.onLoad) p.f1.form.onLoad();
    });
    front.syncCanvas();
    if (p.quitRequested) return 0;
    return QApplication::exec();
}
