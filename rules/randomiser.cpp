#include "rules/rules.h"

namespace cx {

// Placeholder until the randomiser is built: it only makes n current.
void SRnd(Program& p, int32_t& n) { p.CurrentParam = n; }

void wireRules(Program& p) {
    p.procedures["SRnd"] = [](Program& q, const std::vector<int>& a) {
        int32_t n = a.empty() ? 0 : a[0];
        SRnd(q, n);
    };
}

} // namespace cx
