#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/render/Image.h"

// The three decoders behind ReadImageBytes, each for its own format only. Each refuses an image
// beyond the bounds below before it allocates for it, so that a tiny header cannot ask for
// gigabytes. Run-length coded BMPs and PNGs can describe a large image in a few bytes, so the
// bound is on what an image may cost (256 MB as ARGB, before its texture doubles that), as well
// as on each side.
namespace platform::render {

constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{8192} * 8192;

constexpr bool IsWithinBounds(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

ImageResult ReadBmp(const uint8_t* data, size_t size, Image* image);
ImageResult ReadPng(const uint8_t* data, size_t size, Image* image);
ImageResult ReadJpeg(const uint8_t* data, size_t size, Image* image);

constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace platform::render
