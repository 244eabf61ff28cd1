#include <gtest/gtest.h>

#include "platform/render/Matrix.h"
#include "tests/platform/render/PixelTest.h"
#include "tests/platform/render/RaceScene.h"

namespace {

using test::Frame;

class Gathering : public test::PixelTest {
  protected:
    Gathering() : PixelTest(320, 240) {}

    Frame DrawRace(test::RaceScene& scene, bool gathering, RenderStats* stats) {
        Device()->SetGathering(gathering);
        Device()->ResetStats();
        const Frame frame =
            DrawFrame([&] { scene.Draw(); }, 0xFF000000u, gathering ? ".gathered" : ".oneByOne");
        *stats = Device()->Stats();
        return frame;
    }
};

TEST_F(Gathering, GivesTheSamePixelsAsDrawingOneByOne) {
    test::RaceScene scene(Device(), 20, 30);
    RenderStats alone;
    RenderStats gathered;
    const Frame oneByOne = DrawRace(scene, false, &alone);
    const Frame together = DrawRace(scene, true, &gathered);
    EXPECT_TRUE(oneByOne.pixels == together.pixels);

    const int gameDraws = 1 + scene.TrackQuads() + 30 + 20;
    EXPECT_EQ(gameDraws, alone.gameDraws);
    EXPECT_EQ(gameDraws, alone.glDraws);
    EXPECT_EQ(gameDraws, gathered.gameDraws);
    EXPECT_LT(gathered.glDraws, gameDraws / 2);
    EXPECT_LT(gathered.glStateChanges, alone.glStateChanges);
}

// A run of quads from one buffer: textures of one size share a call, another size starts one.
TEST_F(Gathering, TexturesOfOneSizeShareACall) {
    RenderDevice* device = Device();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    test::TexturePtr red = test::MakeSolidTexture(device, 0xFFFF0000u);
    test::TexturePtr green = test::MakeSolidTexture(device, 0xFF00FF00u);
    test::TexturePtr blue =
        test::MakeTexture(device, 8, 8, 1, [](int, int, int) { return 0xFF0000FFu; });
    test::VertexBufferPtr buffer =
        test::MakeBuffer(device, test::ScreenQuadRow(4, 10, 10, 40, 40, 50, 0xFFFFFFFFu));
    Texture* textures[4] = {red.get(), green.get(), red.get(), blue.get()};
    const auto draw = [&] {
        test::UseBuffer(device, buffer.get());
        for (UINT i = 0; i < 4; ++i) {
            device->SetTexture(0, textures[i]);
            device->DrawPrimitive(D3DPT_TRIANGLELIST, 6 * i, 2);
        }
    };
    // The first frame puts the textures in place; the second only draws.
    DrawFrame(draw, 0xFF000000u, ".first");
    device->ResetStats();
    const Frame frame = DrawFrame(draw);
    EXPECT_EQ(2, device->Stats().glDraws);
    EXPECT_EQ(0xFFFF0000u, frame.At(30, 30));
    EXPECT_EQ(0xFF00FF00u, frame.At(80, 30));
    EXPECT_EQ(0xFFFF0000u, frame.At(130, 30));
    EXPECT_EQ(0xFF0000FFu, frame.At(180, 30));
}

// Draws held back must be made with what their buffer and texture held when they were drawn.
TEST_F(Gathering, ContentsChangedBetweenDrawsReachOnlyTheLaterDraws) {
    RenderDevice* device = Device();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    test::TexturePtr texture = test::MakeSolidTexture(device, 0xFFFF0000u);
    test::VertexBufferPtr quad =
        test::MakeBuffer(device, test::ScreenQuad(10, 10, 50, 50, 0xFFFFFFFFu));
    const Frame frame = DrawFrame([&] {
        device->SetTexture(0, texture.get());
        test::UseBuffer(device, quad.get());
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        // The same quad moved right, in green.
        void* data = nullptr;
        ASSERT_EQ(S_OK, quad->Lock(0, 0, &data, 0));
        auto* vertices = static_cast<ScreenVertex*>(data);
        for (int i = 0; i < 6; ++i)
            vertices[i].x += 100;
        quad->Unlock();
        LockedRect locked;
        ASSERT_EQ(S_OK, texture->LockRect(0, &locked, nullptr, 0));
        for (int i = 0; i < 16; ++i)
            static_cast<uint32_t*>(locked.pBits)[i] = 0xFF00FF00u;
        texture->UnlockRect(0);
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    });
    EXPECT_EQ(0xFFFF0000u, frame.At(30, 30));
    EXPECT_EQ(0xFF00FF00u, frame.At(130, 30));
}

// The game sets every state again before each draw; what changes nothing costs no OpenGL call.
TEST_F(Gathering, StatesSetAgainUnchangedSendNothing) {
    RenderDevice* device = Device();
    device->SetGathering(false);
    test::TexturePtr red = test::MakeSolidTexture(device, 0xFFFF0000u);
    test::TexturePtr green = test::MakeSolidTexture(device, 0xFF00FF00u);
    test::LookAt(device, {0, 0, -5}, {0, 0, 0});
    DrawFrame([&] {
        DrawCube(red.get());
        device->ResetStats();
        for (int i = 0; i < 5; ++i)
            DrawCube(red.get());
        EXPECT_EQ(5, device->Stats().glDraws);
        EXPECT_EQ(0, device->Stats().glStateChanges);
        // Another texture is one binding, and back again another.
        DrawCube(green.get());
        DrawCube(red.get());
        EXPECT_EQ(2, device->Stats().glStateChanges);
    });
}

} // namespace
