#include "game/TrackObject.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>

#include "tests/support/GameGlobals.h"

namespace {

// The smallest concrete object: only the shared operations are under test.
class Probe : public CTrackObject {
  public:
    explicit Probe(bool player = false, bool* destroyed = nullptr)
        : m_player(player), m_destroyed(destroyed) {}
    ~Probe() override {
        if (m_destroyed != nullptr)
            *m_destroyed = true;
    }
    void Think() override {}
    void Reset() override {}
    void Consume() override {}
    void OnCollide(CTrackObject*) override {}
    bool IsPlayer() const override { return m_player; }

  private:
    bool m_player;
    bool* m_destroyed;
};

class TrackObjectMove : public testing::Test {
  protected:
    void SetUp() override { m_globals.Step(0.5f); }

    test::GameGlobals m_globals;
    TrackObjectData m_data;
};

TEST(TrackObjectData, StartsZeroedWithoutAudioChannel) {
    const TrackObjectData d;
    EXPECT_EQ(d.m_soundChannel, -1);
    EXPECT_FALSE(d.m_soundPlaying);
    for (const Vec3* v : {&d.m_position, &d.m_orientation, &d.m_direction, &d.m_spin})
        EXPECT_EQ(v->Length(), 0.0f);
    EXPECT_EQ(d.m_speed, 0.0f);
    EXPECT_EQ(d.m_radius, 0.0f);
    EXPECT_EQ(d.m_flags, 0u);
    EXPECT_EQ(d.m_kind, 0);
    EXPECT_EQ(d.m_state, 0);
    EXPECT_EQ(d.m_laneChange, 0);
    EXPECT_EQ(d.m_nextThink, 0.0f);
}

TEST(Vec3, LengthIsEuclidean) {
    EXPECT_FLOAT_EQ((Vec3{3.0f, 4.0f, 12.0f}).Length(), 13.0f);
    EXPECT_EQ(Vec3{}.Length(), 0.0f);
}

TEST(TrackObject, IsNotPlayerByDefaultAndDeletesThroughBasePointer) {
    struct Plain : CTrackObject {
        void Think() override {}
        void Reset() override {}
        void Consume() override {}
        void OnCollide(CTrackObject*) override {}
    };
    Plain plain;
    EXPECT_FALSE(plain.IsPlayer());

    bool destroyed = false;
    std::unique_ptr<CTrackObject> object = std::make_unique<Probe>(false, &destroyed);
    object.reset();
    EXPECT_TRUE(destroyed);
}

TEST_F(TrackObjectMove, AdvancesByDirectionTimesSpeedTimesFrameTime) {
    Probe object;
    object.m_data = &m_data;
    m_data.m_flags = FlagMoves;
    m_data.m_speed = 30.0f;
    m_data.m_direction = {0.0f, 0.0f, 1.0f};
    m_data.m_position = {10.0f, 0.0f, 5.0f};
    object.Move();
    EXPECT_FLOAT_EQ(m_data.m_position.m_x, 10.0f);
    EXPECT_FLOAT_EQ(m_data.m_position.m_z, 20.0f);
}

TEST_F(TrackObjectMove, StandsStillWithoutMovesFlagOrWithoutSpeed) {
    struct Case {
        uint32_t flags;
        float speed;
    };
    for (Case c :
         {Case{FlagCollidable | FlagAudible | FlagVisible, 30.0f}, Case{FlagMoves, 0.0f}}) {
        Probe object;
        TrackObjectData data;
        object.m_data = &data;
        data.m_flags = c.flags;
        data.m_speed = c.speed;
        data.m_direction = {0.0f, 0.0f, 1.0f};
        data.m_position = {-10.0f, -2.0f, 40.0f};
        object.Move();
        EXPECT_EQ(data.m_position.m_z, 40.0f) << c.flags;
    }
}

TEST_F(TrackObjectMove, SpinsAnglesOfOtherObjectsWithoutBound) {
    Probe coin;
    coin.m_data = &m_data;
    m_data.m_spin = {0.0f, 2.0f, 0.0f};
    for (int i = 0; i < 100; ++i)
        coin.Move();
    EXPECT_FLOAT_EQ(m_data.m_orientation.m_y, 100.0f);
    EXPECT_EQ(m_data.m_orientation.m_x, 0.0f);

    TrackObjectData still;
    still.m_orientation = {1.0f, 2.0f, 3.0f};
    coin.m_data = &still;
    coin.Move();
    EXPECT_EQ(still.m_orientation.m_z, 3.0f);
}

TEST_F(TrackObjectMove, TurnsPlayerHeadingAsUnitVectorFromYaw) {
    Probe car(true);
    car.m_data = &m_data;
    // Not a unit vector: the turn rewrites it as one from its angle alone.
    m_data.m_orientation = {0.0f, 7.0f, 3.0f};
    m_data.m_spin = {static_cast<float>(std::numbers::pi / 2), 0.0f, 0.0f};
    car.Move(); // yaw pi/2 + 0.5 * pi/2 = 3pi/4
    EXPECT_NEAR(m_data.m_orientation.m_x, -std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(m_data.m_orientation.m_z, std::sqrt(0.5f), 1e-6);
    EXPECT_EQ(m_data.m_orientation.m_y, 7.0f);
}

} // namespace
