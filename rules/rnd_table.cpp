/*
 * Builds two per-index rule tables for the fine parameters from row lists and turns a uniform draw
 * into a value by rule. The rows from srndRows are written into a fixed array by apply, each row's
 * rule over every index in its spans, and the array is built once on first use. finetuneTable
 * copies that array, lays finetuneOverrideRows over it and clears indices 0..7. srndRule and
 * finetuneRule fetch a rule by index with a subscript check, and ruleValue computes the value from
 * the rule, the draw u and the RndInputs the caller gathered.
 */
#include "rules/rnd_table.h"

#include <array>
#include <cmath>

#include "platform/arith.h"
#include "platform/errors.h"
#include "program/program.h"

namespace cx {

namespace {

// A plain rule draws from lo..hi inclusive.
RndRule plain(int32_t lo, int32_t hi) { return {RndKind::Plain, lo, hi}; }
RndRule other(RndKind k) { return {k, 0, 0}; }

// A span list written as in the table: a single index is {n, n}.
using Spans = std::vector<std::pair<int, int>>;

} // namespace

const std::vector<RndRow>& srndRows() {
    static const std::vector<RndRow> rows = {
        {plain(-25, 25),
         Spans{{11, 11},   {20, 20},   {23, 23},   {30, 30},   {31, 31},   {63, 63},   {65, 67},   {71, 73},
               {83, 85},   {93, 93},   {95, 95},   {96, 96},   {100, 100}, {101, 101}, {103, 113}, {122, 126},
               {128, 128}, {129, 129}, {134, 134}, {135, 135}, {140, 140}, {150, 150}, {152, 152}, {165, 165},
               {169, 169}, {176, 178}, {210, 210}, {219, 219}, {220, 220}, {230, 230}, {289, 291}, {294, 294},
               {296, 296}, {299, 299}, {300, 300}, {305, 305}, {306, 306}, {310, 312}, {318, 326}, {329, 329},
               {334, 356}, {360, 364}, {367, 370}, {372, 375}, {377, 380}, {382, 382}, {383, 383}, {386, 389},
               {391, 391}, {392, 392}, {412, 412}, {413, 413}, {416, 416}, {417, 417}},
         126},
        {plain(-99, 99),
         Spans{{12, 12}, {13, 13}, {97, 97}, {99, 99}, {114, 114}, {116, 116}, {133, 133}, {142, 142}, {148, 148},
               {149, 149}, {166, 168}, {237, 272}},
         49},
        {plain(-157, 157), Spans{{15, 15}, {17, 17}, {18, 18}, {226, 226}, {227, 227}, {229, 229}, {359, 359}}, 7},
        {plain(0, 2), Spans{{82, 82}, {221, 221}, {366, 366}}, 3},
        {plain(0, 5), Spans{{327, 327}}, 1},
        {plain(0, 11), Spans{{393, 393}}, 1},
        {plain(0, 16), Spans{{287, 287}}, 1},
        {plain(0, 43), Spans{{232, 235}}, 4},
        {plain(0, 153), Spans{{139, 139}}, 1},
        {plain(1, 2), Spans{{16, 16}}, 1},
        {plain(1, 8), Spans{{117, 117}, {146, 146}, {288, 288}}, 3},
        {plain(1, 9), Spans{{21, 21}, {118, 118}, {191, 191}, {223, 223}, {328, 328}, {371, 371}}, 6},
        {plain(1, 10),
         Spans{{29, 29}, {94, 94}, {98, 98}, {190, 190}, {211, 211}, {216, 216}, {217, 217}, {222, 222}, {293, 293}},
         9},
        {plain(1, 13), Spans{{304, 304}}, 1},
        {plain(1, 25), Spans{{89, 89}, {231, 231}, {358, 358}}, 3},
        {plain(1, 107), Spans{{297, 297}, {298, 298}, {316, 316}, {384, 384}}, 4},
        {plain(1, 157),
         Spans{{32, 32}, {60, 60}, {61, 61}, {68, 68}, {86, 88}, {121, 121}, {145, 145}, {171, 171}, {283, 285},
               {292, 292}, {301, 301}, {381, 381}},
         16},
        {plain(2, 9),
         Spans{{14, 14}, {25, 28}, {64, 64}, {120, 120}, {132, 132}, {138, 138}, {147, 147}, {172, 172}, {286, 286},
               {302, 302}, {365, 365}, {376, 376}, {414, 414}, {415, 415}},
         17},
        {plain(2, 10), Spans{{22, 22}, {115, 115}, {307, 307}, {436, 438}}, 6},
        {plain(2, 11), Spans{{24, 24}, {92, 92}}, 2},
        {plain(2, 14), Spans{{137, 137}, {317, 317}, {385, 385}}, 3},
        {plain(2, 16), Spans{{69, 69}}, 1},
        {plain(2, 26),
         Spans{{70, 70},   {91, 91},   {119, 119}, {127, 127}, {130, 130}, {136, 136}, {141, 141}, {143, 143},
               {144, 144}, {151, 151}, {153, 153}, {154, 154}, {170, 170}, {173, 175}, {212, 215}, {224, 224},
               {225, 225}, {228, 228}, {282, 282}},
         24},
        {plain(2, 36), Spans{{303, 303}, {357, 357}}, 2},
        {plain(2, 99), Spans{{218, 218}, {273, 281}}, 10},
        {other(RndKind::WeightRange), Spans{{0, 7}}, 8},
        {other(RndKind::PowerPm313), Spans{{8, 8}, {90, 90}, {179, 179}}, 3},
        {other(RndKind::Power314), Spans{{9, 9}}, 1},
        {other(RndKind::Power315), Spans{{10, 10}}, 1},
        {other(RndKind::Decade), Spans{{131, 131}}, 1},
        {other(RndKind::None),
         Spans{{19, 19},   {33, 59},   {62, 62},   {74, 81},   {102, 102}, {155, 164}, {180, 189}, {192, 209},
               {236, 236}, {295, 295}, {308, 308}, {309, 309}, {313, 315}, {330, 333}, {390, 390}, {394, 411},
               {418, 435}},
         124},
    };
    // The vector is built on the first call and the same one is returned on every later call.
    return rows;
}

// Example: 24 and 92 are plain 2..11 in the parameter randomiser's rows but plain 0..9 here.
const std::vector<RndRow>& finetuneOverrideRows() {
    static const std::vector<RndRow> rows = {
        {plain(0, 9), Spans{{24, 24}, {92, 92}}, 2},
        {plain(0, 9), Spans{{293, 293}}, 1},
        {plain(2, 10), Spans{{64, 64}, {172, 172}, {286, 286}, {302, 302}}, 4},
        {plain(2, 9), Spans{{69, 69}}, 1},
        {plain(2, 26), Spans{{89, 89}}, 1},
        {plain(2, 10), Spans{{137, 137}}, 1},
        {plain(-25, 25), Spans{{166, 168}}, 3},
        {plain(-99, 99), Spans{{320, 321}, {413, 413}}, 3},
        {plain(2, 36), Spans{{414, 415}}, 2},
    };
    return rows;
}

namespace {

using RuleTable = std::array<RndRule, FineCount>;

void apply(RuleTable& t, const std::vector<RndRow>& rows) {
    // Later rows overwrite earlier ones; indices outside 0..FineCount-1 are skipped and a span
    // with a > b writes nothing. Only rule and spans are read; the row's count is not consulted
    // here.
    for (const RndRow& row : rows)
        for (auto [a, b] : row.spans)
            for (int n = a; n <= b; ++n)
                if (n >= 0 && n < FineCount) t[n] = row.rule;
}

const RuleTable& srndTable() {
    static const RuleTable t = [] {
        // Value-initialised, so every index no row names keeps the default rule of kind None.
        RuleTable r{};
        apply(r, srndRows());
        return r;
    }();
    return t;
}

// The parameter randomiser's rules with the re-randomiser's own ranges over
// them. Indices 0..7 lie outside the pass; the weight row is drawn by its
// family's randomiser instead.
const RuleTable& finetuneTable() {
    static const RuleTable t = [] {
        // A copy, so the overrides change only the re-randomiser's table.
        RuleTable r = srndTable();
        apply(r, finetuneOverrideRows());
        // Example: indices 0..7, WeightRange in the parameter randomiser, draw nothing in this
        // pass.
        for (int n = 0; n <= 7; ++n) r[n] = other(RndKind::None);
        return r;
    }();
    return t;
}

const RndRule& lookup(const RuleTable& t, int n) {
    // A negative index or one at FineCount or above raises before any array access.
    if (n < 0 || n >= FineCount) raise(ErrSubscript);
    return t[n];
}

// The floor of a real draw as a 32-bit integer (Overflow when it does not fit).
int32_t floorInt(double v) { return toInt32(std::floor(v)); }

} // namespace

const RndRule& srndRule(int n) { return lookup(srndTable(), n); }
const RndRule& finetuneRule(int n) { return lookup(finetuneTable(), n); }

int32_t ruleValue(const RndRule& r, double u, const RndInputs& in) {
    switch (r.kind) {
    case RndKind::Plain: {
        // The span is formed in double, so hi - lo + 1 cannot overflow an int. Example plain(-25,
        // 25): span 51; u = 0.5 gives -25 + 25 = 0, u just below 1 gives -25 + 50 = 25.
        const double span = static_cast<double>(r.hi) - r.lo + 1;
        return floorInt(r.lo + std::floor(u * span));
    }
    case RndKind::WeightRange: {
        const int32_t a = in.weightRange;
        // Example a = 10: span 21; u = 0 gives -10, u = 0.999 gives floor(20.979 - 10) = 10, so
        // values run from -a to a.
        const int32_t span = wrapAdd(wrapMul(2, a), 1); // formed as a 32-bit integer
        return floorInt(u * span - a);
    }
    case RndKind::PowerPm313: {
        const double x = std::pow(10.0, in.exp313);
        // Example exp313 = 2: X = 100, and u spreads over 201 values from -100 to 100.
        return floorInt(u * (x + x + 1) - x);
    }
    // Example exp314 = 1: 2 + floor(u * 10) gives 2..11.
    case RndKind::Power314: return floorInt(2 + std::floor(u * std::pow(10.0, in.exp314)));
    case RndKind::Power315: return floorInt(2 + std::floor(u * std::pow(10.0, in.exp315)));
    case RndKind::Decade: {
        static constexpr int32_t decades[7] = {10, 100, 1000, 10000, 100000, 1000000, 10000000};
        // u in [0, 1) gives k in 0..6; the clamp keeps the index inside the seven decades, so the
        // value is 10 to 10000000.
        const int k = static_cast<int>(std::floor(u * 7));
        return decades[k < 0 ? 0 : k > 6 ? 6 : k];
    }
    case RndKind::None: break;
    }
    // A None rule gives 0.
    return 0;
}

} // namespace cx
