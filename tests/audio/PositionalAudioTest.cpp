#include "audio/PositionalAudio.h"

#include "audio/SoundBank.h"
#include "audio/SoundHandles.h"
#include "platform/mixer/Mixer.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundQueries.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

namespace query = platform::sound::query;
using test::Render;

// A track object that only carries its record.
class Thing : public CTrackObject {
  public:
    explicit Thing(const TrackObjectData& data) : m_record(data) { m_data = &m_record; }
    void Think() override {}
    void Reset() override {}
    void Consume() override {}
    void OnCollide(CTrackObject*) override {}

  private:
    TrackObjectData m_record;
};

TrackObjectData Record(int kind, uint32_t flags, float x, float y, float z) {
    TrackObjectData d;
    d.m_kind = kind;
    d.m_flags = flags;
    d.m_position = {x, y, z};
    return d;
}

class PositionalAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteGameSounds(".");
        ASSERT_TRUE(platform::mixer::StartLoopback());
        LoadMenuSounds();
        LoadGameSounds();
        m_player = Record(KindPlayer, 0x2F, 0, 0, 0);
        m_player.m_direction = {0, 0, 1};
        Add(m_player);
        Add(Record(KindCamera, 0, 0, 5, -20));
    }

    TrackObjectData& Add(const TrackObjectData& data) {
        m_things.push_back(std::make_unique<Thing>(data));
        m_objects.push_back(m_things.back().get());
        return *m_things.back()->m_data;
    }
    TrackObjectData& Coin(float x, float z) { return Add(Record(KindCoin, 0x7, x, -2, z)); }
    TrackObjectData& Obstacle(float x, float z) { return Add(Record(KindObstacle, 0x7, x, 0, z)); }
    TrackObjectData& Player() { return *m_things[0]->m_data; }

    void Start() { StartRaceAudio(m_objects.data(), static_cast<int>(m_objects.size())); }
    void Update() { UpdateAudio3D(m_objects.data(), static_cast<int>(m_objects.size()), Player()); }
    // Runs the race audio with the car at the given place and speed, then renders a settled mix.
    test::RenderedMix Hear(int frames = 8192) {
        Update();
        Render(1024);
        return Render(frames);
    }

    test::InTempDir m_dir;
    TrackObjectData m_player;
    std::vector<std::unique_ptr<Thing>> m_things;
    std::vector<CTrackObject*> m_objects;
};

TEST_F(PositionalAudioTest, LaneLoopsAreHeardOnTheirSide) {
    TrackObjectData& right = Coin(10, 100);
    Start();
    FSOUND_StopSound(0); // the engine is centred: hear the coin alone
    // 100 units ahead a lane lies about 6 degrees off centre: a clear but small difference.
    test::RenderedMix mix = Hear();
    EXPECT_GT(mix.Rms(1), 1.2 * mix.Rms(0));
    EXPECT_EQ(query::Channel(right.m_soundChannel).file, "sounds/coin1.wav");

    right.m_flags &= ~FlagAudible;
    TrackObjectData& left = Coin(-10, 100);
    mix = Hear();
    EXPECT_GT(mix.Rms(0), 1.2 * mix.Rms(1));
    EXPECT_EQ(query::Channel(left.m_soundChannel).file, "sounds/coin3.wav");
}

TEST_F(PositionalAudioTest, LoudnessHalvesFromFiftyToOneHundredUnits) {
    TrackObjectData& coin = Coin(0, 50);
    Start();
    FSOUND_StopSound(0);
    const double near = Hear().Level();
    // The car backs off, which the game never does, to hear the same loop twice as far.
    Player().m_position.m_z = -50;
    const double far = Hear().Level();
    EXPECT_TRUE(query::Channel(coin.m_soundChannel).playing);
    EXPECT_NEAR(far / near, 0.5, 0.02);
}

TEST_F(PositionalAudioTest, EnginePitchFollowsSpeed) {
    Start();
    Player().m_speed = 30;
    const double slow = Hear(22050).Frequency();
    Player().m_speed = 100;
    const double fast = Hear(22050).Frequency();
    const double engine = test::GameSoundFrequency("sounds/engine.wav");
    EXPECT_NEAR(slow, engine * 3000 / 44100, 3);
    EXPECT_NEAR(fast / slow, 10.0 / 3.0, 0.05);

    struct Case {
        float speed;
        int hertz;
    } cases[] = {{30, 3000}, {100, 10000}, {0, 0}, {30.0078125f, 3000}, {0.009f, 0}};
    for (const Case& c : cases) {
        Player().m_speed = c.speed;
        Update();
        EXPECT_EQ(query::Channel(0).frequency, c.hertz) << c.speed;
    }
    EXPECT_EQ(Hear().Audible(), 0); // standing still: silent, not a crawl
}

