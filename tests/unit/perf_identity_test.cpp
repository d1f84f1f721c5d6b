// The cell scan's results pinned down: the started program run for a few
// generations under several settings, with the hashes of all six planes, the
// canvas, the run's working values after every generation (RuleVal and every
// counter) and the messages shown. Each case runs twice, with the fast forms
// the plan takes and as the rule is written (Program::PlainScan, every form
// off): the two must agree, and the scan as written must give the values
// recorded from it. Any change to the scan's speed must leave them all as
// they are. CERULOX_PERF_RECORD=1 prints the values instead of checking.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/settings.h"
#include "engine/lanes/lane_cell.h"
#include "engine/run_state.h"
#include "engine/scan_plan.h"
#include "tests/driver/driver.h"
#include "tests/unit/run_values.h"

using namespace cx;

namespace {

// Output the scan as written must give for an IdentityCase is nine lines in this order: six plane
// hashes (CellNow, CellNext, CellPrev, CellPrev2, DrawGrid, CellRegion), then the canvas hash, the
// messages, and the run line holding the FNV-1a of the run values. The every-value line is
// compared only between the two scans and is never recorded here.
struct IdentityCase {
    // Shown only in failure output and in the CASE header printed in record mode, so two cases may
    // share settings as long as their names tell them apart.
    const char* name;
    // Handed to the Driver's options together with w and h, so each case starts its own program
    // from this seed.
    uint64_t seed;
    int w, h;             // canvas inner size
    // Applied with setFine in list order after load and before the settings lines, so a later pair
    // for the same index wins. The case names call parameter 295 zoom: {295, 1} is "zoom 1", {295,
    // 190} is "zoom 190".
    std::vector<std::pair<int, int32_t>> fines; // parameters set after start-up
    // Run as one driver script after the fines. A case builds it from SRnd draws, named presets
    // and set or click lines, and they run in the order the string joins them.
    std::string settings; // driver lines after start-up
    // Passed as the count of a single run command. A case that raises partway through ends its run
    // there, and its run line then holds only the generations that finished.
    int gens;             // generations to run
    // Compared with pinned(plain), which drops the every-value line, so these strings hold only
    // the nine lines built from the Hashes script and the run hash.
    const char* expected; // the hashes and the messages, one a line
};

// SRnd draws of the given parameters.
std::string draws(std::initializer_list<int> params) {
    // Builds one driver line per parameter, in the order given. For {17, 18} it returns "call SRnd
    // 17\ncall SRnd 18\n". An empty list gives an empty string, which runs nothing.
    std::string s;
    for (int n : params) s += "call SRnd " + std::to_string(n) + "\n";
    return s;
}
// The kernel slots' selectors, the morph selects', the sample's.
std::string slotDraws() {
    // Lists the selector of every slot in the kernel slot tests' kSlots table plus the three fold
    // selectors. Each fold sits right after the slot whose result it changes in those tests: 18
    // after 17 (OrxVal17), 284 after 283 (OrxVal283) and 87 after 86 (OrxVal86).
    return draws({17, 18, 32, 283, 284, 285, 61, 171, 68, 359, 60, 145, 301, 121, 292, 226, 227, 229, 86, 87, 88, 15});
}
// 297, 298, 316 and 384 are the selectors MorphSelects reads in the morph tests, 317 and 385 their
// distances and 132 MorphMod. The other cases' comments name 231 as the pipeline's counter
// remainder and 288 as the palette size.
std::string morphDraws() { return draws({297, 298, 316, 317, 384, 385, 221, 231, 288, 132}); }
// The lean-form cases name these: 307 the sparse test's variant, 366 its count mode, 381 the first
// slot's selector (OrxBase in the kernel tests), 376 the OrxBase factor and 365 the sparse
// divisor.
std::string sampleDraws() { return draws({307, 366, 381, 376, 365}); }
// All three groups, slots first, then morph, then sample. It is one string, so the draws run one
// after another in this order within the settings script.
std::string selectorDraws() { return slotDraws() + morphDraws() + sampleDraws(); }

// SRnd draws for every parameter but the lattice geometry.
std::string everyDraw() {
    // Draws every parameter from 0 through 438 except 295 (the step the cases call zoom), 308 and
    // 309, which gives 436 lines. A case can therefore set the lattice through its fines and keep
    // it while everything else is drawn.
    std::string s;
    for (int n = 0; n < 439; ++n)
        if (n != 295 && n != 308 && n != 309) s += "call SRnd " + std::to_string(n) + "\n";
    return s;
}

// Each driver line here answers with one line, and the recorded strings hold those answers in this
// order. Adding, dropping or moving a line shifts every expected string of the identity and
// scan-form cases.
const std::string Hashes = "hash CellNow\nhash CellNext\nhash CellPrev\nhash CellPrev2\nhash DrawGrid\n"
                           "hash CellRegion\nhash canvas\nmessages\n";

// FNV-1a over 32-bit values.
struct Fnv {
    // Starts at the 64-bit FNV offset basis; each byte is xored in, then multiplied by the 64-bit
    // FNV prime, which is the FNV-1a order. A hash that never receives a byte prints as this start
    // value: the run line of every case whose error ends the run before any generation ends.
    uint64_t h = 0xcbf29ce484222325ull;
    // Takes each value as eight bytes of its 64-bit form, lowest first. An int32_t argument is
    // widened with its sign, so -1 feeds eight 0xFF bytes while 255 feeds 0xFF and then seven zero
    // bytes, and the two hash differently.
    void add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            // The arithmetic shift of a negative value brings in ones from the top, but the mask
            // keeps only the byte at position i. For -2 the bytes fed are 0xFE and then seven
            // 0xFF.
            h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFF;
            h *= 0x100000001b3ull;
        }
    }
};

// Every working value of the run, as it stands at the end of a generation.
void addRunValues(Fnv& f, const RunState& rs) {
    // Only the values runValues lists, in its order, go into the recorded run lines. Changing that
    // list or its order changes every recorded run line, even where the scan itself is unchanged.
    for (int32_t v : runValues(rs)) f.add(v);
}

// Every run value after each generation, UpdatedCells among them (the
// recorded hashes are of runValues alone): compared between the fast scan
// and the scan as written, not recorded.
struct EveryValue {
    // Gathers the values everyRunValue gives, which per the comment above include UpdatedCells,
    // into one hash per run. Only the line it prints is compared, and only between the fast and
    // plain runs.
    Fnv h;
    void add(const RunState& rs) {
        // Xors the upper 32 bits into the lower before the cast, so a change in the upper half
        // usually still shows. The fold is not one-to-one: 0x100000001 becomes 0x100000000, whose
        // low 32 bits are 0, the same as the value 0.
        for (const NamedValue& v : everyRunValue(rs)) h.add(static_cast<int32_t>(v.value ^ (v.value >> 32)));
    }
    // A 48-byte buffer is enough for the 12-character prefix, sixteen hex digits, the newline and
    // the terminator. The prefix text must stay exactly as pinned searches for it.
    std::string line() const {
        char buf[48];
        std::snprintf(buf, sizeof buf, "every value %016llx\n", static_cast<unsigned long long>(h.h));
        return buf;
    }
};
// A run's output without its line of every value: what is recorded.
std::string pinned(const std::string& out) {
    // Searches from the end and keeps everything before the prefix. In the short-form output the
    // line follows the hash with no newline between them, and the cut leaves "messages ended hash"
    // exactly as those expected strings hold it. An output with no such line comes back whole.
    const size_t at = out.rfind("every value ");
    return at == std::string::npos ? out : out.substr(0, at);
}

// Settings named by the benchmark, with a few random draws on top.
std::string named(int i) { return bench::namedSettings()[static_cast<size_t>(i)].lines; }

} // namespace

// Each case runs twice, each time in a fresh Driver: the scan as written, then the fast forms. The
// two outputs must match in full, every-value line included. The plain output without that line
// must equal the recorded string.
TEST(PerfIdentity, ScanResultsStayAsRecorded) {
    // Several cases share lines where their settings leave a plane alike. "morph seed 7" has the
    // same six plane hashes as "defaults" and differs only in the canvas and run lines, so a case
    // is told apart by all nine lines together, not by one.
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
    // Only the variable's presence is tested, so any value, empty included, turns recording on.
    const bool record = std::getenv("CERULOX_PERF_RECORD") != nullptr;
    // Takes the case by reference and only reads it. Each call builds its own Driver from the
    // case's seed and inner size, so the plain and fast runs start from the same place.
    auto runCase = [](const IdentityCase& c, bool plain) {
        Driver d(DriverOptions{"", c.seed, c.w, c.h});
        d.run("load\n");
    d.program().SplitWorkFloor = 0; // the split scan on these small canvases too
        // Fines go in after load and before the settings lines, so a settings line that sets the
        // same parameter, or a named preset, can still override them.
        for (auto [n, v] : c.fines) d.program().setFine(n, v);
        d.run(c.settings);
        // Set after every setting is in and just before the run command, so the run's generations
        // are scanned in the form chosen here.
        d.program().PlainScan = plain;
        Fnv run;
        EveryValue every;
        // Fires at the end of each generation with that generation's RunState and feeds both
        // hashes. A run that raises before its first generation ends leaves both at their start
        // value.
        d.program().onGenerationEnd = [&run, &every](Program&, const RunState& rs) {
            addRunValues(run, rs);
            every.add(rs);
        };
        // The run and the hash lines go in as one script, so the planes and canvas are hashed
        // after the last generation, or after the error that stopped the run.
        std::string out = d.run("run " + std::to_string(c.gens) + "\n" + Hashes);
        // Forty bytes hold "run ", sixteen hex digits, the newline and the terminator.
        char buf[40];
        std::snprintf(buf, sizeof buf, "run %016llx\n", static_cast<unsigned long long>(run.h));
        // The every-value line goes last so that pinned removes it and nothing else.
        return out + buf + every.line();
    };
    for (const IdentityCase& c : cases) {
        // plain runs with PlainScan true, every form off; fast lets the plan take its forms. Both
        // come from the same case data.
        const std::string plain = runCase(c, true), fast = runCase(c, false);
        // In record mode the header and pinned output are printed to paste in as the new expected
        // string. The fast and plain comparison below still runs.
        if (record) std::cout << "CASE " << c.name << "\n" << pinned(plain);
        EXPECT_EQ(fast, plain) << c.name << ": the fast forms differ from the scan as written";
        // Skipped in record mode, so recording never fails on the old strings. It compares only
        // the pinned output, without the every-value line.
        if (!record) EXPECT_EQ(pinned(plain), c.expected) << c.name;
    }
}

