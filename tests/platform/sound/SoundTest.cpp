#include "platform/sound/Sound.h"

#include "platform/mixer/Mixer.h"
#include "platform/sound/Decode.h"
#include "platform/sound/SoundQueries.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/Spectrum.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace mixer = platform::mixer;
namespace query = platform::sound::query;

constexpr unsigned k2D = FSOUND_2D;
constexpr unsigned k2DLoop = FSOUND_2D | FSOUND_LOOP_NORMAL;
constexpr unsigned k3DLoop = FSOUND_HW3D | FSOUND_LOOP_NORMAL;

using test::Render;
using Mix = test::RenderedMix;

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(mixer::StartLoopback());
        ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    }

    FSOUND_SAMPLE* Tone(const std::string& name, unsigned mode, test::Tone tone = {}) {
        test::WriteToneWav(name, tone);
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, name.c_str(), mode, 0, 0);
        EXPECT_NE(sample, nullptr) << name;
        return sample;
    }

    FSOUND_SAMPLE* Loop(const std::string& name, unsigned mode, double frequency = 441.0) {
        test::Tone tone;
        tone.frequency = frequency;
        tone.seconds = 0.5;
        tone.loop = true;
        return Tone(name, mode, tone);
    }

    // As the game's audio callback takes the mix, a block at a time.
    static void RenderInBlocks(int frames) {
        for (int done = 0; done < frames; done += mixer::kCallbackFrames)
            Render(std::min(mixer::kCallbackFrames, frames - done));
    }

    // A tone of 441 Hz at the game's rate of 22050 Hz, whole cycles long, opened as a stream.
    FSOUND_STREAM* Stream(const std::string& name, unsigned mode, double seconds) {
        test::Tone tone;
        tone.frequency = 441.0;
        tone.seconds = seconds;
        tone.loop = true;
        tone.rate = 22050;
        test::WriteToneWav(name, tone);
        FSOUND_STREAM* stream = FSOUND_Stream_Open(name.c_str(), mode, 0, 0);
        EXPECT_NE(stream, nullptr) << name;
        return stream;
    }

    test::InTempDir m_dir;
};

TEST_F(SoundTest, LoadsWholeFilesAndLeavesBadOnesEmpty) {
    test::Tone tone;
    test::WriteToneWav("good.wav", tone);
    tone.channels = 2;
    test::WriteToneWav("stereo.wav", tone);
    ASSERT_TRUE(platform::sound::Mp3Supported());
    test::WriteToneMp3("good.mp3", tone);
    const std::string wav = test::ReadFile("good.wav");
    test::WriteFile("empty.wav", "");
    test::WriteFile("truncated.wav", wav.substr(0, wav.size() / 2));
    test::WriteFile("header.wav", wav.substr(0, 40));
    test::WriteFile("garbage.wav", std::string(4000, 'x'));

    struct Case {
        const char* file;
        bool loads;
        const char* why; // LastLoadError()
    } cases[] = {
        {"good.wav", true, ""},
        {"stereo.wav", true, ""},
        {"good.mp3", true, ""},
        {"missing.wav", false, "missing"},
        {"empty.wav", false, "empty"},
        {"truncated.wav", false, "truncated"},
        {"header.wav", false,
         "not a sound file that can be read (Error in WAV file. No 'data' chunk marker)"},
        {"garbage.wav", false, "not a sound file that can be read (Format not recognised)"},
    };
    for (const Case& c : cases) {
        for (unsigned mode : {k2D, k3DLoop}) {
            FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, c.file, mode, 0, 0);
            EXPECT_EQ(sample != nullptr, c.loads) << c.file << " mode " << mode;
            EXPECT_EQ(platform::sound::LastLoadError(), c.why) << c.file;
            FSOUND_Sample_Free(sample);
            FSOUND_STREAM* stream = FSOUND_Stream_Open(c.file, mode, 0, 0);
            EXPECT_EQ(stream != nullptr, c.loads) << c.file << " stream mode " << mode;
            EXPECT_EQ(platform::sound::LastLoadError(), c.why) << c.file << " stream";
            FSOUND_Stream_Close(stream);
        }
    }
    EXPECT_EQ(query::LoadedCount(), 0);
    // Empty handles are safe everywhere.
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, nullptr), -1);
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, nullptr), -1);
    FSOUND_Sample_Free(nullptr);
    EXPECT_FALSE(FSOUND_Stream_Close(nullptr));
    EXPECT_TRUE(query::PlayLog().empty());
}

