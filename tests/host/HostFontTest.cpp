#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/HostFont.h"
#include "tests/support/OffscreenDevice.h"
#include "tests/support/TempDir.h"

namespace {

constexpr D3DCOLOR kOrangeRed = 0xFFFF3200u;
constexpr D3DCOLOR kRed = 0xFFFF0000u;

std::vector<ScreenVertex> VerticesOf(const VertexBuffer& buffer) {
    std::vector<ScreenVertex> vertices(buffer.Bytes().size() / sizeof(ScreenVertex));
    std::memcpy(vertices.data(), buffer.Bytes().data(), vertices.size() * sizeof(ScreenVertex));
    return vertices;
}

// The rectangle that the two triangles of one glyph cover, on screen and in the texture.
struct Quad {
    float left, top, right, bottom;
    float u0, v0, u1, v1;
};

Quad QuadOf(const std::vector<ScreenVertex>& vertices, size_t glyph) {
    const ScreenVertex& first = vertices[glyph * 6];
    Quad quad{first.x, first.y, first.x, first.y, first.u, first.v, first.u, first.v};
    for (size_t v = glyph * 6; v < glyph * 6 + 6; ++v) {
        quad.left = std::min(quad.left, vertices[v].x);
        quad.top = std::min(quad.top, vertices[v].y);
        quad.right = std::max(quad.right, vertices[v].x);
        quad.bottom = std::max(quad.bottom, vertices[v].y);
        quad.u0 = std::min(quad.u0, vertices[v].u);
        quad.v0 = std::min(quad.v0, vertices[v].v);
        quad.u1 = std::max(quad.u1, vertices[v].u);
        quad.v1 = std::max(quad.v1, vertices[v].v);
    }
    return quad;
}

// Positive for a triangle that runs clockwise on screen, where y grows downwards.
float ScreenWinding(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The game's font on a real device, made and restored as the game's device stages do.
class HostFontOnDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, font.CreateDeviceResources(Device()));
        ASSERT_EQ(S_OK, font.RestoreDeviceResources());
        ASSERT_NE(nullptr, font.Atlas());
    }

    RenderDevice* Device() const { return offscreen.Device(); }
    const GlyphAtlas& Atlas() const { return *font.Atlas(); }
    const AtlasGlyph& Glyph(char c) const { return *Atlas().Find(static_cast<unsigned char>(c)); }

    // The back buffer takes a new size the way the host resizes it.
    void ResetTo(UINT width, UINT height) {
        ASSERT_EQ(S_OK, font.InvalidateDeviceResources());
        ASSERT_EQ(S_OK, Device()->Reset(width, height));
        ASSERT_EQ(S_OK, font.RestoreDeviceResources());
    }

    // Draws in a scene of its own; returns the vertices of the last batch drawn.
    std::vector<ScreenVertex> Draw(float x, float y, float xScale, float yScale, const char* text,
                                   D3DCOLOR colour = kOrangeRed, float z = 0.0f) {
        Device()->ResetStats();
        EXPECT_EQ(S_OK, Device()->BeginScene());
        EXPECT_EQ(S_OK, font.DrawScaledText(x, y, z, xScale, yScale, colour, text, 0));
        EXPECT_EQ(S_OK, Device()->EndScene());
        return VerticesOf(*font.Vertices());
    }

    test::OffscreenDevice offscreen{640, 480};
    HostFont font{"Impact", 48, FontItalic};
};

TEST_F(HostFontOnDevice, GameFontIsTheHeavyNarrowItalicFace) {
    EXPECT_EQ("Liberation Sans Narrow", Atlas().family);
    EXPECT_EQ("Bold Italic", Atlas().style);
    EXPECT_EQ(48, Atlas().lineHeight);
}

