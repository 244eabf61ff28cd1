// The game's device resources through their four stages: what is made, what a reset restores,
// what a release gives back, what a missing file leaves behind, and the colour key of the loader.
#include "app/DeviceResources.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "host/HostFont.h"
#include "host/HostMesh.h"
#include "platform/render/Matrix.h"
#include "tests/app/AppHarness.h"
#include "tests/app/VertexContents.h"
#include "tests/support/OffscreenDevice.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"

namespace {

// The quad over a viewport of w by h pixels, the picture upright.
void ExpectScreenQuad(const VertexBuffer& buffer, float w, float h) {
    const std::vector<ScreenVertex> quad = test::VerticesOf<ScreenVertex>(buffer);
    ASSERT_EQ(4u, quad.size());
    const float corners[4][4] = {{0, h, 0, 1}, {0, 0, 0, 0}, {w, h, 1, 1}, {w, 0, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i][0], quad[i].x) << i;
        EXPECT_EQ(corners[i][1], quad[i].y) << i;
        EXPECT_EQ(0.0f, quad[i].z) << i;
        EXPECT_EQ(1.0f, quad[i].rhw) << i;
        EXPECT_EQ(0xFFFFFFFFu, quad[i].diffuse) << i;
        EXPECT_EQ(corners[i][2], quad[i].u) << i;
        EXPECT_EQ(corners[i][3], quad[i].v) << i;
    }
}

bool SameMatrix(const Matrix& a, const Matrix& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

Matrix Projection(float aspect) {
    Matrix m;
    D3DXMatrixPerspectiveFovLH(&m, 3.1415927f / 4.0f, aspect, 1.0f, 5000.0f);
    return m;
}

constexpr uint32_t kMagenta = 0xFFFF00FF;
// Opaque magenta among colours near it.
const std::vector<uint32_t> kKeyedImage = {
    kMagenta,   0xFF102030, kMagenta, 0xFFFFFFFF, 0xFF000000, kMagenta,   0xFFFE00FF, kMagenta,
    0xFF00FF00, 0xFFFF00FE, kMagenta, kMagenta,   kMagenta,   0xFF808080, 0xFF0000FF, kMagenta,
};

// The image of 4 by 4 pixels as a 24-bit BMP file.
void WriteKeyedBmp(const std::string& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(kKeyedImage.data()), 4, 4, 32, 4 * 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(nullptr, surface);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_BGR24, 0);
    ASSERT_NE(nullptr, rgb);
    EXPECT_EQ(0, SDL_SaveBMP(rgb, path.c_str()));
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(surface);
}

class DeviceResources : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(S_OK, m_harness.Start()); }

    CGameApp& App() { return m_harness.App(); }
    RenderDevice* Device() { return App().m_device; }
    DWORD State(D3DRENDERSTATETYPE state) {
        DWORD value = 0;
        EXPECT_EQ(S_OK, Device()->GetRenderState(state, &value));
        return value;
    }
    Matrix Transform(D3DTRANSFORMSTATETYPE which) {
        Matrix m;
        EXPECT_EQ(S_OK, Device()->GetTransform(which, &m));
        return m;
    }
    // The nine textures in the order they are loaded.
    std::vector<Texture*> Textures() {
        CGameApp& app = App();
        std::vector<Texture*> textures{app.m_obstacleTexture, app.m_coinTexture};
        textures.insert(textures.end(), std::begin(app.m_trackTextures),
                        std::end(app.m_trackTextures));
        textures.push_back(app.m_menuTexture);
        return textures;
    }
    // The textures that the sky-box mesh holds.
    int SkyBoxTextures() {
        int count = 0;
        for (const HostMesh::Subset& subset : App().m_skyBox->Subsets())
            count += subset.texture != nullptr ? 1 : 0;
        return count;
    }
    void Release() {
        EXPECT_EQ(S_OK, App().InvalidateDeviceResources());
        EXPECT_EQ(S_OK, App().DestroyDeviceResources());
        EXPECT_EQ(0, Device()->LiveTextures());
        EXPECT_EQ(0, Device()->LiveVertexBuffers());
    }
    void Resize(int width, int height) {
        SDL_SetWindowSize(App().m_window, width, height);
        m_harness.Frame();
        ASSERT_EQ(static_cast<UINT>(width), App().m_backBufferInfo.Width);
    }

    test::AppHarness m_harness;
};

