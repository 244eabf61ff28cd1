// Any bytes read as a PNG: a result without a crash, and an image read is whole. The checksums
// of the chunks are put right first, so that mutated inputs reach the decoder rather than all
// stopping at a checksum.

#include <cstddef>
#include <cstdint>
#include <vector>
#include <zlib.h>

#include "tests/platform/render/ImageFuzzing.h"

namespace {

uint32_t Be32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

void FixChecksums(std::vector<uint8_t>* file) {
    uint8_t* bytes = file->data();
    size_t at = 8;
    while (at + 12 <= file->size()) {
        const uint32_t length = Be32(bytes + at);
        if (length > file->size() - at - 12)
            break;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, bytes + at + 4, length + 4));
        for (int i = 0; i < 4; ++i)
            bytes[at + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += 12 + static_cast<size_t>(length);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file(data, data + size);
    FixChecksums(&file);
    platform::render::Image image;
    const auto result = platform::render::ReadPng(file.data(), file.size(), &image);
    test::CheckDecoded(result, image, false);
    return 0;
}