TEST_F(PositionalAudioTest, LoopsStartWithinHearingAndStopWhenPassedOrConsumed) {
    TrackObjectData& atEdge = Coin(10, 300);
    TrackObjectData& inside = Obstacle(0, 299.9f);
    TrackObjectData& passed = Coin(-10, 20);
    TrackObjectData& consumed = Obstacle(10, 50);
    TrackObjectData& early = Coin(0, 400);
    Start();
    Update();
    EXPECT_FALSE(atEdge.m_soundPlaying);
    EXPECT_EQ(atEdge.m_soundChannel, -1);
    EXPECT_TRUE(inside.m_soundPlaying);
    EXPECT_EQ(query::Channel(inside.m_soundChannel).file, "sounds/obstacle2.wav");
    const query::ChannelState insideLoop = query::Channel(inside.m_soundChannel);
    const float* at = insideLoop.position;
    EXPECT_EQ(at[0], 0.0f);
    EXPECT_EQ(at[1], 0.0f);
    EXPECT_EQ(at[2], -299.9f);
    EXPECT_TRUE(passed.m_soundPlaying);
    EXPECT_FALSE(Player().m_soundPlaying);
    EXPECT_EQ(Player().m_soundChannel, -1);
    EXPECT_EQ(m_things[1]->m_data->m_soundChannel, -1);
    const int consumedChannel = consumed.m_soundChannel;

    consumed.m_flags &= ~FlagAudible;
    early.m_flags &= ~FlagAudible;
    Player().m_position.m_z = 19.9f;
    Update();
    EXPECT_FALSE(consumed.m_soundPlaying);
    EXPECT_FALSE(FSOUND_IsPlaying(consumedChannel));
    EXPECT_TRUE(passed.m_soundPlaying);
    Player().m_position.m_z = 20;
    Update();
    EXPECT_FALSE(passed.m_soundPlaying);
    EXPECT_TRUE(atEdge.m_soundPlaying);

    Player().m_position.m_z = 200;
    Update();
    EXPECT_FALSE(early.m_soundPlaying); // consumed before it came within hearing
    EXPECT_EQ(early.m_soundChannel, -1);
}

// At a level's start every loop within hearing starts in the same frame, many of them of one lane
// and kind: each plays from its own point of the loop, far from the others, so that they do not
// add in phase.
TEST_F(PositionalAudioTest, LoopsOfOneLaneStartedTogetherPlayFromPointsApart) {
    for (float z : {20.0f, 30.0f, 40.0f, 50.0f})
        Coin(0, z);
    Start();
    Update();
    std::vector<int> points;
    for (const query::ChannelState& c : query::ActiveChannels())
        if (c.file == "sounds/coin2.wav")
            points.push_back(c.offset);
    ASSERT_EQ(points.size(), 4u);
    const int length = platform::mixer::kSampleRate; // the test's loops are 1 s long
    for (size_t a = 0; a < points.size(); ++a) {
        for (size_t b = a + 1; b < points.size(); ++b) {
            const int apart = std::abs(points[a] - points[b]);
            EXPECT_GT(std::min(apart, length - apart), length / 50) << a << " " << b;
        }
    }
}

TEST_F(PositionalAudioTest, AStoppedLoopsChannelNeverStopsTheSoundNowOnIt) {
    TrackObjectData& coin = Coin(0, 10);
    Start();
    Update();
    const int loop = coin.m_soundChannel;
    coin.m_flags &= ~FlagAudible; // collected
    Update();
    PlayGameSound(GameSoundHitCoin);
    const int hit = query::PlayLog().back().channel;
    ASSERT_EQ(query::Channel(hit).index, query::Channel(loop).index);
    FSOUND_StopSound(coin.m_soundChannel);
    Update();
    EXPECT_TRUE(FSOUND_IsPlaying(hit));
    EXPECT_EQ(query::Channel(query::Channel(loop).index).file, "sounds/hitcoin.wav");
}

TEST_F(PositionalAudioTest, NinetyObjectsAheadEachGetAPlayingChannel) {
    for (int row = 0; row < 30; ++row)
        for (float x : {10.0f, 0.0f, -10.0f})
            (row % 2 == 0 ? Coin(x, 5.0f + 10.0f * row) : Obstacle(x, 5.0f + 10.0f * row));
    PlayGameSound(GameSoundLevelStart);
    Start();
    Update();
    std::vector<bool> seen(FSOUND_CHANNELS);
    for (size_t i = 2; i < m_things.size(); ++i) {
        const TrackObjectData& d = *m_things[i]->m_data;
        const query::ChannelState s = query::Channel(d.m_soundChannel);
        ASSERT_TRUE(s.playing) << i;
        EXPECT_FALSE(seen[static_cast<size_t>(s.index)]);
        seen[static_cast<size_t>(s.index)] = true;
    }
    EXPECT_EQ(query::ActiveChannels().size(), 90u + 2u); // with the engine and the level start
}

