#pragma once

#include <cstdlib>

#include "platform/render/ImageCodecs.h"

// What every image decoder promises whatever the bytes: an image that is read is within the
// size bound and holds exactly its pixels, BMPs opaque.
namespace test {

inline void CheckDecoded(platform::render::ImageResult result, const platform::render::Image& image,
                         bool opaque) {
    if (result != platform::render::ImageResult::Ok)
        return;
    if (!platform::render::IsWithinBounds(image.width, image.height) ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        std::abort();
    if (opaque) {
        for (const uint32_t pixel : image.pixels) {
            if ((pixel >> 24) != 0xFF)
                std::abort();
        }
    }
}

} // namespace test
