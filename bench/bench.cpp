// Engine benchmark: start-up with the default settings, then a run of N
// generations headless at three canvas sizes. For each size it prints the
// generations per second, the lattice cells per second, and the time of the
// fixed work of a generation (canvas clear and copies, plane shift).
// It measures; it checks nothing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/app.h"
#include "compose/compose.h"
#include "engine/engine.h"
#include "engine/run_state.h"
#include "platform/arith.h"

using namespace cx;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Size {
    const char* name;
    int w, h; // inner canvas size; negative: the designed size
};

// Settings the run needs before the defaults command can give them.
void engineFallback(Program& p) {
    if (p.Fine[295] != 0) return;
    std::fprintf(stderr, "note: the defaults leave Zoom 0; using Zoom 2, CanvasDiv 1, seeding layout 1\n");
    p.setFine(295, 2);
    p.setFine(308, 1);
    p.setFine(309, 1);
    p.setFine(189, 1);
    p.setFine(29, 1);
    p.SemiStep1 = 25, p.SemiStep2 = 33, p.SemiStep3 = 19;
    p.SemiShift1 = 5, p.SemiShift2 = 2, p.SemiShift3 = 10;
}

void benchOne(const Size& size, long gens, const std::string& folder) {
    auto owner = makeProgram(folder, std::make_unique<SilentMidi>());
    Program& p = *owner;
    long yields = 0;
    p.host.pump = [&] {
        if (++yields > gens) p.Idle = true; // the yield after the N-th generation stops
    };
    p.host.msgBox = [](const std::string& text, int, const std::string&) {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return 1;
    };
    if (size.w >= 0) p.f2.form.setInnerSize(size.w, size.h);
    Form_Load(p);
    engineFallback(p);

    const int32_t cw = toInt32(p.f2.form.scaleWidth()), ch = toInt32(p.f2.form.scaleHeight());
    long done = 0;
    p.onGenerationEnd = [&](Program&, const RunState&) { ++done; };
    auto t0 = Clock::now();
    cmdStart_Click(p);
    auto t1 = Clock::now();
    const double run = seconds(t0, t1);

    const int32_t zoom = p.Fine[295];
    const int64_t cols = idiv(cw, p.Fine[308]) / zoom + 1, rows = idiv(ch, p.Fine[309]) / zoom + 1;
    const double cellsPerGen = static_cast<double>(cols) * static_cast<double>(rows);

    // the fixed work of a generation, timed on its own
    RunState rs;
    rs.MemBmp = std::make_unique<Surface>(cw, ch);
    const int32_t planeBytes = wrapMul(p.CellNext.xmax(), p.CellNext.ymax());
    const int reps = 200;
    auto c0 = Clock::now();
    for (int i = 0; i < reps; ++i) {
        ClearIntoMemory(p, rs);
        MemoryToCanvas(p, rs);
    }
    auto c1 = Clock::now();
    for (int i = 0; i < reps; ++i) PlaneShift(p, planeBytes);
    auto c2 = Clock::now();

    std::printf("%-8s %5dx%-5d %6ld gens %9.1f gen/s %12.0f cells/s   clear+copies %8.1f us   plane shift %8.1f us\n",
                size.name, cw, ch, done, done / run, done * cellsPerGen / run, seconds(c0, c1) / reps * 1e6,
                seconds(c1, c2) / reps * 1e6);
}

} // namespace

int main(int argc, char** argv) {
    long gens = 200;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--gens" && i + 1 < argc) gens = std::strtol(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: cerulox-bench [--gens N]\n");
            return 2;
        }
    }
    char tmpl[] = "/tmp/cerulox-bench-XXXXXX";
    char* dir = mkdtemp(tmpl);
    if (!dir) {
        std::perror("mkdtemp");
        return 1;
    }
    const Size sizes[] = {{"design", -1, -1}, {"800x600", 800, 600}, {"1920x1080", 1920, 1080}};
    for (const Size& s : sizes) benchOne(s, gens, dir);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
