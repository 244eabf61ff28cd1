#pragma once

#include <string>

#include "tools/Picture.h"

namespace tools {

// Writes a baseline JPEG (libjpeg's exact integer transform, colour at full resolution, so that
// lettering keeps clean edges); the same picture always gives the same bytes.
void WriteJpeg(const std::string& path, const Picture& picture, int quality);

} // namespace tools
