#include "app/TrackGeometry.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

enum Variant { Plain, Tunnel };

constexpr float kW = 0.7071f;

void Build(CTrackGeometry& track, Variant variant, int length) {
    if (variant == Plain)
        track.BuildPlain(length);
    else
        track.BuildTunnel(length);
}

Vec3 Minus(Vec3 a, Vec3 b) {
    return {a.m_x - b.m_x, a.m_y - b.m_y, a.m_z - b.m_z};
}

Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.m_y * b.m_z - a.m_z * b.m_y, a.m_z * b.m_x - a.m_x * b.m_z,
            a.m_x * b.m_y - a.m_y * b.m_x};
}

float Dot(Vec3 a, Vec3 b) {
    return a.m_x * b.m_x + a.m_y * b.m_y + a.m_z * b.m_z;
}

testing::AssertionResult SameVec(Vec3 actual, Vec3 expected) {
    if (actual.m_x == expected.m_x && actual.m_y == expected.m_y && actual.m_z == expected.m_z)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << actual.m_x << ", " << actual.m_y << ", " << actual.m_z << ") instead of ("
           << expected.m_x << ", " << expected.m_y << ", " << expected.m_z << ")";
}

float MinZ(const TrackQuad& quad) {
    float z = quad.m_corners[0].m_position.m_z;
    for (const TrackCorner& c : quad.m_corners)
        z = std::min(z, c.m_position.m_z);
    return z;
}

float MaxZ(const TrackQuad& quad) {
    float z = quad.m_corners[0].m_position.m_z;
    for (const TrackCorner& c : quad.m_corners)
        z = std::max(z, c.m_position.m_z);
    return z;
}

class TrackGeometry : public testing::Test {
  protected:
    CTrackGeometry m_track;
};

TEST_F(TrackGeometry, StartsEmptyStraightAndNotBuilt) {
    EXPECT_EQ(m_track.m_quads, nullptr);
    EXPECT_EQ(m_track.m_quadCount, 0);
    EXPECT_EQ(m_track.m_bendKind, BendNone);
    EXPECT_FALSE(m_track.m_built);
}

TEST_F(TrackGeometry, StepsAreCountedInTwentiesWhileNotBeyondTheLength) {
    struct Case {
        int length;
        int steps;
    };
    for (Variant variant : {Plain, Tunnel}) {
        for (Case c : {Case{-1, 0}, Case{0, 1}, Case{19, 1}, Case{20, 2}, Case{39, 2}, Case{40, 3},
                       Case{3040, 153}}) {
            SCOPED_TRACE(testing::Message() << "variant " << variant << ", length " << c.length);
            CTrackGeometry track;
            Build(track, variant, c.length);
            EXPECT_TRUE(track.m_built);
            EXPECT_EQ(track.m_quadCount, c.steps * (variant == Plain ? 5 : 10));
            if (c.steps > 0) {
                // The last floor covers the last step, which reaches past the length.
                const TrackQuad& last = track.m_quads[3 * c.steps - 1];
                EXPECT_EQ(MinZ(last), 20.0f * static_cast<float>(c.steps - 1));
                EXPECT_EQ(MaxZ(last), 20.0f * static_cast<float>(c.steps));
            }
        }
    }
}

