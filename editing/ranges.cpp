/*
 * Holds the editing range of each fine parameter as a table of rows, each row a rule plus the
 * indices it covers, and spreads that table into a per-index lookup on first use. fineStep reads a
 * parameter's caption and applies one step under its rule. It wraps at the end of the range and
 * passes the new text to setFineText, which converts before writing so that caption and Fine stay
 * in step. Indices in no row, or outside the table, have kind None, and fineStep leaves them
 * unchanged.
 */
#include "editing/ranges.h"

#include <array>
#include <cmath>

#include "platform/arith.h"

namespace cx {

namespace {

// Bound of the widest rows: with upWrap -Billion, an up step past Billion lands on -Billion.
constexpr int32_t Billion = 1000000000;

// Builds Plain rows only; the Decade row and the None row are written out in full in the table.
FineRangeRow plain(int32_t lo, int32_t hi, int32_t up, int32_t dbl, int32_t key, int count,
                   std::vector<IndexSpan> spans) {
    return {FineRange{RangeKind::Plain, lo, hi, up, dbl, key}, count, std::move(spans)};
}

} // namespace

// Built once on the first call and returned by reference; fineRange builds its per-index lookup
// from this same vector.
const std::vector<FineRangeRow>& fineRangeRows() {
    // Columns: lower, upper, up-wrap, double-click wrap, key-step wrap,
    // number of indices, the indices.
    static const std::vector<FineRangeRow> rows = {
        plain(-Billion, Billion, -Billion, Billion, Billion, 7, {{8, 8}, {83, 83}, {90, 90}, {101, 101}, {177, 179}}),
        plain(-157, 157, -157, 157, 157, 7, {{15, 15}, {17, 17}, {18, 18}, {226, 226}, {227, 227}, {229, 229}, {359, 359}}),
        plain(-99, 99, -99, 99, 99, 212,
              {{0, 7},     {11, 13},   {20, 20},   {23, 23},   {30, 30},   {31, 31},   {63, 63},   {65, 67},
               {71, 81},   {84, 84},   {85, 85},   {93, 93},   {95, 97},   {99, 99},   {100, 100}, {103, 114},
               {116, 116}, {122, 126}, {128, 128}, {129, 129}, {133, 135}, {140, 140}, {142, 142}, {148, 150},
               {152, 152}, {165, 169}, {176, 176}, {180, 187}, {192, 199}, {201, 208}, {210, 210}, {219, 219},
               {220, 220}, {230, 230}, {237, 272}, {289, 291}, {294, 294}, {296, 296}, {299, 299}, {300, 300},
               {305, 305}, {306, 306}, {310, 312}, {318, 326}, {329, 329}, {334, 356}, {360, 364}, {367, 370},
               {372, 380}, {382, 382}, {383, 383}, {386, 389}, {391, 391}, {392, 392}, {412, 412}, {413, 413},
               {416, 416}, {417, 417}}),
        plain(-99, 99, 0, 99, 99, 1, {{62, 62}}),
        plain(-9, 9, -9, 9, 9, 19, {{33, 48}, {59, 59}, {327, 327}, {330, 330}}),
        plain(0, 2, 0, 2, 2, 3, {{82, 82}, {221, 221}, {366, 366}}),
        plain(0, 7, 0, 7, 7, 1, {{332, 332}}),
        plain(0, 15, 0, 15, 15, 1, {{333, 333}}),
        plain(0, 16, 0, 16, 16, 1, {{287, 287}}),
        plain(0, 43, 0, 43, 43, 6, {{231, 236}}),
        plain(0, 99, 0, 99, 99, 2, {{293, 293}, {393, 393}}),
        plain(0, 154, 0, 154, 154, 1, {{139, 139}}),
        plain(1, 2, 1, 2, 2, 1, {{16, 16}}),
        plain(1, 3, 1, 3, 3, 2, {{189, 189}, {331, 331}}),
        plain(1, 8, 1, 8, 8, 1, {{288, 288}}),
        plain(1, 9, 1, 9, 9, 10,
              {{21, 21}, {49, 49}, {117, 117}, {146, 146}, {295, 295}, {308, 308}, {309, 309}, {313, 315}}),
        plain(1, 10, 1, 10, 10, 2, {{29, 29}, {307, 307}}),
        plain(1, 13, 1, 13, 13, 1, {{304, 304}}),
        plain(1, 32, 1, 32, 32, 3, {{121, 121}, {292, 292}, {301, 301}}),
        plain(1, 36, 1, 36, 36, 1, {{303, 303}}),
        plain(1, 99, 1, 99, 99, 32,
              {{14, 14},   {19, 19},   {24, 24},   {64, 64},   {89, 89},   {92, 92},   {94, 94},   {98, 98},
               {102, 102}, {115, 115}, {118, 118}, {119, 119}, {144, 144}, {170, 170}, {188, 188}, {190, 190},
               {191, 191}, {200, 200}, {209, 209}, {211, 211}, {212, 212}, {214, 214}, {216, 216}, {217, 217},
               {222, 222}, {223, 223}, {302, 302}, {328, 328}, {358, 358}, {371, 371}, {390, 390}, {436, 436}}),
        plain(1, 107, 1, 107, 107, 4, {{297, 297}, {298, 298}, {316, 316}, {384, 384}}),
        plain(1, 157, 1, 157, 157, 13,
              {{32, 32}, {60, 60}, {61, 61}, {68, 68}, {86, 88}, {145, 145}, {171, 171}, {283, 285}, {381, 381}}),
        plain(1, Billion, 1, Billion, Billion, 3, {{213, 213}, {215, 215}, {218, 218}}),
        plain(2, 9, 2, 9, 9, 6, {{25, 28}, {120, 120}, {132, 132}}),
        plain(2, 10, 2, 10, 10, 2, {{437, 437}, {438, 438}}),
        plain(2, 13, 2, 13, 13, 2, {{317, 317}, {385, 385}}),
        plain(2, 99, 2, 99, 99, 22,
              {{22, 22},   {69, 69},   {137, 137}, {138, 138}, {147, 147}, {172, 175}, {224, 224}, {225, 225},
               {228, 228}, {273, 281}, {286, 286}}),
        plain(2, 1000, 2, 1000, 1000, 4, {{357, 357}, {365, 365}, {414, 414}, {415, 415}}),
        plain(2, Billion, 2, Billion, Billion, 13,
              {{9, 9},     {10, 10},   {70, 70},   {91, 91},   {127, 127}, {130, 130}, {136, 136},
               {141, 141}, {143, 143}, {151, 151}, {153, 153}, {154, 154}, {282, 282}}),
        // the scale parameter walks the powers of ten
        {FineRange{RangeKind::Decade, 1, 10000000, 1, 10000000, 10000000}, 1, {{131, 131}}},
        // flags and pen swatches
        {FineRange{}, 55, {{50, 58}, {394, 411}, {418, 435}, {155, 164}}},
    };
    return rows;
}

const FineRange& fineRange(int n) {
    // Filled once: every index of every span gets its row's rule, so a later row would overwrite
    // an earlier one for an index listed twice. Indices listed in no row keep the default rule,
    // which has kind None.
    static const std::array<FineRange, FineCount> byIndex = [] {
        std::array<FineRange, FineCount> a{};
        for (const FineRangeRow& row : fineRangeRows())
            for (IndexSpan s : row.spans)
                for (int i = s.first; i <= s.last; ++i) a[static_cast<size_t>(i)] = row.range;
        return a;
    }();
    // Returned by reference for an out-of-range n, so it must outlive the call; that is why it is
    // static.
    static const FineRange none{};
    if (n < 0 || n >= FineCount) return none;
    return byIndex[static_cast<size_t>(n)];
}

// Raises instead of returning a fallback value, and setFineText relies on that to leave both the
// caption and the number untouched on bad text.
int32_t captionToFine(const std::string& text) { return toInt32(readStrict(text)); }

void setFineText(Program& p, int n, const std::string& text) {
    // Conversion comes first: if it raises, neither the caption nor Fine(n) has been written yet.
    int32_t v = captionToFine(text);
    p.f1.lblfine[n].setCaption(text);
    p.Fine[n] = v;
}

void fineStep(Program& p, int n, FineStep step) {
    const FineRange& r = fineRange(n);
    // Flags and pen swatches stop here, so a step never changes their captions.
    if (r.kind == RangeKind::None) return;
    const std::string& caption = p.f1.lblfine[n].caption();
    std::string text;
    if (r.kind == RangeKind::Plain) {
        double v = readStrict(caption);
        // Example for the range -9..9: caption "9" stepped up gives 10, above upper, so the result
        // is upWrap -9. Caption "-8" double-clicked gives -10, below lower, so the result is
        // dblWrap 9. A key step from "-9" gives -10, so the result is keyWrap 9.
        double delta = step == FineStep::Up ? 1.0 : step == FineStep::DoubleClick ? -2.0 : -1.0;
        text = numText(v + delta);
        // the wrap test reads the new text back, so it sees what the label shows
        double w = readStrict(text);
        if (step == FineStep::Up) {
            if (w > r.upper) text = numText(r.upWrap);
        } else if (w < r.lower) {
            text = numText(step == FineStep::DoubleClick ? r.dblWrap : r.keyWrap);
        }
    } else if (step == FineStep::Up) {
        // The product is taken in double, so a huge caption becomes infinity and is caught on the
        // next line. For the scale row, 10000000 stepped up gives 100000000, which is above upper,
        // so the result is upWrap 1.
        double v = readStrict(caption) * 10.0;
        if (!std::isfinite(v)) raise(ErrOverflow);
        text = numText(v);
        if (readStrict(text) > r.upper) text = numText(r.upWrap);
    } else {
        // Down steps divide instead: 1000 double-clicked gives 10, and a key step from 1000 gives
        // 100. A quotient below the lower bound 1 gives dblWrap or keyWrap, 10000000, so the
        // decades wrap around.
        int32_t q = idiv(captionToFine(caption), step == FineStep::DoubleClick ? 100 : 10);
        text = numText(q);
        if (q < r.lower) text = numText(step == FineStep::DoubleClick ? r.dblWrap : r.keyWrap);
    }
    // Every branch ends here, so the number and the caption are always written together from the
    // same text.
    setFineText(p, n, text);
}

} // namespace cx
