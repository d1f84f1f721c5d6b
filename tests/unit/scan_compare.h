// Whole runs of the fast scan held against the same runs with forms switched
// off. What a run leaves must be the same byte for byte: the six planes and
// the canvas after it and (by their hashes) after every generation, the
// run's working values after every generation (and so the generation it
// ends in), the message it ends with and the MIDI messages it sent. The
// rest of the run state is not compared, as it cannot differ where these
// agree or may differ by design: the memory bitmap's pixels become the
// canvas at the end of each generation, its fill colour is known only from
// the head of a generation to its scan (none after it), and the scans'
// times (RunState::scanTimes) are the machine's, read by nothing but the
// plan's choice of the split, which changes no output byte. The forms test
// (settings drawn at random) and the one-parameter sweep both compare
// through ComparedRuns, so both hold the fast scan against every
// configuration of comparedConfigs().
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/run_state.h"
#include "platform/workers.h"
#include "program/scan_forms.h"
#include "tests/driver/driver.h"
#include "tests/unit/run_values.h"

namespace cx::scantest {

// A configuration of the scan that a run is held against: what it switches
// off, applied after the run's settings and before the run.
struct ScanConfig {
    std::string name;
    std::function<void(Program&)> apply;
};

// Every configuration the fast scan is held against, in one place.
inline const std::vector<ScanConfig>& comparedConfigs() {
    static const std::vector<ScanConfig> configs = [] {
        std::vector<ScanConfig> v = {
            {"all forms off", [](Program& p) { p.PlainScan = true; }},
            // the split scan's blocks on other numbers of threads than the
            // fast run's (the machine's, up to eight); one thread is the
            // sequential scan
            {"one thread", [](Program& p) { p.workers.setThreads(1); }},
            {"two threads", [](Program& p) { p.workers.setThreads(2); }},
            {"three threads", [](Program& p) { p.workers.setThreads(3); }},
        };
        // eight threads on a machine with fewer cores as well (more threads
        // than cores: blocks finish in any order)
        if (WorkerPool::machineThreads() != WorkerPool::DefaultCap)
            v.push_back({"eight threads", [](Program& p) { p.workers.setThreads(WorkerPool::DefaultCap); }});
        return v;
    }();
    return configs;
}

// The same, and besides each form switched off alone (a form that others
// rest on takes those with it: the plan says so in its reasons).
inline const std::vector<ScanConfig>& eachFormOffConfigs() {
    static const std::vector<ScanConfig> configs = [] {
        std::vector<ScanConfig> v = comparedConfigs();
        for (ScanForm f : allScanForms)
            v.push_back({std::string(scanFormName(f)) + " off", [f](Program& p) { p.FormsOff = ScanForms().add(f); }});
        return v;
    }();
    return configs;
}

// A parameter set in the yield after generation `gen`, as a handler would.
struct LaterFine {
    int gen, n;
    int32_t value;
};

// What one run leaves: the program with its planes and canvas as they
// stand after it, and the rest an item a line.
struct Outcome {
    Driver* drv;
    std::string text;
    bool yielded; // the run reached its first yield
};

inline const char* const PlaneNames[6] = {"CellNow", "CellNext", "CellPrev", "CellPrev2", "DrawGrid", "CellRegion"};

// A hash of `n` bytes (the planes and the canvas after each generation).
inline std::string bytesHash(const void* data, size_t n) {
    return std::to_string(std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), n)));
}

// The first item in which two lines "label: name=value name=value ..."
// differ, by its name; empty where the lines are not of that form.
inline std::string itemDifference(const std::string& a, const std::string& b, const std::string& otherName) {
    const size_t colon = a.find(": ");
    if (colon == std::string::npos || a.compare(0, colon, b, 0, colon) != 0 || b.find(": ") != colon) return "";
    auto items = [colon](const std::string& line) {
        std::vector<std::pair<std::string, std::string>> v;
        size_t i = colon + 2;
        while (i < line.size()) {
            size_t e = line.find(' ', i);
            if (e == std::string::npos) e = line.size();
            const std::string item = line.substr(i, e - i);
            const size_t eq = item.find('=');
            v.push_back({item.substr(0, eq), eq == std::string::npos ? "" : item.substr(eq + 1)});
            i = e + 1;
        }
        return v;
    };
    const auto x = items(a), y = items(b);
    for (size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (x[i].first != y[i].first) return "";
        else if (x[i].second != y[i].second)
            return a.substr(0, colon) + ": " + x[i].first + ": fast scan " + x[i].second + ", " + otherName + " " +
                   y[i].second;
    return "";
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
        if (ba.empty() || std::memcmp(ba.data(), bb.data(), ba.size()) == 0) continue;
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
        if (a != b) {
            const std::string item = itemDifference(a, b, otherName);
            return (item.empty() ? "" : item + "\n") + "fast scan:\n  " + a + "\n" + otherName + ":\n  " + b;
        }
        i = ei + 1;
        j = ej + 1;
    }
    return "";
}

