/*
 * Feeds whole image files, built in memory by the test helpers or by SDL, to ReadImageBytes and
 * checks the result code, size and pixels. Valid BMP, PNG and JPEG files in many layouts must all
 * end as 0xAARRGGBB pixels with the top row first. Broken files are made from valid ones, by
 * cutting them short or by rewriting the size in their headers, and must be refused without
 * changing the caller's pixels. The last test goes through ReadImageFile and the disk instead.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "platform/render/Image.h"
#include "tests/platform/render/ImageFiles.h"
#include "tests/support/TempDir.h"

namespace {

using platform::render::Image;
using platform::render::ImageResult;

// The length is passed separately because image files contain zero bytes.
ImageResult Decode(const std::string& bytes, Image* image) {
    return platform::render::ReadImageBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            bytes.size(), image);
}

// Three columns (so that 24-bit rows need padding) and two rows, each pixel its own colour;
// one alpha of 0x80 that a BMP must not keep.
const Image kSmall = test::MakeImage(3, 2,
                                     {0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, //
                                      0xFF112233u, 0xFFFFFFFFu, 0xFF000000u});

// Gives the pixels a BMP should return for an image: 0x800000FF becomes 0xFF0000FF. The parameter
// is a copy, so kSmall stays as it is.
std::vector<uint32_t> Opaque(std::vector<uint32_t> pixels) {
    for (uint32_t& p : pixels)
        p |= 0xFF000000u;
    return pixels;
}

struct BmpCase {
    const char* name;
    int bits;
    bool topDown;
};

TEST(ReadImage, BmpOfEveryLayoutComesBackTopRowFirstAndOpaque) {
    for (const BmpCase& c :
         {BmpCase{"24-bit bottom-up", 24, false}, BmpCase{"24-bit top-down", 24, true},
          BmpCase{"32-bit bottom-up", 32, false}, BmpCase{"32-bit top-down", 32, true}}) {
        SCOPED_TRACE(c.name);
        Image image;
        // A 24-bit row is 3 x 3 = 9 bytes, padded to 12; ignoring the padding would shift the
        // second row read. The 32-bit files do carry the 0x80 alpha, and it must still come back
        // as 0xFF.
        ASSERT_EQ(ImageResult::Ok, Decode(test::BmpFile(kSmall, c.bits, c.topDown), &image));
        EXPECT_EQ(3, image.width);
        EXPECT_EQ(2, image.height);
        EXPECT_EQ(Opaque(kSmall.pixels), image.pixels);
    }
}

TEST(ReadImage, BmpWithAPaletteAsSdlWritesIt) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(nullptr, surface);
    const SDL_Color colours[3] = {{10, 20, 30, 255}, {200, 100, 50, 255}, {255, 0, 255, 255}};
    SDL_SetPaletteColors(surface->format->palette, colours, 0, 3);
    auto* bits = static_cast<uint8_t*>(surface->pixels);
    bits[0] = 0;
    bits[1] = 1;
    // The second row starts at the pitch, which may be more than the width of 2 because SDL pads
    // its rows.
    bits[surface->pitch] = 2;
    bits[surface->pitch + 1] = 0;
    // Ample room for the headers, a full palette of 256 entries at 4 bytes each and two short
    // rows; the unused tail is cut off below.
    std::vector<uint8_t> file(4096);
    SDL_RWops* out = SDL_RWFromMem(file.data(), static_cast<int>(file.size()));
    // The last argument, 0, leaves the stream open, since its position is needed next as the
    // length of the file.
    ASSERT_EQ(0, SDL_SaveBMP_RW(surface, out, 0));
    file.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);

    Image image;
    ASSERT_EQ(ImageResult::Ok, platform::render::ReadImageBytes(file.data(), file.size(), &image));
    EXPECT_EQ((std::vector<uint32_t>{0xFF0A141Eu, 0xFFC86432u, 0xFFFF00FFu, 0xFF0A141Eu}),
              image.pixels);
}

// Lets the table below leave out the trailing fields. The initialiser goes by position, so its
// order must follow PngLayout's members; palette and transparency have the same type, and swapping
// them would still compile.
test::PngLayout Png(int width, int height, int colourType, int depth, std::vector<uint8_t> data,
                    std::vector<uint8_t> palette = {}, std::vector<uint8_t> transparency = {},
                    bool interlaced = false) {
    return {width,
            height,
            colourType,
            depth,
            std::move(data),
            std::move(palette),
            std::move(transparency),
            interlaced};
}

struct PngCase {
    const char* name;
    test::PngLayout layout;
    std::vector<uint32_t> expected;
};

TEST(ReadImage, PngOfEveryLayoutBecomesEightBitArgb) {
    const std::vector<uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    // Packed samples start at the high bits: 4-bit 0x12, 0x00 are the indices 1, 2, 0 and a
    // padding nibble, and 1-bit 0xA0 starts 1, 0, 1, which is white, black, white. The
    // transparency list may be shorter than the palette: {0, 128} covers entries 0 and 1, and
    // entry 2 stays opaque. Colour under alpha 0 is kept, so 255, 0, 255, 0 gives 0x00FF00FF.
    const std::vector<PngCase> cases = {
        {"RGBA keeps its alpha, 0 included",
         Png(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8,
             {255, 0, 255, 0, 1, 2, 3, 128, 10, 20, 30, 255, 0, 0, 0, 0}),
         {0x00FF00FFu, 0x80010203u, 0xFF0A141Eu, 0x00000000u}},
        {"RGB is opaque",
         Png(2, 1, PNG_COLOR_TYPE_RGB, 8, {255, 0, 255, 1, 2, 3}),
         {0xFFFF00FFu, 0xFF010203u}},
        {"palette with transparency",
         Png(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {2, 1, 0}, palette, {0, 128}),
         {0xFF0000FFu, 0x8000FF00u, 0x00FF0000u}},
        {"4-bit palette",
         Png(3, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x12, 0x00}, palette),
         {0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u}},
        {"grey", Png(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x40, 0xFF}), {0xFF404040u, 0xFFFFFFFFu}},
        {"1-bit grey",
         Png(3, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}),
         {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}},
        {"grey with alpha", Png(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0x10}), {0x10404040u}},
        {"16-bit RGB keeps the high bytes",
         Png(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0x80, 0xFF, 0xFF, 0xFF}),
         {0xFF1280FFu}},
        {"interlaced",
         Png(2, 2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}, {}, true),
         {0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu}},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        ASSERT_EQ(ImageResult::Ok, Decode(test::PngFile(c.layout), &image));
        EXPECT_EQ(c.layout.width, image.width);
        EXPECT_EQ(c.layout.height, image.height);
        EXPECT_EQ(c.expected, image.pixels);
    }
}

// Each 8 x 8 block one colour: red, green (top row), blue, white (bottom row).
Image Quadrants() {
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    std::vector<uint32_t> pixels;
    // The index counts quadrants row by row: y = 12, x = 4 gives 1 x 2 + 0 = 2, blue.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.push_back(colours[(y / 8) * 2 + x / 8]);
    return test::MakeImage(16, 16, pixels);
}

// Compares byte by byte, alpha included, with a slack of 6, because JPEG loses a little to
// rounding and colour conversion even at quality 100.
void ExpectNear(uint32_t expected, uint32_t actual) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        EXPECT_NEAR(e, a, 6) << std::hex << "expected " << expected << " got " << actual;
    }
}

TEST(ReadImage, JpegKeepsItsColoursAndTopRowFirst) {
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const Image source = Quadrants();
        Image image;
        ASSERT_EQ(ImageResult::Ok, Decode(test::JpegFile(source, false, 100, progressive), &image));
        ASSERT_EQ(16, image.width);
        ASSERT_EQ(16, image.height);
        // These are points well inside the four quadrants, away from the borders where JPEG may
        // blend neighbouring colours. The four colours differ, so swapped rows or swapped red and
        // blue would show.
        for (const int at : {4 * 16 + 4, 4 * 16 + 12, 12 * 16 + 4, 12 * 16 + 12})
            ExpectNear(source.pixels[at], image.pixels[at]);
    }
}

TEST(ReadImage, GreyJpegBecomesOpaqueGrey) {
    // The grey writer takes the blue byte, so this dark blue is stored as level 0x80.
    std::vector<uint32_t> pixels(64, 0xFF000080u);
    Image image;
    ASSERT_EQ(ImageResult::Ok, Decode(test::JpegFile(test::MakeImage(8, 8, pixels), true), &image));
    ASSERT_EQ(64u, image.pixels.size());
    ExpectNear(0xFF808080u, image.pixels[27]);
}

// A valid file whose header is rewritten to claim `side` x `side` pixels.
std::string PngClaiming(uint32_t side) {
    std::string file = test::PngFile(kSmall);
    // Width and height follow the 8-byte signature and the chunk's 4-byte length and 4-byte type,
    // with the high byte first: 20000 is 00 00 4E 20.
    for (int at : {16, 20}) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>(side >> (24 - 8 * i));
    }
    // The checksum covers the chunk's type and its 13 data bytes, 17 from offset 12, and is stored
    // right after them at 29. Left stale, it could get the file refused for the checksum instead
    // of the size.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(file.data() + 12), 17);
    for (int i = 0; i < 4; ++i)
        file[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return file;
}

std::string JpegClaiming(uint16_t side) {
    std::string file = test::JpegFile(Quadrants());
    // FF C0 marks the frame header of a baseline file, JpegFile's default. Two length bytes and
    // one precision byte follow, so the height is at 5 and the width at 7, high byte first.
    const size_t sof = file.find("\xFF\xC0");
    for (const size_t at : {sof + 5, sof + 7}) {
        file[at] = static_cast<char>(side >> 8);
        file[at + 1] = static_cast<char>(side & 0xFF);
    }
    return file;
}

std::string BmpClaiming(int32_t width, int32_t height) {
    std::string file = test::BmpFile(kSmall, 24, false);
    // The fields come after the 14-byte file header and the 4-byte header size, low byte first.
    // The pixel data stays that of a 3 x 2 image. Converting to unsigned keeps the shifts well
    // defined for a negative height.
    for (int i = 0; i < 4; ++i) {
        file[18 + i] = static_cast<char>(static_cast<uint32_t>(width) >> (8 * i));
        file[22 + i] = static_cast<char>(static_cast<uint32_t>(height) >> (8 * i));
    }
    return file;
}

struct FailureCase {
    const char* name;
    std::string bytes;
    ImageResult expected;
};

TEST(ReadImage, MalformedTruncatedOrOversizedFilesAreRefused) {
    const std::string bmp = test::BmpFile(kSmall, 24, false);
    const std::string png = test::PngFile(kSmall);
    const std::string jpeg = test::JpegFile(Quadrants());
    // Unsupported is for bytes that match no known format, Invalid for a known format that is
    // broken. Cutting 12 bytes off the PNG removes just its end chunk, and the file is refused
    // although its pixels are complete. A height of -2^31 has no positive counterpart in 32 bits.
    // For 8193 x 8192 neither side exceeds 16384, which is accepted further down, so it is the
    // total, just over 2^26 pixels, that has to be refused.
    const std::vector<FailureCase> cases = {
        {"no bytes", "", ImageResult::Unsupported},
        {"not an image", "GIF89a and more", ImageResult::Unsupported},
        {"BMP cut in the pixels", bmp.substr(0, bmp.size() - 4), ImageResult::Invalid},
        {"BMP cut in the header", bmp.substr(0, 20), ImageResult::Invalid},
        {"PNG cut in the pixels", png.substr(0, png.size() - 20), ImageResult::Invalid},
        {"PNG without its end", png.substr(0, png.size() - 12), ImageResult::Invalid},
        {"JPEG cut in the pixels", jpeg.substr(0, jpeg.size() / 2), ImageResult::Invalid},
        {"BMP of 16385 columns", BmpClaiming(16385, 2), ImageResult::Invalid},
        {"BMP of 2^31 rows top-down", BmpClaiming(3, INT32_MIN), ImageResult::Invalid},
        {"BMP of no columns", BmpClaiming(0, 2), ImageResult::Invalid},
        {"BMP of more rows than it holds", BmpClaiming(3, 2000), ImageResult::Invalid},
        {"BMP whose header ends early", bmp.substr(0, 31), ImageResult::Invalid},
        {"BMP of 8193 x 8192 in a few bytes", test::Rle8BmpFile(8193, 8192, std::string("\0\1", 2)),
         ImageResult::Invalid},
        {"PNG of 20000 x 20000", PngClaiming(20000), ImageResult::Invalid},
        {"JPEG of 20000 x 20000", JpegClaiming(20000), ImageResult::Invalid},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from known pixels, because an empty image could not show that a failed read had
        // cleared it.
        Image image = kSmall;
        EXPECT_EQ(c.expected, Decode(c.bytes, &image));
        EXPECT_EQ(kSmall.pixels, image.pixels) << "a failed read leaves the image as it was";
    }
}

TEST(ReadImage, ImagesUpToTheBoundsAreRead) {
    // Sixteen thousand columns of black in a few bytes: the rows end at once.
    Image image;
    // The code 0, 1 ends the whole bitmap, and pixels never written take palette entry 0, black.
    // The string needs its explicit length of 2, since its first byte is a zero. One column more,
    // 16385, is refused above.
    ASSERT_EQ(ImageResult::Ok,
              Decode(test::Rle8BmpFile(16384, 16, std::string("\0\1", 2)), &image));
    EXPECT_EQ(16384, image.width);
    EXPECT_EQ(std::vector<uint32_t>(16384 * 16, 0xFF000000u), image.pixels);
}

TEST(ReadImage, FilesAreReadByTheirBytesNotTheirNames) {
    test::TempDir dir;
    // PNG bytes under a BMP name: kSmall's alpha of 0x80 survives only if they are read as a PNG,
    // since a BMP comes back opaque.
    test::WriteFile(dir.File("picture.bmp"), test::PngFile(kSmall));
    Image image;
    ASSERT_EQ(ImageResult::Ok, platform::render::ReadImageFile(dir.File("picture.bmp"), &image));
    EXPECT_EQ(kSmall.pixels, image.pixels);
    EXPECT_EQ(ImageResult::NotFound, platform::render::ReadImageFile(dir.File("none.png"), &image));
    // A directory exists but is no readable file, and is reported like a missing one.
    EXPECT_EQ(ImageResult::NotFound, platform::render::ReadImageFile(dir.Path(), &image));
}

} // namespace
