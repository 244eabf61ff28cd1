// The text the window shows while the game loads its pictures, as the application's own paint
// handler draws it during the start.
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "tests/app/AppHarness.h"
#include "tests/app/DrawnTexts.h"
#include "tests/support/Screenshot.h"

namespace {

int Brightness(uint32_t p) {
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
}

TEST(LoadingText, TheStartPaintsItDarkOnWhiteInTheMiddleOfTheWindow) {
    test::AppHarness harness;
    test::TextLog texts;
    ASSERT_EQ(S_OK, harness.Start());
    CGameApp& app = harness.App();
    EXPECT_EQ(FALSE, app.m_loading);
    const std::vector<test::DrawnText> drawn = texts.Take();
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ("Loading... Please wait", drawn[0].text);
    EXPECT_EQ(0xFF000000u, drawn[0].colour);

    // No frame has run yet: the picture is still the one painted while loading.
    const test::Frame frame = test::ReadFrame(app.m_device);
    test::SaveScreenshot(frame, "LoadingText");
    ASSERT_EQ(640, frame.width);
    ASSERT_EQ(480, frame.height);
    int dark = 0;
    int darkOutside = 0;
    int left = frame.width;
    int right = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (Brightness(frame.At(x, y)) > 300)
                continue;
            const bool middle = std::abs(y - frame.height / 2) < 14;
            (middle ? dark : darkOutside) += 1;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_GT(dark, 120);
    EXPECT_EQ(0, darkOutside);
    EXPECT_EQ(Brightness(frame.At(5, 5)), 3 * 255);
    // Centred across: as much room on either side, within a few pixels.
    EXPECT_NEAR(left, frame.width - 1 - right, 4);
    EXPECT_GT(right - left, 100);
}

TEST(LoadingText, OnceLoadedAPaintLeavesThePictureAsItWas) {
    test::AppHarness harness;
    ASSERT_EQ(S_OK, harness.Start());
    CGameApp& app = harness.App();
    harness.Frame();
    const test::Frame drawn = test::ReadFrame(app.m_device);
    test::TextLog texts;
    SendMessageA(app.m_window, WM_PAINT, 0, 0);
    EXPECT_TRUE(texts.Take().empty());
    EXPECT_TRUE(drawn.pixels == test::ReadFrame(app.m_device).pixels);
}

} // namespace
