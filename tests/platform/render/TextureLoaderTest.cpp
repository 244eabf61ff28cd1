#include "platform/render/TextureLoader.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "tests/platform/render/ImageFiles.h"
#include "tests/support/OffscreenDevice.h"
#include "tests/support/TempDir.h"

namespace {

constexpr DWORD kGameFilter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR;

class TextureLoader : public ::testing::Test {
  protected:
    // The texture of a file as the game loads its images, with the given colour key.
    HRESULT Load(const std::string& name, D3DCOLOR key, Texture** texture) {
        return D3DXCreateTextureFromFileExA(device, dir.File(name).c_str(), D3DX_DEFAULT,
                                            D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                            D3DPOOL_MANAGED, kGameFilter, kGameFilter, key, nullptr,
                                            nullptr, texture);
    }

    test::OffscreenDevice offscreen{64, 64};
    RenderDevice* device = offscreen.Device();
    test::TempDir dir;
};

TEST_F(TextureLoader, KeepsAPowerOfTwoImageAsItIsWithItsWholeMipChain) {
    test::WriteFile(
        dir.File("four.png"),
        test::PngFile(test::MakeImage(2, 2, {0xFF000000u, 0xFFFFFFFFu, 0x80402010u, 0x4020A030u})));
    Texture* texture = nullptr;
    ASSERT_EQ(S_OK, Load("four.png", 0, &texture));
    ASSERT_EQ(2u, texture->LevelCount());
    EXPECT_EQ((std::vector<uint32_t>{0xFF000000u, 0xFFFFFFFFu, 0x80402010u, 0x4020A030u}),
              texture->LevelPixels(0));
    EXPECT_EQ(1u, texture->LevelWidth(1));
    EXPECT_EQ(std::vector<uint32_t>{0xB0587050u}, texture->LevelPixels(1));
    texture->Release();
}

TEST_F(TextureLoader, RoundsOtherSizesUpToPowersOfTwo) {
    test::WriteFile(
        dir.File("odd.bmp"),
        test::BmpFile(test::MakeImage(3, 5, std::vector<uint32_t>(15, 0xFF336699u)), 24, false));
    Texture* texture = nullptr;
    ASSERT_EQ(S_OK, Load("odd.bmp", 0x00FF00FFu, &texture));
    EXPECT_EQ(4u, texture->Width());
    EXPECT_EQ(8u, texture->Height());
    ASSERT_EQ(4u, texture->LevelCount());
    for (UINT level = 0; level < 4; ++level) {
        const size_t size =
            static_cast<size_t>(texture->LevelWidth(level)) * texture->LevelHeight(level);
        EXPECT_EQ(std::vector<uint32_t>(size, 0xFF336699u), texture->LevelPixels(level)) << level;
    }
    texture->Release();
}

TEST_F(TextureLoader, TheGamesKeyLeavesOpaqueMagentaWhereAnOpaqueKeyTakesIt) {
    const std::vector<uint32_t> pixels = {0xFFFF00FFu, 0xFF00FF00u, 0xFF00FF00u, 0xFFFF00FFu};
    test::WriteFile(dir.File("keyed.bmp"), test::BmpFile(test::MakeImage(2, 2, pixels), 24, false));
    Texture* texture = nullptr;
    ASSERT_EQ(S_OK, Load("keyed.bmp", 0x00FF00FFu, &texture));
    EXPECT_EQ(pixels, texture->LevelPixels(0));
    texture->Release();
    ASSERT_EQ(S_OK, Load("keyed.bmp", 0xFFFF00FFu, &texture));
    EXPECT_EQ((std::vector<uint32_t>{0u, 0xFF00FF00u, 0xFF00FF00u, 0u}), texture->LevelPixels(0));
    texture->Release();
}

TEST_F(TextureLoader, KeysBeforeResizingSoThatNoKeyColourBlendsIntoTheEdges) {
    test::WriteFile(
        dir.File("edge.bmp"),
        test::BmpFile(test::MakeImage(3, 1, {0xFFFF00FFu, 0xFF00FF00u, 0xFF00FF00u}), 24, false));
    Texture* texture = nullptr;
    ASSERT_EQ(S_OK, Load("edge.bmp", 0xFFFF00FFu, &texture));
    ASSERT_EQ(4u, texture->Width());
    const std::vector<uint32_t>& pixels = texture->LevelPixels(0);
    for (const uint32_t pixel : pixels)
        EXPECT_EQ(0u, pixel & 0x00FF00FFu) << std::hex << pixel << ": magenta left in";
    EXPECT_LT(pixels[0] >> 24, 0xFFu) << "the keyed edge is see-through";
    EXPECT_EQ(0xFF00FF00u, pixels[3]);
    texture->Release();
}

TEST_F(TextureLoader, MakesTheSizeAndLevelsAsked) {
    test::WriteFile(dir.File("grey.png"),
                    test::PngFile(test::MakeImage(3, 3, std::vector<uint32_t>(9, 0xFF808080u))));
    Texture* texture = nullptr;
    ASSERT_EQ(S_OK, D3DXCreateTextureFromFileExA(device, dir.File("grey.png").c_str(), 16, 2, 1, 0,
                                                 D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kGameFilter,
                                                 kGameFilter, 0, nullptr, nullptr, &texture));
    EXPECT_EQ(16u, texture->Width());
    EXPECT_EQ(2u, texture->Height());
    EXPECT_EQ(1u, texture->LevelCount());
    EXPECT_EQ(std::vector<uint32_t>(32, 0xFF808080u), texture->LevelPixels(0));
    texture->Release();
}

struct FailureCase {
    const char* name;
    const char* file;
    D3DFORMAT format;
    bool withInfo;
    HRESULT expected;
    const char* why; // LastTextureError()
};

TEST_F(TextureLoader, FailuresLeaveTheTextureUntouchedMakeNothingAndSayWhy) {
    test::WriteFile(dir.File("garbage.bmp"), "BM this is not a bitmap");
    test::WriteFile(dir.File("text.png"), "plain words");
    test::WriteFile(dir.File("good.png"), test::PngFile(test::MakeImage(1, 1, {0xFFFFFFFFu})));
    std::filesystem::create_directory(dir.File("folder.png"));
    for (const FailureCase& c : {
             FailureCase{"missing", "none.bmp", D3DFMT_UNKNOWN, false, E_FILENOTFOUND, "missing"},
             FailureCase{"a folder", "folder.png", D3DFMT_UNKNOWN, false, E_FILENOTFOUND,
                         "not a regular file"},
             FailureCase{"malformed", "garbage.bmp", D3DFMT_UNKNOWN, false, D3DXERR_INVALIDDATA,
                         "a damaged, truncated or too large image"},
             FailureCase{"not an image", "text.png", D3DFMT_UNKNOWN, false, D3DXERR_INVALIDDATA,
                         "not a BMP, PNG or JPEG image"},
             FailureCase{"a format the device lacks", "good.png", static_cast<D3DFORMAT>(22), false,
                         D3DERR_INVALIDCALL, "the graphics device cannot make its texture"},
             FailureCase{"an information record asked", "good.png", D3DFMT_UNKNOWN, true,
                         D3DERR_INVALIDCALL, "asked for in a way the loader does not take"},
         }) {
        SCOPED_TRACE(c.name);
        int info = 0;
        auto* untouched = reinterpret_cast<Texture*>(0x1234);
        Texture* texture = untouched;
        EXPECT_EQ(c.expected, D3DXCreateTextureFromFileExA(
                                  device, dir.File(c.file).c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                  D3DX_DEFAULT, 0, c.format, D3DPOOL_MANAGED, kGameFilter,
                                  kGameFilter, 0, c.withInfo ? &info : nullptr, nullptr, &texture));
        EXPECT_EQ(untouched, texture);
        EXPECT_EQ(0, device->LiveTextures());
        EXPECT_EQ(c.why, platform::render::LastTextureError());
    }
    Texture* texture = nullptr;
    ASSERT_EQ(S_OK, D3DXCreateTextureFromFileExA(device, dir.File("good.png").c_str(), D3DX_DEFAULT,
                                                 D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                 D3DPOOL_MANAGED, kGameFilter, kGameFilter, 0,
                                                 nullptr, nullptr, &texture));
    EXPECT_EQ("", platform::render::LastTextureError());
    texture->Release();
}

} // namespace
