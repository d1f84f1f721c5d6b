// Engine benchmark: the program started as the scenario driver starts it,
// the chosen settings applied, then a run of N generations, headless or in
// the desktop front (--gui, repaint included, under the Qt platform in use).
// Each run prints the generations per second, the time per lattice cell, the
// share of cells that took the full update and the time per updated cell,
// the fixed work of a generation (canvas clear and copies, plane shift, the
// yield with its repaint), and the per-cell time of a reference kernel with
// the ratio engine / reference. The reference takes one pass after every
// timed generation, in the yield, so that both are timed on the same busy
// or idle machine; its time is taken out of the engine's. With the start-up
// settings the floor of bench/floor.h takes a pass there too, and the run
// prints engine / floor. In the desktop front (--gui) nothing is
// interleaved, so the run paces its paints as the program does, and the run
// prints the canvas's frames a second beside the generations a second: the
// frames a screen at the canvas screen's refresh rate shows, each refresh
// taking the generation painted last before it (a virtual X display has no
// refresh of its own), those the yields allowed (had every yield painted its
// generation) and the paints a second. It measures; it checks nothing.
//
// Under callgrind (scripts/count-instructions.sh) the instructions of the
// timed generations are counted: collection is switched on at the end of the
// warm-up generation, off around each reference and floor pass, and off at
// the end of the last timed generation. Start callgrind with
// --collect-atstart=no. Outside callgrind the switches do nothing.
//
// Without settings options it runs the four settings of bench/settings.h at
// 318x192, 800x600 and 1920x1080, the table of the README. --drawn runs the
// drawn set of bench/settings.h instead, each setting on one thread and on
// the machine's, back to back, with nothing interleaved: the generations a
// second of each, their median and slowest tenth, and the share of
// generations whose scan ran in blocks on the pool (the plan's split), with
// the plan's reasons where it did not.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <time.h>

#include "bench/floor.h"
#include "bench/settings.h"
#include "engine/engine.h"
#include "engine/run_state.h"
#include "engine/scan_plan.h"
#include "files/settings.h"
#include "platform/arith.h"
#include "platform/thread_option.h"
#include "tests/driver/driver.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define CERULOX_COUNTING 1
#endif

#ifdef CERULOX_BENCH_GUI
#include <QApplication>

#include "desktop/front.h"
#endif

using namespace cx;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
// The processor time of the whole process, every thread's, in seconds.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Callgrind's collection of events, switched on and off (it starts off).
class Counting {
public:
    void set(bool on) {
        if (on == on_) return;
        on_ = on;
#ifdef CERULOX_COUNTING
        CALLGRIND_TOGGLE_COLLECT;
#endif
    }

private:
    bool on_ = false;
};

struct Options {
    int w = 318, h = 192;
    long gens = 0; // 0: by size
    uint64_t seed = 1;
    std::string name = "custom";
    std::string lines; // driver lines after start-up (they may start the run themselves)
    std::string file; // a settings file loaded before the run (its loader starts the run)
    bool gui = false;
    bool startup = false; // the start-up settings: the floor is timed too
    bool interleave = true; // the reference (and the floor, and the scans on one thread and on all) after each generation
    int threads = 0;      // the worker pool's threads (0: the machine's)
};

// ---- the reference kernel ------------------------------------------------------

// A scalar byte kernel of the rule pipeline's shape: per lattice cell two
// plane reads, table lookups, two remainders by divisors only known at run
// time and branches on the (random) bytes, one plane write; the lattice is
// scanned in the engine's order over planes of the engine's size. About 39
// instructions a cell, two of them divisions (counted under callgrind).
struct Reference {
    int stride, rows;
    std::vector<uint8_t> plane[3];
    uint8_t t1[256];
    int32_t t2[256];
    int32_t m1, m2;
    int turn = 0;

    Reference(int w, int h, int32_t d1, int32_t d2) : stride(w + 361), rows(h + 361), m1(d1), m2(d2) {
        const size_t n = static_cast<size_t>(stride) * rows;
        uint64_t s = 0x9E3779B97F4A7C15ull;
        auto next = [&s] {
            s ^= s << 13;
            s ^= s >> 7;
            s ^= s << 17;
            return s;
        };
        for (auto& pl : plane) {
            pl.resize(n);
            for (uint8_t& b : pl) b = static_cast<uint8_t>(next());
        }
        for (int i = 0; i < 256; ++i) {
            t1[i] = static_cast<uint8_t>(next());
            t2[i] = static_cast<int32_t>(next() & 0xFFFFF);
        }
    }

