#include "engine/engine.h"

namespace cx {

// Placeholder until the run is built: a stop request is honoured, a start
// does nothing.
void cmdStart_Click(Program& p) {
    if (!p.Idle) {
        p.Idle = true;
        return;
    }
}

void wireEngine(Program& p) {
    p.f1.cmdStart->onClick = [&p] { cmdStart_Click(p); };
    p.procedures["cmdStart_Click"] = [](Program& q, const std::vector<int>&) { cmdStart_Click(q); };
}

} // namespace cx
