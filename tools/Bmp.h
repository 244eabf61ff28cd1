#pragma once

#include <string>

#include "tools/Picture.h"

namespace tools {

// Writes an uncompressed 24-bit BMP; the same picture always gives the same bytes.
void WriteBmp(const std::string& path, const Picture& picture);

} // namespace tools
