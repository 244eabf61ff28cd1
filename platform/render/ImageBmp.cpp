#include <SDL2/SDL.h>
#include <climits>
#include <cstdlib>

#include "platform/render/ImageCodecs.h"

namespace platform::render {

namespace {

uint32_t Le16(const uint8_t* p) {
    return p[0] | (static_cast<uint32_t>(p[1]) << 8);
}

uint32_t Le32(const uint8_t* p) {
    return Le16(p) | (Le16(p + 2) << 16);
}

// The size the header gives, checked before SDL allocates a surface of that size. The two header
// layouts are the old 12-byte one (16-bit sizes) and the 40-byte one and its longer successors
// (32-bit sizes, a negative height meaning top row first).
bool SizeIsSane(const uint8_t* data, size_t size) {
    constexpr size_t kFileHeader = 14;
    if (size < kFileHeader + 4 + 8)
        return false;
    const uint32_t infoSize = Le32(data + kFileHeader);
    int64_t width = 0;
    int64_t height = 0;
    if (infoSize == 12) {
        width = Le16(data + 18);
        height = Le16(data + 20);
    } else if (infoSize >= 40) {
        width = static_cast<int32_t>(Le32(data + 18));
        height = std::llabs(static_cast<int32_t>(Le32(data + 22)));
    } else {
        return false;
    }
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

} // namespace

ImageResult ReadBmp(const uint8_t* data, size_t size, Image* image) {
    if (size > INT_MAX || !SizeIsSane(data, size))
        return ImageResult::Invalid;
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (source == nullptr)
        return ImageResult::Invalid;
    SDL_Surface* loaded = SDL_LoadBMP_RW(source, 1);
    if (loaded == nullptr)
        return ImageResult::Invalid;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr)
        return ImageResult::Invalid;

    Image result;
    result.width = argb->w;
    result.height = argb->h;
    result.pixels.resize(static_cast<size_t>(argb->w) * argb->h);
    const auto* bytes = static_cast<const uint8_t*>(argb->pixels);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(bytes + static_cast<size_t>(y) * argb->pitch);
        uint32_t* out = result.pixels.data() + static_cast<size_t>(y) * argb->w;
        // Whatever alpha a 32-bit file carries, a BMP texture is opaque.
        for (int x = 0; x < argb->w; ++x)
            out[x] = row[x] | 0xFF000000u;
    }
    SDL_FreeSurface(argb);
    *image = std::move(result);
    return ImageResult::Ok;
}

} // namespace platform::render
