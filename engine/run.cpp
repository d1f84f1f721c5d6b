// The Start/Stop handler: the whole run, from its set-up through the
// generation loop to its normal end or its error exit.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>

#include "canvas/canvas.h"
#include "canvas/midi.h"
#include "engine/cell.h"
#include "engine/engine.h"
#include "engine/plane_shift.h"
#include "engine/run_state.h"
#include "engine/split_scan.h"
#include "platform/arith.h"

namespace cx {

namespace {

// ---- set-up ---------------------------------------------------------------------

void createMemoryBitmap(Program& p, RunState& rs) {
    Form& canvas = canvasForm(p);
    rs.MemDC = std::make_unique<MemoryDC>();
    const int32_t w = canvasSide(canvas.scaleWidth());
    const int32_t h = canvasSide(canvas.scaleHeight());
    rs.MemBmp = std::make_unique<Surface>(w, h, canvas.surface()->backColor());
    rs.MemDC->selected = rs.MemBmp.get();
}

// The programme lists of the two voices and, with chkMidi ticked, the open
// port and the running timers.
void midiSetUp(Program& p, RunState& rs) {
    for (int i = 0; i <= 5; ++i) rs.MidiProgB[i] = p.MidiInstruments[p.Fine[232]];
    for (int i = 6; i <= 7; ++i) rs.MidiProgB[i] = p.MidiInstruments[p.Fine[233]];
    for (int i = 0; i <= 5; ++i) rs.MidiProgA[i] = p.MidiInstruments[p.Fine[234]];
    for (int i = 6; i <= 7; ++i) rs.MidiProgA[i] = p.MidiInstruments[p.Fine[235]];
    rs.MidiOn = p.f1.chkMidi->value() != 0;
    if (rs.MidiOn) {
        MidiOpen(p);
        p.f1.Timer1->setEnabled(true);
        p.f1.Timer2->setEnabled(true);
    }
}

// Every plane but DrawGrid starts empty at the canvas size; DrawGrid keeps
// its drawing and follows the canvas size only where they differ. Every
// plane that needs new memory gets it before any plane changes, so a canvas
// too large for memory ends the run with Out of memory and leaves the
// planes as they were; a plane of the right size is only cleared.
void recreatePlanes(Program& p) {
    Form& canvas = canvasForm(p);
    const int32_t w = canvasSide(canvas.scaleWidth());
    const int32_t h = canvasSide(canvas.scaleHeight());
    const int m = 180; // the planes' margin
    CellPlane* planes[] = {&p.CellNow, &p.CellNext, &p.CellPrev, &p.CellPrev2, &p.CellRegion};
    CellPlane fresh[std::size(planes)];
    for (size_t i = 0; i < std::size(planes); ++i)
        if (!planes[i]->hasBounds(-m, w + m, -m, h + m)) fresh[i].create(w, h, m);
    if (!p.DrawGrid.hasBounds(-m, w + m, -m, h + m)) p.DrawGrid.reshape(-m, w + m, -m, h + m);
    for (size_t i = 0; i < std::size(planes); ++i) {
        if (planes[i]->hasBounds(-m, w + m, -m, h + m)) planes[i]->create(w, h, m);
        else *planes[i] = std::move(fresh[i]);
    }
}

// Seeding by the drawing switch: unticked seeds; ticked seeds only when
// chkXoff Or chkXC is exactly 1; any other value starts from empty planes.
bool seedingWanted(const Program& p) {
    const int16_t semiLoad = p.f1.chkSemiLoad->value();
    if (semiLoad == 0) return true;
    if (semiLoad == 1) return (p.f1.chkXoff->value() | p.f1.chkXC->value()) == 1;
    return false;
}

void setUp(Program& p, RunState& rs) {
    createMemoryBitmap(p, rs);
    Form& canvas = canvasForm(p);
    if (!canvas.visible()) canvas.show();
    p.f1.cmdStart->setCaption("Stop");
    p.f1.lblOn->setVisible(true);
    p.f1.lblOn->refresh();
    midiSetUp(p, rs);
    p.setFocus(*p.f1.cmdStart);
    p.Idle = false;
    recreatePlanes(p);
    rs.PlaneBytes = wrapMul(p.CellNext.xmax(), p.CellNext.ymax());
    if (seedingWanted(p)) SeedNumbersConst(p);
    TakeSnapshot(p, rs);
}

// ---- ends -------------------------------------------------------------------------

void releaseMemoryBitmap(RunState& rs) {
    rs.MemDC.reset();
    rs.MemBmp.reset();
}

void normalEnd(Program& p, RunState& rs) {
    p.SpeedExtra = 0;
    p.files.closeAll();
    releaseMemoryBitmap(rs);
    MidiClose(p);
    p.f1.Timer1->setEnabled(false);
    p.f1.Timer2->setEnabled(false);
    p.DrawFileStarted = false;
    p.f1.cmdStart->setCaption("Start");
    p.f1.lblOn->setVisible(false);
}

// Releases what the run holds and shows the error; the caption, lblOn and
// Idle stay as the run left them.
void RunErrorExit(Program& p, RunState& rs, const std::string& text) {
    p.SpeedExtra = 0;
    releaseMemoryBitmap(rs);
    p.files.closeAll();
    p.DrawFileStarted = false;
    MidiClose(p);
    p.f1.Timer1->setEnabled(false);
    p.f1.Timer2->setEnabled(false);
    p.msgBox(text, MbOkOnly, "");
}

// ---- the generation loop -------------------------------------------------------------

// Runs generations until a stop, the generation limit or the program's end.
void generationLoop(Program& p, RunState& rs, int32_t first) {
    for (rs.Gen = first; rs.Gen <= GenLimit; ++rs.Gen) {
        p.doEvents();
        // Nothing is kept across the yield: a handler may have re-created
        // planes or reloaded the canvas, so everything below is taken afresh.
        if (p.quitRequested || p.Idle) return;
        ClearIntoMemory(p, rs);
        MidiVoiceA(p, rs);
        CellScanGeneration(p, rs);
        MidiVoiceB(p, rs);
        MemoryToCanvas(p, rs);
        if (rs.chkCO == 0) PlaneShift(p, rs.PlaneBytes);
        SpeedDelay(p);
        if (p.onGenerationEnd) p.onGenerationEnd(p, rs);
    }
}

bool sameSize(const Surface& a, const Surface& b) { return a.width() == b.width() && a.height() == b.height(); }
} // namespace

// While the memory bitmap has the canvas size, the block copies are done
// without copying: the cleared canvas copied into it is its background
// colour everywhere, and the copy back is a swap of the two buffers. The
// memory bitmap then holds the canvas buffer this head cleared; where
// nothing drew on it since (its revision tells), the next head finds it all
// that colour and does not fill it again. The canvas then holds the buffer
// the scan drew on: where nothing else drew on it since, it differs from
// the background colour only in the lattice's rows, and the clear fills
// those alone. A canvas resized during the run takes the copies. The clear
// and the fill of a large canvas are shared with the worker pool.
void ClearIntoMemory(Program& p, RunState& rs) {
    Surface& canvas = *canvasForm(p).surface();
    Surface& mem = *rs.MemBmp;
    const std::optional<RunState::Uniform> holds = std::exchange(rs.MemBmpHolds, std::nullopt);
    const std::optional<RunState::Rows> drawn = std::exchange(rs.CanvasDrawn, std::nullopt);
    if (drawn && drawn->revision == canvas.revision() && drawn->colour == canvas.backColor())
        canvas.fillRows(canvas.backColor(), drawn->step, drawn->lastRow, &p.workers);
    else
        canvas.cls(&p.workers);
    const int32_t back = canvas.backColor();
    rs.CanvasCleared = RunState::Uniform{canvas.revision(), back};
    if (sameSize(mem, canvas)) {
        if (!holds || holds->colour != back || holds->revision != mem.revision()) mem.fill(back, &p.workers);
        rs.MemBmpFilled = back;
    } else {
        mem.copyFrom(canvas);
        rs.MemBmpFilled.reset();
    }
}

void MemoryToCanvas(Program& p, RunState& rs) {
    Surface& canvas = *canvasForm(p).surface();
    Surface& mem = *rs.MemBmp;
    rs.MemBmpFilled.reset();
    const std::optional<RunState::Uniform> cleared = std::exchange(rs.CanvasCleared, std::nullopt);
    rs.MemBmpHolds.reset();
    const std::optional<RunState::Rows> drawn = std::exchange(rs.MemBmpRows, std::nullopt);
    rs.CanvasDrawn.reset();
    if (sameSize(mem, canvas)) {
        const bool untouched = cleared && cleared->revision == canvas.revision();
        canvas.pixels().swap(mem.pixels());
        canvas.touch();
        if (untouched) rs.MemBmpHolds = RunState::Uniform{mem.revision(), cleared->colour};
        if (drawn) {
            rs.CanvasDrawn = *drawn;
            rs.CanvasDrawn->revision = canvas.revision();
        }
    } else {
        canvas.copyFrom(mem);
    }
}

void CellScanGeneration(Program& p, RunState& rs) {
    // the scan draws: the fill colour holds no longer after it
    const std::optional<int32_t> filled = std::exchange(rs.MemBmpFilled, std::nullopt);
    // a bitmap the head left all one colour: the scan draws on the lattice's
    // rows alone (none where it has no cell)
    rs.MemBmpRows.reset();
    if (filled) rs.MemBmpRows = RunState::Rows{0, *filled, 1, -1};
    const int32_t colLimit = idiv(rs.CanvasW, p.Fine[308]);
    const int32_t step = p.Fine[295];
    if (colLimit < 0) return;
    const int32_t rowLimit = idiv(rs.CanvasH, p.Fine[309]);
    if (step < 1 || rowLimit < 0) return; // no cell (a step of 0 would never end)
    if (filled) rs.MemBmpRows = RunState::Rows{0, *filled, step, rowLimit};

    // The rule data and the plan of this generation: the unchecked path only
    // where every reach of every lattice cell lies inside all six planes.
    const RulesFrame fr(p, rs);
    const SlotRows slots(p);
    const int64_t lattice = (static_cast<int64_t>(colLimit) / step + 1) * (static_cast<int64_t>(rowLimit) / step + 1);
    const ScanPlan plan = planScan(p, rs, fr, slots, latticeInsidePlanes(p, rs, colLimit, rowLimit), lattice);
    const bool split = plan.split;
    if (p.onScanPlan) p.onScanPlan(plan, split);
    if (plan.unchecked) {
        CellScan<true> s(p, rs, *rs.MemBmp, fr, slots, plan);
        // where the scan could split, its time tells the next plans which
        // form is the faster (the work is that of the generation before)
        const int64_t work = splitWork(rs, lattice);
        const auto start = std::chrono::steady_clock::now();
        if (split) ScanSplit(s, colLimit, rowLimit, step, p.workers, filled);
        else ScanAsPlanned(s, colLimit, rowLimit, step);
        if (plan.splitPossible)
            noteScanTime(rs, work, split, plan.splitProbe,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    } else {
        CellScan<false> s(p, rs, *rs.MemBmp, fr, slots, plan);
        ScanAsPlanned(s, colLimit, rowLimit, step);
    }
}

void PlaneShift(Program& p, int32_t planeBytes) {
    shiftPlanes(p.CellPrev2, p.CellPrev, p.CellNow, p.CellNext, planeBytes, p.workers);
}

int64_t BusyWait(int32_t count) {
    int64_t i = 0;
    for (; i <= count; ++i) {
#if defined(__GNUC__)
        // the counter passes through an opaque step, so the loop cannot be
        // folded away
        __asm__ __volatile__("" : "+r"(i));
#else
        volatile int64_t sink = i;
        (void)sink;
#endif
    }
    return i;
}

int64_t SpeedDelay(Program& p) {
    if (wrapAdd(p.Fine[333], p.SpeedExtra) == 0) return 0;
    const int64_t steps = static_cast<int64_t>(p.DelaySteps[p.Fine[333]]) + p.SpeedExtra;
    const int64_t count = steps * 100000 * p.DelayFactors[p.Fine[332]];
    if (count > INT32_MAX || count < INT32_MIN) raise(ErrOverflow);
    return BusyWait(static_cast<int32_t>(count));
}

void cmdStart_Click(Program& p) {
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
    if (p.quitRequested) return; // the program is ending: no new run
    const int32_t firstGen = std::exchange(p.RunFirstGen, 0);
    RunState rs;
    try {
        setUp(p, rs);
        generationLoop(p, rs, firstGen);
    } catch (const RunError& e) {
        RunErrorExit(p, rs, e.what());
        return;
    } catch (const std::bad_alloc&) {
        RunErrorExit(p, rs, errorText(ErrOutOfMemory));
        return;
    } catch (const std::length_error&) {
        RunErrorExit(p, rs, errorText(ErrOutOfMemory));
        return;
    } catch (const std::exception& e) {
        RunErrorExit(p, rs, e.what());
        return;
    }
    normalEnd(p, rs);
}

void Timer1_Timer(Program& p) { p.Timer1Tick = true; }
void Timer2_Timer(Program& p) { p.Timer2Tick = true; }

namespace {
template <class T>
std::string joinTable(const T& t) {
    std::string s;
    for (auto v : t) {
        if (!s.empty()) s += ' ';
        s += numText(static_cast<int32_t>(v));
    }
    return s;
}
} // namespace

void wireEngine(Program& p) {
    MainWindow& w = p.f1;
    w.cmdStart->onClick = [&p] { cmdStart_Click(p); };
    w.Timer1->onTimer = [&p] { Timer1_Timer(p); };
    w.Timer2->onTimer = [&p] { Timer2_Timer(p); };

    using Args = const std::vector<int>&;
    auto arg = [](Args a, size_t i) -> int32_t { return i < a.size() ? a[i] : 0; };
    p.procedures["cmdStart_Click"] = [](Program& q, Args) { cmdStart_Click(q); };
    p.procedures["Timer1_Timer"] = [](Program& q, Args) { Timer1_Timer(q); };
    p.procedures["Timer2_Timer"] = [](Program& q, Args) { Timer2_Timer(q); };
    p.procedures["SeedNumbersConst"] = [](Program& q, Args) { SeedNumbersConst(q); };
    p.procedures["SemiMod"] = [](Program& q, Args) { SemiMod(q); };
    p.procedures["MidiOpen"] = [](Program& q, Args) { MidiOpen(q); };
    p.procedures["MidiClose"] = [](Program& q, Args) { MidiClose(q); };
    p.procedures["MidiNote"] = [arg](Program& q, Args a) { MidiNote(q, arg(a, 0), arg(a, 1), arg(a, 2)); };
    p.procedures["MidiProgram"] = [arg](Program& q, Args a) { MidiProgram(q, arg(a, 0), arg(a, 1)); };

    p.variables["MidiPortOpen"] = [](Program& q) { return std::string(q.MidiPortOpen ? "True" : "False"); };
#define CX_TABLE(n) p.tables[#n] = [](Program& q) { return joinTable(q.n); };
    CX_TABLE(WeightTab) CX_TABLE(CCWeightTab) CX_TABLE(CWeightTab) CX_TABLE(CenterTab) CX_TABLE(DissTab)
    CX_TABLE(DstOffset)
    CX_TABLE(NbGreen) CX_TABLE(BothCountGreen) CX_TABLE(BothSumGreen) CX_TABLE(AlGreen) CX_TABLE(BMGreen)
    CX_TABLE(SinTab) CX_TABLE(XtraTab) CX_TABLE(SimpleTab) CX_TABLE(Simple1Tab) CX_TABLE(JunkTab)
    CX_TABLE(CWTab) CX_TABLE(CW1Tab) CX_TABLE(Xtra2Tab) CX_TABLE(SparkTab) CX_TABLE(SwtTab)
    CX_TABLE(Itemp2Tab) CX_TABLE(Cell2Tab) CX_TABLE(CellTab) CX_TABLE(FreakTab) CX_TABLE(SurvivalTab)
    CX_TABLE(BirthTab) CX_TABLE(ReBirthTab) CX_TABLE(DeathTab) CX_TABLE(Cell3Tab)
#undef CX_TABLE
}

} // namespace cx
