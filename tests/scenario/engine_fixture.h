// Shared set-up of the engine tests: a started program with the parameters a
// run relies on set explicitly, so the tests do not depend on what the
// defaults command writes.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/run_state.h"
#include "tests/driver/driver.h"

namespace cxtest {

inline void engineParameters(cx::Program& p) {
    p.setFine(295, 2);  // Zoom
    p.setFine(308, 1);  // CanvasDivX
    p.setFine(309, 1);  // CanvasDivY
    p.setFine(189, 1);  // SeedLayout
    p.setFine(29, 1);   // SeedPattern
    p.setFine(333, 0);  // DelayStepIdx: no wait
    p.setFine(332, 3);  // DelayFactorIdx
    for (int n = 232; n <= 235; ++n) p.setFine(n, 0); // MIDI instruments
    p.SemiStep1 = 25, p.SemiStep2 = 33, p.SemiStep3 = 19;
    p.SemiShift1 = 5, p.SemiShift2 = 2, p.SemiShift3 = 10;
    p.f1.chkSemiLoad->setValue(0);
    p.f1.chkCO->setValue(0);
    p.f1.chkMidi->setValue(0);
}

class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(cx::DriverOptions o = {}) : d(o), p(d.program()) {}
    void SetUp() override {
        d.run("load\n");
        engineParameters(p);
        p.onGenerationEnd = [this](cx::Program&, const cx::RunState& rs) { gens.push_back(rs.Gen); };
    }
    std::string run(const std::string& script) { return d.run(script); }

    cx::Driver d;
    cx::Program& p;
    std::vector<int32_t> gens; // the generations that finished, in order
};

} // namespace cxtest