TEST_F(TrackGeometry, QuadsHaveTheirCornersNormalsAndKinds) {
    struct Case {
        int index;
        Vec3 corners[4];
        Vec3 normal;
        int kind;
    };
    const Vec3 up{0.0f, 1.0f, 0.0f};
    // Three steps: floors 0-8, lines 9-14, ceilings 15-17, wall panels 18-29.
    const Case cases[] = {
        {0, {{6, -4, 0}, {6, -4, 20}, {14, -4, 20}, {14, -4, 0}}, up, SurfaceFloor},
        {1, {{-4, -4, 0}, {-4, -4, 20}, {4, -4, 20}, {4, -4, 0}}, up, SurfaceFloor},
        {2, {{-14, -4, 0}, {-14, -4, 20}, {-6, -4, 20}, {-6, -4, 0}}, up, SurfaceFloor},
        {3, {{6, -4, 20}, {6, -4, 40}, {14, -4, 40}, {14, -4, 20}}, up, SurfaceFloor},
        {8, {{-14, -4, 40}, {-14, -4, 60}, {-6, -4, 60}, {-6, -4, 40}}, up, SurfaceFloor},
        {9, {{4, -4, 0}, {4, -4, 20}, {6, -4, 20}, {6, -4, 0}}, up, SurfaceLineA},
        {10, {{-6, -4, 0}, {-6, -4, 20}, {-4, -4, 20}, {-4, -4, 0}}, up, SurfaceLineA},
        {11, {{4, -4, 20}, {4, -4, 40}, {6, -4, 40}, {6, -4, 20}}, up, SurfaceLineB},
        {12, {{-6, -4, 20}, {-6, -4, 40}, {-4, -4, 40}, {-4, -4, 20}}, up, SurfaceLineB},
        {14, {{-6, -4, 40}, {-6, -4, 60}, {-4, -4, 60}, {-4, -4, 40}}, up, SurfaceLineA},
        {15, {{-14, 16, 0}, {14, 16, 0}, {14, 16, 20}, {-14, 16, 20}}, {0, -1, 0}, SurfaceCeiling},
        {17,
         {{-14, 16, 40}, {14, 16, 40}, {14, 16, 60}, {-14, 16, 60}},
         {0, -1, 0},
         SurfaceCeiling},
        {18,
         {{-14, -4, 0}, {-18, 6, 0}, {-18, 6, 20}, {-14, -4, 20}},
         {kW, kW, 0},
         SurfaceLowerWall},
        {19,
         {{-18, 6, 0}, {-14, 16, 0}, {-14, 16, 20}, {-18, 6, 20}},
         {kW, -kW, 0},
         SurfaceUpperWall},
        {20, {{14, -4, 20}, {18, 6, 20}, {18, 6, 0}, {14, -4, 0}}, {-kW, kW, 0}, SurfaceLowerWall},
        {21, {{18, 6, 20}, {14, 16, 20}, {14, 16, 0}, {18, 6, 0}}, {-kW, -kW, 0}, SurfaceUpperWall},
        {22,
         {{-14, -4, 20}, {-18, 6, 20}, {-18, 6, 40}, {-14, -4, 40}},
         {kW, kW, 0},
         SurfaceLowerWall},
        {29,
         {{18, 6, 60}, {14, 16, 60}, {14, 16, 40}, {18, 6, 40}},
         {-kW, -kW, 0},
         SurfaceUpperWall},
    };
    m_track.BuildTunnel(40);
    ASSERT_EQ(m_track.m_quadCount, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quad " << c.index);
        const TrackQuad& quad = m_track.m_quads[c.index];
        EXPECT_EQ(quad.m_kind, c.kind);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << "corner " << k);
            EXPECT_TRUE(SameVec(quad.m_corners[k].m_position, c.corners[k]));
            EXPECT_TRUE(SameVec(quad.m_corners[k].m_normal, c.normal));
        }
    }
}

TEST_F(TrackGeometry, PlainTrackIsTheTunnelWithoutCeilingAndWalls) {
    CTrackGeometry tunnel;
    tunnel.BuildTunnel(40);
    m_track.BuildPlain(40);
    ASSERT_EQ(m_track.m_quadCount, 15);
    for (int i = 0; i < m_track.m_quadCount; ++i) {
        SCOPED_TRACE(testing::Message() << "quad " << i);
        EXPECT_EQ(m_track.m_quads[i].m_kind, tunnel.m_quads[i].m_kind);
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(SameVec(m_track.m_quads[i].m_corners[k].m_position,
                                tunnel.m_quads[i].m_corners[k].m_position));
            EXPECT_TRUE(SameVec(m_track.m_quads[i].m_corners[k].m_normal,
                                tunnel.m_quads[i].m_corners[k].m_normal));
        }
    }
}

