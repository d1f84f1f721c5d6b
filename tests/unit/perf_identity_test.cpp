// The cell scan's results pinned down: the started program run for a few
// generations under several settings, with the hashes of CellNow, CellNext,
// DrawGrid, CellRegion and the canvas compared against values recorded from
// the straightforward scan. Any change to the scan's speed must leave them
// all as they are.
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/driver/driver.h"

using namespace cx;

namespace {

struct IdentityCase {
    const char* name;
    uint64_t seed;
    int w, h;             // canvas inner size
    int zoom;             // Zoom; 0: the default
    std::string settings; // driver lines after start-up
    const char* expected; // the five hashes, one a line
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

const std::string Hashes = "hash CellNow\nhash CellNext\nhash DrawGrid\nhash CellRegion\nhash canvas\nmessages\n";

} // namespace

TEST(PerfIdentity, ScanResultsStayAsRecorded) {
    const IdentityCase cases[] = {
        {"defaults", 1, 160, 120, 0, "",
         "bced5dbeb21ee7bf\nbced5dbeb21ee7bf\n72674e4ad421fe3f\n72674e4ad421fe3f\nf541ba1d507b3f2d\n(none)\n"},
        {"zoom 1", 1, 160, 120, 1, "",
         "2de48b8249756a7e\n2de48b8249756a7e\n72674e4ad421fe3f\n72674e4ad421fe3f\n0184befca9d7f249\n(none)\n"},
        {"zoom 3", 1, 160, 120, 3, "",
         "c335cf60991e2109\nc335cf60991e2109\n72674e4ad421fe3f\n72674e4ad421fe3f\n77ccfdb9358d1df5\n(none)\n"},
        {"selectors seed 7", 7, 160, 120, 0, selectorDraws(),
         "e78604cdefe0b8a7\ne78604cdefe0b8a7\n72674e4ad421fe3f\n72674e4ad421fe3f\nfd48e12e9ac84286\n(none)\n"},
        {"slots seed 7", 7, 160, 120, 0, slotDraws(),
         "8478b94f37b061d4\n8478b94f37b061d4\n72674e4ad421fe3f\n72674e4ad421fe3f\n6ca03c190da9e4bd\n(none)\n"},
        {"slots seed 8", 8, 160, 120, 0, slotDraws(),
         "d198d7bd0b835daf\nd198d7bd0b835daf\n72674e4ad421fe3f\n72674e4ad421fe3f\ne1b773eb600f48b1\n(none)\n"},
        {"slots seed 9 chkOrxx", 9, 160, 120, 0, slotDraws() + "set chkOrxx 1\n",
         "84b254f63380b3bf\n84b254f63380b3bf\n72674e4ad421fe3f\n72674e4ad421fe3f\n293a924b11efbfed\n(none)\n"},
        {"morph seed 7", 7, 160, 120, 0, morphDraws(),
         "bced5dbeb21ee7bf\nbced5dbeb21ee7bf\n72674e4ad421fe3f\n72674e4ad421fe3f\n7130dbab6747c7ad\n(none)\n"},
        {"morph seed 8", 8, 160, 120, 1, morphDraws(),
         "455eb46115b2481b\n455eb46115b2481b\n72674e4ad421fe3f\n72674e4ad421fe3f\n8c683ba254660956\n(none)\n"},
        {"sample seed 7", 7, 160, 120, 0, sampleDraws(),
         "23a857dbbeb8297f\n23a857dbbeb8297f\n72674e4ad421fe3f\n72674e4ad421fe3f\nf541ba1d507b3f2d\n(none)\n"},
        {"sample seed 8", 8, 160, 120, 0, sampleDraws(),
         "371a6b318377f35f\n371a6b318377f35f\n72674e4ad421fe3f\n72674e4ad421fe3f\nf541ba1d507b3f2d\n(none)\n"},
        {"defaults chkNoDraw", 1, 160, 120, 0, "set chkNoDraw 1\n",
         "bced5dbeb21ee7bf\nbced5dbeb21ee7bf\nbced5dbeb21ee7bf\n72674e4ad421fe3f\nf541ba1d507b3f2d\n(none)\n"},
        {"selectors seed 123 zoom 1", 123, 160, 120, 1, selectorDraws(),
         "e013194cdb109e8c\ne013194cdb109e8c\n72674e4ad421fe3f\n72674e4ad421fe3f\n23854d80313d9a1e\n(none)\n"},
        {"selectors seed 99 chkOrxx", 99, 160, 120, 0, selectorDraws() + "set chkOrxx 1\n",
         "5b3a882f73bd0e6f\n5b3a882f73bd0e6f\n72674e4ad421fe3f\n72674e4ad421fe3f\n48293eac3958d1c5\n(none)\n"},
        {"selectors seed 5 chkNoDraw", 5, 160, 120, 0, selectorDraws() + "set chkNoDraw 1\n",
         "15398b048a2192f7\n15398b048a2192f7\n65323ac6b517e527\n72674e4ad421fe3f\n578597d5f625ba5d\n(none)\n"},
        {"every draw seed 11", 11, 64, 48, 0, everyDraw(),
         "b5fd4104bd2d6f46\nb5fd4104bd2d6f46\nf5b798ac68e49bdf\nf5b798ac68e49bdf\n6e431751526de325\n(none)\n"},
        {"every draw seed 42", 42, 160, 120, 0, everyDraw(),
         "e1e253e00ae7c2c1\ne1e253e00ae7c2c1\n72674e4ad421fe3f\n72674e4ad421fe3f\n558dbc1a401b5ca9\n(none)\n"},
        {"every draw seed 3 chkOrxx", 3, 64, 48, 2, everyDraw() + "set chkOrxx 1\n",
         "b9e84096bf0dd640\nb9e84096bf0dd640\nf5b798ac68e49bdf\nf5b798ac68e49bdf\nd3387cdc8100b1be\n(none)\n"},
        {"every draw seed 17 chkNoDraw", 17, 64, 48, 0, everyDraw() + "set chkNoDraw 1\n",
         "83d3a6f37ef0debf\n83d3a6f37ef0debf\n83d3a6f37ef0debf\nf5b798ac68e49bdf\n9ec78e3342af96c6\n(none)\n"},
        {"every draw seed 29 zoom 1", 29, 160, 120, 1, everyDraw(),
         "ca0205121644eba7\nca0205121644eba7\n72674e4ad421fe3f\n72674e4ad421fe3f\n2de9412b47958609\n(none)\n"},
        {"every draw seed 31", 31, 160, 120, 0, everyDraw(),
         "7df5046949113b74\n7df5046949113b74\n72674e4ad421fe3f\n72674e4ad421fe3f\n80a69197c1fb9325\n(none)\n"},
    };
    const bool record = std::getenv("CERULOX_PERF_RECORD") != nullptr;
    for (const IdentityCase& c : cases) {
        Driver d(DriverOptions{"", c.seed, c.w, c.h});
        d.run("load\n");
        if (c.zoom != 0) d.program().setFine(295, c.zoom);
        d.run(c.settings);
        const std::string out = d.run("run 6\n" + Hashes);
        if (record) std::cout << "CASE " << c.name << "\n" << out;
        else EXPECT_EQ(out, c.expected) << c.name;
    }
}
