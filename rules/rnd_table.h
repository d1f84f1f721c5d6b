// The random ranges of the fine parameters: the parameter randomiser's table
// (one rule per index 0..438) and the re-randomiser's variant of it.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace cx {

enum class RndKind {
    Plain,       // lo + Int(u * (hi - lo + 1))
    WeightRange, // Int(u * (2a + 1) - a), a from the caption of parameter 19
    PowerPm313,  // Int(u * (X + X + 1) - X), X = 10 ^ Fine(313)
    Power314,    // 2 + Int(u * 10 ^ Fine(314))
    Power315,    // 2 + Int(u * 10 ^ Fine(315))
    Decade,      // 10 ^ (1 + Int(u * 7))
    None,        // nothing is drawn
};

struct RndRule {
    RndKind kind = RndKind::None;
    int32_t lo = 0, hi = 0; // plain rules only
    bool operator==(const RndRule&) const = default;
};

// One row of a table as it is written down: its rule, the indices it holds
// (inclusive spans) and the count the row states.
struct RndRow {
    RndRule rule;
    std::vector<std::pair<int, int>> spans;
    int count;
};

// The parameter randomiser's table, row by row.
const std::vector<RndRow>& srndRows();
// The indices whose rule the re-randomiser of marked labels draws
// differently, with the rule it uses.
const std::vector<RndRow>& finetuneOverrideRows();

// The rule of index n; "Subscript out of range" outside 0..438.
const RndRule& srndRule(int n);
const RndRule& finetuneRule(int n);

// What the rules read besides the draw.
struct RndInputs {
    int32_t weightRange = 0;       // the caption of parameter 19, as an integer
    int32_t exp313 = 0, exp314 = 0, exp315 = 0; // Fine(313), Fine(314), Fine(315)
};

// The value rule r gives for the uniform draw u (0 <= u < 1). A value that
// does not fit 32 bits raises "Overflow".
int32_t ruleValue(const RndRule& r, double u, const RndInputs& in);

} // namespace cx
