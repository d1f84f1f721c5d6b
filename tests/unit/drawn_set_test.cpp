// The benchmark's drawn set (bench/settings.h) against the program's key
// tables: its family keys are every family label the tables press, each
// stroke reaches the case it names, and each setting's strokes start the
// run the benchmark times.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bench/settings.h"
#include "presets/keys.h"
#include "tests/driver/driver.h"

using namespace cx;

namespace {

// The cases of the key tables one driver line "key CODE SHIFT" reaches:
// the key's own case, then the case of the character it types.
std::vector<KeyReference> casesOf(const std::string& stroke) {
    std::istringstream in(stroke);
    std::string word;
    int code = 0, shift = 0;
    in >> word >> code >> shift;
    EXPECT_EQ(word, "key") << stroke;
    const int character = strokeCharacter(code, shift);
    std::vector<KeyReference> cases;
    for (const KeyReference& k : keyReference())
        if ((k.shift == shift && k.code == code) || (character != 0 && k.shift == KeyReference::Character && k.code == character))
            cases.push_back(k);
    return cases;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(DrawnSet, TheFamilyKeysAreEveryFamilyLabelOfTheKeyTables) {
    size_t labels = 0;
    for (const KeyReference& k : keyReference())
        if (std::string(k.what).rfind("the family label ", 0) == 0) ++labels;
    EXPECT_EQ(bench::familyKeys().size(), labels) << "the key tables press " << labels << " family labels";
    std::vector<std::string> seen;
    for (const bench::FamilyKey& f : bench::familyKeys()) {
        const std::vector<KeyReference> cases = casesOf(f.stroke);
        ASSERT_EQ(cases.size(), 1u) << f.stroke << " reaches " << cases.size() << " cases";
        const std::string what = cases[0].what;
        EXPECT_EQ(what.rfind("the family label ", 0), 0u) << f.stroke << ": " << what;
        EXPECT_NE(what.find(std::string("(") + f.label + ")"), std::string::npos) << f.stroke << ": " << what;
        EXPECT_EQ(keyName(cases[0].shift, cases[0].code), f.key) << f.stroke;
        for (const std::string& s : seen) EXPECT_NE(s, f.label) << "twice: " << f.label;
        seen.push_back(f.label);
    }
}

TEST(DrawnSet, TheRandomiserStrokesReachTheirCases) {
    // the c key, and the guide's first picture: the preset, a palette, RandomDummy
    const struct {
        const char* stroke;
        const char* what;
    } strokes[] = {{"key 67 0", "RandomDummy"}, {"key 70 3", "preset 31"}, {"key 71 0", "RndCol"}};
    for (const auto& s : strokes) {
        const std::vector<KeyReference> cases = casesOf(s.stroke);
        ASSERT_EQ(cases.size(), 1u) << s.stroke;
        EXPECT_STREQ(cases[0].what, s.what) << s.stroke;
    }
    for (const bench::DrawnSetting& d : bench::drawnSettings())
        for (const std::string& l : lines(d.lines)) EXPECT_EQ(casesOf(l).size(), 1u) << d.name << ": " << l;
}

TEST(DrawnSet, EachSettingStartsItsRunWithItsLastStroke) {
    const std::vector<bench::DrawnSetting> all = bench::drawnSettings();
    EXPECT_EQ(all.size(), static_cast<size_t>(bench::DrawnSeeds) + bench::familyKeys().size() + 1);
    for (const bench::DrawnSetting& d : all) {
        SCOPED_TRACE(d.name);
        Driver drv(DriverOptions{"", d.seed, 64, 48});
        drv.run("load\n");
        const std::vector<std::string> strokes = lines(d.lines);
        for (size_t i = 0; i + 1 < strokes.size(); ++i) {
            drv.run(strokes[i] + "\n");
            EXPECT_EQ(drv.run("yields\n"), "0\n") << strokes[i] << " started a run";
        }
        // stopped at the yield of its fourth generation
        drv.run("at 4 click cmdStart\n" + strokes.back() + "\n");
        EXPECT_EQ(drv.run("yields\n"), "4\n") << strokes.back() << " started no run, or one that ended";
        EXPECT_EQ(drv.run("messages\n"), "(none)\n");
    }
}

} // namespace