TEST_F(HostFontOnDevice, TextureIsWhiteWithTheCoverageAsAlpha) {
    const Texture& texture = *font.GlyphTexture();
    ASSERT_EQ(1u, texture.LevelCount());
    ASSERT_EQ(static_cast<UINT>(Atlas().width), texture.Width());
    ASSERT_EQ(static_cast<UINT>(Atlas().height), texture.Height());
    const auto& pixels = texture.LevelPixels(0);
    ASSERT_EQ(Atlas().coverage.size(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(0x00FFFFFFu | static_cast<uint32_t>(Atlas().coverage[i]) << 24, pixels[i])
            << "texel " << i;
    const VertexBuffer& buffer = *font.Vertices();
    EXPECT_EQ(static_cast<DWORD>(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY), buffer.Usage());
    EXPECT_EQ(kScreenVertexFormat, buffer.Fvf());
}

struct Placement {
    UINT width;
    UINT height;
    float x;
    float y;
    float scale;
};

class HostFontPlacement : public HostFontOnDevice,
                          public ::testing::WithParamInterface<Placement> {};

// Places from the game's own texts, in a window of the first size and after a resize.
INSTANTIATE_TEST_SUITE_P(Texts, HostFontPlacement,
                         ::testing::Values(Placement{640, 480, -0.95f, 0.8f, 0.1f},
                                           Placement{640, 480, 0.25f, -0.98f, 0.1f},
                                           Placement{640, 480, -0.35f, -0.3f, 0.2f},
                                           Placement{800, 600, -0.95f, 0.8f, 0.1f},
                                           Placement{800, 600, -1.0f, -1.0f, 0.05f},
                                           Placement{1024, 400, 0.5f, 0.0f, 0.15f}));

TEST_P(HostFontPlacement, FirstGlyphStandsAtTheCornerOnALineOfTheScaledHeight) {
    const Placement& place = GetParam();
    if (place.width != 640 || place.height != 480)
        ResetTo(place.width, place.height);
    const auto vertices = Draw(place.x, place.y, place.scale, place.scale, "HI");
    const float cornerX = (place.x + 1.0f) / 2.0f * static_cast<float>(place.width);
    const float cornerY = (place.y + 1.0f) / 2.0f * static_cast<float>(place.height);
    // The line is scale x the viewport's height high: pixels per pixel of the atlas.
    const float s = place.scale * static_cast<float>(place.height) / 48.0f;
    const AtlasGlyph& h = Glyph('H');
    const Quad first = QuadOf(vertices, 0);
    EXPECT_NEAR(cornerX + h.left * s, first.left, 1e-3f);
    EXPECT_NEAR(cornerY + h.top * s, first.top, 1e-3f);
    EXPECT_NEAR(static_cast<float>(h.width) * s, first.right - first.left, 1e-3f);
    EXPECT_NEAR(static_cast<float>(h.height) * s, first.bottom - first.top, 1e-3f);
    // The second glyph one advance further on, on the same line.
    const AtlasGlyph& i = Glyph('I');
    const Quad second = QuadOf(vertices, 1);
    EXPECT_NEAR(cornerX + (h.advance + i.left) * s, second.left, 1e-3f);
    EXPECT_NEAR(cornerY + i.top * s, second.top, 1e-3f);
    // Texture coordinates frame the glyph's own texels.
    const auto atlasWidth = static_cast<float>(Atlas().width);
    const auto atlasHeight = static_cast<float>(Atlas().height);
    EXPECT_FLOAT_EQ(static_cast<float>(h.x) / atlasWidth, first.u0);
    EXPECT_FLOAT_EQ(static_cast<float>(h.y) / atlasHeight, first.v0);
    EXPECT_FLOAT_EQ(static_cast<float>(h.x + h.width) / atlasWidth, first.u1);
    EXPECT_FLOAT_EQ(static_cast<float>(h.y + h.height) / atlasHeight, first.v1);
}

TEST_F(HostFontOnDevice, AcrossScaleWidensGlyphsAndAdvancesAlone) {
    const auto vertices = Draw(-1.0f, -1.0f, 0.2f, 0.1f, "WW");
    const float across = 0.2f * 480.0f / 48.0f;
    const float down = 0.1f * 480.0f / 48.0f;
    const AtlasGlyph& w = Glyph('W');
    const Quad first = QuadOf(vertices, 0);
    EXPECT_NEAR(static_cast<float>(w.width) * across, first.right - first.left, 1e-3f);
    EXPECT_NEAR(static_cast<float>(w.height) * down, first.bottom - first.top, 1e-3f);
    EXPECT_NEAR(w.advance * across, QuadOf(vertices, 1).left - first.left, 1e-3f);
}

TEST_F(HostFontOnDevice, EveryVertexCarriesTheColourAndDepthInClockwiseTriangles) {
    const char* text = "Score: 120";
    const auto vertices = Draw(-0.3f, 0.8f, 0.1f, 0.1f, text, kOrangeRed, 0.25f);
    EXPECT_EQ(1, Device()->Stats().gameDraws);
    const size_t drawn = std::strlen(text) - 1; // the space has nothing to draw
    for (size_t v = 0; v < drawn * 6; ++v) {
        EXPECT_EQ(kOrangeRed, vertices[v].diffuse) << v;
        EXPECT_EQ(0.25f, vertices[v].z) << v;
        EXPECT_EQ(1.0f, vertices[v].rhw) << v;
    }
    // Each glyph's two triangles run clockwise and together cover its rectangle.
    for (size_t glyph = 0; glyph < drawn; ++glyph) {
        const float first =
            ScreenWinding(vertices[6 * glyph], vertices[6 * glyph + 1], vertices[6 * glyph + 2]);
        const float second = ScreenWinding(vertices[6 * glyph + 3], vertices[6 * glyph + 4],
                                           vertices[6 * glyph + 5]);
        EXPECT_GT(first, 0.0f) << "glyph " << glyph;
        EXPECT_GT(second, 0.0f) << "glyph " << glyph;
        const Quad quad = QuadOf(vertices, glyph);
        EXPECT_NEAR((quad.right - quad.left) * (quad.bottom - quad.top), (first + second) / 2.0f,
                    1e-2f)
            << "glyph " << glyph;
    }
    // The last glyph ends where the pens of the ones before it have brought it.
    float pen = 0.0f;
    for (const char* c = text; c[1] != '\0'; ++c)
        pen += Glyph(*c).advance;
    const float cornerX = 0.7f / 2.0f * 640.0f;
    const float s = 0.1f * 480.0f / 48.0f;
    EXPECT_NEAR(cornerX + (pen + Glyph('0').left) * s, QuadOf(vertices, drawn - 1).left, 1e-3f);
}

TEST_F(HostFontOnDevice, BytesWithoutAGlyphAdvanceLikeASpace) {
    const auto spaced = Draw(-0.5f, 0.0f, 0.1f, 0.1f, "A B");
    for (const char* text : {"A\x01"
                             "B",
                             "A\xE9"
                             "B",
                             "A\x7F"
                             "B"}) {
        const auto odd = Draw(-0.5f, 0.0f, 0.1f, 0.1f, text);
        EXPECT_EQ(1, Device()->Stats().gameDraws);
        for (size_t v = 0; v < 12; ++v) {
            EXPECT_EQ(spaced[v].x, odd[v].x) << v;
            EXPECT_EQ(spaced[v].u, odd[v].u) << v;
        }
    }
}

struct StartStates {
    DWORD zEnable;
    DWORD zWrite;
    DWORD blend;
    DWORD source;
    DWORD destination;
};

class HostFontStates : public HostFontOnDevice,
                       public ::testing::WithParamInterface<StartStates> {};

// A fresh device's states, and the game's own after its device stages set alpha blending on.
INSTANTIATE_TEST_SUITE_P(
    Before, HostFontStates,
    ::testing::Values(StartStates{D3DZB_TRUE, TRUE, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO},
                      StartStates{D3DZB_TRUE, TRUE, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                      StartStates{D3DZB_FALSE, FALSE, TRUE, D3DBLEND_SRCCOLOR,
                                  D3DBLEND_INVSRCCOLOR}));

TEST_P(HostFontStates, StatesAreSetBackAfterTheText) {
    const StartStates& start = GetParam();
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_ZENABLE, start.zEnable},        {D3DRS_ZWRITEENABLE, start.zWrite},
        {D3DRS_ALPHABLENDENABLE, start.blend}, {D3DRS_SRCBLEND, start.source},
        {D3DRS_DESTBLEND, start.destination},
    };
    for (const auto& [state, value] : states)
        ASSERT_EQ(S_OK, Device()->SetRenderState(state, value));
    for (const char* text : {"PAUSED", "", " ", static_cast<const char*>(nullptr)}) {
        ASSERT_EQ(S_OK, Device()->BeginScene());
        font.DrawScaledText(-0.35f, -0.3f, 0.0f, 0.2f, 0.2f, kRed, text, 0);
        ASSERT_EQ(S_OK, Device()->EndScene());
        for (const auto& [state, value] : states) {
            DWORD now = 0;
            ASSERT_EQ(S_OK, Device()->GetRenderState(state, &now));
            EXPECT_EQ(value, now) << "state " << state << " after \"" << (text ? text : "null")
                                  << "\"";
        }
    }
}

TEST_F(HostFontOnDevice, LongTextIsDrawnInBatchesToItsLastGlyph) {
    for (const size_t length : {size_t{HostFont::kGlyphsPerDraw}, size_t{1000}}) {
        const std::string text(length, 'W');
        const auto vertices = Draw(-1.0f, 0.0f, 0.02f, 0.02f, text.c_str());
        const int batches =
            static_cast<int>((length + HostFont::kGlyphsPerDraw - 1) / HostFont::kGlyphsPerDraw);
        EXPECT_EQ(batches, Device()->Stats().gameDraws) << length;
        const size_t last = (length - 1) % HostFont::kGlyphsPerDraw;
        const float s = 0.02f * 480.0f / 48.0f;
        const AtlasGlyph& w = Glyph('W');
        EXPECT_NEAR((static_cast<float>(length - 1) * w.advance + w.left) * s,
                    QuadOf(vertices, last).left, 1e-2f)
            << length;
    }
}

TEST_F(HostFontOnDevice, EmptyBlankAndNullTextsDrawNothing) {
    for (const char* text : {"", "   ", "\x01\x02"}) {
        Draw(0.0f, 0.0f, 0.1f, 0.1f, text);
        EXPECT_EQ(0, Device()->Stats().gameDraws) << '"' << text << '"';
    }
    ASSERT_EQ(S_OK, Device()->BeginScene());
    EXPECT_TRUE(FAILED(font.DrawScaledText(0.0f, 0.0f, 0.0f, 0.1f, 0.1f, kRed, nullptr, 0)));
    ASSERT_EQ(S_OK, Device()->EndScene());
    EXPECT_EQ(0, Device()->Stats().gameDraws);
}

TEST_F(HostFontOnDevice, ObserverSeesEveryCallInOrder) {
    std::vector<HostFont::DrawnText> seen;
    HostFont::SetDrawObserver([&seen](const HostFont::DrawnText& drawn) { seen.push_back(drawn); });
    HostFont other("Sans", 24, 0); // never made on the device: observed all the same
    ASSERT_EQ(S_OK, Device()->BeginScene());
    font.DrawScaledText(-0.95f, 0.8f, 0.0f, 0.1f, 0.1f, kOrangeRed, "Coins: 3", 0);
    other.DrawScaledText(0.2f, -0.2f, 0.5f, 0.08f, 0.07f, 0xFFFFFF00u, "Training", 1);
    font.DrawScaledText(0.0f, 0.0f, 0.0f, 0.1f, 0.1f, kRed, nullptr, 0);
    ASSERT_EQ(S_OK, Device()->EndScene());
    HostFont::SetDrawObserver({});
    Draw(0.0f, 0.0f, 0.1f, 0.1f, "unseen");

    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ("Coins: 3", seen[0].text);
    EXPECT_EQ(-0.95f, seen[0].x);
    EXPECT_EQ(0.8f, seen[0].y);
    EXPECT_EQ(kOrangeRed, seen[0].colour);
    EXPECT_EQ("Training", seen[1].text);
    EXPECT_EQ(0.2f, seen[1].x);
    EXPECT_EQ(-0.2f, seen[1].y);
    EXPECT_EQ(0.5f, seen[1].z);
    EXPECT_EQ(0.08f, seen[1].xScale);
    EXPECT_EQ(0.07f, seen[1].yScale);
    EXPECT_EQ(0xFFFFFF00u, seen[1].colour);
    EXPECT_EQ(1u, seen[1].flags);
    EXPECT_EQ("", seen[2].text);
}

TEST_F(HostFontOnDevice, ResetKeepsTheTextureAndRemakesTheBuffer) {
    EXPECT_EQ(1, Device()->LiveTextures());
    EXPECT_EQ(1, Device()->LiveVertexBuffers());
    ASSERT_EQ(S_OK, font.InvalidateDeviceResources());
    EXPECT_EQ(0, Device()->LiveVertexBuffers());
    ASSERT_EQ(S_OK, Device()->BeginScene());
    EXPECT_TRUE(FAILED(font.DrawScaledText(0.0f, 0.0f, 0.0f, 0.1f, 0.1f, kRed, "HI", 0)));
    ASSERT_EQ(S_OK, Device()->EndScene());
    ASSERT_EQ(S_OK, font.RestoreDeviceResources());
    EXPECT_EQ(1, Device()->LiveTextures());
    EXPECT_EQ(1, Device()->LiveVertexBuffers());
    Draw(0.0f, 0.0f, 0.1f, 0.1f, "HI");
    EXPECT_EQ(1, Device()->Stats().gameDraws);

    ASSERT_EQ(S_OK, font.InvalidateDeviceResources());
    ASSERT_EQ(S_OK, font.DestroyDeviceResources());
    ASSERT_EQ(S_OK, font.DestroyDeviceResources());
    EXPECT_EQ(0, Device()->LiveTextures());
    EXPECT_EQ(0, Device()->LiveVertexBuffers());
    // A new device life after the old one.
    ASSERT_EQ(S_OK, font.CreateDeviceResources(Device()));
    ASSERT_EQ(S_OK, font.RestoreDeviceResources());
    EXPECT_EQ(1, Device()->LiveTextures());
    {
        HostFont scoped("Sans", 24, 0);
        ASSERT_EQ(S_OK, scoped.CreateDeviceResources(Device()));
        ASSERT_EQ(S_OK, scoped.RestoreDeviceResources());
        EXPECT_EQ(2, Device()->LiveTextures());
    }
    EXPECT_EQ(1, Device()->LiveTextures());
    EXPECT_EQ(1, Device()->LiveVertexBuffers());
}

// Whether the device puts pixels on the back buffer yet: a white quad over the whole of a
// black frame.
bool DeviceDraws(RenderDevice* device) {
    const auto w = static_cast<float>(device->BackBufferWidth());
    const auto h = static_cast<float>(device->BackBufferHeight());
    const ScreenVertex quad[] = {
        {0, 0, 0, 1, 0xFFFFFFFFu, 0, 0}, {w, 0, 0, 1, 0xFFFFFFFFu, 1, 0},
        {w, h, 0, 1, 0xFFFFFFFFu, 1, 1}, {0, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
        {w, h, 0, 1, 0xFFFFFFFFu, 1, 1}, {0, h, 0, 1, 0xFFFFFFFFu, 0, 1},
    };
    VertexBuffer* buffer = nullptr;
    void* data = nullptr;
    if (FAILED(device->CreateVertexBuffer(sizeof(quad), D3DUSAGE_WRITEONLY, kScreenVertexFormat,
                                          D3DPOOL_MANAGED, &buffer, nullptr)))
        return false;
    buffer->Lock(0, 0, &data, 0);
    std::memcpy(data, quad, sizeof(quad));
    buffer->Unlock();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device->SetTexture(0, nullptr);
    device->SetFVF(kScreenVertexFormat);
    device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    device->BeginScene();
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    device->EndScene();
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
    std::vector<uint32_t> pixels;
    UINT width = 0;
    UINT height = 0;
    device->ReadBackBuffer(&pixels, &width, &height);
    return !pixels.empty() && (pixels[pixels.size() / 2 + width / 2] & 0x00FFFFFFu) == 0x00FFFFFFu;
}

TEST_F(HostFontOnDevice, TextShowsInItsColourWhereItIsPlaced) {
    if (!DeviceDraws(Device()))
        GTEST_SKIP() << "the render device does not draw pixels yet";
    ASSERT_EQ(S_OK, Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u,
                                    1.0f, 0));
    Draw(-0.5f, -0.5f, 0.1f, 0.1f, "HI", kRed);
    std::vector<uint32_t> pixels;
    UINT width = 0;
    UINT height = 0;
    ASSERT_EQ(S_OK, Device()->ReadBackBuffer(&pixels, &width, &height));
    int extent = 0;
    int lineHeight = 0;
    ASSERT_EQ(S_OK, font.GetTextExtent("HI", &extent, &lineHeight));
    // The text's box at 640 x 480: from (160, 120), one line of 48 pixels, as wide as its
    // advances; the italic's lean and the filter may reach a few pixels beyond.
    const int left = 160;
    const int top = 120;
    const int right = left + extent;
    const int bottom = top + 48;
    constexpr int kMargin = 8;
    int redInside = 0;
    for (int y = 0; y < static_cast<int>(height); ++y)
        for (int x = 0; x < static_cast<int>(width); ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            const uint32_t r = (p >> 16) & 0xFF;
            const uint32_t g = (p >> 8) & 0xFF;
            const uint32_t b = p & 0xFF;
            ASSERT_LE(g, 8u) << "at " << x << ", " << y;
            ASSERT_LE(b, 8u) << "at " << x << ", " << y;
            const bool inBox = x >= left && x < right && y >= top && y < bottom;
            const bool nearBox = x >= left - kMargin && x < right + kMargin && y >= top - kMargin &&
                                 y < bottom + kMargin;
            if (inBox && r >= 128)
                ++redInside;
            if (!nearBox) {
                ASSERT_EQ(0u, r) << "red at " << x << ", " << y;
            }
        }
    EXPECT_GT(redInside, 200);
}

TEST(HostFont, ExtentIsMeasuredAtTheFontsOwnHeightWithoutADevice) {
    HostFont font("Impact", 48, FontItalic);
    int width = -1;
    int height = -1;
    ASSERT_EQ(S_OK, font.GetTextExtent("Loading... Please wait", &width, &height));
    EXPECT_EQ(48, height);
    float advance = 0.0f;
    for (const char c : std::string("Loading... Please wait"))
        advance += font.Atlas()->Find(static_cast<unsigned char>(c))->advance;
    EXPECT_EQ(static_cast<int>(advance + 0.5f), width);
    ASSERT_EQ(S_OK, font.GetTextExtent("", &width, &height));
    EXPECT_EQ(0, width);
    EXPECT_EQ(48, height);
    EXPECT_EQ(E_INVALIDARG, font.GetTextExtent(nullptr, &width, &height));
}

// fontconfig pointed at a configuration that names no font folder.
class NoFontsInstalled {
  public:
    NoFontsInstalled() {
        test::WriteFile(m_dir.File("fonts.conf"),
                        "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + m_dir.File("cache") +
                            "</cachedir></fontconfig>\n");
        setenv("FONTCONFIG_FILE", m_dir.File("fonts.conf").c_str(), 1);
    }
    NoFontsInstalled(const NoFontsInstalled&) = delete;
    NoFontsInstalled& operator=(const NoFontsInstalled&) = delete;
    ~NoFontsInstalled() { unsetenv("FONTCONFIG_FILE"); }

  private:
    test::TempDir m_dir;
};

TEST(HostFont, FailsToMakeItsTextureOnlyWhenNoFontIsInstalled) {
    test::OffscreenDevice offscreen(64, 48);
    RenderDevice* device = offscreen.Device();
    {
        HostFont unknown("No Such Face Anywhere", 48, FontBold | FontItalic);
        EXPECT_EQ(S_OK, unknown.CreateDeviceResources(device));
        EXPECT_EQ(1, device->LiveTextures());
    }
    const NoFontsInstalled none;
    HostFont font("Impact", 48, FontItalic);
    EXPECT_EQ(E_FILENOTFOUND, font.CreateDeviceResources(device));
    EXPECT_EQ(0, device->LiveTextures());
    int width = 0;
    int height = 0;
    EXPECT_EQ(E_FILENOTFOUND, font.GetTextExtent("HI", &width, &height));
    ASSERT_EQ(S_OK, font.RestoreDeviceResources());
    ASSERT_EQ(S_OK, device->BeginScene());
    EXPECT_TRUE(FAILED(font.DrawScaledText(0.0f, 0.0f, 0.0f, 0.1f, 0.1f, kRed, "HI", 0)));
    ASSERT_EQ(S_OK, device->EndScene());
    EXPECT_EQ(0, device->Stats().gameDraws);
    EXPECT_EQ(S_OK, font.DestroyDeviceResources());
}

} // namespace
