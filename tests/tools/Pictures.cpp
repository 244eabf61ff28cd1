#include "tests/tools/Pictures.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace test {

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Decodes into `rgb` (3 bytes a pixel); false on any error. Holds only plain data, so that the
// jump out of libjpeg skips no destructor.
bool DecodeJpeg(FILE* file, unsigned char** rgb, int* width, int* height) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpOut;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    *rgb = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(*width) * *height * 3));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = *rgb + static_cast<size_t>(info.output_scanline) * *width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

DecodedPicture ReadBmp(const std::string& path) {
    DecodedPicture picture;
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (loaded == nullptr)
        return picture;
    picture.bitsPerPixel = loaded->format->BitsPerPixel;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr)
        return picture;
    picture.width = rgb->w;
    picture.height = rgb->h;
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = static_cast<const unsigned char*>(rgb->pixels) + y * rgb->pitch;
        for (int x = 0; x < rgb->w; ++x)
            picture.pixels.push_back(
                {row[3 * x] / 255.0, row[3 * x + 1] / 255.0, row[3 * x + 2] / 255.0});
    }
    SDL_FreeSurface(rgb);
    return picture;
}

DecodedPicture ReadJpeg(const std::string& path) {
    DecodedPicture picture;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return picture;
    unsigned char* rgb = nullptr;
    int width = 0;
    int height = 0;
    const bool ok = DecodeJpeg(file, &rgb, &width, &height);
    std::fclose(file);
    if (ok) {
        picture.width = width;
        picture.height = height;
        picture.bitsPerPixel = 24;
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
            picture.pixels.push_back(
                {rgb[3 * i] / 255.0, rgb[3 * i + 1] / 255.0, rgb[3 * i + 2] / 255.0});
    }
    std::free(rgb);
    return picture;
}

double Luminance(Rgb c) {
    auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double ContrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb FromArgb(unsigned argb) {
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0};
}

Rgb MeanColour(const DecodedPicture& picture, int x0, int y0, int x1, int y1) {
    Rgb sum;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Rgb& c = picture.At(x, y);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
        }
    }
    const double n = static_cast<double>(x1 - x0 + 1) * (y1 - y0 + 1);
    return {sum.r / n, sum.g / n, sum.b / n};
}

} // namespace test