TEST_F(PositionalAudioTest, ListenerFollowsTheCarATenthToTheRight) {
    TrackObjectData& coin = Coin(10, 120);
    Start();
    query::ListenerState l = query::Listener();
    EXPECT_EQ(l.position[0], 0.0f);
    EXPECT_EQ(l.position[2], 0.0f);
    Player().m_position = {10, 0, 40};
    Player().m_direction = {0.6f, 0, 0.8f};
    Update();
    l = query::Listener();
    EXPECT_FLOAT_EQ(l.position[0], 10.1f);
    EXPECT_EQ(l.position[1], 0.0f);
    EXPECT_EQ(l.position[2], -40.0f);
    EXPECT_EQ(l.velocity[0], 0.6f);
    EXPECT_EQ(l.velocity[2], -0.8f);
    EXPECT_EQ(l.forward[2], 1.0f);
    EXPECT_EQ(l.top[1], 1.0f);
    // The coin in the car's own lane sits a hair to the listener's left.
    EXPECT_LT(query::Channel(coin.m_soundChannel).position[0], l.position[0]);
}

TEST_F(PositionalAudioTest, StartRaceAudioRestartsTheEngineAndForgetsLoops) {
    TrackObjectData& coin = Coin(0, 100);
    Start();
    Update();
    ASSERT_TRUE(coin.m_soundPlaying);
    PlayMenuSound(MenuSoundTitle); // something else on channel 0
    Start();
    EXPECT_FALSE(coin.m_soundPlaying);
    EXPECT_EQ(query::Channel(0).file, "sounds/engine.wav");
    EXPECT_EQ(query::Channel(0).offset, 0);

    // Without an engine sound, channel 0 is left as it is.
    FSOUND_Sample_Free(g_soundEngine);
    g_soundEngine = nullptr;
    PlayMenuSound(MenuSoundTitle);
    Start();
    EXPECT_EQ(query::Channel(0).file, "sounds/zindrel.wav");
}

TEST_F(PositionalAudioTest, LaneBeepIsPlacedWhereTheCarIsHeading) {
    const Vec3 at{10, 0, 51};
    const Vec3 heading{0, 0, 1};
    for (int event : {int{GameSoundHitCoin}, int{GameSoundBeep1}, 41, 0})
        PlaySoundAt(at, heading, event);
    EXPECT_TRUE(query::PlayLog().empty());
    PlaySoundAt(at, heading, GameSoundLaneBeep);
    ASSERT_EQ(query::PlayLog().size(), 1u);
    const query::ChannelState s = query::Channel(query::PlayLog()[0].channel);
    EXPECT_EQ(s.file, "sounds/beep4.wav");
    EXPECT_EQ(s.mode, 0x1000u);
    EXPECT_EQ(s.position[0], 10.0f);
    EXPECT_EQ(s.position[2], -51.0f);
    EXPECT_EQ(s.velocity[2], -1.0f);
}

TEST_F(PositionalAudioTest, PauseFreezesWhatPlaysAndLetsLaterSoundsThrough) {
    Coin(10, 100);
    Start();
    Player().m_speed = 50;
    PlayGameSound(GameSoundHitCoin);
    const int hit = query::PlayLog().back().channel;
    EXPECT_GT(Hear(2048).Level(), 0.05);
    const int hitAt = query::Channel(hit).offset;

    PauseAllSounds();
    const int pause = query::PlayLog().back().channel;
    EXPECT_EQ(query::Channel(pause).file, "pause.wav");
    for (const query::ChannelState& s : query::ActiveChannels())
        EXPECT_TRUE(s.paused) << s.file;
    EXPECT_LE(Render(4096).Audible(), test::kLookAheadFrames);
    EXPECT_EQ(query::Channel(hit).offset, hitAt);

    PlayGameSound(GameSoundPause);
    test::Render(512);
    EXPECT_NEAR(Render(4096).Frequency(), test::GameSoundFrequency("sounds/pause.wav"), 12);

    ResumeAllSounds();
    for (const query::ChannelState& s : query::ActiveChannels())
        EXPECT_FALSE(s.paused) << s.file;
    Render(1000);
    EXPECT_EQ(query::Channel(hit).offset, hitAt + 1000);
    EXPECT_EQ(query::Channel(pause).offset, 1000); // frozen at its start, now under way
}

TEST_F(PositionalAudioTest, PauseSoundsAreLoadedEachTimeAndReleasedWhenDone) {
    const int loaded = query::LoadedCount();
    PauseAllSounds();
    PauseAllSounds(); // from the pause into the initials: both copies stay paused
    ASSERT_EQ(query::PlayLog().size(), 2u);
    EXPECT_TRUE(FSOUND_GetPaused(query::PlayLog()[0].channel));
    EXPECT_TRUE(FSOUND_GetPaused(query::PlayLog()[1].channel));
    EXPECT_EQ(query::LoadedCount(), loaded + 2);

    // Paused and resumed over and over, finished copies do not pile up.
    for (int i = 0; i < 20; ++i) {
        ResumeAllSounds();
        Render(platform::mixer::kSampleRate / 2); // longer than "pause.wav"
        PauseAllSounds();
    }
    EXPECT_EQ(query::LoadedCount(), loaded + 1);
    FreeGameSounds();
    EXPECT_EQ(query::ActiveChannels().size(), 0u);

    // Without "pause.wav" the pause still happens.
    std::remove("pause.wav");
    LoadGameSounds();
    Start();
    PauseAllSounds();
    EXPECT_TRUE(FSOUND_GetPaused(0));
}

} // namespace
