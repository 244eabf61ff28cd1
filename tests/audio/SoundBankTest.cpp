#include "audio/SoundBank.h"

#include "audio/SoundHandles.h"
#include "platform/mixer/Mixer.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundQueries.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace query = platform::sound::query;

constexpr int kFree = -1; // any channel from 2 up

class SoundBankTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteGameSounds(".");
        ASSERT_TRUE(platform::mixer::StartLoopback());
    }

    void LoadBoth() {
        LoadMenuSounds();
        LoadGameSounds();
        query::ClearPlayLog();
    }

    // The file that the last call started, or "" when it started nothing.
    template <typename Play>
    std::string Started(Play play, int* index = nullptr, unsigned* mode = nullptr) {
        query::ClearPlayLog();
        play();
        if (query::PlayLog().empty())
            return "";
        EXPECT_EQ(query::PlayLog().size(), 1u);
        const query::PlayRecord& r = query::PlayLog().back();
        if (index != nullptr)
            *index = r.index;
        if (mode != nullptr)
            *mode = r.mode;
        return r.file;
    }

    test::InTempDir m_dir;
};

TEST_F(SoundBankTest, EveryEventPlaysItsFileOnItsChannel) {
    LoadBoth();
    struct Case {
        bool menu;
        int event;
        const char* file; // null: plays nothing
        int channel;
        unsigned mode;
    } cases[] = {
        {true, MenuSoundTraining, "sounds/training.wav", 0, 0x2000},
        {true, MenuSoundStartGame, "sounds/startgame.wav", 0, 0x2000},
        {true, MenuSoundHighScores, "sounds/highscores.wav", 0, 0x2000},
        {true, MenuSoundQuit, "sounds/quit.wav", 0, 0x2000},
        {true, MenuSoundTitle, "sounds/zindrel.wav", 0, 0x2000},
        {true, MenuSoundInstructions, "sounds/menuinstructions.wav", 0, 0x2000},
        {true, MenuSoundBeep, "sounds/beep4.wav", 0, 0x2000},
        {true, MenuSoundChooseLevel, "sounds/chooselevel.wav", 0, 0x2000},
        {true, MenuSoundTrainingNarration, "sounds/training.mp3", 1, 0x2000},
        {true, MenuSoundMusic, "sounds/music.wav", 1, 0x2002},
        {true, 19, nullptr, 0, 0},
        {true, 28, nullptr, 0, 0},
        {true, 29, nullptr, 0, 0},
        {true, 31, nullptr, 0, 0},
        {true, 0, nullptr, 0, 0},
        {false, GameSoundHitObstacle, "sounds/hitobstacle.wav", kFree, 0x2000},
        {false, GameSoundHitCoin, "sounds/hitcoin.wav", kFree, 0x2000},
        {false, GameSoundDeath, "sounds/death.wav", kFree, 0x2000},
        {false, GameSoundLevelStart, "sounds/levelstart.wav", kFree, 0x2000},
        {false, GameSoundLevelEnd, "sounds/levelend.wav", kFree, 0x2000},
        {false, GameSoundPause, "sounds/pause.wav", kFree, 0x2000},
        {false, GameSoundBeep1, "sounds/beep1.wav", kFree, 0x2000},
        {false, GameSoundBeep2, "sounds/beep2.wav", kFree, 0x2000},
        {false, GameSoundLeftLane, "sounds/leftlane.wav", kFree, 0x2000},
        {false, GameSoundCenterLane, "sounds/centerlane.wav", kFree, 0x2000},
        {false, GameSoundRightLane, "sounds/rightlane.wav", kFree, 0x2000},
        {false, GameSoundFirstInitial, "sounds/firstinitial.wav", kFree, 0x2000},
        {false, GameSoundSecondInitial, "sounds/secondinitial.wav", kFree, 0x2000},
        {false, GameSoundThirdInitial, "sounds/thirdinitial.wav", kFree, 0x2000},
        {false, GameSoundGotHighScore, "sounds/gothighscore.wav", kFree, 0x2000},
        {false, GameSoundReturnToMenu, "sounds/returntomenu.wav", kFree, 0x2000},
        {false, GameSoundStartNext, "sounds/startnext.wav", kFree, 0x2000},
        {false, GameSoundCredits, "sounds/credits.mp3", kFree, 0x2000},
        {false, 11, nullptr, 0, 0},
        {false, GameSoundLaneBeep, nullptr, 0, 0},
        {false, 18, nullptr, 0, 0},
        {false, 20, nullptr, 0, 0},
        {false, 32, nullptr, 0, 0},
        {false, -1, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        int index = -1;
        unsigned mode = 0;
        const std::string file = Started(
            [&] { c.menu ? PlayMenuSound(c.event) : PlayGameSound(c.event); }, &index, &mode);
        const std::string what = (c.menu ? "menu " : "game ") + std::to_string(c.event);
        if (c.file == nullptr) {
            EXPECT_EQ(file, "") << what;
            continue;
        }
        EXPECT_EQ(file, c.file) << what;
        EXPECT_EQ(mode, c.mode) << what;
        if (c.channel == kFree)
            EXPECT_GE(index, 2) << what;
        else
            EXPECT_EQ(index, c.channel) << what;
    }
}

TEST_F(SoundBankTest, MenuSamplesAndStreamsCutOffTheOneBefore) {
    LoadBoth();
    PlayMenuSound(MenuSoundTitle);
    PlayMenuSound(MenuSoundQuit);
    EXPECT_EQ(query::Channel(0).file, "sounds/quit.wav");
    EXPECT_EQ(query::ActiveChannels().size(), 1u);
    test::Render(512);
    EXPECT_NEAR(test::Render(8192).Frequency(), test::GameSoundFrequency("sounds/quit.wav"), 8);

    PlayMenuSound(MenuSoundTrainingNarration);
    PlayMenuSound(MenuSoundMusic);
    EXPECT_EQ(query::Channel(1).file, "sounds/music.wav");
    PlayMenuSound(MenuSoundTrainingNarration);
    EXPECT_EQ(query::Channel(1).file, "sounds/training.mp3");
    EXPECT_EQ(query::ActiveChannels().size(), 2u);
}

TEST_F(SoundBankTest, GameEventsOverlapAndStopNothing) {
    LoadBoth();
    PlayMenuSound(MenuSoundMusic);
    PlayGameSound(GameSoundHitCoin);
    PlayGameSound(GameSoundHitCoin);
    PlayGameSound(GameSoundCredits);
    ASSERT_EQ(query::PlayLog().size(), 4u);
    EXPECT_NE(query::PlayLog()[1].index, query::PlayLog()[2].index);
    for (const query::PlayRecord& r : query::PlayLog())
        EXPECT_TRUE(query::Channel(r.channel).playing) << r.file;
}

TEST_F(SoundBankTest, MissingOrCorruptFilesLeaveTheirEventsSilent) {
    std::remove("sounds/quit.wav");
    std::remove("sounds/music.wav");
    test::WriteFile("sounds/hitcoin.wav", "RIFF....WAVEfmt garbage");
    const std::string death = test::ReadFile("sounds/death.wav");
    test::WriteFile("sounds/death.wav", death.substr(0, death.size() / 3));
    std::remove("sounds/credits.mp3");
    LoadBoth();
    EXPECT_EQ(g_soundQuit, nullptr);
    EXPECT_EQ(g_streamMusic, nullptr);
    EXPECT_EQ(g_soundHitCoin, nullptr);
    EXPECT_EQ(g_soundDeath, nullptr);
    EXPECT_EQ(g_streamCredits, nullptr);
    EXPECT_NE(g_soundTitle, nullptr);

    // A silent menu event leaves what plays on its channel playing.
    PlayMenuSound(MenuSoundTitle);
    PlayMenuSound(MenuSoundTrainingNarration);
    EXPECT_EQ(Started([] { PlayMenuSound(MenuSoundQuit); }), "");
    EXPECT_EQ(Started([] { PlayMenuSound(MenuSoundMusic); }), "");
    EXPECT_EQ(query::Channel(0).file, "sounds/zindrel.wav");
    EXPECT_EQ(query::Channel(1).file, "sounds/training.mp3");
    EXPECT_EQ(Started([] { PlayGameSound(GameSoundHitCoin); }), "");
    EXPECT_EQ(Started([] { PlayGameSound(GameSoundDeath); }), "");
    EXPECT_EQ(Started([] { PlayGameSound(GameSoundCredits); }), "");
    EXPECT_EQ(Started([] { PlayGameSound(GameSoundHitObstacle); }), "sounds/hitobstacle.wav");
}

TEST_F(SoundBankTest, EachFileThatCannotBeLoadedIsNamedOnceOnStandardError) {
    std::remove("sounds/quit.wav");
    test::WriteFile("sounds/hitcoin.wav", "");
    const std::string death = test::ReadFile("sounds/death.wav");
    test::WriteFile("sounds/death.wav", death.substr(0, death.size() / 3));
    std::remove("sounds/beep4.wav"); // in both sets
    testing::internal::CaptureStderr();
    LoadBoth();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Zindrel: sounds/quit.wav: missing; the game goes on without this sound\n"
              "Zindrel: sounds/beep4.wav: missing; the game goes on without this sound\n"
              "Zindrel: sounds/hitcoin.wav: empty; the game goes on without this sound\n"
              "Zindrel: sounds/death.wav: truncated; the game goes on without this sound\n");
    // The next menu and game load them again, and say nothing more of them.
    testing::internal::CaptureStderr();
    LoadBoth();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SoundBankTest, FreeingReleasesExactlyTheTablesSounds) {
    LoadBoth();
    EXPECT_EQ(query::LoadedCount(), 37);
    PlayGameSound(GameSoundCredits);
    const int credits = query::PlayLog().back().channel;

    FreeGameSounds();
    EXPECT_EQ(query::LoadedCount(), 37 - 17);
    for (FSOUND_SAMPLE* freed : {g_soundCoin1, g_soundObstacle3, g_soundHitCoin, g_soundPause,
                                 g_soundUnpause, g_soundBeep2, g_soundRightLane})
        EXPECT_EQ(freed, nullptr);
    EXPECT_TRUE(FSOUND_IsPlaying(credits)); // the credits stream is the menu's to close
    for (int event :
         {GameSoundBeep1, GameSoundFirstInitial, GameSoundSecondInitial, GameSoundThirdInitial,
          GameSoundGotHighScore, GameSoundReturnToMenu, GameSoundStartNext, GameSoundCredits})
        EXPECT_NE(Started([event] { PlayGameSound(event); }), "") << event;
    for (int event : {GameSoundHitObstacle, GameSoundHitCoin, GameSoundDeath, GameSoundLevelEnd,
                      GameSoundLevelStart, GameSoundPause, GameSoundBeep2, GameSoundLeftLane,
                      GameSoundCenterLane, GameSoundRightLane})
        EXPECT_EQ(Started([event] { PlayGameSound(event); }), "") << event;
    EXPECT_NE(g_soundEngine, nullptr);
    EXPECT_NE(g_soundLaneBeep, nullptr);

    FreeMenuSounds();
    EXPECT_FALSE(FSOUND_IsPlaying(credits));
    EXPECT_EQ(query::LoadedCount(), 37 - 17 - 5 - 3);
    for (int event : {MenuSoundTraining, MenuSoundStartGame, MenuSoundHighScores, MenuSoundQuit,
                      MenuSoundTitle, MenuSoundTrainingNarration, MenuSoundMusic})
        EXPECT_EQ(Started([event] { PlayMenuSound(event); }), "") << event;
    for (int event : {MenuSoundInstructions, MenuSoundBeep, MenuSoundChooseLevel})
        EXPECT_NE(Started([event] { PlayMenuSound(event); }), "") << event;
    EXPECT_EQ(Started([] { PlayGameSound(GameSoundCredits); }), "");
}