TEST_F(DeviceResources, TheStartMakesEveryTextureTheSkyBoxAndTheScreenQuad) {
    for (Texture* texture : Textures()) {
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(D3DPOOL_MANAGED, texture->Pool());
    }
    ASSERT_NE(nullptr, App().m_skyBox);
    EXPECT_EQ("CD3DFile_Mesh", App().m_skyBox->Name());
    EXPECT_EQ(6, SkyBoxTextures());
    // The font's glyphs, the nine and the sky box's six.
    EXPECT_EQ(1 + 9 + 6, Device()->LiveTextures());

    const VertexBuffer* quad = App().m_screenQuadVB;
    ASSERT_NE(nullptr, quad);
    EXPECT_EQ(112u, quad->Length());
    EXPECT_EQ(D3DUSAGE_WRITEONLY, quad->Usage());
    EXPECT_EQ(kScreenVertexFormat, quad->Fvf());
    EXPECT_EQ(D3DPOOL_MANAGED, quad->Pool());
    EXPECT_FALSE(quad->IsLocked());
    ExpectScreenQuad(*quad, 640.0f, 480.0f);
}

// A state the restore sets: the value it is given beforehand, and the value the restore leaves.
template <class Type> struct Restored {
    Type type;
    DWORD before;
    DWORD after;
};

TEST_F(DeviceResources, TheRestoreSetsTheStatesTheGameDrawsWith) {
    // Each state is first set to another value than the restore's, so that a state the restore
    // left alone would show, even where the device's own default is the restore's value.
    const Restored<D3DRENDERSTATETYPE> renderStates[] = {
        {D3DRS_DITHERENABLE, TRUE, FALSE},
        {D3DRS_SPECULARENABLE, TRUE, FALSE},
        {D3DRS_ZENABLE, FALSE, D3DZB_TRUE},
        {D3DRS_AMBIENT, 0, 0xFFFFFFFF},
        {D3DRS_ALPHABLENDENABLE, FALSE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA},
        {D3DRS_LIGHTING, FALSE, TRUE},
    };
    // Stage 0 multiplies texel colour and alpha by the lit diffuse colour and alpha.
    const Restored<D3DTEXTURESTAGESTATETYPE> stageStates[] = {
        {D3DTSS_COLOROP, D3DTOP_SELECTARG2, D3DTOP_MODULATE},
        {D3DTSS_COLORARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE},
        {D3DTSS_COLORARG2, D3DTA_CURRENT, D3DTA_DIFFUSE},
        {D3DTSS_ALPHAOP, D3DTOP_SELECTARG2, D3DTOP_MODULATE},
        {D3DTSS_ALPHAARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE},
        {D3DTSS_ALPHAARG2, D3DTA_CURRENT, D3DTA_DIFFUSE},
    };
    const Restored<D3DSAMPLERSTATETYPE> samplerStates[] = {
        {D3DSAMP_MINFILTER, D3DTEXF_POINT, D3DTEXF_LINEAR},
        {D3DSAMP_MAGFILTER, D3DTEXF_POINT, D3DTEXF_LINEAR},
        {D3DSAMP_MIPFILTER, D3DTEXF_POINT, D3DTEXF_LINEAR},
    };
    for (const auto& c : renderStates)
        Device()->SetRenderState(c.type, c.before);
    for (const auto& c : stageStates)
        Device()->SetTextureStageState(0, c.type, c.before);
    for (const auto& c : samplerStates)
        Device()->SetSamplerState(0, c.type, c.before);
    Device()->LightEnable(0, FALSE);
    const Matrix moved = [] {
        Matrix m;
        D3DXMatrixTranslation(&m, 1.0f, 2.0f, 3.0f);
        return m;
    }();
    Device()->SetTransform(D3DTS_WORLD, &moved);
    Device()->SetTransform(D3DTS_PROJECTION, &moved);
    Device()->SetTransform(D3DTS_VIEW, &moved);

    EXPECT_EQ(S_OK, App().RestoreDeviceResources());
    DWORD value = 0;
    for (const auto& c : renderStates)
        EXPECT_EQ(c.after, State(c.type)) << "render state " << c.type;
    for (const auto& c : stageStates) {
        EXPECT_EQ(S_OK, Device()->GetTextureStageState(0, c.type, &value));
        EXPECT_EQ(c.after, value) << "stage state " << c.type;
    }
    for (const auto& c : samplerStates) {
        EXPECT_EQ(S_OK, Device()->GetSamplerState(0, c.type, &value));
        EXPECT_EQ(c.after, value) << "sampler state " << c.type;
    }
    // The device's default light, never described.
    BOOL light = FALSE;
    EXPECT_EQ(S_OK, Device()->GetLightEnable(0, &light));
    EXPECT_EQ(TRUE, light);
    // Left as the device has them.
    EXPECT_EQ(TRUE, State(D3DRS_ZWRITEENABLE));
    EXPECT_EQ(static_cast<DWORD>(D3DCULL_CCW), State(D3DRS_CULLMODE));
    EXPECT_EQ(static_cast<DWORD>(D3DFILL_SOLID), State(D3DRS_FILLMODE));

    Matrix identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_TRUE(SameMatrix(identity, Transform(D3DTS_WORLD)));
    EXPECT_TRUE(SameMatrix(Projection(640.0f / 480.0f), Transform(D3DTS_PROJECTION)));
    EXPECT_TRUE(SameMatrix(moved, Transform(D3DTS_VIEW))); // the cameras' own
}

