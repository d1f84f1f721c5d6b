// A started program driven by scripts, with the few settings a fine-label
// scenario needs put in place directly.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "editing/ranges.h"
#include "platform/arith.h"
#include "tests/driver/driver.h"

namespace edtest {

inline std::string num(long long v) { return std::to_string(v); }

// Colours as the driver prints them.
const std::string On = num(cx::FlagOn);
const std::string Off = num(cx::FlagOff);
const std::string NormalBack = num(cx::FineNormalBack);
const std::string NormalFore = num(cx::FineNormalFore);
const std::string MarkBack = num(cx::FineMarkBack);
const std::string Cyan = num(cx::RangeFore);

// Lines of expected output.
inline std::string lines(std::initializer_list<std::string> l) {
    std::string s;
    for (const std::string& x : l) s += x + "\n";
    return s;
}

class EditingScenario : public ::testing::Test {
protected:
    cx::Driver d;

    void SetUp() override { d.run("load\n"); }
    cx::Program& p() { return d.program(); }
    cx::Label& label(int n) { return p().f1.lblfine[n]; }
    // The caption of parameter n, and its number when the caption is one.
    void put(int n, const std::string& caption) {
        label(n).setCaption(caption);
        if (cx::isNumeric(caption)) p().Fine[n] = cx::captionToFine(caption);
    }
    void colours(int n, cx::Colour back, cx::Colour fore) {
        label(n).setBackColor(back);
        label(n).setForeColor(fore);
    }
    // The focus somewhere else than the Start button.
    void focusElsewhere() { p().setFocus(p().f1.form); }
    std::string run(const std::string& script) { return d.run(script); }
};

} // namespace edtest
