// The mix as a player hears it: the build's own sounds through the game on the loopback device.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/TrackObjectData.h"
#include "platform/mixer/Mixer.h"
#include "platform/sound/Sound.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/Spectrum.h"
#include "tests/support/TempDir.h"
#include "tests/tools/GameFiles.h"
#include "tests/whole/LimiterProbe.h"
#include "tests/whole/MixProbe.h"

namespace {

std::string InGameFolder(const std::string& file) {
    return test::GameFolder() + "/" + file;
}

class HeardMix : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platform::mixer::StartLoopback());
        ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    }
};

// Level 30 puts the most coins and obstacles within hearing at the start, and every one of their
// loops starts in the countdown's first frame, in phase with the others of its lane.
TEST_F(HeardMix, DenseCountdownsStayWithinFullScale) {
    for (int32_t tickCount : {1000, 8919, 16838, 24757}) {
        SCOPED_TRACE(tickCount);
        const test::MixStretch countdown =
            test::PlayCountdownAndRace(30, tickCount, 0.0f).countdown;
        ASSERT_GT(countdown.frames, 2 * platform::mixer::kSampleRate);
        EXPECT_LE(countdown.peak, platform::mixer::kPeakCeiling);
        EXPECT_EQ(countdown.framesOver, 0);
        // Held under full scale, not cut flat at the ceiling: only the odd frame reaches it.
        EXPECT_LT(countdown.framesAtCeiling, countdown.frames / 2000);
    }
}

// A crowd of loops of one lane and kind, started in one frame as at a level's start, stays under
// the limiter: it cuts the mix, and with it every other sound, by less than a decibel.
TEST_F(HeardMix, ACrowdOfLoopsOfOneLaneLeavesTheLimiterAlone) {
    test::SettleMixer();
    test::LimiterProbe::Calibrate();
    for (int kind : {KindCoin, KindObstacle}) {
        SCOPED_TRACE(kind);
        test::SettleMixer();
        test::LimiterProbe probe;
        const std::vector<double> cuts = test::CrowdCuts(kind, 0.0f, 60, 1.0, probe);
        ASSERT_FALSE(cuts.empty());
        EXPECT_LT(*std::max_element(cuts.begin(), cuts.end()), 1.0);
    }
}

// What holds many loops under full scale leaves one alone as loud as its file: its level in the
// mix is that of a quiet tone in its place, scaled by the two files' own levels.
TEST_F(HeardMix, OneLoopAloneKeepsTheLoudnessOfItsFile) {
    test::InTempDir dir;
    test::Tone tone;
    tone.frequency = 441.0;
    tone.seconds = 1.0;
    tone.loop = true;
    tone.amplitude = 0.05f;
    test::WriteToneWav("quiet.wav", tone);
    const auto gainInMix = [](const std::string& path) {
        const std::vector<float> mix = test::RenderLaneLoop(path, 0.0f, 40.0f, 2.0);
        return test::LouderRms(mix) / test::Rms(test::DecodeSound(path).samples);
    };
    const double reference = gainInMix(dir.File("quiet.wav"));
    for (const char* file :
         {"sounds/coin1.wav", "sounds/coin2.wav", "sounds/coin3.wav", "sounds/obstacle1.wav",
          "sounds/obstacle2.wav", "sounds/obstacle3.wav"}) {
        SCOPED_TRACE(file);
        EXPECT_NEAR(test::Db(gainInMix(InGameFolder(file))), test::Db(reference), 1.0);
    }
}

// The engine runs under the whole race and under the spoken score between levels: speech and the
// loops ahead must stand well above it, and it must still be heard.
TEST_F(HeardMix, EngineStaysWellUnderSpeechAndTheLoopsAhead) {
    const double speech = test::Db(test::LouderRms(test::RenderSpeech("1250")));
    const double prompt =
        test::Db(test::LouderRms(test::RenderOnce(InGameFolder("sounds/startnext.wav"))));
    double coins = 0.0;
    for (const char* file : {"sounds/coin1.wav", "sounds/coin2.wav", "sounds/coin3.wav"})
        coins = std::min(coins, test::Db(test::LouderRms(
                                    test::RenderLaneLoop(InGameFolder(file), 0.0f, 40.0f, 2.0))));
    for (int speed : {30, 60, 100}) {
        SCOPED_TRACE(speed);
        const double engine =
            test::Db(test::LouderRms(test::RenderEngine(InGameFolder("sounds/engine.wav"), speed)));
        EXPECT_LT(engine, speech - 6.0);
        EXPECT_LT(engine, prompt - 6.0);
        EXPECT_LT(engine, coins - 6.0);
        EXPECT_GT(engine, speech - 18.0);
    }
}

} // namespace
