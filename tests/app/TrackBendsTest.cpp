#include "app/TrackBends.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "app/TrackGeometry.h"

namespace {

constexpr float kA = kBendAmplitude;
constexpr float kF = kBendFrequency;
const float kCycle = 1.0f / kF;    // about 1428.57
const float kQuarter = kCycle / 4; // about 357.14, a quarter turn
const float kHalf = kCycle / 2;    // about 714.29
const float kThreeQuarters = kQuarter * 3;

struct Offsets {
    float dx;
    float dy;
    Vec3 up;
};

Offsets Query(const CTrackGeometry& track, Vec3 p, float amplitude = kA, float frequency = kF) {
    Offsets o{track.GetOffsetX(p.m_x, p.m_y, p.m_z, amplitude, frequency),
              track.GetOffsetY(p.m_x, p.m_y, p.m_z, amplitude, frequency),
              {}};
    Vec3* up = track.GetUpVector(&o.up, p.m_x, p.m_y, p.m_z, amplitude, frequency);
    EXPECT_EQ(up, &o.up);
    return o;
}

void ExpectNear(const Offsets& actual, const Offsets& expected, float tolerance) {
    EXPECT_NEAR(actual.dx, expected.dx, tolerance);
    EXPECT_NEAR(actual.dy, expected.dy, tolerance);
    EXPECT_NEAR(actual.up.m_x, expected.up.m_x, tolerance);
    EXPECT_NEAR(actual.up.m_y, expected.up.m_y, tolerance);
    EXPECT_EQ(actual.up.m_z, 0.0f);
}

// A geometry whose kind was set the way the game sets it, by bending (here no quads at all).
class TrackBends : public testing::Test {
  protected:
    void Bend(int kind) { m_track.ApplyBend(kA, kF, kind); }

