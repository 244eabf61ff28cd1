#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/render/Image.h"

// The three decoders behind ReadImageBytes, each for its own format only. Each refuses an image
// wider or taller than kMaxImageSide before it allocates for it, so that a tiny header cannot
// ask for gigabytes.
namespace platform::render {

constexpr int kMaxImageSide = 16384;

ImageResult ReadBmp(const uint8_t* data, size_t size, Image* image);
ImageResult ReadPng(const uint8_t* data, size_t size, Image* image);
ImageResult ReadJpeg(const uint8_t* data, size_t size, Image* image);

constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace platform::render
