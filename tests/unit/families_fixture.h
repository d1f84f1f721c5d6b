// Shared set-up of the rule-family tests: a started program with queries,
// and the snapshot diff of the defaults tests.
#pragma once
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "rules/family_workers.h"
#include "tests/scenario/randomiser_fixture.h"
#include "tests/unit/defaults_support.h"

namespace famtest {

using namespace cx;

struct Loaded {
    Driver d;
    Program& p;
    explicit Loaded(uint64_t seed = 1) : d(DriverOptions{"", seed}), p(d.program()) { d.run("load\n"); }
    std::string q(const std::string& script) { return d.run(script); }
    Label& label(const std::string& n) { return p.f1.label(n); }
    void mark(const std::string& n) { label(n).setBackColor(FamilyMarkBack); }
    bool marked(const std::string& n) { return label(n).backColor() == FamilyMarkBack; }
    // Runs script with a Stop queued at the first yield; the yields of the
    // last command tell whether it started a run.
    // A Stop left queued by a command that started no run is used up by a
    // run of its own, so it cannot leak into the next command.
    bool startsRun(const std::string& command) {
        const bool ran = q("at 1 click cmdStart\n" + command + "\nyields\n") != "0\n";
        if (!ran) q("click cmdStart\n");
        return ran;
    }
    // the settings of the main window (not what a run derives)
    std::map<std::string, std::string> snap() { return rndtest::settings(p); }
};

// The items that changed, without those a run or a draw always touches
// (the current parameter is checked where it matters).
inline std::set<std::string> changedSettings(const std::map<std::string, std::string>& a,
                                             const std::map<std::string, std::string>& b) {
    std::set<std::string> d = defaults_test::changed(a, b);
    for (auto it = d.begin(); it != d.end();)
        if (it->rfind("var ", 0) == 0 && *it != "var Idle") it = d.erase(it);
        else ++it;
    return d;
}

inline std::string box(const std::string& array, int k) { return array + "(" + std::to_string(k) + ").value"; }

} // namespace famtest
