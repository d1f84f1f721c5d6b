// Helpers shared by the defaults tests: a whole-window snapshot with a diff,
// a state that differs from the defaults everywhere, and the expected-state
// fixture of start-up.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/driver/driver.h"

namespace cx::defaults_test {

// Every property of every main-window control that the program's logic
// writes, plus Fine, the tables and the canvas pen: one text per item.
inline std::map<std::string, std::string> snapshot(Program& p) {
    std::map<std::string, std::string> s;
    for (const auto& c : p.f1.form.controls()) {
        std::string n = c->displayName();
        s[n + ".visible"] = c->visible() ? "1" : "0";
        if (auto* l = dynamic_cast<Label*>(c.get())) {
            s[n + ".caption"] = l->caption();
            s[n + ".back"] = std::to_string(l->backColor());
            s[n + ".fore"] = std::to_string(l->foreColor());
            s[n + ".style"] = std::to_string(l->backStyle());
        } else if (auto* b = dynamic_cast<CheckBox*>(c.get())) {
            s[n + ".value"] = std::to_string(b->value());
        } else if (auto* f = dynamic_cast<Frame*>(c.get())) {
            s[n + ".back"] = std::to_string(f->backColor());
        }
    }
    for (int n = 0; n < FineCount; ++n) s["Fine(" + std::to_string(n) + ")"] = std::to_string(p.Fine[n]);
    for (auto& [name, f] : p.tables)
        if (name != "Fine") s["table " + name] = f(p); // Fine is covered item by item
    for (auto& [name, f] : p.variables) s["var " + name] = f(p);
    s["pen.fill"] = std::to_string(p.canvas().fillColor());
    s["pen.fore"] = std::to_string(p.canvas().foreColor());
    s["canvas.size"] = std::to_string(p.f2.form.width()) + "x" + std::to_string(p.f2.form.height());
    return s;
}

// The items that differ between two snapshots.
inline std::set<std::string> changed(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
    std::set<std::string> d;
    for (auto& [k, v] : a) {
        auto it = b.find(k);
        if (it == b.end() || it->second != v) d.insert(k);
    }
    for (auto& [k, v] : b)
        if (!a.count(k)) d.insert(k);
    return d;
}

// Moves every value the defaults command writes away from its default: each
// ordinary parameter to 7 (caption and number), flags and swatch styles
// inverted, fine and family labels marked, every box ticked, the tables and
// module values changed.
inline void dirty(Program& p) {
    MainWindow& w = p.f1;
    for (int n = 0; n < FineCount; ++n) {
        Label& l = w.lblfine[n];
        if (isFlagParam(n)) l.setBackColor(l.backColor() == FlagOn ? FlagOff : FlagOn);
        else if (isSwatch(n)) l.setBackStyle(n == 155 ? 0 : 1);
        else {
            p.setFine(n, 7);
            l.setBackColor(FineMarkBack);
            l.setForeColor(0);
        }
    }
    for (const auto& c : w.form.controls())
        if (auto* l = dynamic_cast<Label*>(c.get()); l && l->backColor() == FamilyNormalBack) l->setBackColor(FamilyMarkBack);
    w.chkNoDraw->setValue(1);
    for (const auto& c : w.form.controls())
        if (auto* b = dynamic_cast<CheckBox*>(c.get())) b->setValue(1);
    for (auto* t : {&p.SurviveMix, &p.BirthMix, &p.ReBirthMix, &p.DeathMix}) t->fill(5);
    for (int i = 0; i <= 35; ++i) p.RndWeightTab[i] = 3; // the entries in use
    p.ArrayColour.fill(0x123456);
    p.ColMinOff = 0;
    p.SemiStep1 = p.SemiStep2 = p.SemiStep3 = p.SemiShift1 = p.SemiShift2 = p.SemiShift3 = 77;
    p.SettingsFlag = 9;
    p.SpeedExtra = 100;
    p.ClChoiceAllOff = true;
    w.label("lblMix").setBackStyle(1);
    w.label("Label17").setBackStyle(1);
    p.canvas().setFillColor(0x654321);
    p.canvas().setForeColor(0x654321);
}

// One expectation of the state fixture.
struct Expect {
    int line = 0;
    std::string query;    // driver query
    std::string answer;   // expected output
};

inline std::string fixturePath(const std::string& name) {
    // the fixtures sit beside the scenario scripts' folder
    std::string dir = CERULOX_SCENARIO_DIR;
    dir = dir.substr(0, dir.find_last_of('/'));
    return dir + "/fixtures/defaults/" + name;
}

// Reads the fixture; a `fine` line becomes the queries of caption, number
// and look. overrides replaces the expected answer of a query.
inline std::vector<Expect> readFixture(const std::string& name) {
    std::ifstream in(fixturePath(name));
    EXPECT_TRUE(in.good()) << "cannot read fixture " << name;
    std::vector<Expect> out;
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        ++no;
        if (line.empty() || line[0] == '#') continue;
        Expect e;
        e.line = no;
        if (line.rfind("fine ", 0) == 0) {
            std::istringstream is(line.substr(5));
            int n;
            std::string caption, number, look;
            is >> n >> std::quoted(caption) >> number >> look;
            std::string ctl = "lblfine(" + std::to_string(n) + ")";
            auto add = [&](const std::string& q, const std::string& a) {
                Expect x = e;
                x.query = q;
                x.answer = a;
                out.push_back(x);
            };
            add("get " + ctl + " caption", caption);
            add("fine " + std::to_string(n), number);
            if (look == "normal" || look == "range") {
                add("get " + ctl + " backcolor", std::to_string(FineNormalBack));
                add("get " + ctl + " forecolor", std::to_string(look == "range" ? RangeFore : FineNormalFore));
            } else if (look == "on" || look == "off") {
                add("get " + ctl + " backcolor", std::to_string(look == "on" ? FlagOn : FlagOff));
            } else if (look == "swatch1" || look == "swatch0") {
                add("get " + ctl + " backstyle", look == "swatch1" ? "1" : "0");
            } else {
                ADD_FAILURE() << name << ":" << no << ": unknown look " << look;
            }
            continue;
        }
        size_t arrow = line.find(" => ");
        if (arrow == std::string::npos) {
            ADD_FAILURE() << name << ":" << no << ": no '=>'";
            continue;
        }
        e.query = line.substr(0, arrow);
        e.answer = line.substr(arrow + 4);
        out.push_back(e);
    }
    return out;
}

// Runs every query and reports each answer that differs.
inline void expectState(Driver& d, const std::vector<Expect>& expects,
                        const std::map<std::string, std::string>& overrides = {}) {
    int checked = 0;
    for (const Expect& e : expects) {
        std::string want = e.answer;
        if (auto it = overrides.find(e.query); it != overrides.end()) want = it->second;
        std::string got = d.run(e.query + "\n");
        if (!got.empty() && got.back() == '\n') got.pop_back();
        EXPECT_EQ(got, want) << "fixture line " << e.line << ": " << e.query;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace cx::defaults_test