namespace {

// A run for the shorter forms of the rule phases: the fines set after
// start-up (the weight row is fines 0..8), then the settings.
struct ShortFormCase {
    // Shown in failures and used as the first field of the source line printed in record mode.
    const char* name;
    // Set over the start-up state in list order before the settings. The weight-row cases build
    // this list with row().
    std::vector<std::pair<int, int32_t>> fines;
    std::string settings;
    // the messages shown, the generations that ended, and one FNV-1a over
    // the hashes of the six planes and the canvas and over the working
    // values after every generation
    const char* expected;
};

// The weight row 0..8 all w, then the further fines.
std::vector<std::pair<int, int32_t>> row(int32_t w, std::vector<std::pair<int, int32_t>> more) {
    // Lists fines 0 through 8 at w first, then the extra pairs. Because runShortForm applies fines
    // in order, an extra pair with an index from 0 to 8 overrides the row: row(5, {{117, 8}, {8,
    // 9}}) sets fines 0..7 to 5 and fine 8 to 9, an unequal row.
    std::vector<std::pair<int, int32_t>> f;
    for (int i = 0; i <= 8; ++i) f.push_back({i, w});
    f.insert(f.end(), more.begin(), more.end());
    return f;
}

// Every short-form and lean case runs on the same 120x90 canvas with seed 3 for four generations,
// so cases differ only in their fines and settings. Equal expected hashes mean equal runs: "hit
// mod 64", "hit mod 2^30", "hit mod min" and "hit mod max" all record one hash.
std::string runShortForm(const ShortFormCase& c, bool plain) {
    Driver d(DriverOptions{"", 3, 120, 90});
    d.run("load\n");
    d.program().SplitWorkFloor = 0; // the split scan on these small canvases too
    for (auto [n, v] : c.fines) d.program().setFine(n, v);
    d.run(c.settings);
    d.program().PlainScan = plain;
    Fnv run;
    EveryValue every;
    // Counts the calls of the generation-end hook. A run that raises in its first generation
    // reports 0; one that raises after two complete generations reports 2, as "spark offset -1"
    // records.
    int ended = 0;
    d.program().onGenerationEnd = [&](Program&, const RunState& rs) {
        addRunValues(run, rs);
        every.add(rs);
        ++ended;
    };
    // No messages line here: the messages are asked for separately below, so that they lead the
    // result line and stay out of the hash.
    const std::string out = d.run("run 4\nhash CellNow\nhash CellNext\nhash CellPrev\nhash CellPrev2\n"
                                  "hash DrawGrid\nhash CellRegion\nhash canvas\n");
    // Feeds the text of the hash lines into the same hash after the values of every generation,
    // one character at a time, so the single printed hash covers the planes, the canvas and the
    // values together. The unsigned char cast keeps bytes above 127 from widening with a sign.
    for (char ch : out) run.add(static_cast<unsigned char>(ch));
    std::string messages = d.run("messages\n");
    // Drops the messages' final newline so the count and hash follow on the same line, giving for
    // example "(none) 4" and the hash.
    if (!messages.empty() && messages.back() == '\n') messages.pop_back();
    char buf[64];
    // The leading space separates the messages from the count; 64 bytes hold the space, the count,
    // a space, sixteen hex digits and the terminator.
    std::snprintf(buf, sizeof buf, " %d %016llx", ended, static_cast<unsigned long long>(run.h));
    // The every-value line comes last with no newline before it, and pinned cuts at its prefix,
    // leaving "messages count hash" as the expected strings hold it.
    return messages + buf + every.line();
}

} // namespace

// The divisors and values the rule phases test once per generation to take a
// shorter form of a step: each divisor at 0, -1, -2, powers of two and the
// extremes; weight rows equal over weight counts 1 to 9, and equal only as
// far as the lookup reaches; runs that end in an error in the first
// generation and in a later one. Four generations at 120x90, seed 3.
TEST(PerfIdentity, RuleShortFormsStayAsRecorded) {
    // Written as Min and Max in the tables so the extreme divisors and weights read alongside the
    // small ones.
    constexpr int32_t Min = INT32_MIN, Max = INT32_MAX;
    // chained is the start-up preset with chkWW set, the form the case names call chained; centre
    // clicks chkOrxA, which the cases' comment describes as visiting the centre before and after
    // the ordinary neighbours.
    const std::string startUp = named(0), boxes = named(3), chained = named(0) + "set chkWW 1\n",
                      centre = named(0) + "click chkOrxA\n";
    // Each group varies one divisor or value across 0, -1, -2, powers of two and the extremes. The
    // row groups keep the hash fixed over weight counts 1 to 9, so the count must not change the
    // result while the row is equal.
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
    // Presence of the variable alone turns recording on, as in the identity test.
    const bool record = std::getenv("CERULOX_PERF_RECORD") != nullptr;
    for (const ShortFormCase& c : cases) {
        // Runs the scan as written first and the fast forms second, each through runShortForm with
        // its own Driver built the same way.
        const std::string plain = runShortForm(c, true), fast = runShortForm(c, false);
        // Prints a line shaped like a table entry, with "..." in place of the fines and settings
        // and the plain output as its expected string, ready to replace the recorded one.
        if (record) std::cout << "        {\"" << c.name << "\", ..., \"" << plain << "\"},\n";
        // The full strings, every-value line included, must agree. A difference in a value that is
        // not recorded still fails here.
        EXPECT_EQ(fast, plain) << c.name << ": the fast forms differ from the scan as written";
        // Compares the pinned plain output with the recorded "messages count hash" string; skipped
        // while recording.
        if (!record) EXPECT_EQ(pinned(plain), c.expected) << c.name;
    }
}

namespace {

// A parameter set at the end of generation `gen`, as a handler in the yield
// after it would: the following generations are scanned with it.
struct LaterFine {
    // Compared with RunState::Gen in the generation-end hook. {2, 224, 0} sets parameter 224 to 0
    // once generation 2 has ended, so generation 3 is the first scanned with it, as the case "div
    // zero slot post-step gen 3" shows.
    int gen;
    // The parameter index, passed straight to Program::setFine with v.
    int n;
    int32_t v;
};

// Like IdentityCase, with fines that change between generations, so the plan is rebuilt for a
// generation whose settings differ from the one before.
struct ScanFormCase {
    const char* name;
    uint64_t seed;
    int w, h;
    std::vector<std::pair<int, int32_t>> fines; // set after start-up
    std::string settings;                        // driver lines after start-up
    // Every entry whose gen equals the ended generation is applied, in list order. Several entries
    // may share a gen, as in "slots stop running between generations".
    std::vector<LaterFine> later;                // set between generations
    // The count given to the single run command. A later fine with a gen at or past the last
    // generation never affects a scan.
    int gens;
    const char* expected;
};

// The kernel slots' selectors and their post-steps' divisors, all set.
std::vector<std::pair<int, int32_t>> slotFines(std::initializer_list<std::pair<int, int32_t>> rest) {
    // Gives every slot selector and each post-step divisor (174, 175, 224, 225, 173, 228) a value,
    // none of the divisors 0. The extra pairs are appended, and since fines apply in order, one
    // with an index already listed overrides it: slotFines({{175, 0}}) sets 175 to 256 and then to
    // 0, the "div zero slot post-step gen 0" case.
    std::vector<std::pair<int, int32_t>> v = {{381, 4},   {17, 8},    {18, 93},   {32, 5},    {283, -12},
                                              {284, 100}, {285, -9},  {61, 2},    {171, 20},  {68, 31},
                                              {359, -17}, {60, 55},   {145, 66},  {301, 3},   {121, 2},
                                              {292, 0},   {226, -40}, {227, 48},  {229, -73}, {86, 11},
                                              {87, 136},  {88, 157},  {15, -26},  {174, 300}, {175, 256},
                                              {224, 1000}, {225, -300}, {173, 257}, {228, -256}};
    for (auto f : rest) v.push_back(f);
    return v;
}

// The run of a case: the hashes, the messages and the run's working values.
std::string runScanForm(const ScanFormCase& c, bool plain) {
    // Runs the same way as runCase in the identity test, apart from the later fines, so its output
    // has the same nine recorded lines plus the every-value line.
    Driver d(DriverOptions{"", c.seed, c.w, c.h});
    d.run("load\n");
    d.program().SplitWorkFloor = 0; // the split scan on these small canvases too
    for (auto [n, v] : c.fines) d.program().setFine(n, v);
    d.run(c.settings);
    d.program().PlainScan = plain;
    Fnv run;
    EveryValue every;
    // Captures the case by reference; the run ends inside this function, so c outlives every call
    // of the hook.
    d.program().onGenerationEnd = [&run, &every, &c](Program& p, const RunState& rs) {
        // Hashes the ended generation's values before the later fines are applied, so a fine set
        // at generation g never shows in g's own values, only from g + 1 on.
        addRunValues(run, rs);
        every.add(rs);
        // Setting a fine from the hook stands in for a handler in the yield after a generation, as
        // the comment on LaterFine says. The plan for the next generation is built with the new
        // value.
        for (const LaterFine& l : c.later)
            if (l.gen == rs.Gen) p.setFine(l.n, l.v);
    };
    // The hashes follow the run in one script, so they show the planes after the last finished
    // generation or after the error.
    std::string out = d.run("run " + std::to_string(c.gens) + "\n" + Hashes);
    char buf[40];
    std::snprintf(buf, sizeof buf, "run %016llx\n", static_cast<unsigned long long>(run.h));
    // Same layout as runCase: driver output, then the run line, then the every-value line last for
    // pinned to remove.
    return out + buf + every.line();
}

} // namespace