TEST_F(DeviceResources, AResetRefillsTheScreenQuadAndTheAspectAndKeepsADimLevelDim) {
    App().m_ambientColour = 0xFF646464; // as a dim level's track sets it
    const VertexBuffer* quad = App().m_screenQuadVB;
    Resize(800, 600);
    EXPECT_EQ(quad, App().m_screenQuadVB);
    ExpectScreenQuad(*App().m_screenQuadVB, 800.0f, 600.0f);
    EXPECT_TRUE(SameMatrix(Projection(800.0f / 600.0f), Transform(D3DTS_PROJECTION)));
    EXPECT_EQ(0xFF646464u, State(D3DRS_AMBIENT));
}

TEST_F(DeviceResources, AScreenQuadThatCannotBeLockedIsLeftAsItWas) {
    VertexBuffer* quad = App().m_screenQuadVB;
    void* held = nullptr;
    ASSERT_EQ(S_OK, quad->Lock(0, 0, &held, 0));
    Resize(800, 600);
    EXPECT_TRUE(quad->IsLocked());
    ExpectScreenQuad(*quad, 640.0f, 480.0f);
    EXPECT_EQ(S_OK, quad->Unlock());
    EXPECT_EQ(S_OK, App().RestoreDeviceResources());
    ExpectScreenQuad(*quad, 800.0f, 600.0f);
}

TEST_F(DeviceResources, AResetGivesBackTheFontsBufferAndTheGameFontDrawsAfterIt) {
    const int buffers = Device()->LiveVertexBuffers();
    EXPECT_EQ(S_OK, App().InvalidateDeviceResources());
    // The font's vertices do not live through a reset of the device.
    EXPECT_EQ(nullptr, App().m_font->Vertices());
    EXPECT_EQ(buffers - 1, Device()->LiveVertexBuffers());
    EXPECT_EQ(S_OK, App().RestoreDeviceResources());
    EXPECT_EQ(buffers, Device()->LiveVertexBuffers());

    constexpr D3DCOLOR kGreen = 0xFF00FF00;
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Device()->BeginScene();
    EXPECT_EQ(S_OK,
              App().m_font->DrawScaledText(-0.5f, -0.5f, 0.0f, 0.1f, 0.1f, kGreen, "Zindrel", 0));
    Device()->EndScene();
    const test::Frame frame = test::ReadFrame(Device());
    test::SaveScreenshot(frame, "DeviceResources.FontAfterReset");
    int width = 0;
    int height = 0;
    ASSERT_EQ(S_OK, App().m_font->GetTextExtent("Zindrel", &width, &height));
    // At 640 by 480 its line of 48 pixels starts at (160, 120); the lean of the italic and the
    // filter reach a few pixels beyond its advances.
    constexpr int kMargin = 8;
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const uint32_t p = frame.At(x, y);
            if ((p & 0xFFFFFF) == 0)
                continue;
            EXPECT_EQ(0u, p & 0xFF00FF) << "not green at " << x << ", " << y;
            const bool inBox = x >= 160 && x < 160 + width && y >= 120 && y < 168;
            const bool nearBox = x >= 160 - kMargin && x < 160 + width + kMargin &&
                                 y >= 120 - kMargin && y < 168 + kMargin;
            inside += inBox && ((p >> 8) & 0xFF) >= 128 ? 1 : 0;
            outside += nearBox ? 0 : 1;
        }
    EXPECT_GT(inside, 600);
    EXPECT_EQ(0, outside);
}

