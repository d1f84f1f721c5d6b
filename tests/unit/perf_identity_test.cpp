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