// The fast scan and every configuration of comparedConfigs(), each in a
// program of its own, started alike (seed, canvas, the same driver lines
// after start-up), that run the same cases one after another. A case is a
// change applied to every program and a run of a few generations; after it
// each program gets its parameters back and is ready for the next case
// (a run that ended in an error is stopped as a user would, by a click on
// Stop). Reusing the started programs keeps a case to the cost of its runs.
// After a case that differs the programs are started afresh, so that one
// fault shows in one case.
class ComparedRuns {
public:
    ComparedRuns(uint64_t seed, int w, int h, std::function<void(Driver&)> prepare,
                 const std::vector<ScanConfig>& configs = comparedConfigs())
        : seed_(seed), w_(w), h_(h), prepare_(std::move(prepare)), configs_(configs) {
        start();
    }

    // Empty where the case gives the same outcome with every configuration
    // as with the fast scan; otherwise every configuration that differs (a
    // form at fault differs from the scan with it switched off, and from
    // all forms off: the names say which) and the first difference.
    std::string run(const std::function<void(Driver&)>& change, int gens, const std::vector<LaterFine>& later = {}) {
        std::vector<Outcome> outcomes;
        for (Side& side : sides_) outcomes.push_back(runOne(side, change, gens, later));
        std::string diff, differing;
        for (size_t i = 1; i < sides_.size(); ++i) {
            const std::string d = firstDifference(outcomes[0], outcomes[i], sides_[i].config->name.c_str());
            if (d.empty()) continue;
            differing += (differing.empty() ? "" : ", ") + sides_[i].config->name;
            if (diff.empty()) diff = d;
        }
        if (!diff.empty()) diff = "the fast scan differs from: " + differing + "\nthe first difference: " + diff;
        // (a run that ended before its first yield leaves its stop click
        // scheduled in the driver: such programs are started afresh too)
        bool fresh = !diff.empty();
        for (const Outcome& o : outcomes) fresh = fresh || !o.yielded;
        if (fresh) start();
        else
            for (Side& side : sides_) restore(side);
        return diff;
    }

private:
    struct Side {
        const ScanConfig* config; // nullptr: the fast scan
        std::unique_ptr<Driver> drv;
        std::vector<int32_t> fine; // the parameters as prepared
    };

    void start() {
        sides_.clear();
        sides_.push_back({nullptr, nullptr, {}});
        for (const ScanConfig& c : configs_) sides_.push_back({&c, nullptr, {}});
        for (Side& side : sides_) {
            side.drv = std::make_unique<Driver>(DriverOptions{"", seed_, w_, h_});
            side.drv->run("load\n");
            if (prepare_) prepare_(*side.drv);
            Program& p = side.drv->program();
            // the split scan on every lattice, however small (the plan
            // otherwise keeps small ones on one thread, which would leave
            // the split of these runs untested)
            p.SplitWorkFloor = 0;
            if (side.config) side.config->apply(p);
            side.fine.assign(p.Fine.begin(), p.Fine.end());
        }
    }

    static Outcome runOne(Side& side, const std::function<void(Driver&)>& change, int gens,
                          const std::vector<LaterFine>& later) {
        Driver& drv = *side.drv;
        Program& p = drv.program();
        if (change) change(drv);
        std::string values;
        int ended = 0;
        p.onGenerationEnd = [&](Program& q, const RunState& rs) {
            ++ended;
            values += "values after generation " + std::to_string(rs.Gen) + ":";
            for (const NamedValue& v : everyRunValue(rs)) values += " " + v.name + "=" + std::to_string(v.value);
            values += "\nplanes and canvas after generation " + std::to_string(rs.Gen) + ":";
            for (const char* name : PlaneNames) {
                const auto b = q.planeByName(name)->bytes();
                values += std::string(" ") + name + "=" + bytesHash(b.data(), b.size());
            }
            const auto& px = q.canvas().pixels();
            values += " canvas=" + bytesHash(px.data(), px.size() * sizeof(int32_t)) + "\n";
            for (const LaterFine& f : later)
                if (f.gen == rs.Gen) q.setFine(f.n, f.value);
        };
        drv.run("run " + std::to_string(gens) + "\n");
        p.onGenerationEnd = nullptr;
        const bool yielded = drv.run("yields\n") != "0\n";
        return {&drv,
                "messages " + drv.run("messages\n") + "midi " + drv.run("midi\n") + "generations ended " +
                    std::to_string(ended) + "\n" + values,
                yielded};
    }

    static void restore(Side& side) {
        Program& p = side.drv->program();
        if (!p.Idle) side.drv->run("click cmdStart\n"); // the run ended in an error: Stop
        for (int n = 0; n < FineCount; ++n)
            if (p.Fine[n] != side.fine[static_cast<size_t>(n)]) p.setFine(n, side.fine[static_cast<size_t>(n)]);
    }

    uint64_t seed_;
    int w_, h_;
    std::function<void(Driver&)> prepare_;
    const std::vector<ScanConfig>& configs_;
    std::vector<Side> sides_;
};

} // namespace cx::scantest
