/*
 * Tests the car by calling its own steps directly, with no level or game loop around it. The
 * fixture joins a CPlayerCar to a TrackObjectData, and the car's state is split between the two:
 * lives, speed limits and lane targets in the car; position, speed, flags and state in the data.
 * Think drives the speed ramp and the respawn, HandleInput starts lane changes and alters speed,
 * UpdateLaneChange moves the slide, and OnCollide handles crashes and coins.
 */
#include "game/PlayerCar.h"

#include <gtest/gtest.h>

#include "game/CoinsAndObstacles.h"
#include "tests/game/GameSoundLog.h"
#include "tests/support/GameGlobals.h"

namespace {

class PlayerCar : public testing::Test {
  protected:
    // The clock moves before Reset, so times taken from it show up as 5.0 and not as 0. The data
    // must be attached before Reset, which writes through it.
    void SetUp() override {
        m_globals.Step(5.0f); // the race has begun
        m_car.m_data = &m_data;
        m_car.Reset();
    }

    // Full speed, as after the ramp.
    void Race() {
        m_data.m_state = PlayerRacing;
        // A crash clears this flag, so setting it again lets Race also bring a crashed car back
        // for the next crash.
        m_data.m_flags |= FlagActiveCollider;
        m_car.m_minSpeed = 30.0f;
        m_car.m_maxSpeed = 100.0f;
        m_data.m_speed = 100.0f;
    }

    // One racing frame of the car's own steps, with the given keys held.
    void Frame(float dt, std::vector<int> keys = {}) {
        m_globals.Step(dt);
        m_globals.Hold(std::move(keys));
        // Input comes before the slide, so a lane change already moves in the frame that starts
        // it. Think is not called, so the speed limits stay as the test set them.
        m_car.HandleInput();
        m_car.UpdateLaneChange();
    }

    void Crash() {
        CObstacle obstacle;
        TrackObjectData data;
        obstacle.m_data = &data;
        // Reset turns the plain data into an obstacle, and the car tells what it hit by that kind.
        obstacle.Reset();
        m_car.OnCollide(&obstacle);
    }

