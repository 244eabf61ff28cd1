// Any bytes read as a JPEG: a result without a crash, and an image read is whole and opaque.

#include <cstddef>
#include <cstdint>

#include "tests/platform/render/ImageFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::render::Image image;
    const auto result = platform::render::ReadJpeg(data, size, &image);
    test::CheckDecoded(result, image, true);
    return 0;
}
