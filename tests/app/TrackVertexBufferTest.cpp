// The bent track copied into its vertex buffer: six vertices a quad in the order of its two
// triangles, one buffer at a time.
#include <gtest/gtest.h>
#include <vector>

#include "app/TrackGeometry.h"
#include "tests/app/AppHarness.h"
#include "tests/app/VertexContents.h"
#include "tests/platform/render/LitVertexPrint.h"

namespace {

LitVertex Of(const TrackCorner& c, float u, float v) {
    return {c.m_position.m_x,
            c.m_position.m_y,
            c.m_position.m_z,
            c.m_normal.m_x,
            c.m_normal.m_y,
            c.m_normal.m_z,
            u,
            v};
}

class TrackVertexBuffer : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(S_OK, m_harness.Start()); }
    CGameApp& App() { return m_harness.App(); }
    void BuildTrack(bool tunnel, int bend) {
        if (g_track->m_built)
            g_track->FreeQuads();
        if (tunnel)
            g_track->BuildTunnel(3040);
        else
            g_track->BuildPlain(3040);
        g_track->ApplyBend(kBendAmplitude, kBendFrequency, bend);
    }

    test::AppHarness m_harness;
};

TEST_F(TrackVertexBuffer, HoldsEveryQuadAsItsTwoTrianglesWithTheWholeTextureOnce) {
    struct Case {
        bool tunnel;
        int bend;
        int quads;
        UINT bytes;
    };
    for (const Case& c :
         {Case{false, BendSpiral, 765, 146880}, Case{true, BendRoll, 1530, 293760}}) {
        BuildTrack(c.tunnel, c.bend);
        ASSERT_EQ(c.quads, g_track->m_quadCount);
        ASSERT_EQ(S_OK, App().BuildTrackVertexBuffer());
        const VertexBuffer& buffer = *App().m_trackVB;
        EXPECT_EQ(c.bytes, buffer.Length());
        EXPECT_EQ(kLitVertexFormat, buffer.Fvf());
        EXPECT_EQ(D3DPOOL_MANAGED, buffer.Pool());
        EXPECT_FALSE(buffer.IsLocked());

        const std::vector<LitVertex> v = test::VerticesOf<LitVertex>(buffer);
        const TrackQuad& first = g_track->m_quads[0];
        EXPECT_EQ(Of(first.m_corners[0], 0, 0), v[0]);
        EXPECT_EQ(Of(first.m_corners[2], 1, 1), v[1]);
        EXPECT_EQ(Of(first.m_corners[0], 0, 0), v[3]);
        EXPECT_EQ(Of(first.m_corners[2], 1, 1), v[5]);
        for (int i = 0; i < c.quads; ++i) {
            const TrackCorner* k = g_track->m_quads[i].m_corners;
            const LitVertex expected[6] = {Of(k[0], 0, 0), Of(k[2], 1, 1), Of(k[3], 0, 1),
                                           Of(k[0], 0, 0), Of(k[1], 1, 0), Of(k[2], 1, 1)};
            for (int j = 0; j < 6; ++j)
                ASSERT_EQ(expected[j], v[6 * i + j]) << "quad " << i << " vertex " << j;
        }
    }
}

TEST_F(TrackVertexBuffer, ABuildReplacesTheBufferAndWithoutATrackChangesNothing) {
    RenderDevice* device = App().m_device;
    const int buffers = device->LiveVertexBuffers();
    EXPECT_EQ(S_OK, App().BuildTrackVertexBuffer());
    EXPECT_EQ(nullptr, App().m_trackVB);
    EXPECT_EQ(buffers, device->LiveVertexBuffers());

    BuildTrack(false, BendNone);
    ASSERT_EQ(S_OK, App().BuildTrackVertexBuffer());
    EXPECT_EQ(buffers + 1, device->LiveVertexBuffers());
    BuildTrack(true, BendWave);
    ASSERT_EQ(S_OK, App().BuildTrackVertexBuffer());
    EXPECT_EQ(buffers + 1, device->LiveVertexBuffers());
    const VertexBuffer* tunnel = App().m_trackVB;
    const std::vector<uint8_t> bytes = tunnel->Bytes();
    EXPECT_EQ(293760u, bytes.size());

    // The track given up: the buffer stays as it is.
    g_track->FreeQuads();
    g_track->m_built = false;
    EXPECT_EQ(S_OK, App().BuildTrackVertexBuffer());
    EXPECT_EQ(tunnel, App().m_trackVB);
    EXPECT_EQ(bytes, App().m_trackVB->Bytes());
    EXPECT_EQ(buffers + 1, device->LiveVertexBuffers());
}

} // namespace
