#include "platform/render/Image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "platform/render/ImageCodecs.h"

namespace platform::render {

ImageResult ReadImageFile(const std::string& path, Image* image, std::string* why) {
    const auto notRead = [why](const char* reason) {
        if (why != nullptr)
            *why = reason;
        return ImageResult::NotFound;
    };
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return notRead(errno == ENOENT ? "missing" : std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return notRead("not a regular file");
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return notRead(std::strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed)
        return notRead(std::strerror(error));
    return ReadImageBytes(bytes.data(), bytes.size(), image);
}

ImageResult ReadImageBytes(const uint8_t* data, size_t size, Image* image) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data == nullptr || image == nullptr)
        return ImageResult::Unsupported;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return ReadBmp(data, size, image);
    if (size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0)
        return ReadPng(data, size, image);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ReadJpeg(data, size, image);
    return ImageResult::Unsupported;
}

} // namespace platform::render
