#include <gtest/gtest.h>

#include "platform/render/Matrix.h"
#include "tests/platform/render/PixelTest.h"

namespace {

using test::ColourNear;
using test::Frame;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

class LitDraw : public test::PixelTest {};

// The camera of the cube's own check: at (0, 0, -5) looking at the origin, so face z = -1
// fills the middle of the 64 x 64 frame (pixels 13 to 51) with its quadrants around (22, 22),
// (42, 22), (22, 42) and (42, 42).
TEST_F(LitDraw, CubeFaceShowsItsTextureUprightAndNotMirrored) {
    test::TexturePtr texture = test::MakeQuadrantTexture(Device(), 8);
    test::LookAt(Device(), {0, 0, -5}, {0, 0, 0});
    const Frame frame = DrawFrame([&] { DrawCube(texture.get()); });
    EXPECT_TRUE(ColourNear(frame.At(22, 22), kRed));
    EXPECT_TRUE(ColourNear(frame.At(42, 22), kGreen));
    EXPECT_TRUE(ColourNear(frame.At(22, 42), kBlue));
    EXPECT_TRUE(ColourNear(frame.At(42, 42), kWhite));
    EXPECT_EQ(kBlack, frame.At(5, 32));
    EXPECT_EQ(kBlack, frame.At(32, 58));
}

} // namespace

