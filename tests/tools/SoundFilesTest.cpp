#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <string>
#include <vector>

#include "tests/support/SoundFiles.h"
#include "tests/support/Spectrum.h"
#include "tests/tools/GameFiles.h"

namespace {

std::string InGameFolder(const std::string& file) {
    return test::GameFolder() + "/" + file;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(SoundFiles, EveryFileDecodesAsMonoSoundOfItsFormat) {
    for (const test::SoundFile& game : test::GameSoundFiles()) {
        const std::string& file = game.file;
        SCOPED_TRACE(file);
        const test::DecodedSound sound = test::DecodeSound(InGameFolder(file));
        ASSERT_GT(sound.rate, 0) << "libsndfile cannot open it";
        EXPECT_TRUE(sound.formatValid);
        EXPECT_EQ(sound.format, EndsWith(file, ".mp3") ? SF_FORMAT_MPEG : SF_FORMAT_WAV);
        // The lane loops and the lane beep are placed in 3-D, which needs mono.
        EXPECT_EQ(sound.channels, 1);
        EXPECT_GT(sound.Seconds(), 0.05);
        const float peak = std::fabs(
            *std::max_element(sound.samples.begin(), sound.samples.end(),
                              [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
        EXPECT_GT(peak, 0.1f) << "practically silent";
    }
}

TEST(SoundFiles, EachEndsBeforeTheGamesNextCue) {
    struct Limit {
        const char* file;
        double seconds;
    };
    const Limit limits[] = {
        {"sounds/zindrel.wav", 1.5},    {"sounds/menuinstructions.wav", 7.0},
        {"sounds/training.wav", 1.0},   {"sounds/startgame.wav", 1.0},
        {"sounds/highscores.wav", 1.0}, {"sounds/quit.wav", 1.0},
        {"sounds/training.mp3", 70.0},  {"sounds/credits.mp3", 6.5},
        {"sounds/leftlane.wav", 0.5},   {"sounds/centerlane.wav", 0.5},
        {"sounds/rightlane.wav", 0.5},  {"sounds/beep4.wav", 0.15},
        {"sounds/beep1.wav", 0.15},
    };
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.file);
        const test::DecodedSound sound = test::DecodeSound(InGameFolder(limit.file));
        ASSERT_GT(sound.rate, 0);
        EXPECT_LE(sound.Seconds(), limit.seconds);
    }
    // The narration is a real guide, not a stub that fits trivially.
    EXPECT_GT(test::DecodeSound(InGameFolder("sounds/training.mp3")).Seconds(), 30.0);
}

const char* const kLoops[] = {
    "sounds/coin1.wav",     "sounds/coin2.wav",     "sounds/coin3.wav",  "sounds/obstacle1.wav",
    "sounds/obstacle2.wav", "sounds/obstacle3.wav", "sounds/engine.wav", "sounds/music.wav",
};

TEST(SoundFiles, LoopsJoinTheirStartWithoutAClick) {
    for (const char* file : kLoops) {
        SCOPED_TRACE(file);
        const test::DecodedSound sound = test::DecodeSound(InGameFolder(file));
        ASSERT_GT(sound.rate, 0);
        EXPECT_TRUE(test::JoinsSeamlessly(sound.samples));
    }
}

TEST(SeamCheck, TellsAWholeCycleFromOneCutShort) {
    auto tone = [](size_t length) {
        std::vector<float> samples(length);
        for (size_t i = 0; i < length; ++i)
            samples[i] = static_cast<float>(0.8 * std::sin(2 * M_PI * static_cast<double>(i) / 50));
        return samples;
    };
    EXPECT_TRUE(test::JoinsSeamlessly(tone(1000)));  // 20 whole periods
    EXPECT_FALSE(test::JoinsSeamlessly(tone(1012))); // stops near the crest
    std::vector<float> stepped = tone(1000);
    stepped.back() += 0.5f; // a jump in the last sample
    EXPECT_FALSE(test::JoinsSeamlessly(stepped));
}

// The power-weighted mean frequency of a sound, in hertz, from the energy of its slope against
// the energy of the sound itself: a measure of how bright it sounds.
double Brightness(const test::DecodedSound& sound) {
    double energy = 0.0;
    double slope = 0.0;
    for (size_t i = 1; i < sound.samples.size(); ++i) {
        energy += sound.samples[i] * sound.samples[i];
        const double step = sound.samples[i] - sound.samples[i - 1];
        slope += step * step;
    }
    return std::sqrt(slope / energy) * sound.rate / (2 * M_PI);
}

test::DecodedSound Loop(const std::string& kind, int lane) {
    return test::DecodeSound(InGameFolder("sounds/" + kind + std::to_string(lane) + ".wav"));
}

TEST(SoundFiles, CoinsAndObstaclesAreToldApart) {
    for (int coin = 1; coin <= 3; ++coin)
        for (int obstacle = 1; obstacle <= 3; ++obstacle)
            EXPECT_GT(Brightness(Loop("coin", coin)), 3 * Brightness(Loop("obstacle", obstacle)));
}

// Far ahead, where left and right differ by a decibel or so, a loop's own sound must tell its
// lane: each lane unlike the others of its kind in spectrum, and every lane, coin or obstacle, in
// the same place of pitch and pulse from left to right.
TEST(SoundFiles, EachLaneIsKnownByItsPitchAndPulseAlone) {
    for (const std::string kind : {"coin", "obstacle"}) {
        SCOPED_TRACE(kind);
        // Lane 3 is the left lane (x = -10), lane 1 the right.
        std::vector<test::DecodedSound> leftToRight = {Loop(kind, 3), Loop(kind, 2), Loop(kind, 1)};
        for (size_t a = 0; a < 3; ++a)
            for (size_t b = a + 1; b < 3; ++b)
                EXPECT_LT(test::SpectralSimilarity(leftToRight[a].samples, leftToRight[a].rate,
                                                   leftToRight[b].samples, leftToRight[b].rate),
                          0.5)
                    << a << " " << b;
        for (size_t lane = 0; lane + 1 < 3; ++lane) {
            SCOPED_TRACE(lane);
            const test::DecodedSound& left = leftToRight[lane];
            const test::DecodedSound& right = leftToRight[lane + 1];
            const double pitch = test::SpectrumOf(right.samples, right.rate).PeakHertz(40, 8000) /
                                 test::SpectrumOf(left.samples, left.rate).PeakHertz(40, 8000);
            EXPECT_GT(pitch, 1.33) << "a fourth or more higher to the right";
            const double pulse = test::PulseRate(right.samples, right.rate) /
                                 test::PulseRate(left.samples, left.rate);
            EXPECT_GT(pulse, 1.3) << "clearly quicker to the right";
        }
    }
}

// A sound as the likeness compares it: its samples at the rate it plays at.
struct Heard {
    std::string name;
    test::DecodedSound sound;
};

// The cues of a race: the beeps where a lane change starts and where it ends, the pause cue, and
// the resuming cue that the pause loads.
std::vector<Heard> RaceCues() {
    std::vector<Heard> cues;
    for (const char* file :
         {"sounds/beep4.wav", "sounds/beep1.wav", "sounds/pause.wav", "pause.wav"})
        cues.push_back({file, test::DecodeSound(InGameFolder(file))});
    return cues;
}

// Every loop that sounds in a race: the lane loops, and the engine as the race plays it, at 100
// samples per second for each unit of speed, from the slowest race speed to the fastest.
std::vector<Heard> RaceLoops() {
    std::vector<Heard> loops;
    for (const std::string kind : {"coin", "obstacle"})
        for (int lane = 1; lane <= 3; ++lane)
            loops.push_back({kind + std::to_string(lane), Loop(kind, lane)});
    for (int speed = 30; speed <= 100; speed += 10) {
        test::DecodedSound engine = test::DecodeSound(InGameFolder("sounds/engine.wav"));
        engine.rate = speed * 100;
        loops.push_back({"engine at speed " + std::to_string(speed), std::move(engine)});
    }
    return loops;
}

double Likeness(const Heard& a, const Heard& b) {
    return test::SpectralSimilarity(a.sound.samples, a.sound.rate, b.sound.samples, b.sound.rate);
}

// The cues of a race play among the loops ahead and after one another, yet each must be known
// alone: unlike every other cue and every loop.
TEST(SoundFiles, RaceCuesAreUnlikeEachOtherAndEveryLoop) {
    const std::vector<Heard> cues = RaceCues();
    const std::vector<Heard> loops = RaceLoops();
    for (size_t a = 0; a < cues.size(); ++a) {
        SCOPED_TRACE(cues[a].name);
        ASSERT_GT(cues[a].sound.rate, 0);
        for (size_t b = a + 1; b < cues.size(); ++b)
            EXPECT_LT(Likeness(cues[a], cues[b]), 0.5) << cues[b].name;
        for (const Heard& loop : loops)
            EXPECT_LT(Likeness(cues[a], loop), 0.5) << loop.name;
    }
}

// A pause in the countdown freezes the pause cue together with the resuming cue, and both start
// at the resume: each is loud in third-octave bands where the other is far quieter, so that
// neither hides the other. The resuming cue sounds at once, so that a resume from the race is
// heard as it happens.
TEST(SoundFiles, ResumingCueSoundsAtOnceAndApartFromThePauseCue) {
    const test::DecodedSound pause = test::DecodeSound(InGameFolder("sounds/pause.wav"));
    const test::DecodedSound resume = test::DecodeSound(InGameFolder("pause.wav"));
    ASSERT_GT(resume.rate, 0);
    const std::vector<float> opening(resume.samples.begin(),
                                     resume.samples.begin() + resume.rate / 100);
    EXPECT_GT(test::Peak(opening), 0.3 * test::Peak(resume.samples)) << "silent in its first 10 ms";

    const std::vector<double> bands[] = {test::ThirdOctaveBands(pause.samples, pause.rate),
                                         test::ThirdOctaveBands(resume.samples, resume.rate)};
    for (int cue = 0; cue < 2; ++cue) {
        const std::vector<double>& own = bands[cue];
        const std::vector<double>& other = bands[1 - cue];
        const double loudest = *std::max_element(own.begin(), own.end());
        for (size_t band = 0; band < own.size(); ++band) {
            if (test::Db(own[band]) < test::Db(loudest) - 20.0)
                continue;
            SCOPED_TRACE(testing::Message() << (cue == 0 ? "pause" : "resume") << " band " << band);
            EXPECT_LT(test::Db(other[band]), test::Db(own[band]) - 20.0);
        }
    }
}

// The engine's firing period in samples: the first peak of its autocorrelation (taken round the
// loop) that is nearly as strong as a whole period of the sound.
size_t FiringPeriod(const std::vector<float>& loop) {
    const size_t n = loop.size();
    auto correlation = [&](size_t lag) {
        double sum = 0.0;
        double energy = 0.0;
        for (size_t i = 0; i < n; ++i) {
            sum += loop[i] * loop[(i + lag) % n];
            energy += loop[i] * loop[i];
        }
        return sum / energy;
    };
    for (size_t lag = 2; lag < n / 4; ++lag) {
        const double r = correlation(lag);
        if (r > 0.6 && r >= correlation(lag - 1) && r >= correlation(lag + 1))
            return lag;
    }
    return 0;
}

TEST(SoundFiles, EngineFiresAtACarEnginesRateOverTheRaceSpeeds) {
    const test::DecodedSound engine = test::DecodeSound(InGameFolder("sounds/engine.wav"));
    ASSERT_GT(engine.rate, 0);
    const size_t period = FiringPeriod(engine.samples);
    ASSERT_GT(period, 0u);
    // The game plays the engine at 100 samples per second for each unit of speed, 30 to 100 in a
    // race; a car's engine fires some 25 (idling) to 330 (racing) times a second.
    for (int speed : {30, 100}) {
        SCOPED_TRACE(speed);
        const double firings = speed * 100.0 / static_cast<double>(period);
        EXPECT_GE(firings, 25.0);
        EXPECT_LE(firings, 330.0);
    }
}

} // namespace
