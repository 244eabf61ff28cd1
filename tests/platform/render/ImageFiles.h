#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Image.h"

// Small image files written by the tests (and the fuzzers' seed maker) with the same libraries
// that read them, or byte by byte where the layout itself is what is tested.
namespace test {

// An image of the given pixels, top row first.
platform::render::Image MakeImage(int width, int height, std::vector<uint32_t> pixels);

// An uncompressed BMP with a 40-byte header: 24 bits (alpha dropped) or 32 bits (alpha kept in
// the fourth byte), rows bottom-up as usual or top-down (negative height).
std::string BmpFile(const platform::render::Image& image, int bits, bool topDown);
// An 8-bit run-length coded BMP of the given size made of the codes in `runs`, with a palette
// of black, magenta and green.
std::string Rle8BmpFile(int width, int height, const std::string& runs);

// A PNG in a layout of libpng's own: `data` holds the rows packed as the colour type and depth
// lay them out (16-bit samples big-endian), palette entries are RGB, transparency the tRNS chunk.
struct PngLayout {
    int width = 0;
    int height = 0;
    int colourType = 0; // PNG_COLOR_TYPE_*
    int depth = 8;
    std::vector<uint8_t> data;
    std::vector<uint8_t> palette; // r, g, b per entry
    std::vector<uint8_t> transparency;
    bool interlaced = false;
};
std::string PngFile(const PngLayout& layout);
// An 8-bit RGBA PNG of the image.
std::string PngFile(const platform::render::Image& image);

// A JPEG of the image's colours (alpha dropped), baseline or progressive; in grey, each pixel's
// grey level is its blue byte.
std::string JpegFile(const platform::render::Image& image, bool grey = false, int quality = 100,
                     bool progressive = false);

} // namespace test