// The per-generation short forms of the scan: generations with and without
// writes of CellNow (FreakSpread, the frame edge on CellNow, the zone and
// Cell2 steps on CellNow), switched on and off between generations; kernel
// slots that run nothing and post-steps that leave their value or reduce it;
// odd canvas sizes at several lattice steps; the checked scan near the plane
// edge; runs that end in an error at the first cell and in a later
// generation.
TEST(PerfIdentity, ScanShortFormsStayAsRecorded) {
    // Three chkFreak boxes clicked; the case names call this setting FreakSpread and count it
    // among the phases that write CellNow.
    const std::string freak = "click chkFreak(0)\nclick chkFreak(4)\nclick chkFreak(7)\n";
    // The cases named for zones pair this with parameters 82, 296 and 103 or 104. Their DrawGrid
    // hash then matches CellNow rather than the common start value.
    const std::string zones = "set chkNoDraw 1\n";
    // the custom neighbourhood drawn: cells in other columns and rows
    const std::string hood = draws({33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 59, 330});
    // Four chkCell boxes clicked; used in the cases named Cell2, together with the zones setting.
    const std::string cell2 = "click chkCell(18)\nclick chkCell(20)\nclick chkCell(23)\nclick chkCell(26)\n";
    // Cases that change a setting through later fines switch a short form on or off partway
    // through a run. The plan must then give up or take up a form at that generation, and the
    // result must still match the plain scan.
    const ScanFormCase cases[] = {
        // no phase writes CellNow: the lattice steps over odd sizes
        {"start-up 317x199 zoom 1", 1, 317, 199, {{295, 1}}, named(0), {}, 5,
         "e38a65a87065532e\ne38a65a87065532e\n5c6b9f3b919565be\nd500b7ac8e633708\n"
         "3e9308df372551a5\n3e9308df372551a5\n61aa6b252b99160f\n(none)\nrun 3e11a195dc6cb56b\n"},
        {"start-up 317x199 zoom 2", 1, 317, 199, {}, named(0), {}, 5,
         "33c96c9fd0108e5d\n33c96c9fd0108e5d\nae5bc85f69f15505\n8a5335b300b6cb85\n"
         "3e9308df372551a5\n3e9308df372551a5\n3b2f071e7e8154b1\n(none)\nrun 7157386f38f9a643\n"},
        {"start-up 301x173 zoom 3", 1, 301, 173, {{295, 3}}, named(0), {}, 5,
         "d4ea58a97d04a0d5\nd4ea58a97d04a0d5\n3ee16cd9b786d2d5\n7d519ebe816026d5\n"
         "37b7175af807bd75\n37b7175af807bd75\n49155619ee2c7995\n(none)\nrun 527e2d7e1f378bad\n"},
        {"chkSeed1 301x173 zoom 4", 1, 301, 173, {{295, 4}}, named(1), {}, 5,
         "984bcc99bfde89b5\n984bcc99bfde89b5\nb9a4c2263d39d675\n9a29676e2dee2335\n"
         "37b7175af807bd75\n37b7175af807bd75\n69de923ec293a1fd\n(none)\nrun 252e64bdf6963115\n"},
        {"chkSeed1 257x131 zoom 7", 1, 257, 131, {{295, 7}}, named(1), {}, 5,
         "09e9f25d1c49ba51\n09e9f25d1c49ba51\n5c099bd18b0e9531\nc923d16d3680bdf5\n"
         "71e66398cd6a2b85\n71e66398cd6a2b85\n9e6c9589d3c8ae21\n(none)\nrun 6e944cee0b371377\n"},
        {"lblClear(31) 97x61 zoom 17", 1, 97, 61, {{295, 17}}, named(2), {}, 5,
         "c9ba19443ea75355\nc9ba19443ea75355\nc9ba19443ea75355\nc9ba19443ea75355\n"
         "c9ba19443ea75355\nc9ba19443ea75355\nc3daf4d1bc2288b5\n(none)\nrun 4e4ff4654c07f991\n"},
        {"sample draws 211x143 zoom 1", 12, 211, 143, {{295, 1}}, named(1) + sampleDraws(), {}, 5,
         "bf1334d69e9a44cc\nbf1334d69e9a44cc\n42871a8786eaaa1a\n1de8b883dfb85407\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n83450a86d486a7e9\n(none)\nrun 43bc154589f20ecf\n"},
        {"sample variant 8 FreakSpread zoom 1", 3, 211, 143, {{295, 1}, {307, 8}}, named(1) + freak, {}, 5,
         "ff22a78acc5c9f29\nff22a78acc5c9f29\n62606c0b644b20cf\n64a7ff89d4c5d4a8\n"
         "c7e084a05157eda5\nc7e084a05157eda5\na8f95e18745b5bcb\n(none)\nrun ed56d4a2c12a8bdf\n"},
        {"sample variant 9 zones", 1, 211, 143, {{307, 9}, {82, 1}, {296, 3}, {103, 7}}, named(1) + zones, {}, 5,
         "0ec00c6b7f8d4f44\n0ec00c6b7f8d4f44\nf3a99ba68cd199e6\needd967b410aff43\n"
         "0ec00c6b7f8d4f44\nc7e084a05157eda5\ndeb234a0c2dc70c3\n(none)\nrun f26d0820e47a6c17\n"},
        {"sample variant 10 zoom 3", 1, 211, 143, {{307, 10}, {295, 3}}, named(1), {{2, 307, 5}, {3, 307, 7}}, 6,
         "50980636ddd72162\n50980636ddd72162\n6ceb15f65e58d50f\n8bd74d12c015049f\n"
         "c7e084a05157eda5\nc7e084a05157eda5\nb514c9c000c62213\n(none)\nrun d6767c03b6b8dd2a\n"},
        {"zoom changed between generations", 1, 223, 151, {}, named(1),
         {{1, 295, 1}, {2, 295, 3}, {3, 295, 5}, {4, 295, 2}}, 6,
         "b2f70b1fe2464fe3\nb2f70b1fe2464fe3\ndf8e3e4432dfadf5\n8177a6f5dcebc11e\n"
         "ceb11e6de5556325\nceb11e6de5556325\nd70bd6dcdfead585\n(none)\nrun 20c07565282a8dc3\n"},
        // phases that write CellNow, from the start or from a later generation
        {"FreakSpread zoom 1", 3, 211, 143, {{295, 1}}, named(1) + freak, {}, 5,
         "aebea91dce8cc739\naebea91dce8cc739\nf6c91a350bcc5952\nd029a18c1e587a5e\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n6c102d6d1068eb99\n(none)\nrun 0c62bf3c02a631db\n"},
        {"FreakSpread zoom 3 patterns", 5, 211, 143, {{295, 3}}, named(1) + freak + draws({139, 118}), {}, 5,
         "16c0da37a6b0b38d\nf3f4457c68199f7d\n9b3b0b7a46a137ef\n142e4c04446bbade\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n88781046e944516d\n(none)\nrun aec317d7810da841\n"},
        {"FreakSpread sample draws", 8, 211, 143, {}, named(1) + freak + sampleDraws(), {}, 5,
         "a0350891dacb0fc5\na0350891dacb0fc5\nc4d275b5d15c1fde\nf625cc4c74380256\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n806737936b24186b\n(none)\nrun 0ee49e1f07468864\n"},
        {"FreakSpread drawn neighbourhood zoom 1", 14, 211, 143, {{295, 1}}, named(1) + freak + hood + draws({139}),
         {}, 5,
         "4cbadec298a5d748\n4cbadec298a5d748\n6535c47104290ccf\n27c9aa95ecec3018\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n66632b3ce0f11445\n(none)\nrun 2709a343ff0e5d15\n"},
        {"FreakSpread drawn neighbourhood patterns changed", 15, 199, 137, {}, named(3) + hood,
         {{1, 139, 45}, {2, 139, 120}, {3, 139, 7}}, 6,
         "0b896ee9d62f0117\n0b896ee9d62f0117\ne71da55a1a96466d\n0964b25ce101ac25\n"
         "c41ea9d89af4eea5\nc41ea9d89af4eea5\n0ad56d2fa67d30bf\n(none)\nrun 390e747775b1a8a7\n"},
        {"zones drawn neighbourhood", 16, 211, 143, {{82, 2}, {296, 3}, {103, 7}}, named(1) + zones + hood, {}, 5,
         "57f49992063e49d0\n57f49992063e49d0\nc75102aaf61880c9\n812663b020e9d45c\n"
         "a9524b0cb7f72108\nc7e084a05157eda5\n62f2f756f7aa3ecf\n(none)\nrun f0be758e0d7edf71\n"},
        {"FreakSpread pattern changed", 4, 211, 143, {{139, 100}}, named(1) + freak,
         {{1, 139, 10}, {2, 139, 140}, {3, 139, 0}}, 6,
         "ab96e67db422e348\nab96e67db422e348\n75cca8284e600cd9\n5c88c810fd28535c\n"
         "c7e084a05157eda5\nc7e084a05157eda5\naf90e005429089e3\n(none)\nrun 06290a3f61b95dbe\n"},
        {"frame edge on CellNow", 1, 211, 143, {{304, 1}, {327, 77}}, named(1) + "set chkFrameReal 1\n", {}, 5,
         "d69906abec7e9051\nd69906abec7e9051\n5ea938bd5c4bb668\n89c76b4b7074f11c\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n20ea3297edc724cf\n(none)\nrun 4ce5ba8ce8b86693\n"},
        {"frame edge on CellNow zoom 1 sets", 2, 211, 143, {{295, 1}, {304, 9}, {302, 5}},
         named(0) + "set chkFrameReal 1\n", {{1, 304, 0}, {2, 304, 13}, {3, 301, 1}}, 6,
         "c7e084a05157eda5\nc7e084a05157eda5\nc7e084a05157eda5\nc7e084a05157eda5\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n5567823293e164b5\n(none)\nrun a676f7468ec87047\n"},
        {"zones on CellNow", 1, 211, 143, {{82, 1}, {296, 3}, {103, 7}, {71, 2}}, named(1) + zones, {}, 5,
         "f70c1e09a86dc9a6\nf70c1e09a86dc9a6\n1837d136faca2255\n28c63b409b0a589c\n"
         "f70c1e09a86dc9a6\nc7e084a05157eda5\n8af751897561bc33\n(none)\nrun 332a6c4f12191e9e\n"},
        {"zones on both planes zoom 3", 1, 211, 143, {{82, 2}, {295, 3}, {296, 2}, {104, 3}}, named(3) + zones, {}, 5,
         "4fed52fd7e3f3c8e\n4fed52fd7e3f3c8e\n4fed52fd7e3f3c8e\nabf342a44ac3d694\n"
         "abf342a44ac3d694\nc7e084a05157eda5\n5567823293e164b5\n(none)\nrun d76964ed87e7d27f\n"},
        {"Cell2 on CellNow", 2, 211, 143, {{82, 1}}, named(1) + zones + cell2, {}, 5,
         "8c0b950696c1f9c4\n8c0b950696c1f9c4\n16148910f257a64a\nefa35965b286f12c\n"
         "8c0b950696c1f9c4\nc7e084a05157eda5\n95b9ea6b465467ab\n(none)\nrun 91c006614010284c\n"},
        {"zones switched on and off", 1, 211, 143, {{82, 0}, {296, 3}, {103, 7}}, named(1) + zones + cell2,
         {{1, 82, 1}, {2, 82, 3}, {3, 82, 2}, {4, 82, 0}}, 6,
         "9460d574435d4b65\n9460d574435d4b65\n9460d574435d4b65\n9460d574435d4b65\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n5567823293e164b5\n(none)\nrun 322ce1271aa8ed4a\n"},
        {"zones with the region plane", 6, 211, 143, {{82, 1}, {296, 3}, {103, 7}},
         named(1) + zones + "set ChkOrxD 1\n", {}, 5,
         "43f0af0246042683\n43f0af0246042683\n4ac5ba334b436485\n08d8d366fece8147\n"
         "43f0af0246042683\n5852b68b3ea6ce47\n1a99900a9def6e8d\n(none)\nrun d80f1f430c6f2768\n"},
        // kernel slots: every slot set, post-steps that leave or reduce their value
        {"slots set, post-steps in range", 1, 211, 143, slotFines({}), named(1), {}, 5,
         "62ce8080882e75bd\n62ce8080882e75bd\n7a383a5db169c40e\n6ca540819650cbe2\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n22515c55718a964b\n(none)\nrun 5baf095001dd85e9\n"},
        {"slots set, small divisors", 1, 211, 143,
         slotFines({{174, 7}, {175, -5}, {224, 2}, {225, 1}, {173, -1}, {228, 255}}), named(1), {}, 5,
         "49770a3602e7e225\n49770a3602e7e225\n7bb44204e9169825\n8a215a915c5491d9\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n0f4d98dfc07cd411\n(none)\nrun 57ecd8837d4aea67\n"},
        {"slots set, factor 1 and 0", 1, 211, 143,
         slotFines({{283, 12}, {285, 0}, {359, 1}, {18, 1}, {15, 1}, {226, 40}, {227, -48}}), named(3), {}, 5,
         "0130d5664107ca4e\n0130d5664107ca4e\n487505fe5bc6333c\n91dcaf10477d339c\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n6c66a65fda0794b5\n(none)\nrun 95c33af00b35cdb7\n"},
        {"slots that run nothing", 1, 211, 143,
         slotFines({{381, 68}, {17, 69}, {18, 0}, {32, 158}, {283, -68}, {284, 1}, {285, 69}, {61, 0},
                    {171, -1}, {68, 200}, {359, 0}, {60, -3}, {145, 1}, {301, 2}, {121, 68}, {292, 159},
                    {226, 0}, {227, 1}, {229, 69}, {86, 68}, {87, 0}, {88, -158}, {15, 0}}),
         named(1), {}, 5,
         "d7fc9bf970d1a8ac\nd7fc9bf970d1a8ac\n7de0a598c255a025\n6f0a57a907231931\n"
         "c7e084a05157eda5\nc7e084a05157eda5\ne194e3e1957164b1\n(none)\nrun 23e3e14df086d11f\n"},
        {"slots stop running between generations", 1, 211, 143, slotFines({}), named(1),
         {{1, 226, 68}, {1, 229, 0}, {1, 15, 69}, {1, 17, 1}, {2, 224, 3}, {2, 228, 5}, {3, 173, 2},
          {3, 226, -40}, {4, 359, 68}, {4, 283, 0}},
         6,
         "d2effd462a43bc07\nd2effd462a43bc07\n661c4eff77059640\ncac3abdff5fe110a\n"
         "c7e084a05157eda5\nc7e084a05157eda5\nc7551e89500db859\n(none)\nrun 8bd24fad019fc6dc\n"},
        // one slot of a group busy, the others running nothing; OrxSum weighted
        // into the rule values, so that every slot value counts
        {"lone slot 60", 1, 211, 143, {{367, 7}, {111, 3}, {121, 68}, {292, 68}, {60, 12}}, named(1), {}, 4,
         "38231549a55e3ceb\n38231549a55e3ceb\n9754f86a8b98b18c\n88787d853414c3c0\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n7a83cc31eefef2b3\n(none)\nrun 751caee0759ddcde\n"},
        {"lone slot 68", 1, 211, 143, {{367, 7}, {111, 3}, {61, 0}, {68, 8}}, named(1), {}, 4,
         "44eaac7662df42d9\n44eaac7662df42d9\n79f0d6573fe696e2\n185d53eee7a00425\n"
         "c7e084a05157eda5\nc7e084a05157eda5\na158501a3dd6aa19\n(none)\nrun 76a6cc1631b5dfb0\n"},
        {"lone slot 86", 1, 211, 143, {{367, 7}, {111, 3}, {86, 9}}, named(1), {}, 4,
         "b5f83e44fab5415c\nb5f83e44fab5415c\nee4cdd52865a795b\n353c58b1b08c5127\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n531cf4ab9772ca5b\n(none)\nrun 7a2edd231a3e9e7e\n"},
        {"lone fold 87", 1, 211, 143, {{367, 7}, {111, 3}, {87, 7}}, named(1), {}, 4,
         "7c601392c4144cde\n7c601392c4144cde\n7d102bb26797f0dd\n96a9cc2d7321e0a5\n"
         "c7e084a05157eda5\nc7e084a05157eda5\nfe9401085928858d\n(none)\nrun 202cb61fdb62deab\n"},
        {"lone slot 88", 1, 211, 143, {{367, 7}, {111, 3}, {88, 14}}, named(1), {}, 4,
         "35b31ddca5d47f21\n35b31ddca5d47f21\n8693b1bdf050e14c\ned903d022f7bc5be\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n10ba49565e6e401b\n(none)\nrun 7d555de165306306\n"},
        {"lone slot 145", 1, 211, 143, {{367, 7}, {111, 3}, {121, 68}, {292, 68}, {145, 14}}, named(1), {}, 4,
         "06f07f043aa3382d\n06f07f043aa3382d\nc8dbfea6c6b74303\naae6148205fe27fd\n"
         "c7e084a05157eda5\nc7e084a05157eda5\nf287ca12d7ecc399\n(none)\nrun a2dd2a1e2ec9074f\n"},
        {"lone slot 171", 1, 211, 143, {{367, 7}, {111, 3}, {61, 0}, {171, 11}}, named(1), {}, 4,
         "05f8d41ba5027bf8\n05f8d41ba5027bf8\ne1cb8e4c256f9c7f\ne7e07f3592710a97\n"
         "c7e084a05157eda5\nc7e084a05157eda5\nbf42d75aeaf20f25\n(none)\nrun ab1111a1f412b51d\n"},
        {"lone fold 284", 1, 211, 143, {{367, 7}, {111, 3}, {284, 20}}, named(1), {}, 4,
         "30b4d980e0dc87b4\n30b4d980e0dc87b4\n9c550497a81fcbdd\n4017f9cc9c5ca432\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n1b2a8b19ca1f5289\n(none)\nrun 73ca01c12d04f6c8\n"},
        {"lone slot 301", 1, 211, 143, {{367, 7}, {111, 3}, {121, 68}, {292, 68}, {301, 5}}, named(1), {}, 4,
         "89905f9484be5a16\n89905f9484be5a16\nd325249e654c2287\n9f1196858b9e6c0e\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n7ae2fb5898eabdd5\n(none)\nrun 1fe1b2279233b71b\n"},
        {"lone sign 283 after a kernel", 1, 211, 143, {{367, 7}, {111, 3}, {283, 5}}, named(1), {{1, 283, -1}}, 4,
         "ce9f596b4dfe34e9\nce9f596b4dfe34e9\n8e775eaaaed8fa9a\n999b67a4e8509bf8\n"
         "c7e084a05157eda5\nc7e084a05157eda5\nf6f0a64b83cd00b9\n(none)\nrun 59801115f494d3fe\n"},
        {"lone sign 285 zero after a kernel", 1, 211, 143, {{367, 7}, {111, 3}, {285, 14}}, named(1),
         {{1, 285, 0}}, 4,
         "51bd04c0f3d112c1\n51bd04c0f3d112c1\n86bdf2efa2a7d55c\ned903d022f7bc5be\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n2d18a5eb69633d65\n(none)\nrun 2e8d4f74a3c6d95e\n"},
        {"slots zoom 1 chkOrxx", 9, 211, 143, slotFines({{295, 1}}), named(1) + "set chkOrxx 1\n", {}, 5,
         "d07f8cb2f3c33591\nd07f8cb2f3c33591\n64285ed6bf314c37\n1527a011e52fa54d\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n1292844b6d72e8f7\n(none)\nrun 5180b2a87acbdec7\n"},
        {"slots drawn with FreakSpread", 7, 211, 143, {{295, 1}}, named(1) + freak + slotDraws(), {}, 5,
         "e040a671aca50fc5\ne040a671aca50fc5\n8177df9826713e76\n13b8ab9548721a6e\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n85f296e863178d11\n(none)\nrun 4c9f81445a08d599\n"},
        // the checked scan: reaches past the plane's margin
        {"checked zoom 181 start-up", 1, 331, 211, {{295, 181}}, named(0), {}, 4,
         "faf2ba6e8ad69ee5\nfaf2ba6e8ad69ee5\nfaf2ba6e8ad69ee5\nfaf2ba6e8ad69ee5\n"
         "faf2ba6e8ad69ee5\nfaf2ba6e8ad69ee5\ncb6308786ffd44f5\n(none)\nrun 5c0e778848152967\n"},
        {"checked morph distance", 1, 211, 143, {{316, 8}, {317, 100}}, named(1), {}, 4,
         "1fbf83819cab5749\n1fbf83819cab5749\n26148e6d1038d5e0\n29c5e87fdbdcd67b\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n8ff1b57b9b6afca9\n(none)\nrun c13346492617ce99\n"},
        {"checked FreakSpread zoom 185", 3, 211, 143, {{295, 185}}, named(1) + freak, {}, 4,
         "c7e084a05157eda5\nc7e084a05157eda5\nc7e084a05157eda5\nc7e084a05157eda5\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n5567823293e164b5\n(none)\nrun 91c253383036e551\n"},
        {"checked from a later generation", 1, 211, 143, {}, named(1), {{1, 295, 185}, {3, 295, 2}}, 5,
         "98a730fb8c427e66\n98a730fb8c427e66\n400193787da5b73f\n400193787da5b73f\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n8bad91a083d347db\n(none)\nrun de16d11391d1c3c3\n"},
        // errors at the first cell and in a later generation
        {"div zero sparse test gen 0", 1, 211, 143, {{365, 0}}, named(0), {}, 5,
         "a0c52f6830a0da24\nc7e084a05157eda5\nc7e084a05157eda5\nc7e084a05157eda5\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n5567823293e164b5\nDivision by zero\nrun cbf29ce484222325\n"},
        {"div zero slot post-step gen 0", 1, 211, 143, slotFines({{175, 0}}), named(1), {}, 5,
         "539ffa6636ef3c7c\nc7e084a05157eda5\nc7e084a05157eda5\nc7e084a05157eda5\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n5567823293e164b5\nDivision by zero\nrun cbf29ce484222325\n"},
        {"div zero slot post-step gen 3", 1, 211, 143, slotFines({}), named(1), {{2, 224, 0}}, 6,
         "6ca540819650cbe2\n6ca540819650cbe2\n9c24371e55f6ca8c\n098adf192baeca36\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n5567823293e164b5\nDivision by zero\nrun 866a7b1a28331577\n"},
        {"div zero sparse test gen 2 zones", 1, 211, 143, {{82, 1}, {296, 3}}, named(1) + zones, {{1, 365, 0}}, 5,
         "eed88b2b1daf27ae\need88b2b1daf27ae\na79f790c53d772b4\n450e3fcf1b18f591\n"
         "eed88b2b1daf27ae\nc7e084a05157eda5\n5567823293e164b5\nDivision by zero\nrun 8d4275889ef741d8\n"},
        {"div zero sign step gen 2 freak", 3, 211, 143, slotFines({}), named(1) + freak, {{1, 228, 0}}, 5,
         "601a79687c008a75\n601a79687c008a75\n5c1fecdc0e9ab556\nf6448006f4c65198\n"
         "c7e084a05157eda5\nc7e084a05157eda5\n5567823293e164b5\nDivision by zero\nrun 28efb85316197c92\n"},
    };
    // Presence alone turns recording on, as in the tests above.
    const bool record = std::getenv("CERULOX_PERF_RECORD") != nullptr;
    for (const ScanFormCase& c : cases) {
        // Runs the plain scan first, then the fast forms, each from a fresh Driver with the same
        // case.
        const std::string plain = runScanForm(c, true), fast = runScanForm(c, false);
        // Prints the header and pinned plain output to paste in as the case's new expected string.
        if (record) std::cout << "CASE " << c.name << "\n" << pinned(plain);
        EXPECT_EQ(fast, plain) << c.name << ": the fast forms differ from the scan as written";
        // Skipped in record mode, so the fast and plain comparison is the only check while
        // recording.
        if (!record) EXPECT_EQ(pinned(plain), c.expected) << c.name;
    }
}

