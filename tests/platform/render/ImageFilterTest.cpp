/*
 * Checks the operations that work on an image already in memory: colour keying, rounding a side up
 * to a power of two, resizing and building mip levels. Each test builds a small source with
 * test::MakeImage, runs one operation and looks at the resulting pixels. Keying and mip levels are
 * held to exact values, while most resize tests check properties, such as the order of brightness
 * or equality between two filter settings. Grey and Level turn a brightness into a pixel and back,
 * so that those tests can compare one number per pixel.
 */
#include <gtest/gtest.h>

#include "platform/render/Image.h"
#include "tests/platform/render/ImageFiles.h"

namespace {

using platform::render::Image;

struct KeyCase {
    const char* name;
    D3DCOLOR key;
    std::vector<uint32_t> expected;
};

TEST(ColorKey, ComparesAllThirtyTwoBitsAlphaIncluded) {
    // Opaque magenta as a BMP or JPEG gives it, the same magenta with alpha 0 as a PNG can
    // hold it, a colour next to magenta, and black.
    const std::vector<uint32_t> pixels = {0xFFFF00FFu, 0x00FF00FFu, 0xFFFE00FFu, 0xFF000000u};
    // A key takes exact matches only: 0xFFFE00FF, one step of red away from magenta, survives all
    // three. A taken pixel becomes 0 in colour as well as alpha. With key 0, opaque black must
    // stay, which it would not if alpha were left out of the comparison.
    for (const KeyCase& c : {
             KeyCase{"the game's key leaves opaque magenta",
                     0x00FF00FFu,
                     {0xFFFF00FFu, 0x00000000u, 0xFFFE00FFu, 0xFF000000u}},
             KeyCase{"an opaque key takes opaque magenta",
                     0xFFFF00FFu,
                     {0x00000000u, 0x00FF00FFu, 0xFFFE00FFu, 0xFF000000u}},
             KeyCase{"0 keys nothing", 0u, pixels},
         }) {
        SCOPED_TRACE(c.name);
        // ApplyColorKey changes the image in place, so each case starts from a fresh copy.
        Image image = test::MakeImage(4, 1, pixels);
        platform::render::ApplyColorKey(&image, c.key);
        EXPECT_EQ(c.expected, image.pixels);
    }
}

TEST(RoundUpToPowerOfTwo, GivesTheSmallestPowerNotBelow) {
    // Exact powers must stay as they are (256 gives 256), and one more must go to the next (257
    // gives 512).
    const std::pair<int, int> cases[] = {{1, 1},     {2, 2},     {3, 4},      {255, 256},
                                         {256, 256}, {257, 512}, {640, 1024}, {480, 512}};
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(expected, platform::render::RoundUpToPowerOfTwo(n)) << n;
}

// The multiplication copies the level into red, green and blue: 100 is 0x64 and gives 0xFF646464.
// Levels must lie in 0 to 255, or they spill into the neighbouring channel.
uint32_t Grey(int level) {
    return 0xFF000000u | static_cast<uint32_t>(level) * 0x010101u;
}

// Reads blue alone, which is enough while all three colours are equal.
int Level(uint32_t pixel) {
    return static_cast<int>(pixel & 0xFF);
}

TEST(Resize, AConstantImageStaysConstant) {
    // The four channels differ, so mixed-up channels would show as well as weights that do not add
    // up to one.
    const Image source = test::MakeImage(3, 5, std::vector<uint32_t>(15, 0x80C86432u));
    // The sizes grow both sides, shrink both, and widen while flattening 5 rows to 1.
    for (const auto& [w, h] : {std::pair{4, 8}, std::pair{2, 2}, std::pair{16, 1}}) {
        const Image out =
            platform::render::Resize(source, w, h, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR);
        ASSERT_EQ(w, out.width);
        ASSERT_EQ(h, out.height);
        EXPECT_EQ(std::vector<uint32_t>(static_cast<size_t>(w) * h, 0x80C86432u), out.pixels);
    }
}

TEST(Resize, ALeftToRightGradientStaysMonotonicInEveryRow) {
    std::vector<uint32_t> pixels;
    // Every row is 0, 60, 120, 180, 240, so going from 3 rows to 4 must not disturb the order.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            pixels.push_back(Grey(x * 60));
    const Image source = test::MakeImage(5, 3, pixels);
    for (const int width : {8, 16, 2}) {
        SCOPED_TRACE(width);
        const Image out = platform::render::Resize(source, width, 4, D3DX_FILTER_TRIANGLE);
        for (int y = 0; y < 4; ++y) {
            for (int x = 1; x < width; ++x)
                EXPECT_LE(Level(out.pixels[y * width + x - 1]), Level(out.pixels[y * width + x]));
            // Equal neighbours pass the check above, so this one rules out a row that came out
            // flat.
            EXPECT_LT(Level(out.pixels[y * width]), Level(out.pixels[y * width + width - 1]));
        }
    }
}

TEST(Resize, MirrorReflectsAtTheEdgesWhereClampRepeatsTheEdge) {
    // Shrinking 8 to 2 weighs pixels two beyond the edge: mirrored they are the image's second
    // pixel (bright), clamped its first (dark) again.
    std::vector<uint32_t> pixels(8, Grey(100));
    pixels[0] = Grey(0);
    pixels[1] = Grey(200);
    const Image row = test::MakeImage(8, 1, pixels);
    // The same eight pixels stand upright, so that the vertical filter can be held to the
    // horizontal one's result.
    const Image column = test::MakeImage(1, 8, pixels);
    const int clampedU = Level(platform::render::Resize(row, 2, 1, D3DX_FILTER_TRIANGLE).pixels[0]);
    const int mirroredU = Level(
        platform::render::Resize(row, 2, 1, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR_U).pixels[0]);
    EXPECT_GT(mirroredU, clampedU);
    // Each axis follows its own bit, and D3DX_DEFAULT clamps.
    EXPECT_EQ(clampedU,
              Level(platform::render::Resize(row, 2, 1, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR_V)
                        .pixels[0]));
    EXPECT_EQ(clampedU, Level(platform::render::Resize(row, 2, 1, D3DX_DEFAULT).pixels[0]));
    EXPECT_EQ(mirroredU, Level(platform::render::Resize(column, 1, 2,
                                                        D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR_V)
                                   .pixels[0]));
}

TEST(MipChain, HalvesEachSideDownToOneByOne) {
    const Image level0 = test::MakeImage(8, 2, std::vector<uint32_t>(16, Grey(50)));
    // A level count of 0 asks for the whole chain. Level 0 is not in the result, and a side that
    // has reached 1 stays there while the other goes on halving.
    const std::vector<Image> chain = platform::render::MakeMipChain(level0, 0);
    const std::vector<std::pair<int, int>> expected = {{4, 1}, {2, 1}, {1, 1}};
    ASSERT_EQ(expected.size(), chain.size());
    for (size_t i = 0; i < chain.size(); ++i) {
        EXPECT_EQ(expected[i], std::pair(chain[i].width, chain[i].height)) << i;
        EXPECT_EQ(static_cast<size_t>(chain[i].width * chain[i].height), chain[i].pixels.size());
    }
    EXPECT_EQ(1u, platform::render::MakeMipChain(level0, 2).size()) << "2 levels in all";
}

TEST(MipChain, EachLevelIsTheBoxMeanOfTheOneAbove) {
    // A 2 x 2 of known colours gives their mean, channel by channel, alpha included.
    const Image square =
        test::MakeImage(2, 2, {0xFF000000u, 0x00FFFFFFu, 0x80402010u, 0x4020A030u});
    // The transparent white pixel weighs as much as the others. Means round to nearest: 111.75
    // becomes 112 (0x70), where truncation would give 0x6F.
    const std::vector<Image> chain = platform::render::MakeMipChain(square, 0);
    ASSERT_EQ(1u, chain.size());
    // a: (255 + 0 + 128 + 64) / 4 = 111.75; r: (0 + 255 + 64 + 32) / 4 = 87.75;
    // g: (0 + 255 + 32 + 160) / 4 = 111.75; b: (0 + 255 + 16 + 48) / 4 = 79.75.
    EXPECT_EQ(0x70587050u, chain[0].pixels[0]);

    // A 4 x 1 row: each pixel of the next level the mean of two.
    const Image row = test::MakeImage(4, 1, {Grey(10), Grey(20), Grey(100), Grey(200)});
    // With a height of 1 only horizontal pairs are averaged. The last mean is 82.5, and the half
    // goes up to 83.
    const std::vector<Image> rowChain = platform::render::MakeMipChain(row, 0);
    ASSERT_EQ(2u, rowChain.size());
    EXPECT_EQ((std::vector<uint32_t>{Grey(15), Grey(150)}), rowChain[0].pixels);
    EXPECT_EQ((std::vector<uint32_t>{Grey(83)}), rowChain[1].pixels) << "(15 + 150) / 2 rounded";
}

} // namespace