// The array holds each group whole, step by step, rather than the steps one after another.
TEST_F(TrackGeometry, QuadsLieByGroupThenByStep) {
    struct Group {
        int first; // in steps: the group starts at quad first * n
        int perStep;
        int kinds[4]; // by position within the step; -1: the lines' kind of that step
    };
    const Group groups[] = {
        {0, 3, {SurfaceFloor, SurfaceFloor, SurfaceFloor}},
        {3, 2, {-1, -1}},
        {5, 1, {SurfaceCeiling}},
        {6, 4, {SurfaceLowerWall, SurfaceUpperWall, SurfaceLowerWall, SurfaceUpperWall}},
    };
    const int n = 153;
    m_track.BuildTunnel(3040);
    ASSERT_EQ(m_track.m_quadCount, 10 * n);
    for (const Group& g : groups) {
        for (int k = 0; k < g.perStep * n; ++k) {
            const int i = g.first * n + k;
            const int s = k / g.perStep;
            const int kind = g.kinds[k % g.perStep];
            const TrackQuad& quad = m_track.m_quads[i];
            SCOPED_TRACE(testing::Message() << "quad " << i);
            EXPECT_EQ(quad.m_kind, kind >= 0 ? kind : s % 2 == 0 ? SurfaceLineA : SurfaceLineB);
            EXPECT_EQ(MinZ(quad), 20.0f * static_cast<float>(s));
            EXPECT_EQ(MaxZ(quad), 20.0f * static_cast<float>(s + 1));
        }
    }
}

TEST_F(TrackGeometry, FloorsAndLinesCoverTheWidthWithoutGapOrOverlap) {
    const int n = 3;
    m_track.BuildPlain(40);
    for (int s = 0; s < n; ++s) {
        SCOPED_TRACE(testing::Message() << "step " << s);
        std::vector<std::pair<float, float>> spans;
        for (int i = 0; i < m_track.m_quadCount; ++i) {
            const TrackQuad& quad = m_track.m_quads[i];
            if (MinZ(quad) != 20.0f * static_cast<float>(s))
                continue;
            float left = quad.m_corners[0].m_position.m_x;
            float right = left;
            for (const TrackCorner& c : quad.m_corners) {
                EXPECT_EQ(c.m_position.m_y, -4.0f);
                left = std::min(left, c.m_position.m_x);
                right = std::max(right, c.m_position.m_x);
            }
            spans.emplace_back(left, right);
        }
        ASSERT_EQ(spans.size(), 5u);
        std::sort(spans.begin(), spans.end());
        EXPECT_EQ(spans.front().first, -14.0f);
        for (size_t k = 1; k < spans.size(); ++k)
            EXPECT_EQ(spans[k].first, spans[k - 1].second);
        EXPECT_EQ(spans.back().second, 14.0f);
    }
}

// Both drawn triangles, (0, 2, 3) and (0, 1, 2), must be clockwise seen from the side the normal
// points to, or the culling hides the quad from the inside of the track.
TEST_F(TrackGeometry, EveryQuadFacesAlongItsNormal) {
    for (Variant variant : {Plain, Tunnel}) {
        CTrackGeometry track;
        Build(track, variant, 40);
        for (int i = 0; i < track.m_quadCount; ++i) {
            SCOPED_TRACE(testing::Message() << "variant " << variant << ", quad " << i);
            const TrackCorner* c = track.m_quads[i].m_corners;
            const Vec3 p0 = c[0].m_position;
            const Vec3 first = Cross(Minus(c[2].m_position, p0), Minus(c[3].m_position, p0));
            const Vec3 second = Cross(Minus(c[1].m_position, p0), Minus(c[2].m_position, p0));
            for (const TrackCorner& corner : track.m_quads[i].m_corners) {
                EXPECT_GT(Dot(first, corner.m_normal), 0.0f);
                EXPECT_GT(Dot(second, corner.m_normal), 0.0f);
            }
        }
    }
}

TEST_F(TrackGeometry, FreeingKeepsTheCountAndTheBuiltFlag) {
    m_track.BuildTunnel(40);
    m_track.FreeQuads();
    EXPECT_EQ(m_track.m_quads, nullptr);
    EXPECT_EQ(m_track.m_quadCount, 30);
    EXPECT_TRUE(m_track.m_built);

    m_track.BuildPlain(0);
    EXPECT_EQ(m_track.m_quadCount, 5);
    EXPECT_NE(m_track.m_quads, nullptr);
}

} // namespace