// A float file may hold anything, NaN, infinity and huge numbers too. Played, any of them would
// turn the whole mix into NaN for as long as it lasts, and every other sound with it: they are
// heard as silence, or as full scale.
TEST_F(SoundTest, SamplesBeyondFullScaleAreClippedAndNoNumbersAreSilence) {
    std::vector<float> samples(4410);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<float>(0.5 * std::sin(2 * M_PI * 441 * static_cast<double>(i) / 44100));
    const struct {
        size_t at;
        float value;
        float decoded;
    } broken[] = {
        {100, std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {101, std::numeric_limits<float>::infinity(), 0.0f},
        {2000, -std::numeric_limits<float>::infinity(), 0.0f},
        {4409, -std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {3000, std::numeric_limits<float>::max(), 1.0f},
        {3001, -3.0e38f, -1.0f},
        {3002, 1.5f, 1.0f},
    };
    for (const auto& b : broken)
        samples[b.at] = b.value;
    test::WriteFloatWav("broken.wav", samples);

    platform::sound::Pcm pcm;
    ASSERT_TRUE(platform::sound::DecodeFile("broken.wav", false, pcm));
    ASSERT_EQ(pcm.samples.size(), samples.size());
    for (const auto& b : broken) {
        EXPECT_EQ(pcm.samples[b.at], b.decoded) << b.at;
        samples[b.at] = b.decoded;
    }
    EXPECT_EQ(pcm.samples, samples);

    FSOUND_SAMPLE* other = Loop("other.wav", k2DLoop, 882.0);
    FSOUND_PlaySound(FSOUND_FREE, other);
    for (unsigned mode : {k2DLoop, k3DLoop}) {
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, "broken.wav", mode, 0, 0);
        ASSERT_NE(sample, nullptr);
        FSOUND_PlaySound(FSOUND_FREE, sample);
        const Mix mix = Render(8820);
        EXPECT_TRUE(std::all_of(mix.samples.begin(), mix.samples.end(),
                                [](float v) { return std::isfinite(v); }));
        EXPECT_GT(mix.Level(), 0.2 * mixer::kMixGain);
        FSOUND_Sample_Free(sample);
    }
    FSOUND_Sample_Free(other);
}

TEST_F(SoundTest, Mp3PlaysItsTone) {
    test::Tone tone;
    tone.frequency = 600;
    tone.seconds = 1.0;
    test::WriteToneMp3("tone.mp3", tone);
    FSOUND_STREAM* stream = FSOUND_Stream_Open("tone.mp3", k2D, 0, 0);
    ASSERT_NE(stream, nullptr);
    FSOUND_Stream_Play(1, stream);
    Render(4410); // past the encoder's delay
    EXPECT_NEAR(Render(22050).Frequency(), 600.0, 10.0);
}

// A stream is decoded a block at a time as the mix takes it, however much the mix takes at
// once: it plays without a gap to its end, and a loop goes on across its start.
TEST_F(SoundTest, AStreamPlaysAsItIsDecodedToItsEndOrOnAcrossItsStart) {
    const struct {
        const char* name;
        unsigned mode;
        int block; // frames the mix takes at once
    } cases[] = {
        {"once, in the game's blocks", k2D, mixer::kCallbackFrames},
        {"once, in one block", k2D, 3 * 44100},
        {"loop, in the game's blocks", k2DLoop, mixer::kCallbackFrames},
        {"loop, in blocks longer than the file", k2DLoop, 50000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FSOUND_STREAM* stream = Stream("stream.wav", c.mode, 1.0);
        ASSERT_NE(stream, nullptr);
        const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
        Mix mix;
        while (mix.Frames() < 3 * 44100) {
            const Mix block = Render(c.block);
            mix.samples.insert(mix.samples.end(), block.samples.begin(), block.samples.end());
        }
        mix.samples.resize(2 * 3 * 44100);
        const bool loop = (c.mode & FSOUND_LOOP_NORMAL) != 0;
        // Loud in every stretch of 10 ms while it plays: no gap where a block was late.
        const int played = loop ? mix.Frames() : 44100 - 441;
        for (int at = 0; at + 441 <= played; at += 441) {
            Mix stretch;
            stretch.samples.assign(mix.samples.begin() + 2 * at,
                                   mix.samples.begin() + 2 * (at + 441));
            ASSERT_GT(stretch.Level(), 0.1) << "at frame " << at;
        }
        if (!loop) {
            Mix after; // the file's end, and the limiter's look-ahead
            after.samples.assign(mix.samples.begin() + 2 * (44100 + test::kLookAheadFrames),
                                 mix.samples.end());
            EXPECT_EQ(after.Audible(), 0);
        }
        EXPECT_EQ(FSOUND_IsPlaying(channel), loop);
        EXPECT_TRUE(FSOUND_Stream_Close(stream));
    }
}

// Every play reads the file from its start, beside any other play of it; a stream paused keeps
// its place; a stream whose file has gone since it was opened is silent.
TEST_F(SoundTest, EveryPlayOfAStreamReadsItFromItsStart) {
    FSOUND_STREAM* stream = Stream("credits.wav", k2D, 1.0);
    ASSERT_NE(stream, nullptr);
    const int first = FSOUND_Stream_Play(FSOUND_FREE, stream);
    RenderInBlocks(22050);
    const int second = FSOUND_Stream_Play(FSOUND_FREE, stream);
    EXPECT_EQ(query::Channel(second).offset, 0);
    EXPECT_NEAR(query::Channel(first).offset, 11025, 64); // source frames, at 22050 Hz
    FSOUND_SetPaused(second, true);
    RenderInBlocks(22050);
    EXPECT_EQ(query::Channel(second).offset, 0);
    EXPECT_FALSE(FSOUND_IsPlaying(first)); // its second is over
    FSOUND_SetPaused(second, false);
    RenderInBlocks(22050);
    EXPECT_NEAR(query::Channel(second).offset, 11025, 64);
    EXPECT_GT(Render(4410).Level(), 0.2 * mixer::kMixGain);
    RenderInBlocks(22050);
    EXPECT_FALSE(FSOUND_IsPlaying(second));

    std::remove("credits.wav");
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), -1);
    EXPECT_EQ(Render(4410).Audible(), 0);
    EXPECT_TRUE(FSOUND_Stream_Close(stream));
}

