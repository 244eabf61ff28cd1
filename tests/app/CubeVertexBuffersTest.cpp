// The cube that coins, obstacles and the menu's spinning cubes are drawn with: its 36 vertices
// face by face, their winding, and how the front face shows its texture on screen.
#include <gtest/gtest.h>
#include <vector>

#include "platform/render/Matrix.h"
#include "tests/app/AppHarness.h"
#include "tests/app/VertexContents.h"
#include "tests/platform/render/LitVertexPrint.h"
#include "tests/platform/render/TestScene.h"
#include "tests/support/Screenshot.h"

namespace {

Vector3 Minus(const LitVertex& a, const LitVertex& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The same colour but for what the texture filter blends in from the next texel.
bool Near(uint32_t expected, uint32_t actual) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        if (e - a > 8 || a - e > 8)
            return false;
    }
    return true;
}

class CubeVertexBuffers : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(S_OK, m_harness.Start()); }
    CGameApp& App() { return m_harness.App(); }

    test::AppHarness m_harness;
};

TEST_F(CubeVertexBuffers, BothHoldTheSameSixFacesOfTwoClockwiseTriangles) {
    for (const VertexBuffer* buffer : {App().m_obstacleCubeVB, App().m_coinCubeVB}) {
        ASSERT_NE(nullptr, buffer);
        EXPECT_EQ(1152u, buffer->Length());
        EXPECT_FALSE(buffer->IsLocked());
        EXPECT_EQ(kLitVertexFormat, buffer->Fvf());
        EXPECT_EQ(D3DPOOL_MANAGED, buffer->Pool());
        EXPECT_EQ(0u, buffer->Usage());
    }
    EXPECT_EQ(App().m_obstacleCubeVB->Bytes(), App().m_coinCubeVB->Bytes());

    // The faces -z, +x, +z, -x around the y axis, then +y and -y, each of the triangles
    // (TL, BR, BL) and (TL, TR, BR) named by their texture corners.
    const std::vector<LitVertex> v = test::VerticesOf<LitVertex>(*App().m_coinCubeVB);
    EXPECT_EQ(test::CubeVertices(), v);
    EXPECT_EQ((LitVertex{-1, 1, -1, 0, 0, -1, 0, 0}), v.front());
    EXPECT_EQ((LitVertex{-1, -1, -1, 0, -1, 0, 1, 1}), v.back());
    for (size_t t = 0; t < v.size(); t += 3) {
        const LitVertex& a = v[t];
        const Vector3 c = Cross(Minus(v[t + 1], a), Minus(v[t + 2], a));
        // Along the outward normal: clockwise seen from outside in a left-handed frame.
        EXPECT_EQ(4.0f, c.x * a.nx + c.y * a.ny + c.z * a.nz) << "triangle " << t / 3;
        EXPECT_EQ(16.0f, c.x * c.x + c.y * c.y + c.z * c.z) << "triangle " << t / 3;
    }
}

TEST_F(CubeVertexBuffers, TheFrontFaceShowsItsTextureUprightAndUnmirrored) {
    RenderDevice* device = App().m_device;
    const test::TexturePtr corners = test::MakeQuadrantTexture(device, 2);
    ASSERT_NE(nullptr, corners);
    Matrix identity;
    device->SetTransform(D3DTS_WORLD, D3DXMatrixIdentity(&identity));
    test::LookAt(device, {0, 0, -5}, {0, 0, 0});
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, corners.get());
    device->SetFVF(kLitVertexFormat);
    for (VertexBuffer* cube : {App().m_obstacleCubeVB, App().m_coinCubeVB}) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        device->SetStreamSource(0, cube, 0, sizeof(LitVertex));
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 12);
        device->EndScene();
        const test::Frame frame = test::ReadFrame(device);
        // The face spans about 145 pixels each way from the middle; its quarters' centres.
        // Red, green, blue and white from the top left.
        EXPECT_TRUE(Near(0xFFFF0000, frame.At(248, 168))) << std::hex << frame.At(248, 168);
        EXPECT_TRUE(Near(0xFF00FF00, frame.At(392, 168))) << std::hex << frame.At(392, 168);
        EXPECT_TRUE(Near(0xFF0000FF, frame.At(248, 312))) << std::hex << frame.At(248, 312);
        EXPECT_TRUE(Near(0xFFFFFFFF, frame.At(392, 312))) << std::hex << frame.At(392, 312);
    }
    device->SetTexture(0, nullptr);
}

} // namespace
