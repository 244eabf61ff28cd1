#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "tests/platform/render/PixelTest.h"
#include "tests/support/OffscreenDevice.h"

namespace {

using test::ColourNear;
using test::Frame;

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

TEST(RenderDevice, CreateFailsCleanlyWithoutAnOpenGlWindow) {
    test::OffscreenDevice offscreen(16, 16); // SDL's video, on the offscreen driver
    SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    ASSERT_NE(nullptr, plain);
    RenderDevice* device = nullptr;
    EXPECT_EQ(E_FAIL, RenderDevice::Create(plain, &device));
    EXPECT_EQ(nullptr, device);
    EXPECT_NE(std::string(), RenderDevice::LastCreateError());
    SDL_DestroyWindow(plain);
}

TEST(RenderDevice, ReadsBackTheStagesSamplerAndLightAsSet) {
    test::OffscreenDevice offscreen(16, 16);
    RenderDevice* device = offscreen.Device();
    DWORD value = 0;
    BOOL enabled = TRUE;
    // A fresh device: stage 0 modulates by what came before, linear filters, light 0 off.
    ASSERT_EQ(S_OK, device->GetTextureStageState(0, D3DTSS_COLORARG2, &value));
    EXPECT_EQ(D3DTA_CURRENT, value);
    ASSERT_EQ(S_OK, device->GetSamplerState(0, D3DSAMP_MIPFILTER, &value));
    EXPECT_EQ(static_cast<DWORD>(D3DTEXF_LINEAR), value);
    ASSERT_EQ(S_OK, device->GetLightEnable(0, &enabled));
    EXPECT_EQ(FALSE, enabled);

    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    device->LightEnable(0, TRUE);
    ASSERT_EQ(S_OK, device->GetTextureStageState(0, D3DTSS_COLORARG2, &value));
    EXPECT_EQ(D3DTA_DIFFUSE, value);
    ASSERT_EQ(S_OK, device->GetSamplerState(0, D3DSAMP_MIPFILTER, &value));
    EXPECT_EQ(static_cast<DWORD>(D3DTEXF_POINT), value);
    ASSERT_EQ(S_OK, device->GetLightEnable(0, &enabled));
    EXPECT_EQ(TRUE, enabled);

    // The device has one stage, one sampler and one light.
    EXPECT_EQ(D3DERR_INVALIDCALL, device->GetTextureStageState(1, D3DTSS_COLOROP, &value));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->GetSamplerState(1, D3DSAMP_MINFILTER, &value));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->GetLightEnable(1, &enabled));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->GetTextureStageState(0, D3DTSS_COLOROP, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->GetSamplerState(0, D3DSAMP_MINFILTER, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, device->GetLightEnable(0, nullptr));
}

class Resources : public test::PixelTest {};

TEST_F(Resources, LocksRefuseWhatTheyCannotHandOut) {
    VertexBuffer* made = nullptr;
    ASSERT_EQ(S_OK, Device()->CreateVertexBuffer(96, 0, kLitVertexFormat, D3DPOOL_MANAGED, &made,
                                                 nullptr));
    test::VertexBufferPtr buffer(made);
    void* data = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Unlock());
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Lock(97, 0, &data, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Lock(32, 65, &data, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Lock(0, 0, nullptr, 0));
    ASSERT_EQ(S_OK, buffer->Lock(32, 64, &data, 0));
    EXPECT_EQ(buffer->Bytes().data() + 32, data);
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Lock(0, 0, &data, 0));
    EXPECT_EQ(S_OK, buffer->Unlock());

    test::TexturePtr texture = test::MakeSolidTexture(Device(), 0xFFFFFFFFu);
    LockedRect locked;
    const void* noRect = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(texture->LevelCount(), &locked, noRect, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, &locked, &locked, 0));
    ASSERT_EQ(S_OK, texture->LockRect(0, &locked, noRect, 0));
    EXPECT_EQ(16, locked.Pitch);
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, &locked, noRect, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->UnlockRect(1));
    EXPECT_EQ(S_OK, texture->UnlockRect(0));
}

TEST_F(Resources, ManagedResourcesSurviveAReset) {
    test::TexturePtr texture = test::MakeQuadrantTexture(Device(), 8);
    test::LookAt(Device(), {0, 0, -5}, {0, 0, 0});
    DrawFrame([&] { DrawCube(texture.get()); }, 0xFF000000u, ".before");
    // Twice the size: the same picture, scaled.
    ASSERT_EQ(S_OK, Device()->Reset(128, 128));
    const Frame after = DrawFrame([&] { DrawCube(texture.get()); }, 0xFF000000u, ".after");
    ASSERT_EQ(128, after.width);
    EXPECT_TRUE(ColourNear(after.At(44, 44), 0xFFFF0000u));
    EXPECT_TRUE(ColourNear(after.At(84, 44), 0xFF00FF00u));
    EXPECT_TRUE(ColourNear(after.At(44, 84), 0xFF0000FFu));
    EXPECT_TRUE(ColourNear(after.At(84, 84), 0xFFFFFFFFu));
}