TEST_F(SoundTest, PlayLogAndChannelQueriesTellWhatWasStarted) {
    FSOUND_SAMPLE* once = Tone("once.wav", k2D);
    FSOUND_SAMPLE* loop = Loop("loop.wav", k3DLoop);
    test::WriteToneWav("music.wav", {});
    FSOUND_STREAM* music = FSOUND_Stream_Open("music.wav", k2DLoop, 0, 0);

    const int a = FSOUND_PlaySound(0, once);
    const int b = FSOUND_PlaySound(FSOUND_FREE, loop);
    const int c = FSOUND_Stream_Play(1, music);
    const float at[3] = {10, -2, -100};
    ASSERT_TRUE(FSOUND_3D_SetAttributes(b, at, nullptr));
    ASSERT_TRUE(FSOUND_SetFrequency(b, 22050));

    const auto& log = query::PlayLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].file, "once.wav");
    EXPECT_EQ(log[0].channel, a);
    EXPECT_EQ(log[0].index, 0);
    EXPECT_EQ(log[0].mode, k2D);
    EXPECT_EQ(log[1].file, "loop.wav");
    EXPECT_EQ(log[1].index, 2);
    EXPECT_EQ(log[1].mode, k3DLoop);
    EXPECT_EQ(log[2].file, "music.wav");
    EXPECT_EQ(log[2].channel, c);
    EXPECT_EQ(log[2].index, 1);
    EXPECT_TRUE(log[2].stream);

    const query::ChannelState state = query::Channel(b);
    EXPECT_TRUE(state.playing);
    EXPECT_FALSE(state.paused);
    EXPECT_EQ(state.file, "loop.wav");
    EXPECT_TRUE(state.is3D);
    EXPECT_EQ(state.position[0], 10.0f);
    EXPECT_EQ(state.position[2], -100.0f);
    EXPECT_EQ(state.frequency, 22050);
    EXPECT_FLOAT_EQ(state.pitch, 0.5f);
    EXPECT_FLOAT_EQ(state.gain, 1.0f / std::hypot(10.0f, 2.0f, 100.0f));
    EXPECT_EQ(query::Channel(2).handle, b); // a plain number reads what plays there now

    std::vector<int> active;
    for (const query::ChannelState& s : query::ActiveChannels())
        active.push_back(s.index);
    EXPECT_EQ(active, (std::vector<int>{0, 1, 2}));
    query::ClearPlayLog();
    EXPECT_TRUE(query::PlayLog().empty());

    // A long session that nothing clears keeps only the latest records.
    for (size_t i = 0; i < query::kPlayLogLimit; ++i)
        FSOUND_PlaySound(0, once);
    const int latest = FSOUND_PlaySound(2, loop);
    EXPECT_EQ(query::PlayLog().size(), query::kPlayLogLimit / 2 + 1);
    EXPECT_EQ(query::PlayLog().back().channel, latest);
    EXPECT_EQ(query::PlayLog().front().index, 0);
}

