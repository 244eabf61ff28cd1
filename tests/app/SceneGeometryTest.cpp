// Where the race is seen from and what of it is drawn: the followed object, the camera on each
// bend and the visibility tests at their bounds.
#include "app/SceneGeometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "app/TrackGeometry.h"
#include "game/GameSession.h"
#include "tests/app/TrackObjects.h"

namespace {

using test::Record;

TEST(FollowedObject, IsTheIntroCameraInTheCountdownAndTheCarOtherwise) {
    CGameSession s(1);
    test::GiveObjects(s, {Record(KindPlayer, {}), Record(KindCamera, {})});
    CTrackObject* car = s.m_objects[0];
    CTrackObject* camera = s.m_objects[1];
    struct Case {
        int state;
        int resumeState;
        CTrackObject* followed;
    };
    const Case cases[] = {
        {SessionCountdown, -1, camera},
        {SessionPaused, SessionCountdown, camera},
        {SessionPaused, SessionRacing, car},
        {SessionRacing, -1, car},
        {SessionRacing, SessionCountdown, car}, // a resume state left from a pause
        {SessionLevelComplete, -1, car},
        {SessionEnterInitials, -1, car},
        {SessionGameOver, -1, car},
    };
    for (const Case& c : cases) {
        s.m_state = c.state;
        s.m_resumeState = c.resumeState;
        EXPECT_EQ(c.followed, FollowedObject(s)) << c.state << " " << c.resumeState;
    }
}

TEST(FollowedObject, IsTheFirstOfItsKindOrNoneAtAll) {
    CGameSession s(1);
    EXPECT_EQ(nullptr, FollowedObject(s)); // no level built yet
    s.m_state = SessionCountdown;
    test::GiveObjects(s, {Record(KindCoin, {}), Record(KindCamera, {}), Record(KindCamera, {}),
                          Record(KindPlayer, {}), Record(KindPlayer, {})});
    EXPECT_EQ(s.m_objects[1], FollowedObject(s));
    s.m_state = SessionRacing;
    EXPECT_EQ(s.m_objects[3], FollowedObject(s));

    // Coins and obstacles are never followed.
    test::GiveObjects(s, {Record(KindCoin, {}), Record(KindObstacle, {})});
    EXPECT_EQ(nullptr, FollowedObject(s));
    s.m_state = SessionCountdown;
    EXPECT_EQ(nullptr, FollowedObject(s));
    test::GiveObjects(s, {});
    EXPECT_EQ(nullptr, FollowedObject(s));
}

void ExpectNear(const Vector3& expected, const Vector3& actual, const char* what, int c) {
    EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what << " of case " << c;
    EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what << " of case " << c;
    EXPECT_NEAR(expected.z, actual.z, 1e-3f) << what << " of case " << c;
}

TEST(CameraPoseOf, LooksAlongTheHeadingOnAStraightTrackAndAlongTheBendOtherwise) {
    constexpr float kA = kBendAmplitude;
    constexpr float kF = kBendFrequency;
    const Vector3 up{0.0f, 1.0f, 0.0f};
    // A car spinning after a crash.
    const Vec3 spun{std::sin(2.0f), 0.0f, std::cos(2.0f)};
    struct Case {
        int bend;
        bool built;
        Vec3 p;
        Vec3 o;
        Vector3 eye;
        Vector3 at;
        Vector3 up;
    };
    const Case cases[] = {
        {BendNone, true, {10, 0, 100}, {0, 0, 1}, {10, 0, 100}, {10, 0, 101}, up},
        {BendNone, true, {0, 0, 100}, spun, {0, 0, 100}, {spun.m_x, 0, 100 + spun.m_z}, up},
        {BendSpiral,
         true,
         {10, 0, 300},
         spun,
         {10 + SpiralOffsetX(300, kF, kA), SpiralOffsetY(300, kF, kA), 300},
         {10 + SpiralOffsetX(350, kF, kA), SpiralOffsetY(350, kF, kA), 350},
         up},
        {BendWave,
         true,
         {-10, 2, 600},
         spun,
         {-10, 2 + WaveOffsetY(600, kA, kF), 600},
         {-10, 2 + WaveOffsetY(650, kA, kF), 650},
         up},
        {BendRoll,
         true,
         {10, 0, 300},
         spun,
         {10 + RollOffsetX(10, 0, 300, kA, kF), RollOffsetY(10, 0, 300, kA, kF), 300},
         {10 + RollOffsetX(10, 0, 350, kA, kF), RollOffsetY(10, 0, 350, kA, kF), 350},
         {}}, // turned with the roll: checked below
        // Bent offsets, but no track to look along: the eye is bent, the view follows the heading.
        {BendSpiral,
         false,
         {10, 0, 300},
         {0, 0, 1},
         {10 + SpiralOffsetX(300, kF, kA), SpiralOffsetY(300, kF, kA), 300},
         {10, 0, 301},
         up},
    };
    for (int c = 0; c < static_cast<int>(std::size(cases)); ++c) {
        const Case& k = cases[c];
        CTrackGeometry track;
        if (k.built)
            track.BuildPlain(100);
        track.ApplyBend(kA, kF, k.bend);
        TrackObjectData d = Record(KindPlayer, k.p);
        d.m_orientation = k.o;
        const CameraPose pose = CameraPoseOf(track, d);
        ExpectNear(k.eye, pose.eye, "eye", c);
        ExpectNear(k.at, pose.at, "look-at point", c);
        if (k.bend == BendRoll) {
            Vec3 rolled;
            track.GetUpVector(&rolled, k.p.m_x, k.p.m_y, k.p.m_z, kA, kF);
            ExpectNear({rolled.m_x, rolled.m_y, rolled.m_z}, pose.up, "up", c);
            EXPECT_GT(std::fabs(pose.up.x), 0.5f) << "the roll turns the view";
        } else {
            ExpectNear(k.up, pose.up, "up", c);
        }
    }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

float JustAbove(float v) {
    return std::nextafter(v, std::numeric_limits<float>::infinity());
}

TEST(Visibility, BehindIsBelowZeroAlongTheViewAndNotANumberIsNot) {
    const Vector3 eye{0.0f, 0.0f, 100.0f};
    const Vector3 ahead{0.0f, 0.0f, 2.0f}; // not a unit vector, as the camera records it
    EXPECT_FALSE(IsBehind({0, 0, 150}, eye, ahead));
    EXPECT_FALSE(IsBehind({30, -4, 100}, eye, ahead)); // in the plane through the eye
    EXPECT_TRUE(IsBehind({0, 0, 99.99f}, eye, ahead));
    EXPECT_TRUE(IsBehind({0, 0, 50}, eye, ahead));
    EXPECT_FALSE(IsBehind({0, 0, 50}, eye, {0.0f, kNaN, 1.0f}));
    EXPECT_FALSE(IsBehind({0, 0, 50}, eye, {0.0f, 0.0f, 0.0f})); // a view of no direction
    EXPECT_FLOAT_EQ(5.0f, DistanceFromEye({3, 104, 100}, {0, 100, 100}));
    EXPECT_FLOAT_EQ(13.0f, DistanceFromEye({3, 4, 112}, {0, 0, 100})); // in all three axes
}

TEST(Visibility, QuadsAreKeptTwentyBehindAndObjectsNoneBothUpToAThousandAhead) {
    const Vector3 eye{0.0f, 0.0f, 0.0f};
    const Vector3 ahead{0.0f, 0.0f, 1.0f};
    struct Case {
        Vector3 point;
        bool quad;
        bool object;
    };
    const Case cases[] = {
        {{0, 0, 1000.0f}, true, true},     {{0, 0, JustAbove(1000.0f)}, false, false},
        {{600, 0, 800}, true, true}, // 1000 away, to the side
        {{600, 0, 800.01f}, false, false}, {{0, 0, -20.0f}, true, false},
        {{0, 0, -20.5f}, false, false},    {{12, -16, 0}, true, true}, // 20 away across the view
        {{1000, 0, 0}, true, true},        {{0, 0, -0.001f}, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.quad, IsTrackQuadDrawn(c.point, eye, ahead))
            << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_EQ(c.object, IsObjectDrawn(c.point, eye, ahead))
            << c.point.x << " " << c.point.y << " " << c.point.z;
    }
    // Not behind when the view is not a number: only the distance counts.
    const Vector3 lost{kNaN, kNaN, kNaN};
    EXPECT_TRUE(IsObjectDrawn({0, 0, -50}, eye, lost));
    EXPECT_TRUE(IsTrackQuadDrawn({0, 0, -50}, eye, lost));
    EXPECT_FALSE(IsObjectDrawn({0, 0, -1001}, eye, lost));
}

} // namespace