    // One pass over the lattice of cells (0..cols-1, 0..rowsL-1) at pitch
    // step: reads two planes, writes the third; the planes take turns, so the
    // bytes (and the branches on them) change from pass to pass as a
    // generation's do.
    [[gnu::noinline]] int32_t pass(int cols, int rowsL, int step) {
        const uint8_t* a = plane[turn % 3].data();
        const uint8_t* b = plane[(turn + 1) % 3].data();
        uint8_t* out = plane[(turn + 2) % 3].data();
        ++turn;
        int32_t acc = 0;
        const ptrdiff_t origin = static_cast<ptrdiff_t>(180) * stride + 180;
        for (int xi = 0; xi < cols; ++xi) {
            const int x = xi * step;
            for (int yi = 0; yi < rowsL; ++yi) {
                const ptrdiff_t i = origin + static_cast<ptrdiff_t>(yi * step) * stride + x;
                const int32_t va = a[i], vb = b[i];
                int32_t v = t1[va ^ vb];
                if (v & 1) acc += t2[(v + va) & 255] % m1;
                else acc ^= (vb * 7 + acc) % m2;
                if (va > vb) v += t1[(acc + vb) & 255];
                else v ^= va;
                if ((v ^ vb) & 4) acc -= t2[v & 255];
                out[i] = static_cast<uint8_t>(acc + v);
            }
        }
        return acc;
    }
};

// ---- one run ---------------------------------------------------------------------

struct Figures {
    double genPerSec = 0, nsPerCell = 0, updatedShare = 0, nsPerUpdated = 0;
    double clearCopiesUs = 0, shiftUs = 0, yieldUs = 0;
    double refNsPerCell = 0;
    double floorNsPerCell = 0; // 0: no floor for these settings
    double scanOneMs = 0, scanManyMs = 0; // the scan on one thread and on all, interleaved (0: one thread)
    // the processor time the split scan takes, all its threads together,
    // against the scan's on one thread: what the split adds, which the
    // machine's load hardly moves (the threads wait without spinning)
    double scanCpuRatio = 0;
    int threads = 1;
    int64_t cells = 0;
    long timed = 0; // generations timed (and counted)
    // the timed generations whose scan ran in blocks on the pool, and why
    // the plan did not split the others (its reasons for the split and for
    // the lean form, the most frequent of each)
    long split = 0;
    std::string noSplitWhy, noLeanWhy;
    // --gui: the frames a second a screen at the canvas screen's refresh
    // rate shows (the refreshes that find a new generation painted), those it
    // would show had every yield painted its generation (the most a front
    // that paints in the yields can show), the paints of a new generation a
    // second, and the timed generations painted
    double framesPerSec = -1, yieldFramesPerSec = 0, paintsPerSec = 0, refreshHz = 0;
    long painted = 0;
    // the timed generations whose lean form ran in vector lanes, and the
    // plan's most frequent reason where it did not
    long lanes = 0;
    std::string noLanesWhy;
};

// The entry of a tally that came up most often.
std::string mostFrequent(const std::map<std::string, long>& tally) {
    std::string best;
    long n = 0;
    for (const auto& [what, count] : tally)
        if (count > n) best = what, n = count;
    return best;
}

// A picture's activity rises and falls over its first few hundred
// generations (the share of cells that take the full update goes from a
// fifth to well over half and back), so every size times the same stretch
// of the run: figures of runs of different lengths do not compare.
constexpr long DefaultGens = 100;