TEST_F(SoundTest, FreeChannelSkipsNamedAndPausedChannels) {
    FSOUND_SAMPLE* loop = Loop("loop.wav", k2DLoop);
    FSOUND_SAMPLE* once = Tone("once.wav", k2D);
    const int first = FSOUND_PlaySound(FSOUND_FREE, loop);
    EXPECT_EQ(query::Channel(first).index, 2);
    FSOUND_SetPaused(first, true);
    EXPECT_EQ(query::Channel(FSOUND_PlaySound(FSOUND_FREE, once)).index, 3);

    // A one-shot that has ended frees its channel.
    Render(mixer::kSampleRate / 2);
    EXPECT_FALSE(query::Channel(3).playing);
    EXPECT_EQ(query::Channel(FSOUND_PlaySound(FSOUND_FREE, loop)).index, 3);

    // Far more than the densest level needs at once, each on a channel of its own.
    std::vector<bool> used(FSOUND_CHANNELS);
    for (int i = 0; i < 200; ++i) {
        const int handle = FSOUND_PlaySound(FSOUND_FREE, loop);
        ASSERT_GE(handle, 0) << i;
        const int index = query::Channel(handle).index;
        EXPECT_GE(index, 4);
        EXPECT_FALSE(used[static_cast<size_t>(index)]);
        used[static_cast<size_t>(index)] = true;
    }
    EXPECT_EQ(query::ActiveChannels().size(), 202u);
}

