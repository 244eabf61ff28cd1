#include "tests/platform/render/PixelTest.h"

#include <cstdio>
#include <cstdlib>

#include "platform/render/Matrix.h"

namespace test {

::testing::AssertionResult ColourNear(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[80];
            std::snprintf(text, sizeof(text), "0x%08X is not within %d of 0x%08X", actual,
                          tolerance, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

PixelTest::PixelTest(int width, int height)
    : m_offscreen(std::make_unique<OffscreenDevice>(width, height)) {
    SetGameState(Device(), 0);
    m_cube = MakeBuffer(Device(), CubeVertices());
}

Frame PixelTest::DrawFrame(const std::function<void()>& draw, uint32_t clearColour,
                           const std::string& suffix) {
    RenderDevice* device = Device();
    EXPECT_EQ(S_OK,
              device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColour, 1.0f, 0));
    EXPECT_EQ(S_OK, device->BeginScene());
    draw();
    EXPECT_EQ(S_OK, device->EndScene());
    Frame frame = ReadFrame(device);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + suffix;
    for (char& c : name)
        if (c == '/')
            c = '_';
    SaveScreenshot(frame, name);
    return frame;
}

void PixelTest::DrawCube(Texture* texture, const Matrix* world, float alpha, UINT triangles) {
    RenderDevice* device = Device();
    Matrix identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_WORLD, world != nullptr ? world : &identity);
    const Material material = GameMaterial(1, 1, 1, alpha);
    device->SetMaterial(&material);
    device->SetTexture(0, texture);
    UseBuffer(device, m_cube.get());
    EXPECT_EQ(S_OK, device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles));
}

} // namespace test