Figures runOnce(const Options& o, const std::string& folder) {
    DriverOptions driven{folder, o.seed, o.w, o.h};
    driven.maxYields = LONG_MAX; // the benchmark ends its run itself
    driven.threads = o.threads;
    Driver d(driven);
    Program& p = d.program();
#ifdef CERULOX_BENCH_GUI
    std::unique_ptr<qt::QtFront> front;
    if (o.gui) front = std::make_unique<qt::QtFront>(p);
#endif
    d.run("load\n");
    p.host.msgBox = [](const std::string& text, int, const std::string&) {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return 1;
    };
    // the lines (a key stroke of a randomiser) may start the run themselves:
    // everything below is in place before them

    const long gens = o.gens > 0 ? o.gens : DefaultGens;
    const bool interleave = o.interleave && !o.gui;
    long done = 0; // generations finished
    int64_t updated = 0;
    Clock::time_point firstEnd;

    // The lattice and the interleaved passes, set up at the end of the
    // warm-up generation (the canvas size is the run's from then on).
    int32_t cw = 0, ch = 0, step = 1;
    int64_t cols = 0, rows = 0;
    std::unique_ptr<Reference> ref;
    std::vector<uint8_t> floorOut; // the floor's CellNext, never the program's
    bench::Lattice lattice{};
    int32_t sink = 0;
    double refSeconds = 0, floorSeconds = 0;
    long refPasses = 0, floorPasses = 0;
    Counting counting;
    bool window = false; // generations 1 .. gens, counted
    bool extraScans = false; // the benchmark's own scans on one thread and on all, not the run's
    long splitGens = 0, laneGens = 0;
    std::map<std::string, long> noSplit, noLean, noLanes;
    p.onScanPlan = [&](const ScanPlan& plan, bool split) {
        if (!window || extraScans) return;
        if (plan.takes(ScanForm::Lanes)) ++laneGens;
        else ++noLanes[plan.reason[static_cast<int>(ScanForm::Lanes)]];
        if (split) {
            ++splitGens;
        } else {
            ++noSplit[plan.reason[static_cast<int>(ScanForm::Split)]];
            ++noLean[plan.reason[static_cast<int>(ScanForm::Lean)]];
        }
    };
    // the canvas's frames are counted from the end of the warm-up generation
#ifdef CERULOX_BENCH_GUI
    qt::FrameTally everyYield;
#endif
    auto countFrames = [&] {
#ifdef CERULOX_BENCH_GUI
        if (!front) return;
        front->countFrames();
        everyYield.start(front->clockMs(), front->frameTally().interval(), ~uint64_t{0});
#endif
    };
    auto interleaved = [&] {
        counting.set(false);
        const auto r0 = Clock::now();
        sink += ref->pass(static_cast<int32_t>(cols), static_cast<int32_t>(rows), step);
        const auto r1 = Clock::now();
        refSeconds += seconds(r0, r1);
        ++refPasses;
        if (o.startup && p.CellNext.bytes().size() == floorOut.size()) {
            bench::startupPass(p, lattice, floorOut.data());
            floorSeconds += seconds(r1, Clock::now());
            ++floorPasses;
        }
        counting.set(window);
    };

    // time the yield (in the front: the repaint and the events); after each
    // timed generation the interleaved passes follow it
    double yieldSeconds = 0, firstYield = 0;
    long yields = 0;
    {
        auto inner = p.host.pump;
        p.host.pump = [&, inner] {
            const auto t = Clock::now();
#ifdef CERULOX_BENCH_GUI
            if (front && window) everyYield.painted(front->clockMs(), p.canvas().revision());
#endif
            if (inner) inner();
            yieldSeconds += seconds(t, Clock::now());
            ++yields;
            if (interleave && done >= 2 && done <= gens + 1 && ref) interleaved();
        };
    }

    // With more than one thread, after each timed generation its state is
    // scanned twice more, as the sequential scan (the split switched off) and
    // split, in turns of order; CellNext is put back after each and the
    // pixels go to a bitmap of their own, so the run goes on as it would.
    double oneSeconds = 0, manySeconds = 0, oneCpu = 0, manyCpu = 0;
    long scanPairs = 0;
    std::vector<PlaneByte> heldNext;
    auto scanTwice = [&](Program& q, const RunState& rs) {
        counting.set(false);
        extraScans = true;
        const auto a = Clock::now();
        heldNext.assign(q.CellNext.cells(), q.CellNext.cells() + q.CellNext.bytes().size());
        auto scanOnce = [&](bool split) {
            RunState t;
            static_cast<RunValues&>(t) = rs;
            // the plan of the run's own scan: its measured times choose
            // whether the scan on the threads splits
            t.scanTimes = rs.scanTimes;
            t.ColumnUpdated = rs.ColumnUpdated;
            t.MemBmp = std::make_unique<Surface>(rs.MemBmp->width(), rs.MemBmp->height());
            t.MemBmpFilled = t.MemBmp->backColor(); // a new bitmap is its background colour, as after a clear
            const ScanForms off = q.FormsOff;
            if (!split) q.FormsOff.add(ScanForm::Split);
            const double c0 = processSeconds();
            const auto t0 = Clock::now();
            try {
                CellScanGeneration(q, t);
            } catch (const RunError&) {
            }
            (split ? manySeconds : oneSeconds) += seconds(t0, Clock::now());
            (split ? manyCpu : oneCpu) += processSeconds() - c0;
            q.FormsOff = off;
            std::copy(heldNext.begin(), heldNext.end(), q.CellNext.cells());
        };
        scanOnce(scanPairs % 2 == 0);
        scanOnce(scanPairs % 2 != 0);
        ++scanPairs;
        refSeconds += seconds(a, Clock::now());
        extraScans = false;
        counting.set(window);
    };

    p.onGenerationEnd = [&](Program& q, const RunState& rs) {
        ++done;
        if (done == 1) {
            // the first generation warms up; the timing starts at its end
            cw = toInt32(q.f2.form.scaleWidth());
            ch = toInt32(q.f2.form.scaleHeight());
            step = q.Fine[295];
            lattice = {idiv(cw, q.Fine[308]), idiv(ch, q.Fine[309]), step};
            cols = lattice.colLimit / step + 1;
            rows = lattice.rowLimit / step + 1;
            if (interleave) {
                ref = std::make_unique<Reference>(cw, ch, 7 + (o.seed & 1), 11 + (o.seed & 2));
                sink += ref->pass(static_cast<int32_t>(cols), static_cast<int32_t>(rows), step);
            }
            if (interleave && o.startup) {
                floorOut.assign(q.CellNext.bytes().begin(), q.CellNext.bytes().end());
                bench::startupPass(q, lattice, floorOut.data());
            }
            firstYield = yieldSeconds;
            countFrames();
            firstEnd = Clock::now();
            window = true;
        } else {
            updated += rs.UpdatedCells;
            if (interleave && q.workers.threads() > 1 && rs.MemBmp) scanTwice(q, rs);
            if (done == gens + 1) window = false;
        }
        counting.set(window);
        if (done > gens) q.Idle = true; // the yield after it stops the run
    };
    d.run(o.lines);
    if (done > 0) {
        // the lines started the run, and it has ended
    } else if (o.file.empty()) {
        p.guard([&p] { cmdStart_Click(p); });
    } else {
        p.CurrentFile = o.file;
        p.guard([&p] { TryDummy(p); });
    }
    const auto t1 = Clock::now();
#ifdef CERULOX_BENCH_GUI
    const std::optional<qt::FrameTally> frames = front ? std::optional(front->frameTally()) : std::nullopt;
#endif
    const long timed = done - 1;
    if (timed < 1) {
        std::fprintf(stderr, "cerulox-bench: the run ended before a timed generation\n");
        std::exit(1);
    }
    window = false; // a run that ended early (an error) ends the window too
    counting.set(false);

    Figures f;
    f.timed = timed;
    f.cells = cols * rows;
    const double run = seconds(firstEnd, t1) - refSeconds - floorSeconds;
    f.genPerSec = timed / run;
    f.nsPerCell = run / timed / static_cast<double>(f.cells) * 1e9;
    f.updatedShare = static_cast<double>(updated) / timed / static_cast<double>(f.cells);
    f.yieldUs = (yieldSeconds - firstYield) / std::max(1L, yields - 1) * 1e6;
    if (refPasses > 0) f.refNsPerCell = refSeconds / refPasses / static_cast<double>(f.cells) * 1e9;
    if (floorPasses > 0) f.floorNsPerCell = floorSeconds / floorPasses / static_cast<double>(f.cells) * 1e9;
    f.threads = p.workers.threads();
    f.split = splitGens;
    f.noSplitWhy = mostFrequent(noSplit);
    f.noLeanWhy = mostFrequent(noLean);
#ifdef CERULOX_BENCH_GUI
    if (frames) {
        const double s = seconds(firstEnd, t1);
        f.framesPerSec = static_cast<double>(frames->frames()) / s;
        everyYield.finish(front->clockMs());
        f.yieldFramesPerSec = static_cast<double>(everyYield.frames()) / s;
        f.paintsPerSec = static_cast<double>(frames->paints()) / s;
        f.painted = static_cast<long>(frames->paints());
        f.refreshHz = 1000.0 / frames->interval();
    }
#endif
    f.lanes = laneGens;
    f.noLanesWhy = mostFrequent(noLanes);
    if (scanPairs > 0) {
        f.scanOneMs = oneSeconds / scanPairs * 1e3;
        f.scanManyMs = manySeconds / scanPairs * 1e3;
        f.scanCpuRatio = oneCpu > 0 ? manyCpu / oneCpu : 0;
    }

    // the fixed work of a generation, timed on its own
    RunState rs;
    rs.MemBmp = std::make_unique<Surface>(cw, ch);
    const int32_t planeBytes = wrapMul(p.CellNext.xmax(), p.CellNext.ymax());
    const int reps = std::max(5L, gens / 4);
    auto c0 = Clock::now();
    for (int i = 0; i < reps; ++i) {
        ClearIntoMemory(p, rs);
        // the bitmap as a scan leaves it, which draws on the lattice's rows alone
        if (const std::optional<int32_t> filled = std::exchange(rs.MemBmpFilled, std::nullopt))
            rs.MemBmpRows = RunState::Rows{0, *filled, step, lattice.rowLimit};
        MemoryToCanvas(p, rs);
    }
    auto c1 = Clock::now();
    for (int i = 0; i < reps; ++i) PlaneShift(p, planeBytes);
    auto c2 = Clock::now();
    f.clearCopiesUs = seconds(c0, c1) / reps * 1e6;
    f.shiftUs = seconds(c1, c2) / reps * 1e6;
    const double fixedNs = (f.clearCopiesUs + f.shiftUs + f.yieldUs) * 1e3;
    f.nsPerUpdated = updated > 0 ? (run / timed * 1e9 - fixedNs) / (static_cast<double>(updated) / timed) : 0;

    if (sink == 42) std::fprintf(stderr, " "); // keeps the passes
    return f;
}

