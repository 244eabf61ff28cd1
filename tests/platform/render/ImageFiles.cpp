#include "tests/platform/render/ImageFiles.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>

namespace test {

using platform::render::Image;

namespace {

void Put16(std::string* out, uint32_t v) {
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string* out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

} // namespace

Image MakeImage(int width, int height, std::vector<uint32_t> pixels) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return image;
}

std::string BmpFile(const Image& image, int bits, bool topDown) {
    const int bytesPerPixel = bits / 8;
    const uint32_t pitch = (image.width * bytesPerPixel + 3) & ~3u;
    const uint32_t pixelBytes = pitch * image.height;
    std::string out = "BM";
    Put32(&out, 54 + pixelBytes);
    Put32(&out, 0);
    Put32(&out, 54);
    Put32(&out, 40);
    Put32(&out, image.width);
    Put32(&out, static_cast<uint32_t>(topDown ? -image.height : image.height));
    Put16(&out, 1);
    Put16(&out, bits);
    Put32(&out, 0); // BI_RGB
    Put32(&out, pixelBytes);
    Put32(&out, 2835);
    Put32(&out, 2835);
    Put32(&out, 0);
    Put32(&out, 0);
    for (int row = 0; row < image.height; ++row) {
        const int y = topDown ? row : image.height - 1 - row;
        std::string line;
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
            line.push_back(static_cast<char>(p & 0xFF));
            line.push_back(static_cast<char>((p >> 8) & 0xFF));
            line.push_back(static_cast<char>((p >> 16) & 0xFF));
            if (bytesPerPixel == 4)
                line.push_back(static_cast<char>(p >> 24));
        }
        line.resize(pitch, '\0');
        out += line;
    }
    return out;
}

std::string Rle8BmpFile(int width, int height, const std::string& runs) {
    constexpr uint32_t kPixelsAt = 14 + 40 + 3 * 4;
    std::string out = "BM";
    Put32(&out, kPixelsAt + static_cast<uint32_t>(runs.size()));
    Put32(&out, 0);
    Put32(&out, kPixelsAt);
    Put32(&out, 40);
    Put32(&out, static_cast<uint32_t>(width));
    Put32(&out, static_cast<uint32_t>(height));
    Put16(&out, 1);
    Put16(&out, 8);
    Put32(&out, 1); // BI_RLE8
    Put32(&out, static_cast<uint32_t>(runs.size()));
    Put32(&out, 2835);
    Put32(&out, 2835);
    Put32(&out, 3);
    Put32(&out, 0);
    for (const uint32_t colour : {0x000000u, 0xFF00FFu, 0x20A040u})
        Put32(&out, colour);
    return out + runs;
}

std::string PngFile(const PngLayout& layout) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the test image");
    }
    png_set_write_fn(png, &out, AppendPng, nullptr);
    png_set_IHDR(png, info, layout.width, layout.height, layout.depth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < layout.palette.size(); i += 3)
        palette.push_back({layout.palette[i], layout.palette[i + 1], layout.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!layout.transparency.empty())
        png_set_tRNS(png, info, layout.transparency.data(),
                     static_cast<int>(layout.transparency.size()), nullptr);
    png_write_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows;
    for (int y = 0; y < layout.height; ++y)
        rows.push_back(const_cast<png_bytep>(layout.data.data()) + rowBytes * y);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string PngFile(const Image& image) {
    PngLayout layout;
    layout.width = image.width;
    layout.height = image.height;
    layout.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (const uint32_t p : image.pixels) {
        layout.data.push_back(static_cast<uint8_t>(p >> 16));
        layout.data.push_back(static_cast<uint8_t>(p >> 8));
        layout.data.push_back(static_cast<uint8_t>(p));
        layout.data.push_back(static_cast<uint8_t>(p >> 24));
    }
    return PngFile(layout);
}

std::string JpegFile(const Image& image, bool grey, int quality, bool progressive) {
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = image.width;
    encoder.image_height = image.height;
    encoder.input_components = grey ? 1 : 3;
    encoder.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, quality, TRUE);
    if (!grey) {
        // No chroma subsampling, so that small blocks of colour keep their colour.
        for (int i = 0; i < 3; ++i)
            encoder.comp_info[i].h_samp_factor = encoder.comp_info[i].v_samp_factor = 1;
    }
    if (progressive)
        jpeg_simple_progression(&encoder);
    jpeg_start_compress(&encoder, TRUE);
    std::vector<JSAMPLE> row;
    for (int y = 0; y < image.height; ++y) {
        row.clear();
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
            if (grey) {
                row.push_back(static_cast<JSAMPLE>(p & 0xFF));
            } else {
                row.push_back(static_cast<JSAMPLE>(p >> 16));
                row.push_back(static_cast<JSAMPLE>(p >> 8));
                row.push_back(static_cast<JSAMPLE>(p));
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::string out(reinterpret_cast<char*>(buffer), size);
    free(buffer);
    return out;
}

} // namespace test
