/*
 * Runs the intro camera on a hand-stepped clock and checks the object data it writes. The fixture
 * links camera and data block, and Think moves the clock before it calls the camera. The tests
 * follow the states in order: choosing, where one random draw picks the start point; flying, where
 * a step shrinks the distance to the target; and done, where the position stays put.
 */
#include "game/IntroCamera.h"

#include <gtest/gtest.h>

#include "tests/support/GameGlobals.h"

namespace {

class IntroCamera : public testing::Test {
  protected:
    // The clock moves to 4 before the reset because Reset takes the next think time from it. The
    // data block must be linked first, since Reset writes into it.
    void SetUp() override {
        m_globals.Step(4.0f);
        m_camera.m_data = &m_data;
        m_camera.Reset();
    }

    void Think(float dt) {
        m_globals.Step(dt);
        m_camera.Think();
    }

    test::GameGlobals m_globals;
    CIntroCamera m_camera;
    TrackObjectData m_data;
};

TEST_F(IntroCamera, ResetsToUnseenObjectWaitingToChoose) {
    EXPECT_EQ(m_data.m_kind, KindCamera);
    EXPECT_EQ(m_data.m_flags, 0u);
    EXPECT_EQ(m_data.m_radius, 3.0f);
    EXPECT_EQ(m_data.m_orientation.m_z, 1.0f);
    EXPECT_EQ(m_data.m_direction.Length(), 0.0f);
    EXPECT_EQ(m_data.m_position.Length(), 0.0f);
    EXPECT_EQ(m_data.m_nextThink, 4.0f);
    EXPECT_EQ(m_camera.m_state, CameraChoose);
    EXPECT_EQ(m_camera.m_flyIn, FlyInNone);
    EXPECT_EQ(m_camera.m_target.Length(), 0.0f);
}

TEST_F(IntroCamera, FirstThinkChoosesByParityAndTakesFirstStep) {
    struct Case {
        int draw; // the tick count is 1000: a draw of 1000 + n gives n
        int flyIn;
        Vec3 start;
    };
    const float dt = 1.0f / 60.0f;
    // Draw 4 is even and starts behind, draw 7 is odd and starts ahead. The same think already
    // moves by a factor of 1 - 3/60 = 0.95, so a y of 30 becomes 28.5.
    for (Case c : {Case{1004, FlyInBehind, {0.0f, 30.0f, -30.0f}},
                   Case{1007, FlyInAhead, {0.0f, 100.0f, 300.0f}}}) {
        m_camera.Reset();
        m_globals.ScriptRandom({c.draw});
        Think(dt);
        EXPECT_EQ(m_camera.m_flyIn, c.flyIn);
        EXPECT_EQ(m_camera.m_state, CameraFlying);
        EXPECT_EQ(m_camera.m_approachRate, 3.0f);
        EXPECT_EQ(m_camera.m_endTime, m_globals.m_clock.m_now + 3.0f);
        EXPECT_FLOAT_EQ(m_data.m_position.m_y, c.start.m_y * (1.0f - dt * 3.0f));
        EXPECT_FLOAT_EQ(m_data.m_position.m_z, c.start.m_z * (1.0f - dt * 3.0f));
        EXPECT_EQ(m_data.m_nextThink, m_globals.m_clock.m_now);
    }
}

TEST_F(IntroCamera, FramesOfATenthOrMoreLeaveItWhereItIs) {
    m_globals.ScriptRandom({1000});
    Think(0.1f);
    EXPECT_EQ(m_data.m_position.m_z, -30.0f);
    Think(0.25f);
    EXPECT_EQ(m_data.m_position.m_z, -30.0f);
    // A short frame moves again: 3 * 0.05 = 0.15 of the distance goes, 0.85 is left.
    Think(0.05f);
    EXPECT_FLOAT_EQ(m_data.m_position.m_z, -30.0f * 0.85f);
}

TEST_F(IntroCamera, EndsAtFirstThinkAfterEndTimeAndStaysThere) {
    m_globals.ScriptRandom({1001});
    Think(1.0f / 60.0f);
    float z = m_data.m_position.m_z;
    for (int frame = 1; frame < 180; ++frame) {
        Think(1.0f / 60.0f);
        EXPECT_LT(m_data.m_position.m_z, z);
        z = m_data.m_position.m_z;
    }
    EXPECT_LT(z, 300.0f * 0.0002f); // about 0.01 % of the start distance is left
    // At exactly the end time the camera still flies; the flight ends only once the clock is past
    // it.
    m_globals.m_clock.m_now = m_camera.m_endTime;
    m_camera.Think();
    EXPECT_EQ(m_camera.m_state, CameraFlying);
    Think(1.0f / 60.0f);
    EXPECT_EQ(m_camera.m_state, CameraDone);
    z = m_data.m_position.m_z;
    Think(1.0f / 60.0f);
    EXPECT_EQ(m_data.m_position.m_z, z);
    EXPECT_EQ(m_data.m_nextThink, m_globals.m_clock.m_now);
}

} // namespace
