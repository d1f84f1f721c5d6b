#include "editing/editing.h"

namespace cx {

// Placeholder until fine-parameter editing is built: the step does nothing.
void lblFine_Click(Program& p, int16_t& index) {
    (void)p;
    (void)index;
}

void wireEditing(Program& p) { (void)p; }

} // namespace cx
