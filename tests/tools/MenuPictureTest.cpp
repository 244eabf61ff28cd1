#include <gtest/gtest.h>
#include <string>

#include "tests/tools/GameFiles.h"
#include "tests/tools/Pictures.h"

namespace {

test::DecodedPicture Menu() {
    return test::ReadJpeg(test::GameFolder() + "/graphics/menu.jpg");
}

// Pixel column or row of a window coordinate, -1 at the top or left edge and 1 at the other.
int Pixel(double at, int size) {
    return static_cast<int>((at + 1.0) / 2.0 * size);
}

TEST(MenuPicture, IsAFourByThreeJpegAsLargeAsTheWindow) {
    const test::DecodedPicture menu = Menu();
    ASSERT_GT(menu.width, 0) << "libjpeg cannot read it";
    EXPECT_EQ(menu.width * 3, menu.height * 4);
    EXPECT_GE(menu.width, 640);
}

// The menu screen draws its items, the level chooser and the high-score table in red, yellow
// and orange between x = -0.9 and 0.9 and y = -0.25 and 0.75 of the window: every pixel there
// must be dark enough for each of them; the name stands above, in bright letters.
TEST(MenuPicture, TheNameStandsAboveAFieldDarkEnoughForEveryMenuText) {
    const test::DecodedPicture menu = Menu();
    ASSERT_GT(menu.width, 0);
    double lightest = 0.0;
    for (int y = Pixel(-0.25, menu.height); y <= Pixel(0.75, menu.height); ++y)
        for (int x = Pixel(-0.9, menu.width); x <= Pixel(0.9, menu.width); ++x)
            lightest = std::max(lightest, test::Luminance(menu.At(x, y)));
    for (unsigned text : {0xFFFF0000u, 0xFFFFFF00u, 0xFFFF9900u, 0xFFFF3300u}) {
        SCOPED_TRACE(text);
        EXPECT_GE(test::ContrastRatio(lightest, test::Luminance(test::FromArgb(text))), 3.5);
    }

    int bright = 0;
    int left = menu.width;
    int right = 0;
    for (int y = 0; y < Pixel(-0.3, menu.height); ++y) {
        for (int x = 0; x < menu.width; ++x) {
            if (test::Luminance(menu.At(x, y)) > 0.5) {
                ++bright;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    EXPECT_GT(bright, menu.width * menu.height / 50) << "no large lettering in the top third";
    EXPECT_GT(right - left, menu.width / 2);
}

} // namespace
