// The cell scan's results pinned down: the started program run for a few
// generations under several settings, with the hashes of all six planes, the
// canvas, the run's working values after every generation (RuleVal and every
// counter) and the messages shown, compared against values recorded from the
// straightforward scan. Any change to the scan's speed must leave them all as
// they are. CERULOX_PERF_RECORD=1 prints the values instead of checking.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/settings.h"
#include "engine/run_state.h"
#include "tests/driver/driver.h"

using namespace cx;

namespace {

struct IdentityCase {
    const char* name;
    uint64_t seed;
    int w, h;             // canvas inner size
    std::vector<std::pair<int, int32_t>> fines; // parameters set after start-up
    std::string settings; // driver lines after start-up
    int gens;             // generations to run
    const char* expected; // the hashes and the messages, one a line
};

// SRnd draws of the given parameters.
std::string draws(std::initializer_list<int> params) {
    std::string s;
    for (int n : params) s += "call SRnd " + std::to_string(n) + "\n";
    return s;
}
// The kernel slots' selectors, the morph selects', the sample's.
std::string slotDraws() {
    return draws({17, 18, 32, 283, 284, 285, 61, 171, 68, 359, 60, 145, 301, 121, 292, 226, 227, 229, 86, 87, 88, 15});
}
std::string morphDraws() { return draws({297, 298, 316, 317, 384, 385, 221, 231, 288, 132}); }
std::string sampleDraws() { return draws({307, 366, 381, 376, 365}); }
std::string selectorDraws() { return slotDraws() + morphDraws() + sampleDraws(); }

// SRnd draws for every parameter but the lattice geometry.
std::string everyDraw() {
    std::string s;
    for (int n = 0; n < 439; ++n)
        if (n != 295 && n != 308 && n != 309) s += "call SRnd " + std::to_string(n) + "\n";
    return s;
}

const std::string Hashes = "hash CellNow\nhash CellNext\nhash CellPrev\nhash CellPrev2\nhash DrawGrid\n"
                           "hash CellRegion\nhash canvas\nmessages\n";

// FNV-1a over 32-bit values.
struct Fnv {
    uint64_t h = 0xcbf29ce484222325ull;
    void add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFF;
            h *= 0x100000001b3ull;
        }
    }
};

// Every working value of the run, as it stands at the end of a generation.
void addRunValues(Fnv& f, const RunState& rs) {
    for (int32_t v : {rs.PlaneBytes, rs.Gen, rs.CanvasW, rs.CanvasH, rs.FreakCount, rs.CWWeightCount,
                      rs.WeightTabEmpty, rs.AndMixOn, rs.ColSlack, rs.RowSlack, rs.SemiLoadOn, rs.RuleVal,
                      rs.OrxBase, rs.OrxVal17, rs.OrxVal32, rs.OrxVal60, rs.OrxVal61, rs.OrxVal68, rs.OrxVal86,
                      rs.OrxVal88, rs.OrxVal121, rs.OrxVal145, rs.OrxVal171, rs.OrxVal226, rs.OrxVal227,
                      rs.OrxVal229, rs.OrxVal283, rs.OrxVal285, rs.OrxVal292, rs.OrxVal301, rs.OrxVal359,
                      rs.OrxVal15, rs.MorphOffset, rs.MorphIndex, rs.MorphGate, rs.SparseMask, rs.SparseVal,
                      rs.PrevNbOr, rs.PrevNbSum, rs.PrevNbCount, rs.RuleCounter, rs.CellWeight, rs.RuleMix,
                      rs.CwBase, rs.CwScale, rs.FrameEdgeHit, rs.RuleVal0, rs.CvonFactor, rs.ZoneVal,
                      rs.MidiLive, rs.MidiLive2, rs.MidiSpread, rs.NbOnes, rs.NbCount, rs.NbOr, rs.NbSum,
                      rs.DrawMask, rs.OrxSum, rs.RuleScore, rs.IfWeightSum, rs.ParityHit, rs.SimpleHit,
                      rs.WeightScale, rs.NbTest, rs.JunkValue, rs.RuleResidue, rs.BMCount})
        f.add(v);
    f.add(rs.LifeRulesOn);
    f.add(rs.MidiOn);
}

// Settings named by the benchmark, with a few random draws on top.
std::string named(int i) { return bench::namedSettings()[static_cast<size_t>(i)].lines; }

} // namespace

