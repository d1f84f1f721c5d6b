// The editing range of every fine parameter and the three steps that move a
// parameter inside it: one up (a click), two down (the double-click event)
// and one down (the key step). Each step starts from the caption, wraps at
// the end of the range in its own direction and writes caption and number.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "program/program.h"

namespace cx {

enum class RangeKind {
    Plain,  // +1 / -2 / -1 with wrap-around
    Decade, // powers of ten: x10 / div 100 / div 10
    None,   // flags and pen swatches: no step changes them
};

// The range rule of one fine parameter.
struct FineRange {
    RangeKind kind = RangeKind::None;
    int32_t lower = 0, upper = 0;
    int32_t upWrap = 0;   // what an up step above `upper` gives
    int32_t dblWrap = 0;  // what a double-click step below `lower` gives
    int32_t keyWrap = 0;  // what a key step below `lower` gives
};

// A run of indices first..last (a single index has first == last).
struct IndexSpan {
    int first, last;
};

// One row of the range table as it is written down: the rule, how many
// indices the row has, and those indices.
struct FineRangeRow {
    FineRange range;
    int count;
    std::vector<IndexSpan> spans;
};

// The range table, row by row.
const std::vector<FineRangeRow>& fineRangeRows();
// The range of index n; an index outside 0..438 has kind None.
const FineRange& fineRange(int n);

enum class FineStep { Up, DoubleClick, Key };

// Applies one step to fine parameter n: nothing for kind None or an index
// outside 0..438. A caption that is not a number raises Type mismatch; a
// result outside the 32-bit range raises Overflow. Nothing is written when
// the step fails.
void fineStep(Program& p, int n, FineStep step);

// Caption text as a 32-bit integer: the strict number reading, rounded half
// to even; Type mismatch for a non-number, Overflow out of range.
int32_t captionToFine(const std::string& text);
// Writes caption n and Fine(n) from one text, converting first: on an error
// neither changes.
void setFineText(Program& p, int n, const std::string& text);

} // namespace cx
