// Whole runs of the fast scan held against the same runs with forms switched
// off. What a run leaves must be the same byte for byte: the six planes and
// the canvas after it, the run's working values after every generation (and
// so the generation it ends in), the message it ends with and the MIDI
// messages it sent. The forms test (settings drawn at random) and the
// one-parameter sweep both compare through here, so both hold the fast scan
// against every configuration of comparedConfigs().
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/run_state.h"
#include "tests/driver/driver.h"
#include "tests/unit/run_values.h"

namespace cx::scantest {

// A configuration of the scan that a run is held against: what it switches
// off, applied after the run's settings and before the run.
struct ScanConfig {
    const char* name;
    void (*apply)(Program&);
};

// Every configuration the fast scan is held against, in one place.
inline const std::vector<ScanConfig>& comparedConfigs() {
    static const std::vector<ScanConfig> configs = {
        {"all forms off", [](Program& p) { p.PlainScan = true; }},
    };
    return configs;
}

// A parameter set in the yield after generation `gen`, as a handler would.
struct LaterFine {
    int gen, n;
    int32_t value;
};

// One run: the program started with `seed` on a canvas of w x h, `prepare`
// applied after start-up, then `gens` generations.
struct RunSpec {
    uint64_t seed = 1;
    int w = 64, h = 48, gens = 4;
    std::function<void(Driver&)> prepare;
    std::vector<LaterFine> later;
};

// What one run leaves: the program with its planes and canvas as they
// stand after it, and the rest an item a line.
struct Outcome {
    std::unique_ptr<Driver> drv;
    std::string text;
};

inline const char* const PlaneNames[6] = {"CellNow", "CellNext", "CellPrev", "CellPrev2", "DrawGrid", "CellRegion"};

// config: nullptr for the fast scan.
inline Outcome runOutcome(const RunSpec& s, const ScanConfig* config) {
    Outcome o{std::make_unique<Driver>(DriverOptions{"", s.seed, s.w, s.h}), ""};
    Driver& drv = *o.drv;
    drv.run("load\n");
    if (s.prepare) s.prepare(drv);
    Program& p = drv.program();
    if (config) config->apply(p);
    std::string values;
    int ended = 0;
    p.onGenerationEnd = [&](Program& q, const RunState& rs) {
        ++ended;
        values += "values after generation " + std::to_string(rs.Gen) + ":";
        for (int32_t v : runValues(rs)) values += " " + std::to_string(v);
        values += "\n";
        for (const LaterFine& f : s.later)
            if (f.gen == rs.Gen) q.setFine(f.n, f.value);
    };
    drv.run("run " + std::to_string(s.gens) + "\n");
    p.onGenerationEnd = nullptr;
    o.text = "messages " + drv.run("messages\n") + "midi " + drv.run("midi\n") + "generations ended " +
             std::to_string(ended) + "\n" + values;
    return o;
}

// Where two outcomes first differ, both ways; empty where they do not.
inline std::string firstDifference(const Outcome& fast, const Outcome& other, const char* otherName) {
    const std::string them = std::string(otherName) + " ";
    Program &pa = fast.drv->program(), &pb = other.drv->program();
    char buf[200];
    for (const char* name : PlaneNames) {
        const CellPlane &a = *pa.planeByName(name), &b = *pb.planeByName(name);
        if (!a.sameBounds(b)) {
            std::snprintf(buf, sizeof buf, "%s bounds: fast scan %d..%d x %d..%d, %s%d..%d x %d..%d", name, a.xmin(),
                          a.xmax(), a.ymin(), a.ymax(), them.c_str(), b.xmin(), b.xmax(), b.ymin(), b.ymax());
            return buf;
        }
        const auto ba = a.bytes(), bb = b.bytes();
        if (std::memcmp(ba.data(), bb.data(), ba.size()) == 0) continue;
        const long i = std::mismatch(ba.begin(), ba.end(), bb.begin()).first - ba.begin();
        std::snprintf(buf, sizeof buf, "%s cell (%ld, %ld): fast scan %d, %s%d", name, a.xmin() + i / a.stride(),
                      a.ymin() + i % a.stride(), ba[i], them.c_str(), bb[i]);
        return buf;
    }
    const Surface &ca = pa.canvas(), &cb = pb.canvas();
    if (ca.width() != cb.width() || ca.height() != cb.height() || ca.pixels() != cb.pixels()) {
        const auto& xa = ca.pixels();
        const auto& xb = cb.pixels();
        const auto at = std::mismatch(xa.begin(), xa.end(), xb.begin(), xb.end());
        const long i = at.first - xa.begin();
        std::snprintf(buf, sizeof buf, "canvas %dx%d, %s%dx%d, first other pixel (%ld, %ld)", ca.width(),
                      ca.height(), them.c_str(), cb.width(), cb.height(), ca.width() ? i % ca.width() : 0,
                      ca.width() ? i / ca.width() : 0);
        return buf;
    }
    const std::string &ta = fast.text, &tb = other.text;
    size_t i = 0, j = 0;
    while (i < ta.size() || j < tb.size()) {
        const size_t ei = std::min(ta.find('\n', i), ta.size()), ej = std::min(tb.find('\n', j), tb.size());
        const std::string a = ta.substr(i, ei - i), b = tb.substr(j, ej - j);
        if (a != b) return "fast scan:\n  " + a + "\n" + otherName + ":\n  " + b;
        i = ei + 1;
        j = ej + 1;
    }
    return "";
}

// Empty where the run gives the same outcome with every configuration as
// with the fast scan; otherwise the configuration and the first difference.
inline std::string formsDiffer(const RunSpec& s) {
    const Outcome fast = runOutcome(s, nullptr);
    for (const ScanConfig& c : comparedConfigs()) {
        const std::string d = firstDifference(fast, runOutcome(s, &c), c.name);
        if (!d.empty()) return d;
    }
    return "";
}

} // namespace cx::scantest