TEST(PerfIdentity, ScanResultsStayAsRecorded) {
    const IdentityCase cases[] = {
        {"defaults", 1, 160, 120, {}, "", 6,
         "bced5dbeb21ee7bf\nbced5dbeb21ee7bf\neb3c3761675807bf\n85be2a42f36587bf\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\nf541ba1d507b3f2d\n(none)\nrun db87734913878fea\n"},
        {"zoom 1", 1, 160, 120, {{295, 1}}, "", 6,
         "2de48b8249756a7e\n2de48b8249756a7e\n9591a08dbda3a35c\n3be317b91d91f656\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n0184befca9d7f249\n(none)\nrun 88d2fb3dd492b7c7\n"},
        {"zoom 3", 1, 160, 120, {{295, 3}}, "", 6,
         "c335cf60991e2109\nc335cf60991e2109\ndc414181d2d1963f\n29d1fab34a04b13f\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n77ccfdb9358d1df5\n(none)\nrun 982adcc0f843bf68\n"},
        {"selectors seed 7", 7, 160, 120, {}, selectorDraws(), 6,
         "e78604cdefe0b8a7\ne78604cdefe0b8a7\n9093d9383d558ba5\nba8c82a192010710\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\nfd48e12e9ac84286\n(none)\nrun 353d10a9fbf60e23\n"},
        {"slots seed 7", 7, 160, 120, {}, slotDraws(), 6,
         "8478b94f37b061d4\n8478b94f37b061d4\n400424da40e5ce01\n276a7f7419ea6c17\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n6ca03c190da9e4bd\n(none)\nrun 4733796aa855ad14\n"},
        {"slots seed 8", 8, 160, 120, {}, slotDraws(), 6,
         "d198d7bd0b835daf\nd198d7bd0b835daf\nfe24c1361be363f7\nb20bb970df459fe7\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\ne1b773eb600f48b1\n(none)\nrun 30c3b0ba5d908f2d\n"},
        {"slots seed 9 chkOrxx", 9, 160, 120, {}, slotDraws() + "set chkOrxx 1\n", 6,
         "84b254f63380b3bf\n84b254f63380b3bf\n70819ae22832373f\n91ed675cb1d0001f\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n293a924b11efbfed\n(none)\nrun 7e35749fe1c2fb45\n"},
        {"morph seed 7", 7, 160, 120, {}, morphDraws(), 6,
         "bced5dbeb21ee7bf\nbced5dbeb21ee7bf\neb3c3761675807bf\n85be2a42f36587bf\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n7130dbab6747c7ad\n(none)\nrun 76ce9eabfac1e5db\n"},
        {"morph seed 8", 8, 160, 120, {{295, 1}}, morphDraws(), 6,
         "455eb46115b2481b\n455eb46115b2481b\n040e408d5538c6df\n0a4fedff0e6f71a3\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n8c683ba254660956\n(none)\nrun fc71af977f69f226\n"},
        {"sample seed 7", 7, 160, 120, {}, sampleDraws(), 6,
         "23a857dbbeb8297f\n23a857dbbeb8297f\nc072505782c7fa5f\n04a241f1d8f1073f\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\nf541ba1d507b3f2d\n(none)\nrun 242055ce9e69fbcc\n"},
        {"sample seed 8", 8, 160, 120, {}, sampleDraws(), 6,
         "371a6b318377f35f\n371a6b318377f35f\n63b3acbcb89a7ebf\nc92ef34abf7e9e9f\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\nf541ba1d507b3f2d\n(none)\nrun 242055ce9e69fbcc\n"},
        {"defaults chkNoDraw", 1, 160, 120, {}, "set chkNoDraw 1\n", 6,
         "bced5dbeb21ee7bf\nbced5dbeb21ee7bf\neb3c3761675807bf\n85be2a42f36587bf\n"
         "bced5dbeb21ee7bf\n72674e4ad421fe3f\nf541ba1d507b3f2d\n(none)\nrun 6d73347ace30c2ea\n"},
        {"selectors seed 123 zoom 1", 123, 160, 120, {{295, 1}}, selectorDraws(), 6,
         "e013194cdb109e8c\ne013194cdb109e8c\ne002119116af0d57\needb42d9758cb292\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n23854d80313d9a1e\n(none)\nrun 40220bfa417103c9\n"},
        {"selectors seed 99 chkOrxx", 99, 160, 120, {}, selectorDraws() + "set chkOrxx 1\n", 6,
         "5b3a882f73bd0e6f\n5b3a882f73bd0e6f\n17877b2112762cc7\n8ba0ec5434776697\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n48293eac3958d1c5\n(none)\nrun 9df195d54afa3e2b\n"},
        {"selectors seed 5 chkNoDraw", 5, 160, 120, {}, selectorDraws() + "set chkNoDraw 1\n", 6,
         "15398b048a2192f7\n15398b048a2192f7\n71d435e01d6996bf\ne9e5774b345bb19f\n"
         "65323ac6b517e527\n72674e4ad421fe3f\n578597d5f625ba5d\n(none)\nrun 34ba3080cd145e06\n"},
        {"every draw seed 11", 11, 64, 48, {}, everyDraw(), 6,
         "b5fd4104bd2d6f46\nb5fd4104bd2d6f46\nb5fd4104bd2d6f46\nb5fd4104bd2d6f46\n"
         "f5b798ac68e49bdf\nf5b798ac68e49bdf\n6e431751526de325\n(none)\nrun 919a88684db20732\n"},
        {"every draw seed 42", 42, 160, 120, {}, everyDraw(), 6,
         "e1e253e00ae7c2c1\ne1e253e00ae7c2c1\ne036913784072a9d\n00d37e816cbd0ce4\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n558dbc1a401b5ca9\n(none)\nrun dcec26a4fa780b87\n"},
        {"every draw seed 3 chkOrxx", 3, 64, 48, {{295, 2}}, everyDraw() + "set chkOrxx 1\n", 6,
         "b9e84096bf0dd640\nb9e84096bf0dd640\n4337f6a74611222d\n1906ebdef58212b8\n"
         "f5b798ac68e49bdf\nf5b798ac68e49bdf\nd3387cdc8100b1be\n(none)\nrun 548e7f5c02707b49\n"},
        {"every draw seed 17 chkNoDraw", 17, 64, 48, {}, everyDraw() + "set chkNoDraw 1\n", 6,
         "83d3a6f37ef0debf\n83d3a6f37ef0debf\n04ef2fae0a27c58a\n6c7f93a8ef41652e\n"
         "83d3a6f37ef0debf\nf5b798ac68e49bdf\n9ec78e3342af96c6\n(none)\nrun c58441fe65742284\n"},
        {"every draw seed 29 zoom 1", 29, 160, 120, {{295, 1}}, everyDraw(), 6,
         "ca0205121644eba7\nca0205121644eba7\nb9e10c93754302ca\n9cdc1955c430a4a0\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n2de9412b47958609\n(none)\nrun cdee939afddcb836\n"},
        {"every draw seed 31", 31, 160, 120, {}, everyDraw(), 6,
         "7df5046949113b74\n7df5046949113b74\n7df5046949113b74\n7df5046949113b74\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n80a69197c1fb9325\n(none)\nrun 22ef072051eaba94\n"},
        {"start-up 333x211", 1, 333, 211, {}, named(0), 6,
         "fe905530f1b11f45\nfe905530f1b11f45\n384c34931b4bf2d5\n092812673ee08d4d\n"
         "1f73404252f07e45\n1f73404252f07e45\n7b69c43f72eda9b9\n(none)\nrun 591dd1686130e96e\n"},
        {"chkSeed1 333x211", 1, 333, 211, {}, named(1), 6,
         "a46e842f3dafbd34\na46e842f3dafbd34\n6365548b60e6beaa\nc18717f939a27cb8\n"
         "1f73404252f07e45\n1f73404252f07e45\n86e8905aa315d035\n(none)\nrun 591dd1686130e96e\n"},
        {"lblClear(31) 333x211", 1, 333, 211, {}, named(2), 6,
         "fe905530f1b11f45\nfe905530f1b11f45\n384c34931b4bf2d5\n092812673ee08d4d\n"
         "1f73404252f07e45\n1f73404252f07e45\n7b69c43f72eda9b9\n(none)\nrun 48eab8bda47bd29f\n"},
        {"chkSeed1 50 boxes 333x211", 1, 333, 211, {}, named(3), 6,
         "f77179dcbb890dbe\nf77179dcbb890dbe\ne650b4b20ae0b5ce\n7db49d20104a0cc8\n"
         "1f73404252f07e45\n1f73404252f07e45\nd72df41b8f7a3e17\n(none)\nrun ef2fe45bd31acd8f\n"},
        {"chkSeed1 50 boxes zoom 1", 4, 160, 120, {{295, 1}}, named(3), 6,
         "a516446ed6e5c9b5\na516446ed6e5c9b5\nc1cdf3f80b781c9a\n1ee89c5ac3553a97\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n3ed6a41824c41925\n(none)\nrun 03f5d323006d044a\n"},
        {"lblClear(31) every draw seed 13", 13, 160, 120, {}, named(2) + everyDraw(), 6,
         "63e9fec4f12e7f6b\n63e9fec4f12e7f6b\neaacac1ce7d621a0\n7df5046949113b74\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n77bf88825a07f885\n(none)\nrun d2f22029200b1e12\n"},
        {"chkSeed1 50 boxes every draw seed 21", 21, 333, 211, {}, named(3) + everyDraw(), 6,
         "0dd8ceff3cd07fbf\n4a41404af894bb09\ndc8a1aca3c1cbd4a\n9233b5d037b502f4\n"
         "1f73404252f07e45\n1f73404252f07e45\n1b0d11004fec610e\n(none)\nrun 0d17fa13f0bdc4d2\n"},
        {"50 boxes chkMidi seed 6", 6, 160, 120, {}, named(3) + "click chkMidi\n", 6,
         "62b65ddbbe7f7fa9\n62b65ddbbe7f7fa9\n3925e031afd3394d\n4a6b2cbe81953e97\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n1aec0266b6ce4a6d\n(none)\nrun 34a7d40a503391f1\n"},
        {"checked path zoom 190", 1, 333, 211, {{295, 190}}, named(3), 6,
         "8f7cfef8e9ca6bf5\n8f7cfef8e9ca6bf5\n8f7cfef8e9ca6bf5\n8f7cfef8e9ca6bf5\n"
         "1f73404252f07e45\n1f73404252f07e45\n4acd9736586034d5\n(none)\nrun 73b82ff30d411400\n"},
        {"div zero Swt", 2, 160, 120, {{358, 0}}, named(3), 6,
         "a326ec29b0ea2107\ndc8d7fb218a8112a\n2617f15543f2a86f\n72674e4ad421fe3f\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n80a69197c1fb9325\nDivision by zero\nrun 3b3c267cf60be115\n"},
        {"div zero Sin", 2, 160, 120, {{89, 0}, {126, 3}}, named(3), 6,
         "2617f15543f2a86f\n72674e4ad421fe3f\n72674e4ad421fe3f\n72674e4ad421fe3f\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n80a69197c1fb9325\nDivision by zero\nrun cbf29ce484222325\n"},
        {"div zero final", 2, 160, 120, {{215, 0}}, named(0), 6,
         "9abfdc7c2b915337\n72674e4ad421fe3f\n72674e4ad421fe3f\n72674e4ad421fe3f\n"
         "72674e4ad421fe3f\n72674e4ad421fe3f\n80a69197c1fb9325\nDivision by zero\nrun cbf29ce484222325\n"},
    };
    const bool record = std::getenv("CERULOX_PERF_RECORD") != nullptr;
    for (const IdentityCase& c : cases) {
        Driver d(DriverOptions{"", c.seed, c.w, c.h});
        d.run("load\n");
        for (auto [n, v] : c.fines) d.program().setFine(n, v);
        d.run(c.settings);
        Fnv run;
        d.program().onGenerationEnd = [&run](Program&, const RunState& rs) { addRunValues(run, rs); };
        std::string out = d.run("run " + std::to_string(c.gens) + "\n" + Hashes);
        char buf[40];
        std::snprintf(buf, sizeof buf, "run %016llx\n", static_cast<unsigned long long>(run.h));
        out += buf;
        if (record) std::cout << "CASE " << c.name << "\n" << out;
        else EXPECT_EQ(out, c.expected) << c.name;
    }
}