    CTrackGeometry m_track;
};

TEST_F(TrackBends, OffsetsAndUpAtTheTurnsOfEachBend) {
    struct Case {
        int kind;
        Vec3 point;
        Offsets expected;
    };
    const Vec3 up{0.0f, 1.0f, 0.0f};
    const float r = std::sqrt(3700.0f); // of (10, 0) from the roll axis
    const Case cases[] = {
        {BendNone, {10, -4, 0}, {0, 0, up}},
        {BendNone, {-10, 16, kQuarter}, {0, 0, up}},
        // The spiral carries the whole cross-section round a circle and keeps it level.
        {BendSpiral, {0, -4, 0}, {60, 0, up}},
        {BendSpiral, {10, 16, kQuarter}, {0, 60, up}},
        {BendSpiral, {-10, -4, kHalf}, {-60, 0, up}},
        {BendSpiral, {0, -4, kThreeQuarters}, {0, -60, up}},
        {BendWave, {10, -4, 0}, {0, 0, up}},
        {BendWave, {10, -4, kQuarter}, {0, 60, up}},
        {BendWave, {-10, 16, kThreeQuarters}, {0, -60, up}},
        // The roll turns about (x = 0, y = 60); the up vector points from the point to the axis.
        {BendRoll, {0, -4, 0}, {0, 0, up}},
        {BendRoll, {10, 0, 0}, {0, 0, {-10 / r, 60 / r, 0}}},
        {BendRoll, {0, -4, kQuarter}, {64, 64, {-1, 0, 0}}},
        {BendRoll, {0, -4, kHalf}, {0, 128, {0, -1, 0}}},
        {BendRoll, {10, 0, kHalf}, {-20, 120, {10 / r, -60 / r, 0}}},
        {BendRoll, {0, 60, 0}, {0, 0, {-1, 0, 0}}},
        {BendRoll, {0, 60, kQuarter}, {0, 0, {0, -1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at (" << c.point.m_x << ", "
                                        << c.point.m_y << ", " << c.point.m_z << ")");
        Bend(c.kind);
        ExpectNear(Query(m_track, c.point), c.expected, 1e-3f);
    }
}

// The queries and the free functions pass on whatever amplitude and frequency they are given,
// each in its own argument order.
TEST_F(TrackBends, AmplitudeAndFrequencyArePassedThrough) {
    const float a = 2.0f;
    const float f = 0.25f; // a quarter turn at z = 1
    EXPECT_NEAR(SpiralOffsetX(0.0f, f, a), 2.0f, 1e-6f);
    EXPECT_NEAR(SpiralOffsetY(1.0f, f, a), 2.0f, 1e-6f);
    EXPECT_NEAR(WaveOffsetY(1.0f, a, f), 2.0f, 1e-6f);
    EXPECT_NEAR(RollOffsetX(0.0f, -4.0f, 1.0f, a, f), 6.0f, 1e-5f);
    EXPECT_NEAR(RollOffsetY(0.0f, -4.0f, 1.0f, a, f), 6.0f, 1e-5f);

    Bend(BendSpiral);
    ExpectNear(Query(m_track, {0, -4, 1}, a, f), {0, 2, {0, 1, 0}}, 1e-5f);
    Bend(BendWave);
    ExpectNear(Query(m_track, {0, -4, 1}, a, f), {0, 2, {0, 1, 0}}, 1e-5f);
    Bend(BendRoll);
    ExpectNear(Query(m_track, {0, -4, 1}, a, f), {6, 6, {-1, 0, 0}}, 1e-5f);
}

TEST_F(TrackBends, EveryBendRepeatsAfterOneCycle) {
    const Vec3 points[] = {{10, -4, 0}, {0, -4, 100}, {-18, 6, 600}, {14, 16, 1300}};
    for (int kind : {BendSpiral, BendRoll, BendWave}) {
        Bend(kind);
        for (Vec3 p : points) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " at z " << p.m_z);
            ExpectNear(Query(m_track, {p.m_x, p.m_y, p.m_z + kCycle}), Query(m_track, p), 1e-3f);
        }
    }
}

TEST_F(TrackBends, QueriesKeepTheLastKindAfterTheQuadsAreFreed) {
    m_track.BuildTunnel(40);
    Bend(BendRoll);
    m_track.FreeQuads();
    EXPECT_EQ(m_track.m_bendKind, BendRoll);
    ExpectNear(Query(m_track, {0, -4, kQuarter}), {64, 64, {-1, 0, 0}}, 1e-3f);
}

// The camera and the objects are displaced by the queries each frame, the quads once by the
// bend: they only stay together if both give the very same offsets.
TEST_F(TrackBends, BendingMovesEveryCornerByTheQueriesAtItsStraightPosition) {
    for (int kind : {BendNone, BendSpiral, BendRoll, BendWave}) {
        for (bool tunnel : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (tunnel ? ", tunnel" : ""));
            CTrackGeometry track;
            if (tunnel)
                track.BuildTunnel(3040);
            else
                track.BuildPlain(3040);
            const std::vector<TrackQuad> straight(track.m_quads, track.m_quads + track.m_quadCount);
            track.ApplyBend(kA, kF, kind);
            EXPECT_EQ(track.m_bendKind, kind);
            int wrong = 0;
            for (int i = 0; i < track.m_quadCount; ++i) {
                for (int k = 0; k < 4; ++k) {
                    const TrackCorner& before = straight[i].m_corners[k];
                    const TrackCorner& after = track.m_quads[i].m_corners[k];
                    const Vec3 p = before.m_position;
                    const Vec3 q = after.m_position;
                    const bool right =
                        q.m_x == p.m_x + track.GetOffsetX(p.m_x, p.m_y, p.m_z, kA, kF) &&
                        q.m_y == p.m_y + track.GetOffsetY(p.m_x, p.m_y, p.m_z, kA, kF) &&
                        q.m_z == p.m_z && after.m_normal.m_x == before.m_normal.m_x &&
                        after.m_normal.m_y == before.m_normal.m_y &&
                        after.m_normal.m_z == before.m_normal.m_z;
                    if (!right && wrong++ == 0)
                        ADD_FAILURE() << "quad " << i << " corner " << k << " is at (" << q.m_x
                                      << ", " << q.m_y << ", " << q.m_z << ")";
                }
                EXPECT_EQ(track.m_quads[i].m_kind, straight[i].m_kind);
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

} // namespace
