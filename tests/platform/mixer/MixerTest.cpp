#include "platform/mixer/Mixer.h"

#include "tests/support/Spectrum.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace mixer = platform::mixer;

// A mono 440 Hz tone in an OpenAL buffer, played listener-relative at the centre.
ALuint PlayTone() {
    std::vector<short> pcm(mixer::kSampleRate / 10);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<short>(
            8000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / mixer::kSampleRate));
    ALuint buffer = 0;
    ALuint source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(short)), mixer::kSampleRate);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcePlay(source);
    return source;
}

// Stereo tones of the given amplitude on sources that feed the output's channels directly, without
// panning: what comes out is what the output stage made of them.
std::vector<ALuint> PlayDirect(float amplitude, int count) {
    std::vector<float> pcm(2 * mixer::kSampleRate / 10);
    for (size_t i = 0; i < pcm.size() / 2; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<float>(
            amplitude * std::sin(2 * M_PI * 441 * static_cast<double>(i) / mixer::kSampleRate));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(float)), mixer::kSampleRate);
    std::vector<ALuint> sources(static_cast<size_t>(count));
    alGenSources(count, sources.data());
    for (ALuint source : sources) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    alSourcePlayv(count, sources.data()); // in phase
    return sources;
}

void Stop(const std::vector<ALuint>& sources) {
    alSourceStopv(static_cast<ALsizei>(sources.size()), sources.data());
    alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
}

float Peak(const std::vector<float>& block) {
    float peak = 0.0f;
    for (float v : block)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

void ExpectMixAdvancesInRealTime() {
    const uint64_t before = mixer::FramesRendered();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GT(mixer::FramesRendered(), before + mixer::kSampleRate / 20);
}

TEST(Mixer, LoopbackRendersWhatOpenAlPlays) {
    EXPECT_FALSE(mixer::IsPulled());
    ASSERT_TRUE(mixer::StartLoopback());
    EXPECT_EQ(mixer::CurrentOutput(), mixer::Output::Loopback);
    EXPECT_TRUE(mixer::IsPulled()); // by whoever started it
    EXPECT_EQ(mixer::NoDeviceReason(), "") << "no device was looked for";
    std::vector<float> block(2 * 1024);
    mixer::Render(block.data(), 1024);
    EXPECT_EQ(Peak(block), 0.0f);

    int observed = 0;
    mixer::SetRenderObserver([&observed](const float*, int frames) { observed += frames; });
    PlayTone();
    mixer::Render(block.data(), 1024);
    EXPECT_GT(Peak(block), 0.05f);
    EXPECT_EQ(observed, 1024);
    EXPECT_EQ(mixer::FramesRendered(), 2048u);
    mixer::SetRenderObserver({});
}

// The output stage mixes every sound 3 dB under its own level and leaves a mix that stays under
// full scale so as it is, but for the small headroom of its ceiling: sounds that together go a
// little beyond full scale pass unlimited. It holds twenty loud sounds in phase under that ceiling:
// limited, not cut flat.
TEST(Mixer, OutputStageLimitsOnlyWhatWouldClip) {
    ASSERT_TRUE(mixer::StartLoopback());
    std::vector<float> block(2 * 8192);
    for (auto [amplitude, count] : {std::pair{0.05f, 1}, {0.5f, 1}, {0.9f, 1}, {0.65f, 2}}) {
        SCOPED_TRACE(testing::Message() << count << " of " << amplitude);
        const std::vector<ALuint> sources = PlayDirect(amplitude, count);
        mixer::Render(block.data(), 1024);
        mixer::Render(block.data(), 8192);
        const float sum = amplitude * static_cast<float>(count);
        EXPECT_NEAR(Peak(block), sum * mixer::kMixGain * mixer::kPeakCeiling, 0.005 * sum);
        Stop(sources);
    }

    // Cut flat, the sum would be nearly a square wave, its third harmonic 10 dB under the tone.
    const std::vector<ALuint> crowd = PlayDirect(0.9f, 20);
    for (int i = 0; i < 10; ++i) {
        mixer::Render(block.data(), 8192);
        EXPECT_LE(Peak(block), mixer::kPeakCeiling);
    }
    std::vector<float> left(block.size() / 2);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = block[2 * i];
    const test::Spectrum spectrum = test::SpectrumOf(left, mixer::kSampleRate);
    EXPECT_LT(spectrum.Power(1300, 1350) / spectrum.Power(420, 460), 1e-4); // -40 dB
    Stop(crowd);
}

TEST(Mixer, StartKeepsRunningOutputAndAdvancesInRealTime) {
    ASSERT_TRUE(mixer::Start());
    const mixer::Output output = mixer::CurrentOutput();
    // Without a sound card SDL's dummy driver still pulls the mix.
    ASSERT_TRUE(output == mixer::Output::Device || output == mixer::Output::Dummy);
    EXPECT_GT(mixer::GrantedCallbackFrames(), 0);
    EXPECT_TRUE(mixer::Start());
    EXPECT_EQ(mixer::CurrentOutput(), output);
    EXPECT_TRUE(mixer::IsPulled());
    EXPECT_EQ(mixer::NoDeviceReason().empty(), output == mixer::Output::Device);

    ExpectMixAdvancesInRealTime();
}

TEST(Mixer, FallsBackToTheDummyDriverWhenTheNamedOneCannotOpen) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "no-such-driver", 1), 0);
    ASSERT_TRUE(mixer::Start());
    EXPECT_EQ(mixer::CurrentOutput(), mixer::Output::Dummy);
    EXPECT_EQ(mixer::NoDeviceReason(), "Audio target 'no-such-driver' not available");
    ExpectMixAdvancesInRealTime();
}

} // namespace

namespace {

// Opened beside the caller's work: whatever asks next finds the output the start opened.
TEST(Mixer, AStartInTheBackgroundIsWaitedForByTheNextCall) {
    mixer::StartInBackground();
    mixer::StartInBackground(); // one start only
    const mixer::Output output = mixer::CurrentOutput();
    ASSERT_TRUE(output == mixer::Output::Device || output == mixer::Output::Dummy);
    EXPECT_TRUE(mixer::Start());
    EXPECT_TRUE(mixer::StartLoopback()); // no effect: the real output stays
    EXPECT_EQ(mixer::CurrentOutput(), output);
    ExpectMixAdvancesInRealTime();
}

} // namespace