// The values the lean updated cell, the sparse test by table and the
// hit count by table turn on: the folded hash's divisor and step at the
// edges of the one-remainder form, the hit test's sums near the largest
// value, the sparse test's variants, divisors and count modes, kernel slots
// that hold still or turn round (signs of -1, 0 and 1, post-step divisors
// that raise at the first updated cell), OrxSum entering the rule values,
// RuleMix's shares by divisors at 0, -1, -2, powers of two and the
// extremes, RuleMix held at a value of a kernel slot's last run (the
// extremes among them), the palette size and the morph selects' rows.
// Four generations at 120x90, seed 3, as the rule short forms.
TEST(PerfIdentity, LeanFormsStayAsRecorded) {
    // The same extremes as in the rule short forms, used for divisors and for scores and weights
    // near the largest value.
    constexpr int32_t Min = INT32_MIN, Max = INT32_MAX;
    // startUp, boxes and preset are named settings 0, 3 and 2, which the other tests' case names
    // call start-up, 50 boxes and lblClear(31).
    const std::string startUp = named(0), boxes = named(3), preset = named(2);
    // Uses the ShortFormCase layout and runShortForm, so these hashes compare directly with the
    // rule short forms: "hash mod 1" records the same hash here as in the rule short-form table.
    const ShortFormCase cases[] = {
        // the folded hash (9) and its step (score 8, weights, WeightScale 65, 219)
        {"hash mod 1", {{9, 1}}, startUp, "(none) 4 90cac2a353724cbc"},
        {"hash mod 2", {{9, 2}}, startUp, "(none) 4 90cac2a353724cbc"},
        {"hash mod 7", {{9, 7}}, startUp, "(none) 4 ce495b3e8c3623e5"},
        {"hash mod 2^29", {{9, 1 << 29}}, startUp, "(none) 4 650743d95cb84ea1"},
        {"hash mod 2^29 + 1", {{9, (1 << 29) + 1}}, startUp, "(none) 4 650743d95cb84ea1"},
        {"hash mod max", {{9, Max}}, startUp, "(none) 4 650743d95cb84ea1"},
        {"hash mod 2^29 score near max", {{9, 1 << 29}, {8, Max - 5}}, startUp, "(none) 4 07cec8b67be31bca"},
        {"hash mod max score near max", {{9, Max}, {8, Max - 7}}, startUp, "(none) 4 0027482b80147298"},
        {"hash mod 7 score -5", {{9, 7}, {8, -5}}, startUp, "(none) 4 7838703898f6174c"},
        {"hash mod 1000 score min", {{9, 1000}, {8, Min}}, startUp, "(none) 4 8daf4bd7c0ad3c91"},
        {"hash mod 13 boxes", {{9, 13}}, boxes, "(none) 4 a9b00723d6d95130"},
        {"hash mod 2^29 preset", {{9, 1 << 29}, {8, 1 << 28}}, preset, "(none) 4 4431a78fefbd781c"},
        {"weight scale cell term", {{65, 3}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"weight row 5", row(5, {{117, 8}}), startUp, "(none) 4 8dcf1b23230c4860"},
        {"weight row 5 scale cell term", row(5, {{117, 8}, {65, 3}}), startUp, "(none) 4 2fd2e7c78db0635c"},
        {"weight row -9 scale max", row(-9, {{117, 4}, {219, Max}}), startUp, "(none) 4 91b30d8702ea0924"},
        {"score by NbCount", {{306, 2}}, startUp, "(none) 4 79f70e725bc4d25f"},
        {"score by OrxSum", {{111, 3}}, startUp, "(none) 4 41af294ac0768cc0"},
        {"RuleMix by OrxSum", {{367, 2}}, startUp, "(none) 4 77ad6761b71b9ddb"},
        {"RuleMix by OrxSum boxes", {{367, -3}, {111, 5}}, boxes, "(none) 4 00b0de47a06ab540"},
        // the hit test's sums (the offset from HitMixMod's share of RuleMix)
        {"hit offset large", {{227, 2}, {225, 1000}, {168, 8000000}, {217, Max}}, startUp, "(none) 4 2c48788e6a3c919f"},
        {"hit offset near max", {{227, 2}, {225, 1000}, {168, 8388607}, {217, Max}}, startUp, "(none) 4 58be680bbf26a570"},
        {"hit offset negative", {{227, 2}, {225, 1000}, {168, -8000000}, {217, Max}}, startUp, "(none) 4 58be680bbf26a570"},
        {"hit offset and mask", {{227, 2}, {225, 1000}, {168, 8388607}, {217, Max}}, startUp + "set chkOrxC 1\n", "(none) 4 3560a118230f650e"},
        {"hit mask by chkOrxC", {}, startUp + "set chkOrxC 1\n", "(none) 4 902ee78c77310c8d"},
        {"hit mask by chkOrxC boxes", {}, boxes + "set chkOrxC 1\n", "(none) 4 5e1551e60645b735"},
        {"hit target by a kernel", {{68, 7}}, startUp, "(none) 4 c03f604f8a160502"},
        {"hit target by a kernel boxes", {{68, 2}, {436, 7}}, boxes, "(none) 4 ff823000c2445a27"},
        // the sparse test by table (307 variant, 365 divisor, 376 OrxBase factor, 366 count mode)
        {"sparse variant 1", {{307, 1}}, startUp, "(none) 4 3f655196d41003bb"},
        {"sparse variant 3", {{307, 3}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"sparse variant 4", {{307, 4}}, startUp, "(none) 4 a9ebe1f66216b8df"},
        {"sparse divisor -1", {{365, -1}}, startUp, "(none) 4 5d9398b9adcd70c4"},
        {"sparse divisor -2", {{365, -2}}, startUp, "(none) 4 0152754eecf08f7b"},
        {"sparse divisor 1", {{365, 1}}, startUp, "(none) 4 5d9398b9adcd70c4"},
        {"sparse divisor 2", {{365, 2}}, startUp, "(none) 4 0152754eecf08f7b"},
        {"sparse divisor 64 variant 3", {{365, 64}, {307, 3}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"sparse divisor min", {{365, Min}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"sparse divisor max variant 4", {{365, Max}, {307, 4}}, startUp, "(none) 4 a9ebe1f66216b8df"},
        {"sparse divisor 0 variant 1", {{365, 0}, {307, 1}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"sparse base factor", {{376, -3}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"sparse first slot", {{381, 7}, {376, 1}}, startUp, "(none) 4 aa2fc46185e0a4a0"},
        {"sparse count mode 1", {{366, 1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"sparse count mode 2 variant 3", {{366, 2}, {307, 3}, {365, 7}}, startUp, "(none) 4 1ba3b0cf78eb7e35"},
        {"sparse count mode 2 boxes", {{366, 2}, {306, 1}}, boxes, "(none) 4 974087df77998943"},
        // kernel slots that hold still or turn round
        {"slot 226 sign -1", {{226, -1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"slot 226 sign 0", {{226, 0}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"slot 227 sign -1", {{227, -1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"slot 229 sign -1", {{229, -1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"slot 359 sign -1", {{359, -1}}, startUp, "(none) 4 01e07f6a02b3089d"},
        {"slot 359 sign 0", {{359, 0}}, startUp, "(none) 4 eb48ffdbc42766dd"},
        {"slot 15 sign -1", {{15, -1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"slot 15 sign 0", {{15, 0}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"slot 283 sign -1", {{283, -1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"slot 285 sign 0", {{285, 0}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"slot 226 kernel", {{226, 7}, {224, 5}}, startUp, "(none) 4 c8dde375d17d4c7c"},
        {"slot 229 kernel", {{229, 12}, {228, -6}}, boxes, "(none) 4 b73167e9045ad40e"},
        {"slot 15 kernel", {{15, -9}, {173, 4}}, startUp, "(none) 4 641266e832073178"},
        {"slot 359 kernel", {{359, -5}}, startUp, "(none) 4 9f35287ff38e527d"},
        {"slot 283 kernel and fold", {{283, 5}, {284, 100}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"slot 86 kernel and fold", {{86, 4}, {87, 100}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"slots taking the cell", {{32, 2}, {60, 2}, {145, 2}, {301, 3}, {171, 2}}, startUp, "(none) 4 8f9942d07103bcea"},
        {"slots taking kernels", {{32, 8}, {171, 11}, {60, 19}, {88, 9}, {301, 5}}, startUp, "(none) 4 c78ae03f510d6e97"},
        {"post-step 224 0", {{224, 0}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"post-step 224 -1", {{224, -1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"post-step 225 -2", {{225, -2}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"post-step 228 0", {{228, 0}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"post-step 228 -1", {{228, -1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"post-step 173 0", {{173, 0}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"post-step 173 min", {{173, Min}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"post-step 175 1", {{175, 1}}, startUp, "(none) 4 d3a6ffe2a9c9e010"},
        // RuleMix's shares where it holds still (at 0 here)
        {"score mix mod 0", {{218, 0}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"score mix mod -1", {{218, -1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"hit mix mod 0", {{217, 0}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"hit mix mod -1", {{217, -1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"simple mix mod 0", {{191, 0}}, boxes, "Division by zero 0 1b3c47c6dda2500b"},
        {"simple mix mod -1", {{191, -1}}, boxes, "(none) 4 a9b00723d6d95130"},
        {"swt mix mod 0", {{358, 0}}, boxes, "Division by zero 1 69c3a312bb1c51f4"},
        {"spark mix mod 0 boxes", {{371, 0}}, boxes, "Division by zero 1 affdef2bd03a9c56"},
        {"freak mix mod 0", {{118, 0}}, boxes, "(none) 4 a9b00723d6d95130"},
        {"freak mix mod -1", {{118, -1}}, boxes, "(none) 4 a9b00723d6d95130"},
        {"freak mix mod 2", {{118, 2}}, boxes, "(none) 4 a9b00723d6d95130"},
        // the palette size (288) and the morph selects' rows
        {"palette 0", {{288, 0}}, startUp, "Division by zero 0 4d53e333b9a5c6eb"},
        {"palette -1", {{288, -1}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"palette 2", {{288, 2}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"palette 8", {{288, 8}}, startUp, "(none) 4 da9dd1da1f614950"},
        {"palette 9", {{288, 9}}, startUp, "Subscript out of range 1 9d34176e60cfdb0e"},
        {"palette min", {{288, Min}}, boxes, "Subscript out of range 2 efe3bc1b8ecf40ba"},
        {"morph offset 5", {{297, 5}}, startUp, "(none) 4 6a0514a3302f812e"},
        {"morph offset 0", {{297, 0}}, startUp, "(none) 4 c915c6c999fc36dd"},
        {"morph index 2", {{298, 2}}, startUp, "(none) 4 a15b1ac120912982"},
        {"morph index 0", {{298, 0}}, boxes, "(none) 4 a9b00723d6d95130"},
        {"morph index 150", {{298, 150}}, startUp, "(none) 4 8ab5de63fbd74e4d"},
    };
    // Presence alone turns recording on.
    const bool record = std::getenv("CERULOX_PERF_RECORD") != nullptr;
    for (const ShortFormCase& c : cases) {
        // Each run has its own Driver on the fixed 120x90 canvas and seed 3, plain first.
        const std::string plain = runShortForm(c, true), fast = runShortForm(c, false);
        // Prints a source line with "..." for the fines and settings and the plain output as the
        // expected string.
        if (record) std::cout << "        {\"" << c.name << "\", ..., \"" << plain << "\"},\n";
        EXPECT_EQ(fast, plain) << c.name << ": the fast forms differ from the scan as written";
        // Skipped while recording; compares the pinned "messages count hash" with the recorded
        // string.
        if (!record) EXPECT_EQ(pinned(plain), c.expected) << c.name;
    }
}

// RuleMix held at the value a kernel slot's last run left: the slot runs
// a kernel in the first generation and none from the second on, with
// RuleMix's share divisors at the edges (a share that raises does so at the
// first updated cell of the second generation) and weights that take
// RuleMix to the extremes.
TEST(PerfIdentity, HeldRuleMixStaysAsRecorded) {
    // The extremes used for the RuleMix weights and share divisors in the held cases.
    constexpr int32_t Min = INT32_MIN, Max = INT32_MAX;
    // Named settings 0 and 3; the held cases run on 120x90 with seed 3, like the short forms, but
    // through runScanForm, so later fines apply.
    const std::string startUp = named(0), boxes = named(3);
    // slot 227 runs kernel 14 (the Or of the cell and its ring, not 0 at an
    // updated cell) in generation 0 and none after
    const std::vector<LaterFine> held = {{0, 227, 1}};
    // Every held case starts with slot 227 on kernel 14 and its post-step divisor 225 at 1000,
    // then adds the case's pairs. The pairs are appended, so one for 227 or 225 would override the
    // base value.
    auto fines = [](std::initializer_list<std::pair<int, int32_t>> more) {
        std::vector<std::pair<int, int32_t>> v = {{227, 14}, {225, 1000}};
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    // Cases that raise record the Driver's message. Where the error comes before any generation
    // ends, the run line is the Fnv start value and every plane after CellNow records the same
    // hash.
    const ScanFormCase cases[] = {
        {"held", 3, 120, 90, fines({{168, 5}}), startUp, held, 4,
         "c0b2f2961766ad57\nc0b2f2961766ad57\ne948da3aab8b0424\nb89a42c109ad2cbf\n"
         "40ec61e733482637\n40ec61e733482637\naa4d44f11e9f681b\n(none)\nrun 21e2b2cd2e17ec47\n"},
        {"held score mix mod 0", 3, 120, 90, fines({{168, 5}, {218, 0}}), startUp, held, 4,
         "28e2ba55893e3824\n40ec61e733482637\n40ec61e733482637\n40ec61e733482637\n"
         "40ec61e733482637\n40ec61e733482637\n35e96d4cbd0af225\nDivision by zero\nrun cbf29ce484222325\n"},
        {"held score mix mod -2", 3, 120, 90, fines({{168, 5}, {218, -2}}), startUp, held, 4,
         "efd0b8dd979fe737\nefd0b8dd979fe737\nd5517c6febc93c17\n6cdd08d25632ab96\n"
         "40ec61e733482637\n40ec61e733482637\nc7924f389767936d\n(none)\nrun 0179c7c616e9b516\n"},
        {"held score mix mod 2^20", 3, 120, 90, fines({{168, 1 << 24}, {218, 1 << 20}}), startUp, held, 4,
         "954d0e1c2bc6c8f7\n954d0e1c2bc6c8f7\n666a280a63cb2a67\na08b78c26708b4f6\n"
         "40ec61e733482637\n40ec61e733482637\ne30ae75cc3981a35\n(none)\nrun e76b292c465ba0fb\n"},
        {"held hit mix mod 3", 3, 120, 90, fines({{168, 5}, {217, 3}}), startUp, held, 4,
         "e1bae37de501e378\ne1bae37de501e378\n21d3e0ae309f63da\n0f147b41ba2cb2be\n"
         "40ec61e733482637\n40ec61e733482637\n178216477c1fe5d9\n(none)\nrun 87cc8498c76443ac\n"},
        {"held hit mix mod min", 3, 120, 90, fines({{168, Max}, {217, Min}}), startUp, held, 4,
         "40ec61e733482637\n40ec61e733482637\n40ec61e733482637\n40ec61e733482637\n"
         "40ec61e733482637\n40ec61e733482637\n35e96d4cbd0af225\n(none)\nrun 4961558a0bac659c\n"},
        {"held mix min hit mod -1", 3, 120, 90, fines({{168, Min}, {217, -1}}), startUp, held, 4,
         "28e2ba55893e3824\n40ec61e733482637\n40ec61e733482637\n40ec61e733482637\n"
         "40ec61e733482637\n40ec61e733482637\n35e96d4cbd0af225\nOverflow\nrun cbf29ce484222325\n"},
        {"held mix min score mod -1", 3, 120, 90, fines({{168, Min}, {218, -1}}), startUp, held, 4,
         "28e2ba55893e3824\n40ec61e733482637\n40ec61e733482637\n40ec61e733482637\n"
         "40ec61e733482637\n40ec61e733482637\n35e96d4cbd0af225\nOverflow\nrun cbf29ce484222325\n"},
        {"held mix max", 3, 120, 90, fines({{168, Max}}), boxes, held, 4,
         "fb335d3d6feabe05\nfb335d3d6feabe05\n33dcbb9bc57d00b0\n61ff861ba6d6bafb\n"
         "40ec61e733482637\n40ec61e733482637\nc020de27af52f483\n(none)\nrun 7eb0ada2a7cdd325\n"},
        {"held simple mix mod 0", 3, 120, 90, fines({{168, 9}, {191, 0}}), boxes, held, 4,
         "344c3815f65cc284\n40ec61e733482637\n40ec61e733482637\n40ec61e733482637\n"
         "40ec61e733482637\n40ec61e733482637\n35e96d4cbd0af225\nDivision by zero\nrun cbf29ce484222325\n"},
        {"held simple mix mod -1 mix min", 3, 120, 90, fines({{168, Min}, {191, -1}}), boxes, held, 4,
         "344c3815f65cc284\n40ec61e733482637\n40ec61e733482637\n40ec61e733482637\n"
         "40ec61e733482637\n40ec61e733482637\n35e96d4cbd0af225\nOverflow\nrun cbf29ce484222325\n"},
        {"held swt mix mod 7", 3, 120, 90, fines({{168, 9}, {358, 7}}), boxes, held, 4,
         "925d801f6d6d71d6\n925d801f6d6d71d6\na52ca7455c3df3a6\n55ec58bcc86f7266\n"
         "40ec61e733482637\n40ec61e733482637\n3cba617231163e3b\n(none)\nrun 749136ac17ffde5c\n"},
        {"held spark mix mod -2", 3, 120, 90, fines({{168, 9}, {371, -2}}), boxes, held, 4,
         "f9e93cc1f65adf82\nf9e93cc1f65adf82\n4a1fc0d159f8437a\n085935d998d422b6\n"
         "40ec61e733482637\n40ec61e733482637\n3cba617231163e3b\n(none)\nrun 749136ac17ffde5c\n"},
        {"held freak mix mod 0", 3, 120, 90, fines({{168, 9}, {118, 0}}), boxes, held, 4,
         "925d801f6d6d71d6\n925d801f6d6d71d6\na52ca7455c3df3a6\n55ec58bcc86f7266\n"
         "40ec61e733482637\n40ec61e733482637\n3cba617231163e3b\n(none)\nrun 749136ac17ffde5c\n"},
        {"held freak mix mod 5", 3, 120, 90, fines({{168, -9}, {118, 5}}), boxes, held, 4,
         "c0aadd0040a65f86\nc0aadd0040a65f86\ne5fdfd5b388c8991\n1cc7e238c27308f1\n"
         "40ec61e733482637\n40ec61e733482637\n3b3b39182a50e94b\n(none)\nrun d49f4a5a5bec2079\n"},
        {"held freak mix min mod -1", 3, 120, 90, fines({{168, Min}, {118, -1}}), boxes, held, 4,
         "c0aadd0040a65f86\nc0aadd0040a65f86\ne5fdfd5b388c8991\n1cc7e238c27308f1\n"
         "40ec61e733482637\n40ec61e733482637\n3b3b39182a50e94b\n(none)\nrun 475f9306817116bd\n"},
        {"held with slot 15", 3, 120, 90, fines({{168, 5}, {15, 7}}), startUp, {{0, 227, 1}, {1, 15, 1}}, 4,
         "562f250915708b87\n562f250915708b87\n06ca7bc5e50f5097\nd066b18d8a1d47c4\n"
         "40ec61e733482637\n40ec61e733482637\nef4056da5e63e56d\n(none)\nrun b324422ee8630d76\n"},
        {"held with the hash step", 3, 120, 90, fines({{168, 5}, {9, 1 << 29}, {8, Max - 100}}), startUp, held, 4,
         "40ec61e733482637\n40ec61e733482637\n40ec61e733482637\n40ec61e733482637\n"
         "40ec61e733482637\n40ec61e733482637\n35e96d4cbd0af225\n(none)\nrun ccb59da46e4a6711\n"},
        // a slot's value held, then signed by -1 (turned round at each cell) or 0
        {"held slot 226 turned round", 3, 120, 90, {{226, 14}, {224, 1000}, {167, 5}}, startUp, {{0, 226, -1}}, 4,
         "76d8a895a8b68f8e\n76d8a895a8b68f8e\na46c94338cd99405\nefe7fa8613707040\n"
         "40ec61e733482637\n40ec61e733482637\n5a6596f77370f9b3\n(none)\nrun 263bfb0464c1cc47\n"},
        {"held slot 226 signed 0", 3, 120, 90, {{226, 14}, {224, 1000}, {167, 5}}, startUp, {{0, 226, 0}}, 4,
         "acbeea6232cc8d57\nacbeea6232cc8d57\n482eb75581365196\n2a3950efd1cbf3af\n"
         "40ec61e733482637\n40ec61e733482637\n635268a658a5816d\n(none)\nrun a4402e7dd0db9b62\n"},
        {"held slot 229 turned round", 3, 120, 90, {{229, 14}, {228, 1000}, {166, 3}}, boxes, {{0, 229, -1}}, 4,
         "ee2dc95d6b60d27a\nee2dc95d6b60d27a\n29258af61520cc03\n4744221745a36393\n"
         "40ec61e733482637\n40ec61e733482637\n664e05039c84bbf3\n(none)\nrun a49c9a815f39318d\n"},
        {"held slot 229 signed 0", 3, 120, 90, {{229, 14}, {228, 1000}, {166, 3}}, startUp, {{0, 229, 0}}, 4,
         "79b752b4fbfea4ec\n79b752b4fbfea4ec\naa5cb2b06f9d308d\n72be9483b333642f\n"
         "40ec61e733482637\n40ec61e733482637\ne40a9847d8051cdb\n(none)\nrun a8ba5e4deac15fef\n"},
        {"held slot 227 turned round", 3, 120, 90, fines({{168, 5}}), startUp, {{0, 227, -1}}, 4,
         "76d8a895a8b68f8e\n76d8a895a8b68f8e\na46c94338cd99405\nefe7fa8613707040\n"
         "40ec61e733482637\n40ec61e733482637\n5a6596f77370f9b3\n(none)\nrun 21e2b2cd2e17ec47\n"},
        {"held slot 15 turned round", 3, 120, 90, {{15, 14}, {173, 1000}}, startUp, {{0, 15, -69}}, 4,
         "62c03b11e11d8073\n62c03b11e11d8073\n37671a4961563e27\n2ba0ef69ef00cb1d\n"
         "40ec61e733482637\n40ec61e733482637\nc85f2ff199ead23b\n(none)\nrun 869f1273097d0476\n"},
        {"held slot 15 as 0", 3, 120, 90, {{15, 14}, {173, 1000}}, startUp, {{0, 15, -1}}, 4,
         "e551ec79bb39d9b7\ne551ec79bb39d9b7\n8ac3822b8475e4db\nde787ba5ea429bd0\n"
         "40ec61e733482637\n40ec61e733482637\nd5b2e9cd89346b61\n(none)\nrun 618713cf5e29ac2e\n"},
        {"held slot 283 turned round", 3, 120, 90, {{283, 14}, {367, 2}}, startUp, {{0, 283, -1}}, 4,
         "40ec61e733482637\n40ec61e733482637\n7c230f71e406a2d7\nfef2a51cd07dd55e\n"
         "40ec61e733482637\n40ec61e733482637\n35e96d4cbd0af225\n(none)\nrun 23bf00f69444c035\n"},
        {"held slot 359 as -1", 3, 120, 90, {{359, 14}, {111, 3}}, startUp, {{0, 359, -1}}, 4,
         "d75e7efcf0bdbca4\nd75e7efcf0bdbca4\n58e5697a4df339dc\nfe37aa6a04fd5780\n"
         "40ec61e733482637\n40ec61e733482637\n0e432e1e15e5df0b\n(none)\nrun eff8ecfb0c845885\n"},
        {"held slot 68 as the hit target", 3, 120, 90, {{68, 14}}, startUp, {{0, 68, 1}}, 4,
         "40ec61e733482637\n40ec61e733482637\n40ec61e733482637\nff4f0f73ce30d7f7\n"
         "40ec61e733482637\n40ec61e733482637\n35e96d4cbd0af225\n(none)\nrun 70a2b9fb65669bed\n"},
        {"held slot 68 boxes", 3, 120, 90, {{68, 2}}, boxes, {{0, 68, 1}}, 4,
         "aa2dbe90e480a388\naa2dbe90e480a388\nea6f070216c745a3\n3598c5a81b921223\n"
         "40ec61e733482637\n40ec61e733482637\na0eb3f182a2ae6fb\n(none)\nrun f5d4ce6e95494bbe\n"},
        {"held slot 145 main divisor", 3, 120, 90, {{145, 14}}, startUp, {{0, 145, 1}}, 4,
         "40ec61e733482637\n40ec61e733482637\n40ec61e733482637\n40ec61e733482637\n"
         "40ec61e733482637\n40ec61e733482637\n35e96d4cbd0af225\n(none)\nrun ef6344c851261ded\n"},
    };
    // Presence alone turns recording on.
    const bool record = std::getenv("CERULOX_PERF_RECORD") != nullptr;
    for (const ScanFormCase& c : cases) {
        // Both runs take the later fines, so the slot stops in the same generation of the plain
        // and fast runs.
        const std::string plain = runScanForm(c, true), fast = runScanForm(c, false);
        // Prints the header and the pinned plain output.
        if (record) std::cout << "CASE " << c.name << "\n" << pinned(plain);
        EXPECT_EQ(fast, plain) << c.name << ": the fast forms differ from the scan as written";
        // Skipped while recording; checks only the nine pinned lines.
        if (!record) EXPECT_EQ(pinned(plain), c.expected) << c.name;
    }
}


namespace {

// A run that takes the lane form: the fines set after start-up, then the
// settings.
struct LaneCase {
    // Shown in failure output with the target name and thread count.
    const char* name;
    // Given to the Driver's options with w and h.
    uint64_t seed;
    int w, h;
    // Set after start-up in list order; {295, n} picks the lattice step the case names call zoom.
    std::vector<std::pair<int, int32_t>> fines;
    // A driver script run after the fines. An empty string leaves the start-up settings in force.
    std::string settings;
    // The count given to the single run command.
    int gens;
};

// The run's hashes, messages and every value after every generation, with
// the scan as written or the fast forms on `threads` threads; `laneGens`
// counts the generations whose plan takes the lane form.
std::string runLaneCase(const LaneCase& c, bool plain, int threads, long& laneGens) {
    // Builds a fresh Driver for each target and thread count, so no run carries state from the one
    // before into the program.
    Driver d(DriverOptions{"", c.seed, c.w, c.h});
    d.run("load\n");
    Program& p = d.program();
    p.SplitWorkFloor = 0; // the split scan on these small canvases too
    // Set before the fines and settings, so the run command uses this many threads for the split's
    // blocks.
    p.workers.setThreads(threads);
    for (auto [n, v] : c.fines) p.setFine(n, v);
    d.run(c.settings);
    // Set just before the run. The plain run must take no lane form, which the caller checks
    // through laneGens.
    p.PlainScan = plain;
    EveryValue every;
    // Only the every-value hash is kept; this output has no run line, since the every-value line
    // covers more values.
    p.onGenerationEnd = [&every](Program&, const RunState& rs) { every.add(rs); };
    // Adds one for each plan that takes the lane form. The count is added to, never reset, so the
    // caller's total sums over every target and thread count of a case. The second argument is not
    // read.
    p.onScanPlan = [&laneGens](const ScanPlan& plan, bool) { laneGens += plan.takes(ScanForm::Lanes); };
    const std::string out = d.run("run " + std::to_string(c.gens) + "\n" + Hashes);
    // Driver output with the hashes and messages, then the every-value line. The whole string is
    // compared, with nothing pinned or recorded.
    return out + every.line();
}

} // namespace

// The lane form on every instruction set the build dispatches to on this
// processor, forced one by one (the baseline among them, as a processor
// without AVX2 takes it), with the split's blocks on one, two, three and
// eight threads: every run leaves what the scan as written leaves (every
// plane, the canvas, the messages, every run value after every
// generation), at lattice steps 1 to 5 and where a cell raises in a vector
// of the lanes (the palette index past the palette).
TEST(PerfIdentity, TheLaneFormOnEveryTargetAndThreadCountGivesTheScanAsWritten) {
    // Lattice steps 1 to 5 come from the zoom cases, with start-up's own step in the others. The
    // last case sets the palette size to 9, which the lean forms record as ending in "Subscript
    // out of range" after one generation, so an error raised from a vector of lanes is covered
    // too.
    const LaneCase cases[] = {
        {"start-up", 1, 211, 143, {}, "", 6},
        {"start-up at zoom 1", 2, 160, 120, {{295, 1}}, "", 5},
        {"start-up at zoom 3", 3, 257, 181, {{295, 3}}, "", 6},
        {"start-up at zoom 4", 4, 301, 203, {{295, 4}}, "", 6},
        {"start-up at zoom 5", 5, 333, 211, {{295, 5}}, "", 6},
        {"chkSeed1", 6, 211, 143, {}, named(1), 6},
        {"lblClear(31)", 7, 211, 143, {}, named(2), 6},
        {"the palette index past the palette", 1, 211, 143, {{288, 9}}, "", 6},
    };
    // The targets this build can dispatch to on the processor running the test. Each is forced in
    // turn below, so the list must hold only ones this processor can run.
    const std::vector<int64_t> targets = laneTargets();
    for (const LaneCase& c : cases) {
        // plainLanes must stay 0; lanes sums over every target and thread count of this case and
        // only has to end above 0.
        long plainLanes = 0, lanes = 0;
        // The reference run: the scan as written on one thread, with whatever target is in force,
        // since the plain scan is expected to take no lanes at all.
        const std::string plain = runLaneCase(c, true, 1, plainLanes);
        EXPECT_EQ(plainLanes, 0) << c.name;
        for (int64_t target : targets) {
            // Forced before the runs on this target; every thread count below runs with it.
            forceLaneTarget(target);
            for (int threads : {1, 2, 3, 8}) {
                // Each fast run is compared with the same plain output, so a result that depended
                // on the thread count would fail at the first thread count that differs.
                const std::string fast = runLaneCase(c, false, threads, lanes);
                EXPECT_EQ(fast, plain) << c.name << " on " << laneTargetName(target) << ", " << threads
                                       << " threads: the fast forms differ from the scan as written";
            }
        }
        // Leaves the forced target at 0 rather than at the last target tried, after each case, so
        // neither the next case's plain run nor any later test runs with it.
        forceLaneTarget(0);
        // Guards against a case that passes only because the plan never chose lanes. Then every
        // fast run would be the scan without lanes, and the comparison would hold nothing about
        // the lane form.
        EXPECT_GT(lanes, 0) << c.name << ": no generation took the lane form, so the case holds nothing";
    }
}

namespace {

// What keeps the lane form off, set after start-up, and a part of the
// reason the plan must give for it.
struct RefusedCase {
    // Shown in failure output together with the reason strings collected.
    const char* name;
    // Set after start-up in list order, before the settings.
    std::vector<std::pair<int, int32_t>> fines;
    // A driver script run after the fines; a named preset appears here as in "fifty boxes".
    std::string settings;
    // Text that each refusal reason must contain. It is matched as a substring, so a reason may
    // say more around it. An empty string marks a case whose lanes must be taken with no reason
    // given.
    const char* says;
};

} // namespace

// Where a setting keeps the lane form off, the plan's reason for it names
// that setting's term (the optional term by its name, the switch, the write
// or the count that has no lane form), at every generation: a reason that
// names another condition, or none, would send whoever reads the drawn
// set's figures to the wrong term. The start-up settings themselves take the
// lanes and give no reason.
TEST(PerfIdentity, TheLaneFormsReasonNamesWhatKeepsItOff) {
    // One case per setting that keeps the lanes off, each changing just that setting from
    // start-up. start-up itself comes first and must take the lanes, so any refusal in another
    // case comes from its own setting.
    const RefusedCase cases[] = {
        {"start-up", {}, "", ""},
        {"JunkStep", {}, "set chkJunkOn 1\n", "JunkStep"},
        {"the BM count", {}, "set chkBM 1\n", "BM count"},
        {"SinStep", {{126, 3}}, "", "SinStep"},
        {"chkOrxx", {}, "set chkOrxx 1\n", "chkOrxx"},
        {"the MainH write", {}, "set chkMainH 1\n", "MainH"},
        {"the Al count", {}, "set chkAl 1\n", "the Al count"},
        {"RuleCounter kept", {{231, 1}}, "", "RuleCounter"},
        {"fifty boxes", {}, named(3), "FreakSpread"},
        {"slot 2 moving", {{17, 68}}, "", "slot 2 (OrxVal17) moves"},
        {"XtraStep", {{92, 1}}, "", "XtraStep"},
        {"a palette size of 0", {{288, 0}}, "", "the palette size can raise"},
    };
    // Each case builds its own Driver with seed 1 on 160x120 and leaves PlainScan as load sets it,
    // so the plan chooses its forms freely.
    for (const RefusedCase& c : cases) {
        Driver d(DriverOptions{"", 1, 160, 120});
        d.run("load\n");
        Program& p = d.program();
        for (auto [n, v] : c.fines) p.setFine(n, v);
        d.run(c.settings);
        // A set, so the same reason given in all three generations appears once, while different
        // reasons in different generations are each kept and each checked.
        std::set<std::string> reasons;
        long lanes = 0;
        // Called once per plan. A plan that takes lanes counts toward lanes; any other adds its
        // recorded reason for the lane form, indexed by ScanForm::Lanes in plan.reason.
        p.onScanPlan = [&](const ScanPlan& plan, bool) {
            if (plan.takes(ScanForm::Lanes)) ++lanes;
            else reasons.insert(plan.reason[static_cast<int>(ScanForm::Lanes)]);
        };
        // Three generations, so a reason must be given at each plan of the run, not only the
        // first, for the checks below to pass.
        d.run("run 3\n");
        std::string all;
        for (const std::string& r : reasons) all += "\n  " + r;
        // The start-up case has no expected text. It fails if any plan refused the lanes and lists
        // the reasons given; it also needs at least one plan to have taken them.
        if (*c.says == 0) {
            EXPECT_TRUE(reasons.empty()) << c.name << ": the lanes are refused for" << all;
            EXPECT_GT(lanes, 0) << c.name;
            continue;
        }
        // A refusing case must refuse at every plan: one generation that takes the lanes fails it,
        // even if the others gave the right reason.
        EXPECT_EQ(lanes, 0) << c.name << ": the lanes are taken";
        // Stops this case when no reason was collected, since the loop below would then pass with
        // nothing checked.
        ASSERT_FALSE(reasons.empty()) << c.name;
        // Checks every reason in the set, not just one, so a generation whose refusal names
        // another term fails even when the others name the right one.
        for (const std::string& r : reasons)
            EXPECT_NE(r.find(c.says), std::string::npos) << c.name << ": the reason given is " << r;
    }
}
