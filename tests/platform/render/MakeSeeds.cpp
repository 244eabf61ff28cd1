// render_seed_maker <folder>: writes the seeds of the image and mesh fuzzers into <folder>/bmp,
// png, jpeg and x: small files of every layout the readers know, made with the tests' own
// writers. Run by hand when the readers learn a new layout; the seeds are kept with the sources,
// beside the inputs that fuzzing found to fail (found-*), which this does not write.

#include <SDL2/SDL.h>
#include <filesystem>
#include <iostream>
#include <png.h>

#include "tests/platform/render/ImageFiles.h"
#include "tests/platform/render/XSamples.h"
#include "tests/support/TempDir.h"

namespace {

using platform::render::Image;

// Four columns, three rows, every pixel its own colour, some not opaque.
Image Sample() {
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 12; ++i)
        pixels.push_back(((i % 3 == 0 ? 0x80u : 0xFFu) << 24) | (i * 0x151A1Fu & 0xFFFFFFu));
    return test::MakeImage(4, 3, pixels);
}

std::string SdlBmp(SDL_Surface* surface) {
    std::vector<uint8_t> file(4096);
    SDL_RWops* out = SDL_RWFromMem(file.data(), static_cast<int>(file.size()));
    SDL_SaveBMP_RW(surface, out, 0);
    file.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return {file.begin(), file.end()};
}

std::string PalettedBmp() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 8, SDL_PIXELFORMAT_INDEX8);
    const SDL_Color colours[4] = {
        {0, 0, 0, 255}, {255, 0, 255, 255}, {9, 99, 199, 255}, {255, 255, 255, 255}};
    SDL_SetPaletteColors(surface->format->palette, colours, 0, 4);
    auto* bits = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            bits[y * surface->pitch + x] = static_cast<uint8_t>((x + y) % 4);
    return SdlBmp(surface);
}

// A 32-bit surface with alpha, which SDL writes with its longer header and colour masks.
std::string MaskedBmp() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* bits = static_cast<uint32_t*>(surface->pixels);
    for (int i = 0; i < 6; ++i)
        bits[i] = 0x40102030u * static_cast<uint32_t>(i + 1);
    return SdlBmp(surface);
}

void Put(std::string* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 2 x 2 24-bit BMP with the old 12-byte header and its 16-bit sizes.
std::string CoreHeaderBmp() {
    std::string out = "BM";
    Put(&out, 14 + 12 + 16, 4);
    Put(&out, 0, 4);
    Put(&out, 14 + 12, 4);
    Put(&out, 12, 4);
    Put(&out, 2, 2);
    Put(&out, 2, 2);
    Put(&out, 1, 2);
    Put(&out, 24, 2);
    return out +
           std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 16);
}

test::PngLayout Layout(int width, int height, int colourType, int depth, bool interlaced = false) {
    test::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colourType = colourType;
    layout.depth = depth;
    layout.interlaced = interlaced;
    const int channels = colourType == PNG_COLOR_TYPE_RGB          ? 3
                         : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                   : 1;
    const size_t rowBytes = (static_cast<size_t>(width) * channels * depth + 7) / 8;
    for (size_t i = 0; i < rowBytes * height; ++i)
        layout.data.push_back(static_cast<uint8_t>(i * 37 + 11));
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < (1 << depth) * 3; ++i)
            layout.palette.push_back(static_cast<uint8_t>(i * 53));
        layout.transparency = {0, 128};
    }
    return layout;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: render_seed_maker <folder>\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const char* folder : {"bmp", "png", "jpeg", "x"})
        std::filesystem::create_directories(root / folder);
    const auto write = [&](const std::string& name, const std::string& bytes) {
        test::WriteFile((root / name).string(), bytes);
    };
    const Image sample = Sample();

    write("bmp/24-bit.bmp", test::BmpFile(sample, 24, false));
    write("bmp/32-bit-top-down.bmp", test::BmpFile(sample, 32, true));
    write("bmp/8-bit-palette.bmp", PalettedBmp());
    write("bmp/32-bit-masks.bmp", MaskedBmp());
    // A run of 4, then a run of 2 and two pixels as they are.
    write("bmp/rle8.bmp",
          test::Rle8BmpFile(4, 2,
                            std::string("\x04\x01\x00\x00\x02\x00\x00\x02\x01\x02\x00\x01", 12)));
    write("bmp/core-header.bmp", CoreHeaderBmp());

    write("png/rgba.png", test::PngFile(sample));
    write("png/rgb.png", test::PngFile(Layout(4, 3, PNG_COLOR_TYPE_RGB, 8)));
    write("png/palette.png", test::PngFile(Layout(4, 3, PNG_COLOR_TYPE_PALETTE, 8)));
    write("png/palette-2-bit.png", test::PngFile(Layout(5, 3, PNG_COLOR_TYPE_PALETTE, 2)));
    write("png/grey-1-bit.png", test::PngFile(Layout(9, 2, PNG_COLOR_TYPE_GRAY, 1)));
    write("png/grey-alpha.png", test::PngFile(Layout(3, 3, PNG_COLOR_TYPE_GRAY_ALPHA, 8)));
    write("png/rgb-16-bit.png", test::PngFile(Layout(2, 2, PNG_COLOR_TYPE_RGB, 16)));
    write("png/interlaced.png", test::PngFile(Layout(9, 9, PNG_COLOR_TYPE_RGB_ALPHA, 8, true)));

    std::vector<uint32_t> blocks;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            blocks.push_back(0xFF000000u | ((x / 8) ? 0xFF0000u : 0x00FF00u) | (y * 16u));
    const Image squares = test::MakeImage(16, 16, blocks);
    write("jpeg/baseline.jpg", test::JpegFile(squares, false, 75));
    write("jpeg/progressive.jpg", test::JpegFile(squares, false, 75, true));
    write("jpeg/grey.jpg", test::JpegFile(squares, true, 75));

    write("x/cube.x", test::kCubeX);
    write("x/frames.x", test::kFramesX);
    return 0;
}
