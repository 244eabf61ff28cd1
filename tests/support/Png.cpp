/*
 * Encodes a packed 32-bit image with libpng, one row at a time through a reused buffer. libpng
 * reports errors by longjmp, which is turned into an exception here, with its structures freed
 * first on each way out.
 */
#include "tests/support/Png.h"

#include <cstdio>
#include <memory>
#include <png.h>
#include <stdexcept>

namespace test {

void WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
    // Checked before the file is opened, so a bad call does not empty an existing one.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height)
        throw std::invalid_argument("WritePng: pixels do not match " + path);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng: out of memory");
    }
    // The row is made before setjmp, so it is still there after a jump and is freed by the throw.
    std::vector<png_byte> row(static_cast<size_t>(width) * 4);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng cannot write " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            png_byte* out = &row[static_cast<size_t>(x) * 4];
            // 0x80FF4020 becomes FF 40 20 80: alpha moves from the top byte to the end.
            out[0] = static_cast<png_byte>(p >> 16);
            out[1] = static_cast<png_byte>(p >> 8);
            out[2] = static_cast<png_byte>(p);
            out[3] = static_cast<png_byte>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

} // namespace test
