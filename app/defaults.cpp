// The defaults command and the default neighbour offsets.
#include "app/app.h"

namespace cx {

// Placeholder until the defaults command is built.
void mnuReset_Click(Program& p) { (void)p; }

// Placeholder until the neighbour families are built.
void ResetDST(Program& p) { (void)p; }

} // namespace cx