void print(const Options& o, const Figures& f) {
    std::printf("%-18s %4dx%-4d %s %8.1f gen/s", o.name.c_str(), o.w, o.h, o.gui ? "gui " : "core", f.genPerSec);
    if (f.framesPerSec >= 0)
        std::printf(" %6.1f frames/s at %.0f Hz (the yields allowed %4.1f; %5.1f paints/s, %ld of %ld generations painted)",
                    f.framesPerSec, f.refreshHz, f.yieldFramesPerSec, f.paintsPerSec, f.painted, f.timed);
    std::printf(" %7.1f ns/cell  updated %5.1f%% %7.1f ns/updated  "
                "clear+copies %7.1f us  shift %6.1f us  yield %7.1f us",
                f.nsPerCell, f.updatedShare * 100, f.nsPerUpdated, f.clearCopiesUs, f.shiftUs, f.yieldUs);
    if (f.refNsPerCell > 0)
        std::printf("  | reference %5.1f ns/cell  ratio %5.2f", f.refNsPerCell, f.nsPerCell / f.refNsPerCell);
    if (f.floorNsPerCell > 0)
        std::printf("  | floor %5.1f ns/cell  engine / floor %5.2f", f.floorNsPerCell, f.nsPerCell / f.floorNsPerCell);
    if (f.scanManyMs > 0)
        std::printf("  | scan 1 thread %7.2f ms, %d threads %7.2f ms, speed-up %5.2f, processor time %4.2f x", f.scanOneMs,
                    f.threads, f.scanManyMs, f.scanOneMs / f.scanManyMs, f.scanCpuRatio);
    std::printf("  | %d threads, split %5.1f%%", f.threads, 100.0 * static_cast<double>(f.split) / static_cast<double>(f.timed));
    std::printf(", lanes %5.1f%%", 100.0 * static_cast<double>(f.lanes) / static_cast<double>(f.timed));
    std::printf("  | %lld cells x %ld generations\n", static_cast<long long>(f.cells), f.timed);
    std::fflush(stdout);
}

