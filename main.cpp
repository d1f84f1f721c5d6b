// The desktop program: the Qt front over the program, started by the main
// window's Load handler.
#include <QApplication>
#include <memory>

#include "app/program.h"
#include "platform/files.h"
#include "platform/qt/fluidsynth_midi.h"
#include "platform/qt/front.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    cx::Program p(cx::executableFolder(), std::make_unique<cx::qt::FluidSynthMidi>());
    cx::qt::QtFront front(p);
    p.guard([&] {
        if (p.f1.form.onLoad) p.f1.form.onLoad();
    });
    front.syncCanvas();
    if (p.quitRequested) return 0;
    return QApplication::exec();
}
