#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// Writes 0xAARRGGBB pixels, top row first, as an 8-bit RGBA PNG file. Throws when it cannot.
void WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);

} // namespace test