    test::GameGlobals m_globals;
    CPlayerCar m_car;
    TrackObjectData m_data;
};

TEST_F(PlayerCar, ResetsToStartingCarInCentreLane) {
    // The fields are changed first, so the checks below show that Reset restores them and not just
    // that they began that way.
    m_data.m_position = {0.0f, 0.0f, 0.0f};
    m_car.m_lives = 1;
    m_car.m_coins = 4;
    m_car.m_level = 3;
    m_car.Reset();
    EXPECT_EQ(m_data.m_kind, KindPlayer);
    EXPECT_EQ(m_data.m_state, PlayerStarting);
    EXPECT_EQ(m_data.m_flags, 0x2Fu);
    EXPECT_EQ(m_data.m_radius, 3.0f);
    EXPECT_EQ(m_data.m_speed, 0.0f);
    EXPECT_EQ(m_data.m_nextThink, 5.0f);
    EXPECT_EQ(m_data.m_direction.m_z, 1.0f);
    EXPECT_EQ(m_data.m_orientation.m_z, 1.0f);
    EXPECT_EQ(m_data.m_laneChange, LaneChangeNone);
    EXPECT_EQ(m_data.m_soundChannel, -1);
    EXPECT_EQ(m_car.m_lives, 3);
    EXPECT_EQ(m_car.m_coins, 0);
    EXPECT_EQ(m_car.m_level, 0);
    EXPECT_EQ(m_car.m_minSpeed, 0.0f);
    EXPECT_EQ(m_car.m_maxSpeed, 0.0f);
    EXPECT_EQ(m_car.m_laneArrivalTime, 0.0f);
    EXPECT_TRUE(m_car.IsPlayer());
}

// Each think raises the lower limit by 1 and lifts the speed to it. The car stays in
// PlayerStarting through 29 thinks and races from the 30th, after about 3 s.
TEST_F(PlayerCar, RampsLimitsOverThirtyThinksAndPushesSpeedWithLowerLimit) {
    for (int i = 1; i <= 30; ++i) {
        m_globals.Step(0.1f);
        m_car.Think();
        EXPECT_EQ(m_car.m_minSpeed, static_cast<float>(i)) << i;
        EXPECT_EQ(m_data.m_speed, m_car.m_minSpeed) << i;
        EXPECT_EQ(m_data.m_state, i < 30 ? PlayerStarting : PlayerRacing) << i;
        EXPECT_NE(m_data.m_flags & FlagActiveCollider, 0u);
        EXPECT_EQ(m_data.m_nextThink, m_globals.m_clock.m_now + 0.1f);
    }
    // Thirty float additions end slightly above 100, and this exact sum is expected. One more
    // think must leave both limits alone.
    EXPECT_EQ(m_car.m_maxSpeed, 100.000015f);
    m_car.Think();
    EXPECT_EQ(m_car.m_minSpeed, 30.0f);
    EXPECT_EQ(m_car.m_maxSpeed, 100.000015f);
}

// At 70 / 3 per second, 0.3 s adds 7 and 0.6 s takes away 14. The 10 s steps overshoot and are cut
// to the limits.
TEST_F(PlayerCar, UpAndDownChangeSpeedWithinLimits) {
    m_car.m_minSpeed = 30.0f;
    m_car.m_maxSpeed = 100.0f;
    m_data.m_speed = 50.0f;
    Frame(0.3f, {KeyUp});
    EXPECT_FLOAT_EQ(m_data.m_speed, 57.0f); // 70 / 3 per second
    Frame(0.6f, {KeyDown});
    EXPECT_FLOAT_EQ(m_data.m_speed, 43.0f);
    Frame(10.0f, {KeyUp});
    EXPECT_EQ(m_data.m_speed, 100.0f);
    Frame(10.0f, {KeyDown});
    EXPECT_EQ(m_data.m_speed, 30.0f);
    // At the lower limit the order shows: up then down goes 30, 32.33, 30, while down first would
    // be cut to 30 and end at 32.33.
    Frame(0.1f, {KeyUp, KeyDown}); // up then down
    EXPECT_FLOAT_EQ(m_data.m_speed, 30.0f);
}

TEST_F(PlayerCar, ChangesOneLaneInFifteenHundredthsAndPausesATenthBeforeNext) {
    Race();
    const float dt = 1.0f / 60.0f;
    Frame(dt, {KeyRight});
    EXPECT_EQ(m_data.m_laneChange, LaneChangeRight);
    EXPECT_EQ(m_car.m_laneFrom, 0.0f);
    EXPECT_EQ(m_car.m_laneTo, 10.0f);
    const float start = m_globals.m_clock.m_now - dt; // the slide began with that frame
    EXPECT_FLOAT_EQ(m_data.m_position.m_x, 10.0f / 0.15f * dt);
    while (m_data.m_laneChange != LaneChangeNone)
        Frame(dt, {KeyRight, KeyLeft}); // ignored while sliding
    EXPECT_EQ(m_data.m_position.m_x, 10.0f);
    // The slide ends in the first frame that reaches 0.15 s, so it may last up to a frame longer.
    EXPECT_NEAR(m_globals.m_clock.m_now - start, 0.15f, dt + 1e-4f);
    EXPECT_EQ(m_car.m_laneArrivalTime, m_globals.m_clock.m_now);

    // Left held from the arrival: it waits until 0.1 s have passed.
    const float arrival = m_car.m_laneArrivalTime;
    while (m_data.m_laneChange == LaneChangeNone)
        Frame(dt, {KeyLeft});
    EXPECT_EQ(m_car.m_laneTo, 0.0f);
    EXPECT_GE(m_globals.m_clock.m_now - arrival, 0.1f);
    EXPECT_LT(m_globals.m_clock.m_now - arrival, 0.1f + dt);
}

// HandleInput runs alone at times set by hand. Reset left the arrival time at 0, so a key is
// refused at 0.099 and accepted at exactly 0.1.
TEST_F(PlayerCar, PauseAfterArrivalIsNotStrict) {
    Race();
    m_globals.Hold({KeyRight});
    m_globals.m_clock.m_now = 0.099f; // the last arrival was at 0
    m_car.HandleInput();
    EXPECT_EQ(m_data.m_laneChange, LaneChangeNone);
    m_globals.m_clock.m_now = 0.1f;
    m_car.HandleInput();
    EXPECT_EQ(m_data.m_laneChange, LaneChangeRight);
}

TEST_F(PlayerCar, LaneKeysActByLane) {
    struct Case {
        float x;
        std::vector<int> keys;
        int change;
        float to;
    };
    const Case cases[] = {
        {0.0f, {KeyRight}, LaneChangeRight, 10.0f},
        {0.0f, {KeyLeft}, LaneChangeLeft, -10.0f},
        {0.0f, {KeyRight, KeyLeft}, LaneChangeLeft, -10.0f}, // left replaces right
        {-10.0f, {KeyRight}, LaneChangeRight, 0.0f},
        {-10.0f, {KeyRight, KeyLeft}, LaneChangeRight, 0.0f},
        {10.0f, {KeyLeft}, LaneChangeLeft, 0.0f},
        {10.0f, {KeyRight, KeyLeft}, LaneChangeLeft, 0.0f},
        {10.0f, {KeyRight}, LaneChangeNone, 0.0f},
        {-10.0f, {KeyLeft}, LaneChangeNone, 0.0f},
        {5.0f, {KeyRight}, LaneChangeNone, 0.0f}, // between lanes
    };
    for (const Case& c : cases) {
        m_car.Reset();
        Race();
        // Cases without a lane change expect 0, so the target has to start there.
        m_car.m_laneTo = 0.0f;
        m_data.m_position.m_x = c.x;
        m_globals.Hold(c.keys);
        m_car.HandleInput();
        EXPECT_EQ(m_data.m_laneChange, c.change) << "x = " << c.x << ", " << c.keys.size();
        EXPECT_EQ(m_car.m_laneTo, c.to) << "x = " << c.x << ", " << c.keys.size();
    }
}

// The slide needs 0.15 s, which the three frames of 0.05 s make up; the crash falls after the
// first, a third of the way to the left lane.
TEST_F(PlayerCar, CrashLosesLifeStopsAndSpinsButFinishesLaneChange) {
    Race();
    Frame(0.05f, {KeyLeft});
    Crash();
    EXPECT_EQ(m_data.m_state, PlayerRespawning);
    EXPECT_EQ(m_car.m_lives, 2);
    EXPECT_EQ(m_data.m_speed, 0.0f);
    EXPECT_EQ(m_car.m_minSpeed, 0.0f);
    EXPECT_EQ(m_car.m_maxSpeed, 0.0f);
    EXPECT_EQ(m_car.m_respawnTime, m_globals.m_clock.m_now + 3.0f);
    EXPECT_EQ(m_data.m_flags & FlagActiveCollider, 0u);
    EXPECT_EQ(m_data.m_spin.m_x, 2.0734513f);
    Frame(0.05f, {KeyUp, KeyRight}); // keys are ignored, the slide goes on
    Frame(0.05f);
    EXPECT_EQ(m_data.m_position.m_x, -10.0f);
    EXPECT_EQ(m_data.m_laneChange, LaneChangeNone);
    EXPECT_EQ(m_data.m_speed, 0.0f);
}

// A think at exactly the respawn time only plans the next one 0.1 s later, and that one ends the
// respawn. The orientation is turned by hand in between to show that it is set straight again.
TEST_F(PlayerCar, RespawnEndsAtFirstThinkAfterRespawnTime) {
    Race();
    Crash();
    m_globals.m_clock.m_now = m_car.m_respawnTime;
    m_car.Think();
    EXPECT_EQ(m_data.m_state, PlayerRespawning);
    EXPECT_EQ(m_data.m_nextThink, m_car.m_respawnTime + 0.1f);
    m_data.m_orientation = {1.0f, 0.0f, 0.0f};
    m_globals.Step(0.1f);
    m_car.Think();
    EXPECT_EQ(m_data.m_state, PlayerStarting);
    EXPECT_NE(m_data.m_flags & FlagActiveCollider, 0u);
    EXPECT_EQ(m_data.m_spin.m_x, 0.0f);
    EXPECT_EQ(m_data.m_orientation.m_x, 0.0f);
    EXPECT_EQ(m_data.m_orientation.m_z, 1.0f);
    EXPECT_EQ(m_car.m_minSpeed, 1.0f); // the ramp runs in the same think
    EXPECT_EQ(m_data.m_speed, 1.0f);
}

// Three crashes use up the lives, 2, 1 and 0, and the fourth finds none left. That last one leaves
// speed and limits as they were, unlike a crash that costs a life.
TEST_F(PlayerCar, DiesAtCrashWithoutLivesKeepingSpeed) {
    Race();
    int crashes = 0;
    while (m_data.m_state != PlayerDead) {
        Race();
        Crash();
        ++crashes;
    }
    EXPECT_EQ(crashes, 4);
    EXPECT_EQ(m_car.m_lives, 0);
    EXPECT_EQ(m_data.m_speed, 100.0f);
    EXPECT_EQ(m_car.m_minSpeed, 30.0f);
    const float nextThink = m_data.m_nextThink;
    m_data.m_state = PlayerCrashed;
    m_car.Think();
    EXPECT_EQ(m_data.m_nextThink, nextThink);
}

// Each call counts, even with the same coin. Passing the car itself gives a kind that is neither
// coin nor obstacle, which must change nothing.
TEST_F(PlayerCar, CountsCoinsAndIgnoresOtherKinds) {
    CCoin coin;
    TrackObjectData coinData;
    coin.m_data = &coinData;
    coin.Reset();
    m_car.OnCollide(&coin);
    m_car.OnCollide(&coin);
    m_car.OnCollide(&m_car);
    EXPECT_EQ(m_car.m_coins, 2);
    EXPECT_EQ(m_data.m_state, PlayerStarting);
}

// Levels up to 5 add the lane's name to the beep, and from 6 on the beep is alone. Right and Left
// held together in the centre announce both lanes, although the car ends up going left. A key
// towards a lane that does not exist is silent.
TEST_F(PlayerCar, AnnouncesLaneChangesByBeepAtTargetAndLaneNameOnEarlyLevels) {
    using Files = std::vector<std::string>;
    struct Case {
        int level;
        float x;
        std::vector<int> keys;
        Files files;
        std::vector<float> beepAt; // x of each lane beep
    };
    const std::string beep = "sounds/beep4.wav";
    const Case cases[] = {
        {1, 0.0f, {KeyRight}, {beep, "sounds/rightlane.wav"}, {10.0f}},
        {5, 0.0f, {KeyLeft}, {beep, "sounds/leftlane.wav"}, {-10.0f}},
        {5, 10.0f, {KeyLeft}, {beep, "sounds/centerlane.wav"}, {0.0f}},
        {3, -10.0f, {KeyRight}, {beep, "sounds/centerlane.wav"}, {0.0f}},
        {6, 0.0f, {KeyRight}, {beep}, {10.0f}},
        {30, -10.0f, {KeyRight}, {beep}, {0.0f}},
        {1,
         0.0f,
         {KeyRight, KeyLeft},
         {beep, "sounds/rightlane.wav", beep, "sounds/leftlane.wav"},
         {10.0f, -10.0f}},
        {1, 10.0f, {KeyRight}, {}, {}},
        {1, -10.0f, {KeyLeft}, {}, {}},
    };
    test::GameSoundLog sounds;
    ASSERT_TRUE(sounds.Started());
    for (const Case& c : cases) {
        m_car.Reset();
        Race();
        m_car.m_level = c.level;
        m_data.m_position = {c.x, 0.0f, 200.0f};
        m_globals.Step(0.02f);
        m_globals.Hold(c.keys);
        m_car.HandleInput();
        size_t beeps = 0;
        // n counts all files and beeps only the beeps, so each beep finds its own x in beepAt.
        // Positions are read before Played, which empties the list.
        for (size_t n = 0; n < c.files.size(); ++n) {
            if (c.files[n] != beep)
                continue;
            const Vec3 at = sounds.PositionOf(n);
            EXPECT_EQ(at.m_x, c.beepAt[beeps++]) << "level " << c.level << ", x = " << c.x;
            EXPECT_FLOAT_EQ(at.m_z, 200.0f + 100.0f * 0.02f); // one frame ahead
        }
        EXPECT_EQ(sounds.Played(), c.files) << "level " << c.level << ", x = " << c.x;
    }
}

// After 0.05 s and the crash, the slide is at 0.10 s and silent, then at 0.16 s, past its 0.15 s,
// so the arrival beep sounds once. Level 9 is above those that speak lane names.
TEST_F(PlayerCar, BeepsOnArrivalAlsoAfterCrashMidChange) {
    test::GameSoundLog sounds;
    ASSERT_TRUE(sounds.Started());
    Race();
    m_car.m_level = 9;
    Frame(0.05f, {KeyRight});
    Crash();
    sounds.Played();
    Frame(0.05f);
    EXPECT_TRUE(sounds.Played().empty());
    Frame(0.06f);
    EXPECT_EQ(m_data.m_position.m_x, 10.0f);
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"sounds/beep1.wav"});
    Frame(0.05f);
    EXPECT_TRUE(sounds.Played().empty());
}

} // namespace