TEST_F(SoundTest, StaleHandleNeverTouchesTheSoundNowOnItsChannel) {
    FSOUND_SAMPLE* a = Loop("a.wav", k2DLoop, 441);
    FSOUND_SAMPLE* b = Loop("b.wav", k2DLoop, 882);
    const int old = FSOUND_PlaySound(FSOUND_FREE, a);
    ASSERT_TRUE(FSOUND_StopSound(old));
    const int now = FSOUND_PlaySound(FSOUND_FREE, b);
    ASSERT_EQ(query::Channel(now).index, query::Channel(old).index);
    ASSERT_NE(now, old);

    EXPECT_FALSE(FSOUND_StopSound(old));
    EXPECT_FALSE(FSOUND_SetPaused(old, true));
    EXPECT_FALSE(FSOUND_SetFrequency(old, 1000));
    EXPECT_FALSE(FSOUND_IsPlaying(old));
    EXPECT_FALSE(query::Channel(old).playing);
    EXPECT_TRUE(FSOUND_IsPlaying(now));
    EXPECT_NEAR(Render(22050).Frequency(), 882.0, 5.0);

    // Replacing by a named channel makes the earlier handle stale just the same.
    const int named = FSOUND_PlaySound(0, a);
    FSOUND_PlaySound(0, b);
    EXPECT_FALSE(FSOUND_StopSound(named));
    EXPECT_TRUE(FSOUND_IsPlaying(0));
}

TEST_F(SoundTest, PausedSoundsKeepTheirPlaceAndNewOnesPlay) {
    test::Tone tone;
    tone.seconds = 0.2; // 8820 frames
    FSOUND_SAMPLE* once = Tone("once.wav", k2D, tone);
    FSOUND_SAMPLE* other = Tone("other.wav", k2D, tone);
    const int channel = FSOUND_PlaySound(FSOUND_FREE, once);
    int heard = Render(4000).Audible();
    EXPECT_TRUE(FSOUND_SetPaused(FSOUND_ALL, true));
    EXPECT_TRUE(FSOUND_GetPaused(channel));
    EXPECT_LE(Render(4000).Audible(), test::kLookAheadFrames);
    EXPECT_TRUE(FSOUND_IsPlaying(channel));

    // Started after the pause: heard at once, while the first stays frozen.
    const int later = FSOUND_PlaySound(FSOUND_FREE, other);
    EXPECT_FALSE(FSOUND_GetPaused(later));
    EXPECT_GT(Render(4000).Audible(), 3900);
    FSOUND_StopSound(later);

    EXPECT_TRUE(FSOUND_SetPaused(FSOUND_ALL, false));
    heard += Render(10000).Audible();
    EXPECT_NEAR(heard, 8820, 64); // continued where it stopped, nothing lost or repeated
    EXPECT_FALSE(FSOUND_IsPlaying(channel));
    // Pausing an idle channel does nothing.
    EXPECT_FALSE(FSOUND_SetPaused(channel, true));
}

TEST_F(SoundTest, FrequencySetsPitchAndZeroHoldsTheSoundSilent) {
    test::Tone tone;
    tone.frequency = 441;
    tone.seconds = 0.5;
    tone.loop = true;
    tone.rate = 22050;
    test::WriteToneWav("low.wav", tone);
    FSOUND_SAMPLE* loop = FSOUND_Sample_Load(-1, "low.wav", k2DLoop, 0, 0);
    const int channel = FSOUND_PlaySound(0, loop);
    EXPECT_EQ(query::Channel(channel).frequency, 22050);
    EXPECT_NEAR(Render(22050).Frequency(), 441.0, 5.0);

    FSOUND_SetFrequency(0, 44100); // twice the sample's own rate
    Render(1024);
    EXPECT_NEAR(Render(22050).Frequency(), 882.0, 8.0);

    FSOUND_SetFrequency(0, 0);
    Render(1024);
    EXPECT_EQ(Render(8192).Audible(), 0);
    EXPECT_TRUE(FSOUND_IsPlaying(0));
    EXPECT_EQ(query::Channel(0).gain, 0.0f);
    // Pause and resume while held keep it silent; a rate brings it back.
    FSOUND_SetPaused(FSOUND_ALL, true);
    FSOUND_SetPaused(FSOUND_ALL, false);
    EXPECT_EQ(Render(4096).Audible(), 0);
    FSOUND_SetFrequency(0, 11025);
    Render(1024);
    EXPECT_NEAR(Render(22050).Frequency(), 220.5, 5.0);
}

