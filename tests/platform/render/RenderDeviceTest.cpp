#include <gtest/gtest.h>

#include "tests/support/OffscreenDevice.h"

namespace {

TEST(RenderDevice, ClearsTheBackBufferToTheColourAsked) {
    test::OffscreenDevice offscreen(64, 48);
    RenderDevice* device = offscreen.Device();
    ASSERT_EQ(S_OK,
              device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699u, 1.0f, 0));
    std::vector<uint32_t> pixels;
    UINT width = 0;
    UINT height = 0;
    ASSERT_EQ(S_OK, device->ReadBackBuffer(&pixels, &width, &height));
    EXPECT_EQ(64u, width);
    EXPECT_EQ(48u, height);
    EXPECT_EQ(0xFF336699u, pixels[0]);
    EXPECT_EQ(0xFF336699u, pixels.back());
    Viewport viewport;
    ASSERT_EQ(S_OK, device->GetViewport(&viewport));
    EXPECT_EQ(64u, viewport.Width);
    EXPECT_EQ(48u, viewport.Height);
}

} // namespace
