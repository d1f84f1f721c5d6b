#include "canvas/canvas.h"

namespace cx {

// Placeholder until the drawing sampler is built: DrawGrid is left as it is.
void PictureToGrid(Program& p) { (void)p; }

} // namespace cx