TEST_F(SoundTest, PositiveXIsHeardOnTheRight) {
    FSOUND_SAMPLE* loop = Loop("loop.wav", k3DLoop);
    FSOUND_Sample_SetMinMaxDistance(loop, 50.0f, 1e9f);
    const float origin[3] = {0, 0, 0};
    struct Case {
        float x;
        float z; // as passed: the game's z negated
        bool rightLouder;
    } cases[] = {{10, -100, true}, {-10, -100, false}, {10, 100, true}, {-10, 100, false}};
    for (const Case& c : cases) {
        FSOUND_3D_Listener_SetAttributes(origin, origin, 0, 0, 1, 0, 1, 0);
        const int channel = FSOUND_PlaySound(FSOUND_FREE, loop);
        const float at[3] = {c.x, 0, c.z};
        FSOUND_3D_SetAttributes(channel, at, nullptr);
        Render(1024);
        const Mix mix = Render(8192);
        EXPECT_EQ(mix.Rms(1) > 1.2 * mix.Rms(0), c.rightLouder) << c.x << " " << c.z;
        EXPECT_EQ(mix.Rms(0) > 1.2 * mix.Rms(1), !c.rightLouder) << c.x << " " << c.z;
        FSOUND_StopSound(channel);
    }
}

TEST_F(SoundTest, StereoFilesAreDownMixedForThreeD) {
    test::Tone tone;
    tone.channels = 2;
    tone.seconds = 0.5;
    tone.loop = true;
    FSOUND_SAMPLE* loop = Tone("stereo.wav", k3DLoop, tone);
    const int channel = FSOUND_PlaySound(FSOUND_FREE, loop);
    const float right[3] = {20, 0, -5};
    FSOUND_3D_SetAttributes(channel, right, nullptr);
    Render(1024);
    const Mix mix = Render(8192);
    EXPECT_GT(mix.Rms(1), 1.5 * mix.Rms(0));
}

TEST_F(SoundTest, InverseDistanceClampedAtTheMinimum) {
    FSOUND_SAMPLE* loop = Loop("loop.wav", k3DLoop);
    FSOUND_Sample_SetMinMaxDistance(loop, 50.0f, 1e9f);
    auto levelAt = [&](float distance) {
        const int channel = FSOUND_PlaySound(FSOUND_FREE, loop);
        const float at[3] = {0, 0, -distance};
        FSOUND_3D_SetAttributes(channel, at, nullptr);
        Render(1024);
        const double level = Render(8192).Level();
        FSOUND_StopSound(channel);
        return level;
    };
    EXPECT_NEAR(levelAt(100) / levelAt(50), 0.5, 0.02);
    EXPECT_NEAR(levelAt(300) / levelAt(50), 50.0 / 300.0, 0.01);
    EXPECT_NEAR(levelAt(10) / levelAt(50), 1.0, 0.02);
}

