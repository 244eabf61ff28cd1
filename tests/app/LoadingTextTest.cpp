// The text the window shows while the game loads its pictures.
#include <gtest/gtest.h>

#include "host/HostPaint.h"
#include "tests/app/AppHarness.h"
#include "tests/support/Screenshot.h"

namespace {

int Brightness(uint32_t p) {
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
}

TEST(LoadingText, StandsDarkOnWhiteInTheMiddleOfTheWindow) {
    test::AppHarness harness;
    ASSERT_EQ(S_OK, harness.Start());
    CGameApp& app = harness.App();
    EXPECT_EQ(FALSE, app.m_loading); // painted during start-up, before the pictures loaded

    // Painted again as the start-up paints it, and looked at before it is shown.
    HostDC* dc = GetDC(app.m_window);
    ASSERT_NE(nullptr, dc);
    ClientArea area;
    ASSERT_EQ(TRUE, GetClientRect(app.m_window, &area));
    EXPECT_GT(
        DrawTextA(dc, "Loading... Please wait", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE),
        0);
    const test::Frame frame = test::ReadFrame(app.m_device);
    ReleaseDC(app.m_window, dc);
    test::SaveScreenshot(frame, "LoadingText");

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

} // namespace
