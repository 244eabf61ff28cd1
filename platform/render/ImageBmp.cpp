#include <SDL2/SDL.h>
#include <climits>
#include <cstdlib>

#include "platform/render/ImageCodecs.h"

namespace platform::render {

namespace {

constexpr size_t kFileHeader = 14;

uint32_t Le16(const uint8_t* p) {
    return p[0] | (static_cast<uint32_t>(p[1]) << 8);
}

uint32_t Le32(const uint8_t* p) {
    return Le16(p) | (Le16(p + 2) << 16);
}

// What the headers claim: the old 12-byte info header (16-bit sizes, never compressed) or the
// 40-byte one and its longer successors (32-bit sizes, a negative height meaning top row first).
struct BmpHeader {
    uint32_t pixelsAt = 0;
    uint32_t infoSize = 0;
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bits = 0;
    uint32_t compression = 0;
};

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

bool ReadHeader(const uint8_t* data, size_t size, BmpHeader* header) {
    if (size < kFileHeader + 12)
        return false;
    header->pixelsAt = Le32(data + 10);
    header->infoSize = Le32(data + kFileHeader);
    if (header->infoSize == 12) {
        header->width = Le16(data + 18);
        header->height = Le16(data + 20);
        header->bits = Le16(data + 24);
        header->compression = kRgb;
        return true;
    }
    if (header->infoSize < 40 || header->infoSize > size - kFileHeader)
        return false;
    header->width = static_cast<int32_t>(Le32(data + 18));
    header->height = std::llabs(static_cast<int32_t>(Le32(data + 22)));
    header->bits = Le16(data + 28);
    header->compression = Le32(data + 30);
    return true;
}

// Checked before SDL sees the file, which allocates for the size the header claims and reads
// truncated files without complaint: the size within the bound, a depth and compression that
// exist, and for uncompressed files every row there.
bool IsPlausible(const BmpHeader& h, size_t size) {
    if (!IsWithinBounds(h.width, h.height))
        return false;
    if (h.pixelsAt < kFileHeader + h.infoSize || h.pixelsAt > size)
        return false;
    switch (h.compression) {
    case kRgb:
    case kBitFields: {
        if (h.bits != 1 && h.bits != 2 && h.bits != 4 && h.bits != 8 && h.bits != 16 &&
            h.bits != 24 && h.bits != 32)
            return false;
        const int64_t rowBytes = (h.width * h.bits + 7) / 8;
        const int64_t pitch = (h.width * h.bits + 31) / 32 * 4;
        return (h.height - 1) * pitch + rowBytes <= static_cast<int64_t>(size - h.pixelsAt);
    }
    case kRle8:
        return h.bits == 8;
    case kRle4:
        return h.bits == 4;
    default:
        return false;
    }
}

} // namespace

ImageResult ReadBmp(const uint8_t* data, size_t size, Image* image) {
    BmpHeader header;
    if (size > INT_MAX || !ReadHeader(data, size, &header) || !IsPlausible(header, size))
        return ImageResult::Invalid;
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (source == nullptr)
        return ImageResult::Invalid;
    SDL_Surface* loaded = SDL_LoadBMP_RW(source, 1);
    if (loaded == nullptr)
        return ImageResult::Invalid;

    // Copied straight into the image's pixels, as they are: no blending with what is there.
    Image result;
    result.width = loaded->w;
    result.height = loaded->h;
    result.pixels.resize(static_cast<size_t>(loaded->w) * loaded->h);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(
        result.pixels.data(), loaded->w, loaded->h, 32, loaded->w * 4, SDL_PIXELFORMAT_ARGB8888);
    const bool copied = target != nullptr &&
                        SDL_SetSurfaceBlendMode(loaded, SDL_BLENDMODE_NONE) == 0 &&
                        SDL_BlitSurface(loaded, nullptr, target, nullptr) == 0;
    SDL_FreeSurface(target);
    SDL_FreeSurface(loaded);
    if (!copied)
        return ImageResult::Invalid;
    // Whatever alpha a 32-bit file carries, a BMP texture is opaque.
    for (uint32_t& pixel : result.pixels)
        pixel |= 0xFF000000u;
    *image = std::move(result);
    return ImageResult::Ok;
}

} // namespace platform::render
