// Shared set-up of the randomiser tests: a started program, the bounds of a
// random rule, a generator whose next draws are known, and a snapshot of the
// settings (controls, Fine, the random weight table, CurrentParam).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/arith.h"
#include "rules/rnd_table.h"
#include "tests/driver/driver.h"
#include "tests/unit/defaults_support.h"

namespace rndtest {

inline std::string cap(int n) { return "lblfine(" + std::to_string(n) + ").caption"; }
inline std::string num(int n) { return "Fine(" + std::to_string(n) + ")"; }
inline std::string back(int n) { return "lblfine(" + std::to_string(n) + ").back"; }

struct Bounds {
    double lo, hi;
};

// The smallest and largest value rule r can give.
inline Bounds ruleBounds(const cx::RndRule& r, const cx::RndInputs& in) {
    using cx::RndKind;
    switch (r.kind) {
    case RndKind::Plain: return {double(r.lo), double(r.hi)};
    case RndKind::WeightRange: return {double(-in.weightRange), double(in.weightRange)};
    case RndKind::PowerPm313: return {-std::pow(10.0, in.exp313), std::pow(10.0, in.exp313)};
    case RndKind::Power314: return {2, std::pow(10.0, in.exp314) + 1};
    case RndKind::Power315: return {2, std::pow(10.0, in.exp315) + 1};
    case RndKind::Decade: return {10, 10000000};
    case RndKind::None: break;
    }
    return {0, -1};
}

// True when v is a value rule r can give.
inline bool ruleAllows(const cx::RndRule& r, const cx::RndInputs& in, int32_t v) {
    if (r.kind == cx::RndKind::Decade) {
        for (int32_t d = 10; d <= 10000000; d *= 10)
            if (v == d) return true;
        return false;
    }
    Bounds b = ruleBounds(r, in);
    return v >= b.lo && v <= b.hi;
}

// The settings of the main window: every control's visible state, captions,
// back colours and styles, box values, Fine, the random weight table, the
// mix tables and the current parameter; not what a run derives.
inline std::map<std::string, std::string> settings(cx::Program& p) {
    std::map<std::string, std::string> s;
    for (const auto& c : p.f1.form.controls()) {
        const std::string n = c->displayName();
        s[n + ".visible"] = c->visible() ? "1" : "0";
        if (auto* l = dynamic_cast<cx::Label*>(c.get())) {
            s[n + ".caption"] = l->caption();
            s[n + ".back"] = std::to_string(l->backColor());
            s[n + ".style"] = std::to_string(l->backStyle());
        } else if (auto* b = dynamic_cast<cx::CheckBox*>(c.get())) {
            s[n + ".value"] = std::to_string(b->value());
        } else if (auto* f = dynamic_cast<cx::Frame*>(c.get())) {
            s[n + ".back"] = std::to_string(f->backColor());
        }
    }
    for (int n = 0; n < cx::FineCount; ++n) s["Fine(" + std::to_string(n) + ")"] = std::to_string(p.Fine[n]);
    for (const char* t : {"RndWeightTab", "SurviveMix", "BirthMix", "ReBirthMix", "DeathMix"})
        s[std::string("table ") + t] = p.tables.at(t)(p);
    s["var CurrentParam"] = std::to_string(p.CurrentParam);
    return s;
}

inline std::set<std::string> changed(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
    return cx::defaults_test::changed(a, b);
}

class RandomiserTest : public ::testing::Test {
protected:
    explicit RandomiserTest(cx::DriverOptions o = {}) : d(o), p(d.program()) {}
    void SetUp() override { d.run("load\n"); }
    std::string run(const std::string& script) { return d.run(script); }
    cx::Label& fine(int n) { return p.f1.lblfine[n]; }
    cx::Label& label(const std::string& name) { return p.f1.label(name); }
    void mark(int n) { fine(n).setBackColor(cx::FineMarkBack); }
    void markFamily(const std::string& name) { label(name).setBackColor(cx::FamilyMarkBack); }
    cx::RndInputs inputs() { return {cx::toInt32(cx::readLenient(fine(19).caption())), p.Fine[313], p.Fine[314], p.Fine[315]}; }

    // Counts the timer readings, that is the reseeds, from now on.
    std::shared_ptr<int> countReseeds() {
        auto count = std::make_shared<int>(0);
        auto inner = p.rnd.timer;
        p.rnd.timer = [count, inner] {
            ++*count;
            return inner();
        };
        return count;
    }

    // A timer that stands still, then a seed for which the draw that follows
    // `reseeds` reseeds satisfies want; the generator is left at that seed.
    void seedWhere(int reseeds, const std::function<bool(double)>& want) {
        p.rnd.timer = [] { return 43200.5; };
        for (uint64_t s = 1; s < 100000; ++s) {
            cx::Random probe = p.rnd;
            probe.seed(s);
            for (int i = 0; i < reseeds; ++i) probe.reseedFromTimer();
            if (want(probe.next())) {
                p.rnd.seed(s);
                return;
            }
        }
        FAIL() << "no seed gives the wanted draw";
    }

    cx::Driver d;
    cx::Program& p;
};

} // namespace rndtest