// ---- the drawn set ------------------------------------------------------------------

// The figure a tenth of the values lie at or below (the nearest rank from
// the lowest), and the median.
double slowestTenth(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t rank = (v.size() + 9) / 10; // a tenth, rounded up: at least one value
    return v.empty() ? 0 : v[rank - 1];
}
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Each setting of the drawn set at one size, on one thread and then on
// `many` (the machine's unless --threads says), back to back in this
// process, with nothing interleaved: a table of settings and a summary.
void runDrawnSet(const Options& base, int many, const std::string& folder) {
    const auto all = bench::drawnSettings();
    std::printf("drawn set at %dx%d, %zu settings, generations a second on 1 thread and on %d (%ld generations each):\n",
                base.w, base.h, all.size(), many, base.gens > 0 ? base.gens : DefaultGens);
    std::printf("%3s %-30s %9s %9s %6s %7s %7s %8s  %s\n", "", "setting", "1 thread", "threads", "ratio", "split",
                "lanes", "updated", "the plan's reasons where not split (split; lean form) and not in lanes");
    std::vector<double> one, all8;
    long timed = 0, split = 0, lanes = 0;
    int never = 0, noLanes = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        Options o = base;
        o.name = all[i].name;
        o.seed = all[i].seed;
        o.lines = all[i].lines;
        o.startup = false;
        o.interleave = false;
        o.threads = 1;
        const Figures a = runOnce(o, folder);
        o.threads = many;
        const Figures b = runOnce(o, folder);
        one.push_back(a.genPerSec);
        all8.push_back(b.genPerSec);
        timed += b.timed;
        split += b.split;
        lanes += b.lanes;
        if (b.split == 0) ++never;
        if (b.lanes == 0) ++noLanes;
        std::printf("%3zu %-30s %9.1f %9.1f %6.2f %6.1f%% %6.1f%% %7.1f%%", i, o.name.c_str(), a.genPerSec,
                    b.genPerSec, b.genPerSec / a.genPerSec,
                    100.0 * static_cast<double>(b.split) / static_cast<double>(b.timed),
                    100.0 * static_cast<double>(b.lanes) / static_cast<double>(b.timed), b.updatedShare * 100);
        if (b.split < b.timed) std::printf("  %s; %s", b.noSplitWhy.c_str(), b.noLeanWhy.c_str());
        if (b.lanes < b.timed) std::printf("%s lanes: %s", b.split < b.timed ? ";" : " ", b.noLanesWhy.c_str());
        std::printf("\n");
        std::fflush(stdout);
    }
    const double m1 = median(one), mN = median(all8), s1 = slowestTenth(one), sN = slowestTenth(all8);
    std::printf("    %-30s %9.1f %9.1f %6.2f\n", "median", m1, mN, mN / m1);
    std::printf("    %-30s %9.1f %9.1f %6.2f\n", "slowest tenth", s1, sN, sN / s1);
    std::printf("    generations split on %d threads: %.1f%% of %ld; settings never split: %d of %zu\n", many,
                100.0 * static_cast<double>(split) / static_cast<double>(timed), timed, never, all.size());
    std::printf("    generations in vector lanes: %.1f%% of %ld; settings never in lanes: %d of %zu\n\n",
                100.0 * static_cast<double>(lanes) / static_cast<double>(timed), timed, noLanes, all.size());
    std::fflush(stdout);
}