TEST_F(DeviceResources, AMissingImageStopsTheLoadingThereAndTheReleaseTakesWhatWasMade) {
    Release();
    const int skyBoxTextures = 6;
    std::filesystem::remove("graphics/line2.bmp");
    EXPECT_EQ(E_FILENOTFOUND, App().CreateDeviceResources());
    const std::vector<Texture*> textures = Textures();
    for (size_t i = 0; i < textures.size(); ++i)
        EXPECT_EQ(i < 4, textures[i] != nullptr) << "texture " << i;
    EXPECT_EQ(skyBoxTextures, SkyBoxTextures());
    EXPECT_EQ(1 + skyBoxTextures + 4, Device()->LiveTextures());
    EXPECT_EQ(nullptr, App().m_screenQuadVB);
    EXPECT_EQ(nullptr, App().m_obstacleCubeVB);
    EXPECT_EQ(nullptr, App().m_coinCubeVB);

    EXPECT_EQ(S_OK, App().DestroyDeviceResources());
    EXPECT_EQ(0, Device()->LiveTextures());
    EXPECT_EQ(0, Device()->LiveVertexBuffers());
    for (Texture* texture : Textures())
        EXPECT_EQ(nullptr, texture);
    EXPECT_EQ(S_OK, App().DestroyDeviceResources());
    EXPECT_EQ(0, Device()->LiveTextures());
}

TEST_F(DeviceResources, ASkyBoxThatCannotBeLoadedIsMissingMediaAndLoadsNoTexture) {
    struct Case {
        const char* name;
        const char* contents; // null: no file at all
    };
    for (const Case& c :
         {Case{"missing", nullptr}, Case{"unreadable", "xof 0303txt 0032\nMesh {"}}) {
        Release();
        std::filesystem::remove("graphics/skybox2kv.x");
        if (c.contents != nullptr)
            test::WriteFile("graphics/skybox2kv.x", c.contents);
        EXPECT_EQ(AppErrorMediaNotFound, App().CreateDeviceResources()) << c.name;
        ASSERT_NE(nullptr, App().m_skyBox) << c.name;
        EXPECT_TRUE(App().m_skyBox->Subsets().empty()) << c.name;
        for (Texture* texture : Textures())
            EXPECT_EQ(nullptr, texture) << c.name;
        EXPECT_EQ(1, Device()->LiveTextures()) << c.name; // the font's alone
        EXPECT_EQ(S_OK, App().DestroyDeviceResources());
    }
}

struct FileFault {
    const char* name;
    const char* file;
    const char* contents; // null: the file removed
    HRESULT result;       // of CreateDeviceResources
    const char* said;     // all that standard error gets
};

class DeviceResourceFile : public DeviceResources, public testing::WithParamInterface<FileFault> {};

// The error box keeps its one text for the fatal faults; standard error names the file and what
// is wrong with it, also where the game goes on without it.
TEST_P(DeviceResourceFile, ThatCannotBeLoadedIsNamedWithItsFaultOnStandardError) {
    const FileFault& c = GetParam();
    Release();
    std::filesystem::remove(c.file);
    if (c.contents != nullptr)
        test::WriteFile(c.file, c.contents);
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.result, App().CreateDeviceResources());
    EXPECT_EQ(c.said, testing::internal::GetCapturedStderr());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceResourceFile,
    testing::Values(
        FileFault{"MissingImage", "graphics/line2.bmp", nullptr, E_FILENOTFOUND,
                  "Zindrel: graphics/line2.bmp: missing\n"},
        FileFault{"NoImage", "graphics/menu.jpg", "plain words", D3DXERR_INVALIDDATA,
                  "Zindrel: graphics/menu.jpg: not a BMP, PNG or JPEG image\n"},
        FileFault{"DamagedImage", "graphics/cointex.bmp", "BM and then nothing of a bitmap",
                  D3DXERR_INVALIDDATA,
                  "Zindrel: graphics/cointex.bmp: a damaged, truncated or too large image\n"},
        FileFault{"MissingSkyBox", "graphics/skybox2kv.x", nullptr, AppErrorMediaNotFound,
                  "Zindrel: graphics/skybox2kv.x: missing\n"},
        FileFault{"DamagedSkyBox", "graphics/skybox2kv.x", "xof 0303txt 0032\nMesh {",
                  AppErrorMediaNotFound,
                  "Zindrel: graphics/skybox2kv.x: not a valid .x mesh (line 2: the file ends "
                  "early)\n"},
        FileFault{"MissingSkyPicture", "graphics/skyfront.jpg", nullptr, S_OK,
                  "Zindrel: graphics/skyfront.jpg (named by graphics/skybox2kv.x): missing; its "
                  "faces are drawn untextured\n"},
        FileFault{"DamagedSkyPicture", "graphics/skytop.jpg", "\xff\xd8\xff and no more", S_OK,
                  "Zindrel: graphics/skytop.jpg (named by graphics/skybox2kv.x): a damaged, "
                  "truncated or too large image; its faces are drawn untextured\n"}),
    [](const testing::TestParamInfo<FileFault>& info) { return info.param.name; });

