#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RenderDevice;

namespace test {

// What the device's back buffer holds: 0xAARRGGBB, top row first.
struct Frame {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Throws when the device cannot read it.
Frame ReadFrame(RenderDevice* device);

// Writes the frame as <build>/screenshots/<name>.png, so that a person can look at what a test
// saw; returns the path.
std::string SaveScreenshot(const Frame& frame, const std::string& name);

} // namespace test
