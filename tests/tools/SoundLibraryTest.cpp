#include <gtest/gtest.h>
#include <string>

#include "platform/mixer/Mixer.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundQueries.h"
#include "tests/tools/GameFiles.h"

namespace {

namespace query = platform::sound::query;

constexpr unsigned k2D = FSOUND_2D;
constexpr unsigned k2DLoop = FSOUND_2D | FSOUND_LOOP_NORMAL;
constexpr unsigned k3D = FSOUND_HW3D;
constexpr unsigned k3DLoop = FSOUND_HW3D | FSOUND_LOOP_NORMAL;

struct Load {
    const char* file;
    unsigned mode;
    bool stream;
};

// Every load the game makes, with the mode it passes: the menu set, the game set (with its own
// copy of the lane beep, placed in 3-D) and the pause sound.
const Load kLoads[] = {
    {"sounds/training.wav", k2D, false},      {"sounds/startgame.wav", k2D, false},
    {"sounds/highscores.wav", k2D, false},    {"sounds/quit.wav", k2D, false},
    {"sounds/zindrel.wav", k2D, false},       {"sounds/menuinstructions.wav", k2D, false},
    {"sounds/beep4.wav", k2D, false},         {"sounds/chooselevel.wav", k2D, false},
    {"sounds/music.wav", k2DLoop, true},      {"sounds/training.mp3", k2D, true},
    {"sounds/coin1.wav", k3DLoop, false},     {"sounds/coin2.wav", k3DLoop, false},
    {"sounds/coin3.wav", k3DLoop, false},     {"sounds/obstacle1.wav", k3DLoop, false},
    {"sounds/obstacle2.wav", k3DLoop, false}, {"sounds/obstacle3.wav", k3DLoop, false},
    {"sounds/hitobstacle.wav", k2D, false},   {"sounds/hitcoin.wav", k2D, false},
    {"sounds/death.wav", k2D, false},         {"sounds/levelend.wav", k2D, false},
    {"sounds/levelstart.wav", k2D, false},    {"sounds/pause.wav", k2D, false},
    {"sounds/unpause.wav", k2D, false},       {"sounds/beep1.wav", k2D, false},
    {"sounds/beep4.wav", k3D, false},         {"sounds/leftlane.wav", k2D, false},
    {"sounds/centerlane.wav", k2D, false},    {"sounds/rightlane.wav", k2D, false},
    {"sounds/beep2.wav", k2D, false},         {"sounds/engine.wav", k2DLoop, false},
    {"sounds/firstinitial.wav", k2D, false},  {"sounds/secondinitial.wav", k2D, false},
    {"sounds/thirdinitial.wav", k2D, false},  {"sounds/gothighscore.wav", k2D, false},
    {"sounds/returntomenu.wav", k2D, false},  {"sounds/startnext.wav", k2D, false},
    {"sounds/credits.mp3", k2D, true},        {"pause.wav", k2D, false},
};

TEST(GameSoundsInTheSoundLibrary, EveryFileLoadsAndPlaysWithItsMode) {
    ASSERT_TRUE(platform::mixer::StartLoopback());
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    for (const Load& load : kLoads) {
        SCOPED_TRACE(load.file);
        const std::string path = test::GameFolder() + "/" + load.file;
        int channel = -1;
        if (load.stream) {
            FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), load.mode, 0, 0);
            ASSERT_NE(stream, nullptr);
            channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
            const query::ChannelState state = query::Channel(channel);
            EXPECT_TRUE(state.playing);
            EXPECT_EQ(state.mode, load.mode);
            EXPECT_EQ(state.looping, (load.mode & FSOUND_LOOP_NORMAL) != 0);
            FSOUND_Stream_Close(stream);
        } else {
            FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, path.c_str(), load.mode, 0, 0);
            ASSERT_NE(sample, nullptr);
            channel = FSOUND_PlaySound(FSOUND_FREE, sample);
            const query::ChannelState state = query::Channel(channel);
            EXPECT_TRUE(state.playing);
            EXPECT_EQ(state.mode, load.mode);
            EXPECT_EQ(state.is3D, (load.mode & FSOUND_2D) == 0);
            EXPECT_EQ(state.looping, (load.mode & FSOUND_LOOP_NORMAL) != 0);
            FSOUND_Sample_Free(sample);
        }
        EXPECT_FALSE(query::Channel(channel).playing);
    }
    EXPECT_EQ(query::LoadedCount(), 0);
}

} // namespace