namespace {

// A run for the shorter forms of the rule phases: the fines set after
// start-up (the weight row is fines 0..8), then the settings.
struct ShortFormCase {
    const char* name;
    std::vector<std::pair<int, int32_t>> fines;
    std::string settings;
    // the messages shown, the generations that ended, and one FNV-1a over
    // the hashes of the six planes and the canvas and over the working
    // values after every generation
    const char* expected;
};

// The weight row 0..8 all w, then the further fines.
std::vector<std::pair<int, int32_t>> row(int32_t w, std::vector<std::pair<int, int32_t>> more) {
    std::vector<std::pair<int, int32_t>> f;
    for (int i = 0; i <= 8; ++i) f.push_back({i, w});
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

std::string runShortForm(const ShortFormCase& c) {
    Driver d(DriverOptions{"", 3, 120, 90});
    d.run("load\n");
    for (auto [n, v] : c.fines) d.program().setFine(n, v);
    d.run(c.settings);
    Fnv run;
    int ended = 0;
    d.program().onGenerationEnd = [&](Program&, const RunState& rs) {
        addRunValues(run, rs);
        ++ended;
    };
    const std::string out = d.run("run 4\nhash CellNow\nhash CellNext\nhash CellPrev\nhash CellPrev2\n"
                                  "hash DrawGrid\nhash CellRegion\nhash canvas\n");
    for (char ch : out) run.add(static_cast<unsigned char>(ch));
    std::string messages = d.run("messages\n");
    if (!messages.empty() && messages.back() == '\n') messages.pop_back();
    char buf[64];
    std::snprintf(buf, sizeof buf, " %d %016llx", ended, static_cast<unsigned long long>(run.h));
    return messages + buf;
}

} // namespace

// The divisors and values the rule phases test once per generation to take a
// shorter form of a step: each divisor at 0, -1, -2, powers of two and the
// extremes; weight rows equal over weight counts 1 to 9, and equal only as
// far as the lookup reaches; runs that end in an error in the first
// generation and in a later one. Four generations at 120x90, seed 3.
TEST(PerfIdentity, RuleShortFormsStayAsRecorded) {
    constexpr int32_t Min = INT32_MIN, Max = INT32_MAX;
    const std::string startUp = named(0), boxes = named(3), chained = named(0) + "set chkWW 1\n",
                      centre = named(0) + "click chkOrxA\n";
    const ShortFormCase cases[] = {
        // the hit test: NbTestMod (22, and 22 + 1 for odd cells) and HitValueMod (436)
        {"hit mod 0", {{22, 0}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"hit mod -1", {{22, -1}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"hit mod -2", {{22, -2}}, startUp, "(none) 4 f17ff1863a1c4f96"},
        {"hit mod 1", {{22, 1}}, startUp, "(none) 4 90cac2a353724cbc"},
        {"hit mod 2", {{22, 2}}, startUp, "(none) 4 80c88e354fc41dc6"},
        {"hit mod 64", {{22, 64}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"hit mod 2^30", {{22, 1 << 30}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"hit mod min", {{22, Min}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"hit mod max", {{22, Max}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"hit mod -1 boxes", {{22, -1}}, boxes, "Division by zero 0 1b3c47c6dda2500b"},
        {"hit mod 2 boxes", {{22, 2}}, boxes, "(none) 4 c6596c2c7c1114b5"},
        {"hit mod max boxes", {{22, Max}}, boxes, "(none) 4 a9b00723d6d95130"},
        {"hit mod -1 chkSeed1", {{22, -1}}, named(1), "Division by zero 0 1b3c47c6dda2500b"},
        {"hit mod -1 preset", {{22, -1}}, named(2), "Division by zero 0 4d53e333b9a5c6eb"},
        {"hit mod 0 preset", {{22, 0}}, named(2), "Division by zero 0 4d53e333b9a5c6eb"},
        {"hit mod -2 preset", {{22, -2}}, named(2), "(none) 4 96321926bca94cf0"},
        {"hit value mod 0", {{436, 0}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"hit value mod -1", {{436, -1}}, startUp, "(none) 4 90cac2a353724cbc"},
        {"hit value mod -2", {{436, -2}}, startUp, "(none) 4 2654d52eb65dc058"},
        {"hit value mod 1", {{436, 1}}, startUp, "(none) 4 90cac2a353724cbc"},
        {"hit value mod 256", {{436, 256}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"hit value mod min", {{436, Min}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"hit value mod max", {{436, Max}}, startUp, "(none) 4 c915c6c999fc36dd"},
        // equal weight rows over weight counts 1..9 (117), one lookup and chained
        {"row 3 count 1", row(3, {{117, 1}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row 3 count 2", row(3, {{117, 2}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row 3 count 3", row(3, {{117, 3}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row 3 count 4", row(3, {{117, 4}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row 3 count 5", row(3, {{117, 5}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row 3 count 6", row(3, {{117, 6}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row 3 count 7", row(3, {{117, 7}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row 3 count 8", row(3, {{117, 8}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row 3 count 9", row(3, {{117, 9}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row -7 count 1 chained", row(-7, {{117, 1}}), chained, "(none) 4 1f962091dd822348"},
        {"row -7 count 2 chained", row(-7, {{117, 2}}), chained, "(none) 4 1f962091dd822348"},
        {"row -7 count 3 chained", row(-7, {{117, 3}}), chained, "(none) 4 1f962091dd822348"},
        {"row -7 count 4 chained", row(-7, {{117, 4}}), chained, "(none) 4 1f962091dd822348"},
        {"row -7 count 5 chained", row(-7, {{117, 5}}), chained, "(none) 4 1f962091dd822348"},
        {"row -7 count 6 chained", row(-7, {{117, 6}}), chained, "(none) 4 1f962091dd822348"},
        {"row -7 count 7 chained", row(-7, {{117, 7}}), chained, "(none) 4 1f962091dd822348"},
        {"row -7 count 8 chained", row(-7, {{117, 8}}), chained, "(none) 4 1f962091dd822348"},
        {"row -7 count 9 chained", row(-7, {{117, 9}}), chained, "(none) 4 1f962091dd822348"},
        {"row 3 count 4 boxes", row(3, {{117, 4}}), boxes, "(none) 4 85755c68d5157e30"},
        {"row 3 count 8 boxes", row(3, {{117, 8}}), boxes, "(none) 4 85755c68d5157e30"},
        {"row 3 count 0", row(3, {{117, 0}}), startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"row 3 count -1", row(3, {{117, -1}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row 3 count -2", row(3, {{117, -2}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row 3 count -8", row(3, {{117, -8}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row 3 count 16", row(3, {{117, 16}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row 3 count min", row(3, {{117, Min}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row 3 count max", row(3, {{117, Max}}), startUp, "(none) 4 90f0d66bf295d32b"},
        {"row 3 count 16 past the row", row(3, {{117, 16}, {378, 13}}), startUp,
          "Subscript out of range 0 4d53e333b9a5c6eb"},
        {"row 3 count 16 past the row mid-scan", row(3, {{117, 16}, {378, 8}}), startUp,
          "Subscript out of range 0 215651b461d4823e"},
        {"row 3 count 16 past the row by the counter", row(3, {{117, 16}, {31, 5}}), startUp,
          "Subscript out of range 0 2fc519287b110902"},
        {"row 3 count 16 past the row boxes", row(3, {{117, 16}, {31, 3}}), boxes,
          "Subscript out of range 0 2e450f14109ecd4a"},
        {"row min count 8 hash mod -1", row(Min, {{117, 8}, {9, -1}}), startUp, "(none) 4 756a11068cab8720"},
        {"row max count 8", row(Max, {{117, 8}}), startUp, "(none) 4 340cc6ba82ddf3ac"},
        // score plus weight (here the weight Mod 10^9 plus the weight) close
        // enough to the largest value that a hash sum can wrap
        {"row near max/2 count 8", row(1573741822, {{117, 8}}), startUp, "(none) 4 cdc49b62ff452555"},
        {"row near max/2 count 8, no wrap", row(1573741819, {{117, 8}}), startUp, "(none) 4 f8404472e701d140"},
        {"row 4*10^8 hash mod 3*2^29", row(400000000, {{117, 8}, {9, 3 << 29}, {213, Max}}), startUp,
          "(none) 4 e8f96ccc3a587cc7"},
        {"row 6*10^8 hash mod 2^30", row(600000000, {{117, 8}, {9, 1 << 30}, {213, Max}}), startUp,
          "(none) 4 849b2fda57d71260"},
        {"row min count 8", row(Min, {{117, 8}}), startUp, "(none) 4 c90296c6866cc1f9"},
        {"row max-8 count 8 scaled", row(Max - 8, {{117, 8}, {65, 1}}), startUp, "(none) 4 d1430bc341fd2fd9"},
        {"row 5 scaled by the cell", row(5, {{117, 8}, {65, 2}, {219, -3}}), startUp, "(none) 4 5da240e24ca70e85"},
        // equal only as far as the lookup reaches
        {"row equal to 4 count 4", row(5, {{117, 4}, {4, 9}, {5, 9}, {6, 9}, {7, 9}, {8, 9}}), startUp,
          "(none) 4 55ceeb1dc82a3e78"},
        {"row equal to 4 count 5", row(5, {{117, 5}, {4, 9}, {5, 9}, {6, 9}, {7, 9}, {8, 9}}), startUp,
          "(none) 4 45000102c33db35b"},
        {"row equal to 8 count 8", row(5, {{117, 8}, {8, 9}}), startUp, "(none) 4 55ceeb1dc82a3e78"},
        {"row unequal count 8", row(5, {{117, 8}, {7, 9}}), startUp, "(none) 4 8dcf1b23230c4860"},
        {"row unequal count 2 chained", row(5, {{117, 2}, {1, -4}}), chained, "(none) 4 8dcf1b23230c4860"},
        // the mix index of the lookup (119)
        {"mix mod 0", {{119, 0}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"mix mod -1", {{119, -1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"mix mod -2", {{119, -2}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"mix mod 2", {{119, 2}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"mix mod 0 boxes", {{119, 0}}, boxes, "Division by zero 0 1b3c47c6dda2500b"},
        // the centre visited before and after the ordinary neighbours
        {"centre", {}, centre, "(none) 4 15cfbde570dac1cd"},
        {"centre row 3 count 4", row(3, {{117, 4}}), centre, "(none) 4 f4ae0484ba2dea45"},
        {"centre row 3 count 3", row(3, {{117, 3}}), centre, "(none) 4 f4ae0484ba2dea45"},
        {"centre chained row -7 count 8", row(-7, {{117, 8}}), centre + "set chkWW 1\n", "(none) 4 c85b9fdd04748259"},
        {"centre NT", {}, centre + "set chkNT 1\n", "(none) 4 c915c6c999fc36dd"},
        {"centre NT row 3 count 2", row(3, {{117, 2}}), centre + "set chkNT 1\n", "(none) 4 ca4fac6773b60c3c"},
        {"centre hash quot 9 rem 9", {{213, 9}, {212, 9}}, centre, "(none) 4 a33d4b95440f2cba"},
        {"centre mix mod 0", {{119, 0}}, centre, "Division by zero 0 4d53e333b9a5c6eb"},
        {"centre boxes row 5 count 8", row(5, {{117, 8}}), boxes + "click chkOrxA\n", "(none) 4 cdcc54666007d7ff"},
        // the hash remainder (9)
        {"hash mod 0", {{9, 0}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"hash mod -1", {{9, -1}}, startUp, "(none) 4 90cac2a353724cbc"},
        {"hash mod -2", {{9, -2}}, startUp, "(none) 4 90cac2a353724cbc"},
        {"hash mod 1", {{9, 1}}, startUp, "(none) 4 90cac2a353724cbc"},
        {"hash mod 2", {{9, 2}}, startUp, "(none) 4 90cac2a353724cbc"},
        {"hash mod 16", {{9, 16}}, startUp, "(none) 4 650743d95cb84ea1"},
        {"hash mod 2^30", {{9, 1 << 30}}, startUp, "(none) 4 650743d95cb84ea1"},
        {"hash mod min", {{9, Min}}, startUp, "(none) 4 650743d95cb84ea1"},
        {"hash mod max", {{9, Max}}, startUp, "(none) 4 650743d95cb84ea1"},
        {"hash mod 16 chained", {{9, 16}}, chained, "(none) 4 650743d95cb84ea1"},
        {"hash mod -2 boxes", {{9, -2}}, boxes, "(none) 4 50738d9cd27c638d"},
        {"hash mod 0 preset", {{9, 0}}, named(2), "Division by zero 0 4d53e333b9a5c6eb"},
        {"hash quot 0 chkSeed1", {{213, 0}}, named(1), "Division by zero 0 1b3c47c6dda2500b"},
        // the quotient (213) and the remainder (212) of the hash value
        {"hash quot 0", {{213, 0}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"hash quot -1", {{213, -1}}, startUp, "(none) 4 90cac2a353724cbc"},
        {"hash quot -2", {{213, -2}}, startUp, "(none) 4 be3817a9868c1710"},
        {"hash quot 1", {{213, 1}}, startUp, "(none) 4 a33d4b95440f2cba"},
        {"hash quot 8", {{213, 8}}, startUp, "(none) 4 ab2041490cd18eda"},
        {"hash quot 9", {{213, 9}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"hash quot -9", {{213, -9}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"hash quot min", {{213, Min}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"hash quot max", {{213, Max}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"hash rem 0", {{212, 0}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"hash rem -1", {{212, -1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"hash rem -2", {{212, -2}}, startUp, "(none) 4 ab2041490cd18eda"},
        {"hash rem 2", {{212, 2}}, startUp, "(none) 4 ab2041490cd18eda"},
        {"hash rem 8", {{212, 8}}, startUp, "(none) 4 a33d4b95440f2cba"},
        {"hash rem 9", {{212, 9}}, startUp, "(none) 4 a33d4b95440f2cba"},
        {"hash rem -9", {{212, -9}}, startUp, "(none) 4 a33d4b95440f2cba"},
        {"hash rem min", {{212, Min}}, startUp, "(none) 4 a33d4b95440f2cba"},
        {"hash rem max", {{212, Max}}, startUp, "(none) 4 a33d4b95440f2cba"},
        {"hash rem 9 quot 9 mod 16", {{212, 9}, {213, 9}, {9, 16}}, startUp, "(none) 4 a33d4b95440f2cba"},
        // the other terms of a hit: counter weight, value factor and mask, the
        // P term, the counter's step and the cell weight
        {"counter term 1", {{360, 1}}, startUp, "(none) 4 12cda4a20cbdd73e"},
        {"counter term -1", {{360, -1}}, startUp, "(none) 4 90cac2a353724cbc"},
        {"value factor 2", {{11, 2}}, startUp, "(none) 4 044985db258c3042"},
        {"value factor -1", {{11, -1}}, startUp, "(none) 4 90cac2a353724cbc"},
        {"value mask 5", {{386, 5}}, startUp, "(none) 4 2c099c70ed17a413"},
        {"P term on", {}, startUp + "set chkMainOff 1\n", "(none) 4 c97bb21020547571"},
        {"counter step max", {{14, Max}}, startUp, "(none) 4 4048b18ea590a66e"},
        {"cell weight 3", {{113, 3}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"score near max", {{8, Max}, {111, Max}}, startUp, "(none) 4 d5b0561914bcaf23"},
        // the Main write (211, 293, 69) and the MainH write
        {"main mix mod 0", {{211, 0}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"main mix mod -1", {{211, -1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"main mix mod 2", {{211, 2}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"main mix mod min", {{211, Min}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"main cell factor 0", {{293, 0}}, startUp, "(none) 4 8c61d885fb7dfce8"},
        {"main cell factor -1", {{293, -1}}, startUp, "(none) 4 287cdd50c55bc1b2"},
        {"main cell factor min", {{293, Min}}, startUp, "(none) 4 1dc6cf6abb2a678d"},
        {"main offset 0", {{69, 0}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"main offset -1", {{69, -1}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"main offset -2", {{69, -2}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"main offset -3", {{69, -3}}, startUp, "(none) 4 6484fe6798d0c18c"},
        {"main offset -6", {{69, -6}}, startUp, "(none) 4 92e3a43219aeba35"},
        {"main offset min", {{69, Min}}, startUp, "(none) 4 90cac2a353724cbc"},
        {"main offset max", {{69, Max}}, startUp, "(none) 4 90cac2a353724cbc"},
        {"main offset -2 boxes", {{69, -2}}, boxes, "Division by zero 1 eaf070bf1dead4a9"},
        {"main H", {{137, -1}}, boxes + "set chkMainH 1\n", "(none) 4 a9b00723d6d95130"},
        // the life rules (25..28, 383) and the spark writes (371, 94, 100)
        {"life mod 0", {{25, 0}}, boxes, "Division by zero 0 b906874de3adb304"},
        {"life mod -1", {{26, -1}}, boxes, "(none) 4 24054843f26bbc5e"},
        {"life mod 1", {{27, 1}}, boxes, "(none) 4 75ee7b74715f8606"},
        {"life mod min", {{28, Min}}, boxes, "(none) 4 a9b00723d6d95130"},
        {"life mod 2", {{25, 2}, {26, 2}, {27, 2}, {28, 2}}, boxes, "(none) 4 00782e2ce23184bc"},
        {"life switch 5", {{383, 5}}, boxes, "(none) 4 df1cfe5eaaa9b3d9"},
        {"life switch -1", {{383, -1}}, boxes, "(none) 4 441d013d09a4c600"},
        {"spark mix mod 0", {{371, 0}}, boxes, "Division by zero 1 affdef2bd03a9c56"},
        {"spark mix mod -1", {{371, -1}}, boxes, "(none) 4 a9b00723d6d95130"},
        {"spark offset -1", {{94, -1}}, boxes, "Division by zero 2 143a04720fea134e"},
        {"spark offset min", {{94, Min}}, boxes, "(none) 4 a9b00723d6d95130"},
        {"spark stand", {{100, Min}}, boxes + "set chkStand 1\n", "(none) 4 f5b0cd3d00085659"},
        // the pipeline's remainders by 10^9 and by 1
        {"counter mod 1", {{231, 1}}, startUp, "(none) 4 5025e8e0f028a433"},
        {"counter mod 2", {{231, 2}}, startUp, "(none) 4 1ca44b260565e7f5"},
        {"counter mod -1", {{231, -1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"counter mod min", {{231, Min}}, startUp, "(none) 4 5025e8e0f028a433"},
        {"counter mod 1 boxes", {{231, 1}, {14, 1 << 29}}, boxes, "(none) 4 3463474e9908fcaa"},
        {"value scale 2", {{319, 2}}, startUp, "(none) 4 d23098c910b61f98"},
        {"value scale min", {{319, Min}}, boxes, "(none) 4 a2cd5e0512b469d9"},
        {"counter share 3", {{361, 3}}, startUp, "(none) 4 30e4c8f45e7a5edf"},
        {"orx sum weights", {{367, 3}, {168, Max}, {111, 7}}, startUp, "(none) 4 ba0c4978dd04a92f"},
    };
    const bool record = std::getenv("CERULOX_PERF_RECORD") != nullptr;
    for (const ShortFormCase& c : cases) {
        const std::string out = runShortForm(c);
        if (record) std::cout << "        {\"" << c.name << "\", ..., \"" << out << "\"},\n";
        else EXPECT_EQ(out, c.expected) << c.name;
    }
}
