// Windows bitmap export of an image.
#pragma once
#include <string>

#include "platform/surface.h"

namespace cx {

// Writes the image as a 24-bit BMP; raises a run error when the file cannot
// be written.
void writeBmp(const std::string& path, const Surface& image);

} // namespace cx