// Copies of one loop placed in 3-D and started together are heard as a crowd, not as one copy
// many times as loud: each starts at a point of its own within the loop. Every other sound starts
// from its beginning.
TEST_F(SoundTest, CopiesOfALoopStartedTogetherDoNotAddInPhase) {
    // Noise, so that two copies agree only where they play the same point of the loop.
    std::vector<float> noise(mixer::kSampleRate / 2);
    uint32_t state = 12345;
    for (float& v : noise) {
        state = state * 1664525u + 1013904223u;
        v = 0.1f * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    test::WriteFloatWav("noise.wav", noise);
    FSOUND_SAMPLE* loop = FSOUND_Sample_Load(-1, "noise.wav", k3DLoop, 0, 0);
    ASSERT_NE(loop, nullptr);
    const float ahead[3] = {0, 0, -10};
    auto levelOf = [&](int copies) {
        for (int i = 0; i < copies; ++i)
            FSOUND_3D_SetAttributes(FSOUND_PlaySound(FSOUND_FREE, loop), ahead, nullptr);
        Render(1024);
        const double level = Render(8192).Level();
        for (const query::ChannelState& c : query::ActiveChannels())
            FSOUND_StopSound(c.handle);
        return level;
    };
    const double one = levelOf(1);
    // In phase, eight copies would be eight times as loud; apart, about the square root of that.
    EXPECT_LT(levelOf(8), 1.5 * std::sqrt(8.0) * one);

    test::Tone tone;
    tone.seconds = 0.5;
    test::WriteToneWav("once.wav", tone);
    for (unsigned mode : {k2D, k2DLoop, FSOUND_HW3D}) {
        SCOPED_TRACE(mode);
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, "once.wav", mode, 0, 0);
        EXPECT_EQ(query::Channel(FSOUND_PlaySound(FSOUND_FREE, sample)).offset, 0);
        FSOUND_Sample_Free(sample);
    }
}

TEST_F(SoundTest, TwoDSoundsIgnorePositionAndDistance) {
    FSOUND_SAMPLE* loop = Loop("loop.wav", k2DLoop);
    const int channel = FSOUND_PlaySound(FSOUND_FREE, loop);
    const float far[3] = {500, 0, 0};
    FSOUND_3D_Listener_SetAttributes(far, nullptr, 0, 0, 1, 0, 1, 0);
    EXPECT_FALSE(FSOUND_3D_SetAttributes(channel, far, nullptr));
    Render(1024);
    const Mix mix = Render(8192);
    EXPECT_NEAR(mix.Rms(0), mix.Rms(1), 1e-3);
    EXPECT_GT(mix.Level(), 0.2 * mixer::kMixGain);
    EXPECT_EQ(query::Channel(channel).gain, 1.0f);
}

TEST_F(SoundTest, ReleasingStopsEveryChannelThatPlaysIt) {
    FSOUND_SAMPLE* loop = Loop("loop.wav", k2DLoop);
    FSOUND_SAMPLE* keep = Loop("keep.wav", k2DLoop, 882);
    test::WriteToneWav("music.wav", {});
    FSOUND_STREAM* music = FSOUND_Stream_Open("music.wav", k2DLoop, 0, 0);
    const int a = FSOUND_PlaySound(FSOUND_FREE, loop);
    const int b = FSOUND_PlaySound(FSOUND_FREE, loop);
    FSOUND_SetPaused(b, true);
    const int c = FSOUND_PlaySound(FSOUND_FREE, keep);
    const int d = FSOUND_Stream_Play(1, music);
    FSOUND_Sample_Free(loop);
    EXPECT_FALSE(FSOUND_IsPlaying(a));
    EXPECT_FALSE(FSOUND_IsPlaying(b));
    EXPECT_TRUE(FSOUND_IsPlaying(c));
    EXPECT_TRUE(FSOUND_Stream_Close(music));
    EXPECT_FALSE(FSOUND_IsPlaying(d));
    EXPECT_EQ(query::LoadedCount(), 1);
    EXPECT_NEAR(Render(22050).Frequency(), 882.0, 5.0);
}

TEST_F(SoundTest, SecondInitKeepsChannelsAndHandles) {
    FSOUND_SAMPLE* loop = Loop("loop.wav", k2DLoop);
    const int channel = FSOUND_PlaySound(FSOUND_FREE, loop);
    EXPECT_TRUE(FSOUND_Init(44100, 32, 0));
    EXPECT_TRUE(FSOUND_IsPlaying(channel));
    EXPECT_GT(Render(4096).Level(), 0.1);
    EXPECT_GE(FSOUND_PlaySound(FSOUND_FREE, loop), 0);
}

