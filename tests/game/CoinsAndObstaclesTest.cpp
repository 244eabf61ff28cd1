#include "game/CoinsAndObstacles.h"

#include <gtest/gtest.h>
#include <memory>

#include "game/Collision.h"
#include "game/PlayerCar.h"
#include "tests/game/GameSoundLog.h"
#include "tests/support/GameGlobals.h"

namespace {

class CoinsAndObstacles : public testing::Test {
  protected:
    void SetUp() override {
        m_globals.Step(2.0f);
        m_car.m_data = &m_carData;
        m_car.Reset();
        m_carData.m_flags |= FlagActiveCollider;
    }

    template <typename T> std::unique_ptr<T> Make(TrackObjectData& data, Vec3 position) {
        auto item = std::make_unique<T>();
        data.m_position = position;
        item->m_data = &data;
        item->Reset();
        return item;
    }

    test::GameGlobals m_globals;
    CPlayerCar m_car;
    TrackObjectData m_carData;
};

TEST_F(CoinsAndObstacles, ResetWritesStartValuesOfKind) {
    struct Expected {
        ObjectKind kind;
        Vec3 spin;
        float radius;
    };
    TrackObjectData coinData, obstacleData;
    coinData.m_soundChannel = obstacleData.m_soundChannel = 7;
    coinData.m_speed = obstacleData.m_speed = 12.0f;
    const auto coin = Make<CCoin>(coinData, {10.0f, -2.0f, 40.0f});
    const auto obstacle = Make<CObstacle>(obstacleData, {-10.0f, 0.0f, 50.0f});
    const std::pair<const TrackObjectData*, Expected> cases[] = {
        {&coinData, {KindCoin, {0.31415927f, 2.0734513f, 0.0f}, 3.0f}},
        {&obstacleData, {KindObstacle, {0.0f, -1.0367256f, 0.0f}, 2.0f}},
    };
    for (const auto& [d, e] : cases) {
        EXPECT_EQ(d->m_kind, e.kind);
        EXPECT_EQ(d->m_flags, 0x7u);
        EXPECT_EQ(d->m_spin.m_x, e.spin.m_x);
        EXPECT_EQ(d->m_spin.m_y, e.spin.m_y);
        EXPECT_EQ(d->m_spin.m_z, 0.0f);
        EXPECT_EQ(d->m_radius, e.radius);
        EXPECT_EQ(d->m_speed, 0.0f);
        EXPECT_EQ(d->m_state, 0);
        EXPECT_EQ(d->m_laneChange, 0);
        EXPECT_EQ(d->m_nextThink, 2.0f);
        EXPECT_EQ(d->m_soundChannel, 7); // the audio's fields are left alone
        EXPECT_FALSE(coin->IsPlayer());
    }
    EXPECT_EQ(coinData.m_position.m_z, 40.0f);
    EXPECT_EQ(obstacleData.m_position.m_x, -10.0f);
}

TEST_F(CoinsAndObstacles, TurnButNeverMove) {
    TrackObjectData data;
    const auto coin = Make<CCoin>(data, {0.0f, -2.0f, 40.0f});
    data.m_speed = 50.0f;
    data.m_direction = {0.0f, 0.0f, 1.0f};
    m_globals.Step(0.5f);
    coin->Move();
    EXPECT_EQ(data.m_position.m_z, 40.0f);
    EXPECT_FLOAT_EQ(data.m_orientation.m_y, 2.0734513f * 0.5f);
}

TEST_F(CoinsAndObstacles, ThinkEveryTenthUntilConsumed) {
    TrackObjectData data;
    const auto obstacle = Make<CObstacle>(data, {});
    obstacle->Think();
    EXPECT_EQ(data.m_nextThink, 2.1f);
    obstacle->Consume();
    EXPECT_EQ(data.m_flags, 0x40u);
    m_globals.Step(1.0f);
    obstacle->Think();
    EXPECT_EQ(data.m_nextThink, 2.1f);
}

TEST_F(CoinsAndObstacles, CarCollectsCoinOnceAndCountsFirst) {
    TrackObjectData data;
    const auto coin = Make<CCoin>(data, {0.0f, -2.0f, 5.0f});
    CTrackObject* objects[] = {&m_car, coin.get()};
    CollideWithAll(&m_car, objects, 2);
    EXPECT_EQ(m_car.m_coins, 1);
    EXPECT_EQ(data.m_flags, 0x40u);
    CollideWithAll(&m_car, objects, 2);
    EXPECT_EQ(m_car.m_coins, 1);
}

TEST_F(CoinsAndObstacles, ObstacleCrashesCarAndIsTakenOff) {
    TrackObjectData data;
    const auto obstacle = Make<CObstacle>(data, {0.0f, 0.0f, 4.0f});
    CTrackObject* objects[] = {obstacle.get()};
    CollideWithAll(&m_car, objects, 1);
    EXPECT_EQ(m_carData.m_state, PlayerRespawning);
    EXPECT_EQ(data.m_flags, 0x40u);
}

TEST_F(CoinsAndObstacles, OnlyPlayerTakesCoinsButAnythingTakesObstacles) {
    TrackObjectData coinData, obstacleData, otherData;
    const auto coin = Make<CCoin>(coinData, {});
    const auto obstacle = Make<CObstacle>(obstacleData, {});
    const auto other = Make<CCoin>(otherData, {});
    coin->OnCollide(other.get());
    obstacle->OnCollide(other.get());
    EXPECT_EQ(coinData.m_flags, 0x7u);
    EXPECT_EQ(obstacleData.m_flags, 0x40u);
    coin->OnCollide(&m_car);
    EXPECT_EQ(coinData.m_flags, 0x40u);
}

TEST_F(CoinsAndObstacles, ContactsWithCarPlayHitSounds) {
    test::GameSoundLog sounds;
    ASSERT_TRUE(sounds.Started());
    TrackObjectData coinData, obstacleData, otherData;
    const auto coin = Make<CCoin>(coinData, {0.0f, -2.0f, 5.0f});
    const auto obstacle = Make<CObstacle>(obstacleData, {0.0f, 0.0f, 4.0f});
    const auto other = Make<CCoin>(otherData, {});
    CTrackObject* objects[] = {coin.get()};
    CollideWithAll(&m_car, objects, 1);
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"sounds/hitcoin.wav"});
    CollideWithAll(&m_car, objects, 1); // taken off: no second contact
    EXPECT_TRUE(sounds.Played().empty());
    objects[0] = obstacle.get();
    CollideWithAll(&m_car, objects, 1);
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"sounds/hitobstacle.wav"});

    TrackObjectData secondData;
    const auto second = Make<CObstacle>(secondData, {});
    second->OnCollide(other.get());
    other->OnCollide(second.get());
    EXPECT_TRUE(sounds.Played().empty());
    EXPECT_EQ(secondData.m_flags, 0x40u);
}

} // namespace