TEST_F(SoundBankTest, LoadingAgainReplacesWhatWasLeftLoaded) {
    LoadMenuSounds();
    FreeMenuSounds(); // before any game: no credits stream to close
    EXPECT_EQ(query::LoadedCount(), 3);
    // Many menus and games: every set is loaded anew over what was left loaded, and nothing
    // piles up. Left between games: 3 menu samples, 9 game samples and the credits stream.
    for (int round = 0; round < 3; ++round) {
        LoadMenuSounds();
        EXPECT_EQ(query::LoadedCount(), round == 0 ? 10 : 10 + 10);
        FreeMenuSounds();
        EXPECT_EQ(query::LoadedCount(), round == 0 ? 3 : 3 + 9);
        LoadGameSounds();
        EXPECT_EQ(query::LoadedCount(), 3 + 27);
        FreeGameSounds();
        EXPECT_EQ(query::LoadedCount(), 3 + 10);
    }
    LoadMenuSounds();
    for (int event : {MenuSoundTraining, MenuSoundInstructions, MenuSoundMusic})
        EXPECT_NE(Started([event] { PlayMenuSound(event); }), "") << event;
}

TEST_F(SoundBankTest, LaneLoopsAloneGetDistances) {
    LoadBoth();
    for (FSOUND_SAMPLE* loop : {g_soundCoin1, g_soundCoin2, g_soundCoin3, g_soundObstacle1,
                                g_soundObstacle2, g_soundObstacle3}) {
        const query::ChannelState s = query::Channel(FSOUND_PlaySound(FSOUND_FREE, loop));
        EXPECT_TRUE(s.is3D && s.looping) << s.file;
        EXPECT_EQ(s.minDistance, 50.0f) << s.file;
        EXPECT_EQ(s.maxDistance, 1.0e9f) << s.file;
    }
    const query::ChannelState beep = query::Channel(FSOUND_PlaySound(FSOUND_FREE, g_soundLaneBeep));
    EXPECT_TRUE(beep.is3D);
    EXPECT_FALSE(beep.looping);
    EXPECT_EQ(beep.minDistance, 1.0f);
    const query::ChannelState engine = query::Channel(FSOUND_PlaySound(0, g_soundEngine));
    EXPECT_FALSE(engine.is3D);
    EXPECT_TRUE(engine.looping);
}

} // namespace