TEST_F(SoundTest, EveryGameFileThatTheTestsWriteLoadsWithItsOwnTone) {
    test::WriteGameSounds(".");
    ASSERT_EQ(test::GameSoundFiles().size(), 37u);
    for (const test::SoundFile& f : test::GameSoundFiles()) {
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, f.file.c_str(), k2D, 0, 0);
        ASSERT_NE(sample, nullptr) << f.file;
        FSOUND_PlaySound(0, sample);
        Render(2048); // the MP3 encoder's delay
        EXPECT_NEAR(Render(8192).Frequency(), f.frequency, 8.0) << f.file;
        FSOUND_Sample_Free(sample);
    }
    EXPECT_EQ(test::GameSoundFrequency("pause.wav"), test::GameSoundFiles().back().frequency);
    EXPECT_EQ(test::GameSoundFrequency("sounds/none.wav"), 0.0);
}

// A sound at a lower rate than the output's is resampled without mirroring its top partials back
// into the hearing: what lies above the played rate's half, where the sound itself holds nothing,
// stays far under the tone.
TEST_F(SoundTest, ResamplingMirrorsNothingAudible) {
    struct Case {
        const char* name;
        unsigned mode;
        int frequency; // as set, or 0 for the sample's own rate
    } cases[] = {
        {"at its own rate", k2DLoop, 0},
        {"raised by a frequency", k2DLoop, 30000},
        {"placed, with the listener moving", k3DLoop, 0},
    };
    test::Tone tone;
    tone.frequency = 9000.0; // as high as the coins' top partials
    tone.rate = 22050;
    tone.seconds = 0.5;
    tone.loop = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FSOUND_SAMPLE* loop =
            Tone(std::string("high") + std::to_string(c.mode) + ".wav", c.mode, tone);
        const int channel = FSOUND_PlaySound(FSOUND_FREE, loop);
        if (c.frequency > 0)
            FSOUND_SetFrequency(channel, c.frequency);
        const float ahead[3] = {0, 0, -20};
        const float origin[3] = {0, 0, 0};
        const float moving[3] = {0, 0, -30};
        FSOUND_3D_SetAttributes(channel, ahead, nullptr);
        FSOUND_3D_Listener_SetAttributes(origin, c.mode == k3DLoop ? moving : origin, 0, 0, 1, 0, 1,
                                         0);
        Render(1024);
        const Mix mix = Render(32768);
        std::vector<float> left;
        for (size_t i = 0; i < mix.samples.size(); i += 2)
            left.push_back(mix.samples[i]);
        const test::Spectrum spectrum = test::SpectrumOf(left, mixer::kSampleRate);
        const double half = (c.frequency > 0 ? c.frequency : tone.rate) / 2.0;
        const double mirrored = spectrum.PeakPower(half + 200.0, 20000.0);
        EXPECT_LT(10.0 * std::log10(mirrored / spectrum.PeakPower(0.0, half)), -50.0);
        FSOUND_Sample_Free(loop);
    }
    const float origin[3] = {0, 0, 0};
    FSOUND_3D_Listener_SetAttributes(origin, origin, 0, 0, 1, 0, 1, 0);
}

TEST(SoundWithoutInit, EveryCallIsSafeAndSilent) {
    test::InTempDir dir;
    test::WriteToneWav("tone.wav", {});
    EXPECT_EQ(FSOUND_Sample_Load(-1, "tone.wav", k2D, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_Stream_Open("tone.wav", k2D, 0, 0), nullptr);
    EXPECT_EQ(platform::sound::LastLoadError(), "") << "no file is at fault";
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, nullptr), -1);
    EXPECT_FALSE(FSOUND_StopSound(0));
    EXPECT_FALSE(FSOUND_SetPaused(FSOUND_ALL, true));
    EXPECT_FALSE(FSOUND_SetFrequency(0, 100));
    const float zero[3] = {0, 0, 0};
    FSOUND_3D_Listener_SetAttributes(zero, zero, 0, 0, 1, 0, 1, 0);
    FSOUND_Update();
    EXPECT_TRUE(query::ActiveChannels().empty());
}

} // namespace