int usage() {
    std::fprintf(stderr,
                 "usage: cerulox-bench [--size WxH] [--gens N] [--seed N] [--setting N] [--preset N]\n"
                 "                     [--box NAME=V]... [--file NAME.ilf] [--drawn-setting N] [--gui]\n"
                 "                     [--threads N]\n"
                 "       cerulox-bench --drawn [--size WxH]... [--gens N] [--threads N] [--gui]\n"
                 "  --gens N: generations timed after the first (default 100)\n"
                 "  --setting N: one of the four standard settings (0 start-up, 1 chkSeed1,\n"
                 "  2 lblClear(31), 3 chkSeed1 with fifty rule boxes)\n"
                 "  --drawn: the drawn set (RandomDummy from 24 seeds, each family key, the\n"
                 "  guide's first picture), each on one thread and on the machine's, at each\n"
                 "  --size given (by default 318x192, 800x600 and 1920x1080); --drawn-setting N\n"
                 "  times setting N of that set alone\n"
                 "  --threads N: the threads of the scan and the display, 1 to 64 (default the\n"
                 "  processors the benchmark may run on, at most 8; 1 scans on one core); above 1\n"
                 "  the scan of each timed generation is also timed on one thread and on N,\n"
                 "  interleaved, and the speed-up printed, with the processor time of the N\n"
                 "  threads together against one thread's\n"
                 "  --gui: in the desktop front, nothing interleaved; the canvas's frames a second\n"
                 "  on a screen at its refresh rate, those the run's yields allowed and its paints\n"
                 "  a second are printed too\n"
                 "  without --size, --setting, --preset, --box, --file or --drawn-setting: the four\n"
                 "  standard settings at three sizes\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    bool custom = false, sized = false, drawn = false;
    std::vector<std::pair<int, int>> sizes;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--size") {
            const std::string v = value();
            if (std::sscanf(v.c_str(), "%dx%d", &o.w, &o.h) != 2 || o.w < 1 || o.h < 1) return usage();
            sizes.emplace_back(o.w, o.h);
            sized = true;
        } else if (a == "--gens") {
            o.gens = std::strtol(value().c_str(), nullptr, 10);
        } else if (a == "--seed") {
            o.seed = std::strtoull(value().c_str(), nullptr, 10);
        } else if (a == "--preset") {
            o.lines += "click lblClear(" + value() + ")\n";
            custom = true;
        } else if (a == "--box") {
            const std::string v = value();
            const size_t eq = v.find('=');
            if (eq == std::string::npos) return usage();
            o.lines += "set " + v.substr(0, eq) + " " + v.substr(eq + 1) + "\n";
            custom = true;
        } else if (a == "--setting") {
            const auto all = bench::namedSettings();
            const long n = std::strtol(value().c_str(), nullptr, 10);
            if (n < 0 || n >= static_cast<long>(all.size())) return usage();
            o.name = all[static_cast<size_t>(n)].name;
            o.lines += all[static_cast<size_t>(n)].lines;
            custom = true;
        } else if (a == "--drawn-setting") {
            const auto all = bench::drawnSettings();
            const long n = std::strtol(value().c_str(), nullptr, 10);
            if (n < 0 || n >= static_cast<long>(all.size())) return usage();
            o.name = all[static_cast<size_t>(n)].name;
            o.seed = all[static_cast<size_t>(n)].seed;
            o.lines += all[static_cast<size_t>(n)].lines;
            custom = true;
        } else if (a == "--drawn") {
            drawn = true;
        } else if (a == "--file") {
            file = value();
            custom = true;
        } else if (a == "--gui") {
            o.gui = true;
        } else if (a == "--threads") {
            const std::optional<int> n = threadOptionValue(value());
            if (!n) {
                std::fprintf(stderr, "cerulox-bench: %s\n", threadOptionError);
                return 2;
            }
            o.threads = *n;
        } else {
            return usage();
        }
    }
    if (drawn && custom) return usage();
