// A small set-up for driving the per-cell kernel phases directly: a program
// whose planes are created at a small size, the run's working values and a
// memory bitmap, seen through a scan of either kind (checked or unchecked).
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "compose/compose.h"
#include "engine/cell.h"
#include "engine/run_state.h"
#include "program/program.h"

namespace cxtest {

// Deterministic bytes for filling planes.
class Bytes {
public:
    explicit Bytes(uint32_t seed) : s_(seed) {}
    uint8_t next() {
        s_ = s_ * 1664525u + 1013904223u;
        return static_cast<uint8_t>(s_ >> 24);
    }

private:
    uint32_t s_;
};

// How densely the bits of a filled plane are set: about 1/4, 1/2 or 7/8 of
// them, so that And, Or and Xor of many cells all give telling values.
enum class Density { Sparse, Even, Dense };

inline uint8_t draw(Bytes& b, Density d) {
    switch (d) {
    case Density::Sparse: return static_cast<uint8_t>(b.next() & b.next());
    case Density::Even: return b.next();
    case Density::Dense: return static_cast<uint8_t>(b.next() | b.next() | b.next());
    }
    return 0;
}

template <bool Fast = false>
struct KernelRig {
    std::unique_ptr<cx::Program> owner = cx::makeProgram("/tmp");
    cx::Program& p = *owner;
    cx::RunState rs;
    cx::Surface mem;
    std::unique_ptr<cx::CellScan<Fast>> scan;

    explicit KernelRig(int w = 24, int h = 24) : mem(w, h, 0) {
        for (cx::CellPlane* pl : planes()) pl->create(w, h);
        p.DrawGrid.create(w, h);
        p.CellRegion.create(w, h);
        p.Fine.fill(0);
        p.Fine[295] = 1; // Zoom
        scan = std::make_unique<cx::CellScan<Fast>>(p, rs, mem);
    }
    // The scan as a generation takes it: afresh, from the parameters as
    // they stand (a scan decides its slot rows once, when it is taken).
    cx::CellScan<Fast>& s() {
        scan = std::make_unique<cx::CellScan<Fast>>(p, rs, mem);
        return *scan;
    }

    // CellNow, CellPrev, CellPrev2, CellNext
    std::array<cx::CellPlane*, 4> planes() { return {&p.CellNow, &p.CellPrev, &p.CellPrev2, &p.CellNext}; }

    // Every byte of the three history planes, margins included.
    void fillHistory(uint32_t seed, Density d) {
        Bytes b(seed);
        for (cx::CellPlane* pl : {&p.CellNow, &p.CellPrev, &p.CellPrev2})
            for (auto& v : pl->bytes()) v = draw(b, d);
    }
    void clearAll() {
        for (cx::CellPlane* pl : planes()) std::fill(pl->bytes().begin(), pl->bytes().end(), 0);
        std::fill(p.DrawGrid.bytes().begin(), p.DrawGrid.bytes().end(), 0);
    }
};

} // namespace cxtest
