#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "tests/platform/render/PixelTest.h"

namespace {

using test::ColourNear;
using test::Frame;

constexpr uint32_t kBackground = 0xFF203040u;

// Pixels of the frame that are not what they should be: the colour inside the rectangle from
// (left, top) up to (right, bottom), the background outside.
int WrongPixels(const Frame& frame, int left, int top, int right, int bottom, uint32_t colour) {
    int wrong = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const bool inside = x >= left && x < right && y >= top && y < bottom;
            wrong += frame.At(x, y) != (inside ? colour : kBackground);
        }
    return wrong;
}

// The game's own screen size, where the menu picture is drawn with pixel positions.
class ScreenDraw : public test::PixelTest {
  protected:
    ScreenDraw() : PixelTest(640, 480) { Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE); }

    Frame DrawQuad(const std::vector<ScreenVertex>& vertices, D3DPRIMITIVETYPE type, UINT triangles,
                   Texture* texture, const std::string& suffix) {
        test::VertexBufferPtr buffer = test::MakeBuffer(Device(), vertices);
        return DrawFrame(
            [&] {
                Device()->SetTexture(0, texture);
                test::UseBuffer(Device(), buffer.get());
                EXPECT_EQ(S_OK, Device()->DrawPrimitive(type, 0, triangles));
            },
            kBackground, suffix);
    }

    // The menu picture's quad as the game writes it: a strip from the bottom-left corner.
    static std::vector<ScreenVertex> MenuQuad(float w, float h) {
        return {{0, h, 0, 1, 0xFFFFFFFFu, 0, 1},
                {0, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                {w, h, 0, 1, 0xFFFFFFFFu, 1, 1},
                {w, 0, 0, 1, 0xFFFFFFFFu, 1, 0}};
    }
};

TEST_F(ScreenDraw, QuadCoversExactlyThePixelsAsked) {
    const Frame inner = DrawQuad(test::ScreenQuad(100, 50, 300, 200, 0xFFFFFFFFu),
                                 D3DPT_TRIANGLELIST, 2, nullptr, ".inner");
    EXPECT_EQ(0, WrongPixels(inner, 100, 50, 300, 200, 0xFFFFFFFFu));
    const Frame whole = DrawQuad(MenuQuad(640, 480), D3DPT_TRIANGLESTRIP, 2, nullptr, ".whole");
    EXPECT_EQ(0, WrongPixels(whole, 0, 0, 640, 480, 0xFFFFFFFFu));
}

TEST_F(ScreenDraw, AfterAResetTheQuadCoversTheNewSize) {
    SDL_SetWindowSize(Window(), 800, 600);
    ASSERT_EQ(S_OK, Device()->Reset(800, 600));
    Viewport viewport;
    ASSERT_EQ(S_OK, Device()->GetViewport(&viewport));
    EXPECT_EQ(800u, viewport.Width);
    EXPECT_EQ(600u, viewport.Height);
    const Frame corner = DrawQuad(test::ScreenQuad(600, 400, 800, 600, 0xFFFFFFFFu),
                                  D3DPT_TRIANGLELIST, 2, nullptr, ".corner");
    ASSERT_EQ(800, corner.width);
    ASSERT_EQ(600, corner.height);
    EXPECT_EQ(0, WrongPixels(corner, 600, 400, 800, 600, 0xFFFFFFFFu));
    const Frame whole = DrawQuad(MenuQuad(800, 600), D3DPT_TRIANGLESTRIP, 2, nullptr, ".whole");
    EXPECT_EQ(0, WrongPixels(whole, 0, 0, 800, 600, 0xFFFFFFFFu));
}

TEST_F(ScreenDraw, MenuPictureIsUprightAndUnlit) {
    // Lighting stays on with a black material: pixel positions are never lit.
    test::TexturePtr picture = test::MakeQuadrantTexture(Device(), 8);
    const Frame frame = DrawQuad(MenuQuad(640, 480), D3DPT_TRIANGLESTRIP, 2, picture.get(), "");
    EXPECT_TRUE(ColourNear(frame.At(80, 60), 0xFFFF0000u));
    EXPECT_TRUE(ColourNear(frame.At(560, 60), 0xFF00FF00u));
    EXPECT_TRUE(ColourNear(frame.At(80, 420), 0xFF0000FFu));
    EXPECT_TRUE(ColourNear(frame.At(560, 420), 0xFFFFFFFFu));
}

TEST_F(ScreenDraw, VertexColourModulatesTheTexel) {
    struct Case {
        D3DCOLOR vertex;
        BOOL blend;
        uint32_t expected;
    };
    // Texel (128, 128, 255) x vertex colour; with blending, alpha 0x80 mixes that half and half
    // with the background (32, 48, 64).
    const Case cases[] = {
        {0xFFFFFFFFu, FALSE, 0xFF8080FFu},
        {0xFFFF8040u, FALSE, 0xFF804040u},
        {0x80FF8040u, TRUE, 0xFF503840u},
    };
    test::TexturePtr texture = test::MakeSolidTexture(Device(), 0xFF8080FFu);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
        const Frame frame = DrawQuad(test::ScreenQuad(10, 10, 60, 60, c.vertex), D3DPT_TRIANGLELIST,
                                     2, texture.get(), "." + std::to_string(index++));
        EXPECT_TRUE(ColourNear(frame.At(35, 35), c.expected));
    }
}

// A texture of 64 x 64 with its whole chain: levels 0 to 2 red, 3 to 5 green, 6 blue. Drawn on
// 4 x 4 pixels it is read at level 4 when the mip levels are used.
TEST_F(ScreenDraw, SeveralLevelsAreTheMipChain) {
    test::TexturePtr texture =
        test::MakeTexture(Device(), 64, 64, 0, [](int, int, int level) -> uint32_t {
            return level < 3 ? 0xFFFF0000u : level < 6 ? 0xFF00FF00u : 0xFF0000FFu;
        });
    ASSERT_EQ(7u, texture->LevelCount());
    const auto small = test::ScreenQuad(20, 20, 24, 24, 0xFFFFFFFFu);
    const Frame mipped = DrawQuad(small, D3DPT_TRIANGLELIST, 2, texture.get(), ".mipped");
    EXPECT_TRUE(ColourNear(mipped.At(22, 22), 0xFF00FF00u));
    Device()->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    const Frame levelZero = DrawQuad(small, D3DPT_TRIANGLELIST, 2, texture.get(), ".level0");
    EXPECT_TRUE(ColourNear(levelZero.At(22, 22), 0xFFFF0000u));
}

} // namespace
