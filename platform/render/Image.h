#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"

// Images as the texture loader reads them: 32-bit ARGB pixels, top row first.
namespace platform::render {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // width x height, 0xAARRGGBB; opaque images have alpha 0xFF
};

enum class ImageResult {
    Ok,
    NotFound,    // no file at the path, or it cannot be opened
    Unsupported, // not a BMP, PNG or JPEG
    Invalid,     // malformed or truncated
};

// Reads a BMP (through SDL2), PNG (libpng) or JPEG (libjpeg) file, told apart by its first
// bytes, not its name. Any bytes give a result; none crashes, hangs or reads out of bounds.
// Images wider or taller than 16384 pixels, or of more than 8192 x 8192 pixels, are Invalid. BMPs
// come out opaque whatever their depth; PNGs keep their alpha (a transparent colour becomes alpha
// 0), and every palette, grey or 16-bit layout becomes 8 bits per channel (16-bit samples keep
// their high byte). The image is left as it was unless the result is Ok. With NotFound, `why`
// (when given) says what kept the file from being read: "missing", "not a regular file", or the
// system's reason.
ImageResult ReadImageFile(const std::string& path, Image* image, std::string* why = nullptr);
ImageResult ReadImageBytes(const uint8_t* data, size_t size, Image* image);

// Every pixel equal to the key, all 32 bits compared, becomes transparent black (0x00000000).
// A key of 0 keys nothing.
void ApplyColorKey(Image* image, D3DCOLOR key);

// The smallest power of two not below n (n from 1 to 2^30).
int RoundUpToPowerOfTwo(int n);

// The image resized to width x height with a triangle (tent) filter, one source pixel wide each
// side when enlarging and as wide as the ratio when shrinking; mirror addressing at the edges
// along the axes whose D3DX_FILTER_MIRROR_U / _V bits the filter has (the edge pixel repeated,
// as mirrored texture addressing reads it), else clamped; D3DX_DEFAULT clamps. The other bits of
// the filter are not told apart.
Image Resize(const Image& image, int width, int height, DWORD filter);

// The chain of mip levels below level 0, each half the size of the one above (at least 1), made
// with a box filter over the level above, down to 1 by 1 or until `levels` levels exist in all
// (0: the whole chain).
std::vector<Image> MakeMipChain(const Image& level0, int levels);

} // namespace platform::render