// Textures of one size share the device's storage, which grows as more are made and hands a
// released one's place to the next: each still shows its own pixels.
TEST_F(Resources, TexturesKeepTheirPixelsAsOthersOfTheirSizeComeAndGo) {
    RenderDevice* device = Device();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    const uint32_t colours[5] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu};
    std::vector<test::TexturePtr> textures;
    test::VertexBufferPtr buffer =
        test::MakeBuffer(device, test::ScreenQuadRow(5, 2, 2, 10, 10, 12, 0xFFFFFFFFu));
    const auto drawAll = [&](const std::string& suffix) {
        return DrawFrame(
            [&] {
                test::UseBuffer(device, buffer.get());
                for (size_t i = 0; i < textures.size(); ++i) {
                    device->SetTexture(0, textures[i].get());
                    device->DrawPrimitive(D3DPT_TRIANGLELIST, static_cast<UINT>(6 * i), 2);
                }
            },
            0xFF000000u, suffix);
    };
    // Each drawn before the next is made.
    for (uint32_t colour : colours) {
        textures.push_back(test::MakeSolidTexture(device, colour));
        drawAll("." + std::to_string(textures.size()));
    }
    // The second goes, and a new one of its size takes its place.
    textures[1] = test::MakeSolidTexture(device, 0xFFFF00FFu);
    const Frame frame = drawAll(".replaced");
    const uint32_t expected[5] = {colours[0], 0xFFFF00FFu, colours[2], colours[3], colours[4]};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], frame.At(7 + 12 * i, 7)) << i;
}

TEST_F(Resources, ReleasingWhatIsSetUnsetsIt) {
    RenderDevice* device = Device();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    test::LookAt(device, {0, 0, -5}, {0, 0, 0});
    const int textures = device->LiveTextures();
    test::TexturePtr texture = test::MakeSolidTexture(device, 0xFFFF0000u);
    EXPECT_EQ(textures + 1, device->LiveTextures());
    const Frame frame = DrawFrame([&] {
        DrawCube(texture.get());
        texture.reset();
        // Drawn again without a texture: white.
        test::UseBuffer(device, m_cube.get());
        EXPECT_EQ(S_OK, device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    });
    EXPECT_EQ(textures, device->LiveTextures());
    EXPECT_EQ(0xFFFFFFFFu, frame.At(32, 32));

    const int buffers = device->LiveVertexBuffers();
    m_cube.reset();
    EXPECT_EQ(buffers - 1, device->LiveVertexBuffers());
    ASSERT_EQ(S_OK, device->BeginScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    ASSERT_EQ(S_OK, device->EndScene());
}

// Every draw the device cannot make as asked fails and draws nothing.
TEST_F(Resources, DrawsItCannotMakeFail) {
    RenderDevice* device = Device();
    VertexBuffer* cube = m_cube.get();
    test::TexturePtr texture = test::MakeSolidTexture(device, 0xFFFF0000u);
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<void()> undo;
        D3DPRIMITIVETYPE type;
        UINT start;
        UINT count;
    };
    const auto none = [] {};
    const Case cases[] = {
        {"beyond the buffer's end", none, none, D3DPT_TRIANGLELIST, 30, 3},
        {"strip beyond the end", none, none, D3DPT_TRIANGLESTRIP, 0, 35},
        {"no triangles", none, none, D3DPT_TRIANGLELIST, 0, 0},
        {"a primitive it does not draw", none, none, D3DPT_LINELIST, 0, 2},
        {"a vertex format it does not know", [&] { device->SetFVF(D3DFVF_XYZ); },
         [&] { device->SetFVF(kLitVertexFormat); }, D3DPT_TRIANGLELIST, 0, 2},
        {"a stride shorter than the vertex", [&] { device->SetStreamSource(0, cube, 0, 16); },
         [&] { device->SetStreamSource(0, cube, 0, sizeof(LitVertex)); }, D3DPT_TRIANGLELIST, 0, 2},
        {"a locked buffer",
         [&] {
             void* data = nullptr;
             cube->Lock(0, 0, &data, 0);
         },
         [&] { cube->Unlock(); }, D3DPT_TRIANGLELIST, 0, 2},
        {"a locked texture",
         [&] {
             LockedRect locked;
             texture->LockRect(0, &locked, nullptr, 0);
         },
         [&] { texture->UnlockRect(0); }, D3DPT_TRIANGLELIST, 0, 2},
    };
    ASSERT_EQ(S_OK, device->BeginScene());
    device->SetTexture(0, texture.get());
    test::UseBuffer(device, cube);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        device->ResetStats();
        EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitive(c.type, c.start, c.count));
        EXPECT_EQ(0, device->Stats().gameDraws);
        c.undo();
    }
    // The last whole triangle is still drawn.
    EXPECT_EQ(S_OK, device->DrawPrimitive(D3DPT_TRIANGLELIST, 33, 1));
    ASSERT_EQ(S_OK, device->EndScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2));
    ASSERT_EQ(S_OK, device->BeginScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, device->Present());
    ASSERT_EQ(S_OK, device->EndScene());
}

} // namespace