#ifdef CERULOX_BENCH_GUI
    std::unique_ptr<QApplication> app;
    if (o.gui) app = std::make_unique<QApplication>(argc, argv);
#else
    if (o.gui) {
        std::fprintf(stderr, "cerulox-bench: built without the desktop front\n");
        return 2;
    }
#endif
    char tmpl[] = "/tmp/cerulox-bench-XXXXXX";
    char* dir = mkdtemp(tmpl);
    if (!dir) {
        std::perror("mkdtemp");
        return 1;
    }
    if (!file.empty()) {
        std::error_code ec;
        o.file = std::filesystem::absolute(file, ec).string();
    }
    o.startup = o.lines.empty() && o.file.empty();
    const std::vector<std::pair<int, int>> standardSizes = {{318, 192}, {800, 600}, {1920, 1080}};
    if (drawn) {
        const int many = o.threads > 0 ? o.threads : WorkerPool::machineThreads();
        for (const auto& [w, h] : sizes.empty() ? standardSizes : sizes) {
            Options one = o;
            one.w = w;
            one.h = h;
            runDrawnSet(one, many, dir);
        }
    } else if (custom || sized) {
        print(o, runOnce(o, dir));
    } else {
        for (const auto& s : bench::namedSettings())
            for (const auto& [w, h] : standardSizes) {
                Options one = o;
                one.name = s.name;
                one.lines = s.lines;
                one.startup = s.lines.empty();
                one.w = w;
                one.h = h;
                print(one, runOnce(one, dir));
            }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
