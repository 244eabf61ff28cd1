#include "platform/mixer/Mixer.h"

#include <AL/al.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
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

TEST(Mixer, StartKeepsRunningOutputAndAdvancesInRealTime) {
    ASSERT_TRUE(mixer::Start());
    const mixer::Output output = mixer::CurrentOutput();
    // Without a sound card SDL's dummy driver still pulls the mix.
    ASSERT_TRUE(output == mixer::Output::Device || output == mixer::Output::Dummy);
    EXPECT_GT(mixer::GrantedCallbackFrames(), 0);
    EXPECT_TRUE(mixer::Start());
    EXPECT_EQ(mixer::CurrentOutput(), output);
    EXPECT_TRUE(mixer::IsPulled());

    ExpectMixAdvancesInRealTime();
}

TEST(Mixer, FallsBackToTheDummyDriverWhenTheNamedOneCannotOpen) {
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "no-such-driver", 1), 0);
    ASSERT_TRUE(mixer::Start());
    EXPECT_EQ(mixer::CurrentOutput(), mixer::Output::Dummy);
    ExpectMixAdvancesInRealTime();
}

} // namespace