TEST_F(DeviceResources, EachNewDeviceGetsTheSameResourcesAndTheOldOnesGoWithTheOld) {
    const std::vector<uint8_t> cube = App().m_coinCubeVB->Bytes();
    const int textures = Device()->LiveTextures();
    const int buffers = Device()->LiveVertexBuffers();
    for (int change = 0; change < 2; ++change) {
        Release();
        CGameApp& app = App();
        app.m_device->Release();
        app.m_device = nullptr;
        ASSERT_EQ(S_OK, RenderDevice::Create(app.m_window, &app.m_device));
        ASSERT_EQ(S_OK, app.CreateDeviceResources());
        ASSERT_EQ(S_OK, app.RestoreDeviceResources());
        EXPECT_EQ(textures, Device()->LiveTextures());
        EXPECT_EQ(buffers, Device()->LiveVertexBuffers());
        EXPECT_EQ(cube, app.m_coinCubeVB->Bytes());
        EXPECT_EQ(cube, app.m_obstacleCubeVB->Bytes());
        EXPECT_EQ(6, SkyBoxTextures());
        ExpectScreenQuad(*app.m_screenQuadVB, 640.0f, 480.0f);
    }
    // The game draws on the last device as on the first.
    m_harness.Run(0.1);
    EXPECT_EQ(S_OK, App().RenderFrame());
}

TEST_F(DeviceResources, TheGamesImagesKeepTheirOpaqueMagenta) {
    Release();
    WriteKeyedBmp("graphics/minetex.bmp");
    ASSERT_EQ(S_OK, App().CreateDeviceResources());
    EXPECT_EQ(kKeyedImage, App().m_obstacleTexture->LevelPixels(0));
}

TEST(LoadTextureWithColorKey, KeysOnlyPixelsEqualToTheKeyInAllFourBytes) {
    test::InTempDir folder;
    test::OffscreenDevice offscreen;
    RenderDevice* device = offscreen.Device();
    std::filesystem::create_directory("graphics");
    WriteKeyedBmp("graphics/keyed.bmp");

    struct Case {
        D3DCOLOR key;
        uint32_t magentaBecomes;
    };
    // The game's key has an alpha of 0, so its opaque magenta stays as it is.
    for (const Case& c : {Case{0x00FF00FF, kMagenta}, Case{0xFFFF00FF, 0x00000000}}) {
        Texture* texture = nullptr;
        ASSERT_EQ(S_OK, LoadTextureWithColorKey(device, "graphics/keyed.bmp", &texture,
                                                D3DFMT_UNKNOWN, c.key));
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(D3DPOOL_MANAGED, texture->Pool());
        EXPECT_EQ(4u, texture->Width());
        EXPECT_EQ(3u, texture->LevelCount()); // the whole chain, down to 1 by 1
        std::vector<uint32_t> expected = kKeyedImage;
        for (uint32_t& p : expected)
            p = p == kMagenta ? c.magentaBecomes : p;
        EXPECT_EQ(expected, texture->LevelPixels(0)) << std::hex << c.key;
        texture->Release();
    }

    Texture* kept = nullptr;
    ASSERT_EQ(S_OK, LoadTextureWithColorKey(device, "graphics/keyed.bmp", &kept, D3DFMT_UNKNOWN,
                                            0x00FF00FF));
    Texture* texture = kept;
    EXPECT_EQ(E_FILENOTFOUND, LoadTextureWithColorKey(device, "graphics/none.bmp", &texture,
                                                      D3DFMT_UNKNOWN, 0x00FF00FF));
    EXPECT_EQ(kept, texture);
    EXPECT_EQ(1, device->LiveTextures());
    kept->Release();
}

} // namespace