namespace {

// Culling by the winding seen on the screen, for lit and for pixel-position triangles.
struct CullCase {
    const char* name;
    DWORD cullMode;
    bool screen;
    bool clockwise;
    bool drawn;
};

class Culling : public test::PixelTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(Culling, DrawsOnlyTheWindingThatIsNotCulled) {
    const CullCase& c = GetParam();
    RenderDevice* device = Device();
    device->SetRenderState(D3DRS_CULLMODE, c.cullMode);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    test::LookAt(device, {0, 0, -5}, {0, 0, 0});
    // The upper right half of the cube's front face, clockwise as the camera sees it; and the
    // same on the screen, (10, 10), (50, 10), (50, 50) with y down.
    std::vector<LitVertex> lit = {
        {-1, 1, -1, 0, 0, -1, 0, 0}, {1, 1, -1, 0, 0, -1, 1, 0}, {1, -1, -1, 0, 0, -1, 1, 1}};
    std::vector<ScreenVertex> screen = {{10, 10, 0, 1, 0xFFFFFFFFu, 0, 0},
                                        {50, 10, 0, 1, 0xFFFFFFFFu, 1, 0},
                                        {50, 50, 0, 1, 0xFFFFFFFFu, 1, 1}};
    if (!c.clockwise) {
        std::swap(lit[1], lit[2]);
        std::swap(screen[1], screen[2]);
    }
    test::VertexBufferPtr buffer =
        c.screen ? test::MakeBuffer(device, screen) : test::MakeBuffer(device, lit);
    const Frame frame = DrawFrame([&] {
        test::UseBuffer(device, buffer.get());
        EXPECT_EQ(S_OK, device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
    });
    EXPECT_EQ(c.drawn ? kWhite : kBlack, frame.At(42, 22));
}

INSTANTIATE_TEST_SUITE_P(
    Windings, Culling,
    ::testing::Values(CullCase{"DefaultKeepsClockwise", D3DCULL_CCW, false, true, true},
                      CullCase{"DefaultCullsCounterClockwise", D3DCULL_CCW, false, false, false},
                      CullCase{"CullClockwise", D3DCULL_CW, false, true, false},
                      CullCase{"CullClockwiseKeepsCounterClockwise", D3DCULL_CW, false, false,
                               true},
                      CullCase{"NoneKeepsCounterClockwise", D3DCULL_NONE, false, false, true},
                      CullCase{"ScreenClockwiseKept", D3DCULL_CCW, true, true, true},
                      CullCase{"ScreenCounterClockwiseCulled", D3DCULL_CCW, true, false, false}),
    [](const ::testing::TestParamInfo<CullCase>& info) { return info.param.name; });

// One directional light along +z: colour = texel x clamp(material ambient x ambient + material
// diffuse x max(0, n . -L)). The texel is 0xC08040; factor is what it is multiplied by.
struct LightCase {
    const char* name;
    float eyeZ;  // -5 sees the front face (normal -z, towards the light), 5 the back face
    float turn;  // about y, radians
    float scale; // of the cube, which scales its normals too
    D3DCOLOR ambient;
    BOOL lightOn;
    BOOL lighting;
    BOOL normalize;
    float material; // diffuse and ambient grey level
    float factor;
};

class Lighting : public test::PixelTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(Lighting, ColoursTheTexelAsTheLightFalls) {
    const LightCase& c = GetParam();
    RenderDevice* device = Device();
    device->SetRenderState(D3DRS_AMBIENT, c.ambient);
    device->SetRenderState(D3DRS_LIGHTING, c.lighting);
    device->SetRenderState(D3DRS_NORMALIZENORMALS, c.normalize);
    device->LightEnable(0, c.lightOn);
    test::LookAt(device, {0, 0, c.eyeZ}, {0, 0, 0});
    test::TexturePtr texture = test::MakeSolidTexture(device, 0xFFC08040u);
    // The face towards the eye, scaled and turned about its own centre so that it stays in the
    // middle of the frame.
    const float faceZ = c.eyeZ < 0 ? -1.0f : 1.0f;
    Matrix toCentre;
    Matrix scale;
    Matrix turn;
    Matrix back;
    Matrix world;
    D3DXMatrixTranslation(&toCentre, 0, 0, -faceZ);
    D3DXMatrixScaling(&scale, c.scale, c.scale, c.scale);
    D3DXMatrixRotationY(&turn, c.turn);
    D3DXMatrixTranslation(&back, 0, 0, faceZ);
    D3DXMatrixMultiply(&world, &toCentre, &scale);
    D3DXMatrixMultiply(&world, &world, &turn);
    D3DXMatrixMultiply(&world, &world, &back);
    const Frame frame = DrawFrame([&] {
        device->SetTransform(D3DTS_WORLD, &world);
        const Material material = test::GameMaterial(c.material, c.material, c.material, 1);
        device->SetMaterial(&material);
        device->SetTexture(0, texture.get());
        test::UseBuffer(device, m_cube.get());
        EXPECT_EQ(S_OK, device->DrawPrimitive(D3DPT_TRIANGLELIST, c.eyeZ < 0 ? 0 : 12, 2));
    });
    const auto channel = [&](float texel) {
        return static_cast<uint32_t>(texel * c.factor + 0.5f);
    };
    const uint32_t expected = 0xFF000000u | channel(192) << 16 | channel(128) << 8 | channel(64);
    EXPECT_TRUE(ColourNear(frame.At(32, 32), expected));
}

constexpr float kThird = 1.04719755f; // pi / 3: cos 0.5
constexpr float kDim = 100.0f / 255.0f;

INSTANTIATE_TEST_SUITE_P(
    LightAndAmbient, Lighting,
    ::testing::Values(
        LightCase{"FacingTheLight", -5, 0, 1, 0, TRUE, TRUE, FALSE, 1, 1},
        LightCase{"TurnedBySixtyDegrees", -5, kThird, 1, 0, TRUE, TRUE, FALSE, 1, 0.5f},
        LightCase{"TurnedAwayIsBlackWithoutAmbient", 5, 0, 1, 0, TRUE, TRUE, FALSE, 1, 0},
        LightCase{"TurnedAwayShowsTheDimAmbient", 5, 0, 1, 0xFF646464u, TRUE, TRUE, FALSE, 1, kDim},
        LightCase{"TurnedAwayInFullAmbientShowsTheTexel", 5, 0, 1, 0xFFFFFFFFu, TRUE, TRUE, FALSE,
                  1, 1},
        LightCase{"AmbientAddsToTheLight", -5, kThird, 1, 0xFF646464u, TRUE, TRUE, FALSE, 1,
                  0.5f + kDim},
        LightCase{"FacingInDimAmbientIsClamped", -5, 0, 1, 0xFF646464u, TRUE, TRUE, FALSE, 1, 1},
        LightCase{"LightOffLeavesTheAmbient", -5, 0, 1, 0xFF646464u, FALSE, TRUE, FALSE, 1, kDim},
        LightCase{"MaterialScalesBothTerms", -5, kThird, 1, 0xFF646464u, TRUE, TRUE, FALSE, 0.5f,
                  0.5f * (0.5f + kDim)},
        LightCase{"DoubleScaleHalvesTheNormals", -5, kThird, 2.0f, 0, TRUE, TRUE, FALSE, 1, 0.25f},
        LightCase{"HalfScaleDoublesTheNormals", -5, kThird, 0.5f, 0, TRUE, TRUE, FALSE, 1, 1},
        LightCase{"RenormalisedNormalsIgnoreTheScale", -5, kThird, 2.0f, 0, TRUE, TRUE, TRUE, 1,
                  0.5f},
        LightCase{"UnlitShowsTheTexelAsItIs", 5, 0, 1, 0, TRUE, FALSE, FALSE, 0, 1}),
    [](const ::testing::TestParamInfo<LightCase>& info) { return info.param.name; });

class Blending : public test::PixelTest {};

// Coins: material alpha 0.8 over what is behind, source alpha and its inverse.
TEST_F(Blending, CoinMaterialMixesEightTenthsOverTheBackground) {
    struct Case {
        uint32_t texel;
        BOOL blend;
        float alpha;
        uint32_t expected;
    };
    // Background 0x2040C0: 0.8 x 255 + 0.2 x (32, 64, 192) = (210, 217, 242).
    const Case cases[] = {
        {0xFFFFFFFFu, TRUE, 0.8f, 0xFFD2D9F2u},
        // A texel of alpha 0x80 too: 0.4016 x 255 + 0.5984 x background.
        {0x80FFFFFFu, TRUE, 0.8f, 0xFF7A8DD9u},
        {0xFFFFFFFFu, FALSE, 0.8f, 0xFFFFFFFFu},
    };
    test::LookAt(Device(), {0, 0, -5}, {0, 0, 0});
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        test::TexturePtr texture = test::MakeSolidTexture(Device(), c.texel);
        Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
        const Frame frame = DrawFrame([&] { DrawCube(texture.get(), nullptr, c.alpha); },
                                      0xFF2040C0u, "." + std::to_string(index++));
        EXPECT_TRUE(ColourNear(frame.At(32, 32), c.expected));
        EXPECT_EQ(0xFF2040C0u, frame.At(2, 2));
    }
}

// Two unlit squares on the camera's axis, the first red and the second green; z is each one's
// distance from the eye.
struct DepthCase {
    const char* name;
    float firstZ;
    float secondZ;
    DWORD zEnable;
    DWORD zWrite;
    DWORD zFunc;
    uint32_t expected;
};

class DepthTest : public test::PixelTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthTest, KeepsWhatTheDepthStatesAllow) {
    const DepthCase& c = GetParam();
    RenderDevice* device = Device();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, c.zEnable);
    device->SetRenderState(D3DRS_ZWRITEENABLE, c.zWrite);
    device->SetRenderState(D3DRS_ZFUNC, c.zFunc);
    test::LookAt(device, {0, 0, -5}, {0, 0, 0});
    test::TexturePtr red = test::MakeSolidTexture(device, kRed);
    test::TexturePtr green = test::MakeSolidTexture(device, kGreen);
    // The front face lies 4 in front of the eye; move it to the distance asked.
    Matrix first;
    Matrix second;
    D3DXMatrixTranslation(&first, 0, 0, c.firstZ - 4);
    D3DXMatrixTranslation(&second, 0, 0, c.secondZ - 4);
    const Frame frame = DrawFrame([&] {
        DrawCube(red.get(), &first, 1, 2);
        DrawCube(green.get(), &second, 1, 2);
    });
    EXPECT_EQ(c.expected, frame.At(32, 32));
}

INSTANTIATE_TEST_SUITE_P(
    States, DepthTest,
    ::testing::Values(
        DepthCase{"NearerFirstHidesTheFarther", 2, 6, D3DZB_TRUE, TRUE, D3DCMP_LESSEQUAL, kRed},
        DepthCase{"FartherFirstIsCovered", 6, 2, D3DZB_TRUE, TRUE, D3DCMP_LESSEQUAL, kGreen},
        DepthCase{"EqualDepthPassesLessOrEqual", 4, 4, D3DZB_TRUE, TRUE, D3DCMP_LESSEQUAL, kGreen},
        DepthCase{"EqualDepthFailsLess", 4, 4, D3DZB_TRUE, TRUE, D3DCMP_LESS, kRed},
        DepthCase{"WithoutZWritesTheFartherCovers", 2, 6, D3DZB_TRUE, FALSE, D3DCMP_LESSEQUAL,
                  kGreen},
        DepthCase{"WithoutZTestTheLastCovers", 2, 6, D3DZB_FALSE, TRUE, D3DCMP_LESSEQUAL, kGreen}),
    [](const ::testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

} // namespace
