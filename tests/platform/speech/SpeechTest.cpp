#include "platform/speech/Speech.h"

#include "platform/mixer/Mixer.h"
#include "platform/speech/EmbeddedVoice.h"
#include "platform/speech/Windows1252.h"
#include "tests/platform/speech/Heard.h"
#include "tests/platform/speech/Playback.h"
#include "tests/support/TempDir.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

namespace speech = platform::speech;
namespace mixer = platform::mixer;

// Keeps the speech-dispatcher out of the way.
class SpeechTest : public test::SpeechObserved {
  protected:
    void SetUp() override {
        speech::SetDispatcherEnabled(false);
        SpeechObserved::SetUp();
    }
};

// Names in the score files are written in Windows-1252, where 0x80 to 0x9F hold punctuation and
// letters, not control characters.
TEST(Windows1252ToUtf8, KeepsAsciiAndReadsOtherBytesAsTheirCharacters) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"Level 3", "Level 3"},
        {"A.B.C.", "A.B.C."},
        {"\x7F", "\x7F"},
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
        {"O\x92Neil", "O\xE2\x80\x99Neil"},                             // ’
        {"\x93Zed\x94", "\xE2\x80\x9CZed\xE2\x80\x9D"},                 // “ ”
        {"5\x80 \x96 \x85", "5\xE2\x82\xAC \xE2\x80\x93 \xE2\x80\xA6"}, // € – …
        {"\x8A\x9F\x83", "\xC5\xA0\xC5\xB8\xC6\x92"},                   // Š Ÿ ƒ
        // The five bytes that Windows-1252 leaves undefined stay the control characters they are
        // in Latin-1.
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(speech::Windows1252ToUtf8(c.in), c.out) << c.in;
}

TEST_F(SpeechTest, SilentModeHandsEveryTextOverUnchanged) {
    speech::SetMode(speech::Mode::Silent);
    const std::vector<std::string> texts = {"A.B.C.", "1250", "", "Level 3", "Caf\xE9"};
    for (const auto& text : texts)
        speech::Speak(text);
    ASSERT_EQ(heard.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(heard[i].text, texts[i]);
        EXPECT_EQ(heard[i].seconds, 0.0);
    }
    EXPECT_FALSE(mixer::IsStarted());
}

TEST_F(SpeechTest, MeasureOnlyReportsTheLengthAndPlaysNothing) {
    speech::SetMode(speech::Mode::MeasureOnly);
    speech::Speak("Level 3");
    speech::Speak("Level 3 . Level 3 . Level 3");
    speech::Speak("");
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_GT(heard[0].seconds, 0.3);
    EXPECT_LT(heard[0].seconds, 3.0);
    EXPECT_GT(heard[1].seconds, 2.5 * heard[0].seconds);
    EXPECT_EQ(heard[2].seconds, 0.0);
    EXPECT_FALSE(mixer::IsStarted());
}

TEST(EmbeddedVoice, SaysLevel3AsAudibleSpeech) {
    std::vector<short> pcm;
    ASSERT_TRUE(platform::speech::embedded::Synthesize(
        "Level 3", [&pcm](const short* s, int n) { pcm.insert(pcm.end(), s, s + n); }));
    const double seconds = static_cast<double>(pcm.size()) / speech::embedded::SampleRate();
    EXPECT_GT(seconds, 0.3);
    EXPECT_LT(seconds, 3.0);
    double energy = 0.0;
    for (const short s : pcm)
        energy += static_cast<double>(s) * s;
    const double rms = std::sqrt(energy / static_cast<double>(pcm.size()));
    EXPECT_GT(rms, 500.0); // of 32767: plainly audible, not near-silence
}

TEST_F(SpeechTest, PlaysOnTheMixerAndReturnsWhenHeard) {
    test::LoopbackPlayback playback;
    const uint64_t start = playback.Frames();
    speech::Speak("Level 3");
    const uint64_t end = playback.Frames();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].text, "Level 3");
    EXPECT_GT(heard[0].seconds, 0.3);
    EXPECT_LT(heard[0].seconds, 3.0);
    // The call lasted at least as long as its speech, and the speech was heard within it.
    EXPECT_GE(end - start, static_cast<uint64_t>(heard[0].seconds * mixer::kSampleRate) -
                               test::LoopbackPlayback::kBlockFrames);
    EXPECT_GT(playback.LoudFrames(start, end), static_cast<uint64_t>(0.2 * mixer::kSampleRate));
}

TEST_F(SpeechTest, SecondTextStartsOnlyAfterTheFirstHasBeenHeard) {
    test::LoopbackPlayback playback;
    std::vector<uint64_t> returned;
    uint64_t pauseEnd = 0;
    // Between the two calls the mix runs on for a while: the first text must be over by then.
    onHeard = [&] {
        returned.push_back(playback.Frames());
        if (returned.size() == 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            pauseEnd = playback.Frames();
        }
    };
    const uint64_t start = playback.Frames();
    speech::Speak("Level 3");
    speech::Speak("Level 4");
    ASSERT_EQ(returned.size(), 2u);
    const auto length = [](double seconds) {
        return static_cast<uint64_t>(seconds * mixer::kSampleRate) -
               test::LoopbackPlayback::kBlockFrames;
    };
    EXPECT_GE(returned[0] - start, length(heard[0].seconds));
    EXPECT_GE(returned[1] - pauseEnd, length(heard[1].seconds));
    EXPECT_GT(pauseEnd, returned[0] + 4 * test::LoopbackPlayback::kBlockFrames);
    const auto block = test::LoopbackPlayback::kBlockFrames;
    EXPECT_EQ(playback.LoudFrames(returned[0] + block, pauseEnd), 0u);
    EXPECT_GT(playback.LoudFrames(start, returned[0]), 0u);
    EXPECT_GT(playback.LoudFrames(pauseEnd, returned[1]), 0u);
}

TEST_F(SpeechTest, OtherSoundsPlayOnWhileItSpeaks) {
    test::LoopbackPlayback playback;
    // A quiet square wave, looping as an engine sound would.
    std::vector<short> wave(mixer::kSampleRate / 10);
    int n = 0;
    std::generate(wave.begin(), wave.end(), [&n] { return (n++ / 50) % 2 ? 3000 : -3000; });
    ALuint buffer = 0;
    ALuint source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, wave.data(),
                 static_cast<ALsizei>(wave.size() * sizeof(short)), mixer::kSampleRate);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, AL_TRUE);
    alSourcePlay(source);

    speech::Speak("Level 3");
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    EXPECT_GT(heard.at(0).seconds, 0.3);
    alSourceStop(source);
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
}

// Stalls the playback once a stretch of the speech has been heard, until `resume` (or for good).
class Stall {
  public:
    Stall(test::LoopbackPlayback& playback, std::chrono::milliseconds stallFor, bool resume)
        : m_thread([&playback, stallFor, resume, this] {
              const uint64_t start = playback.Frames();
              while (playback.Frames() < start + mixer::kSampleRate / 3)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              playback.Stall(true);
              m_stalledAt = playback.Frames();
              std::this_thread::sleep_for(stallFor);
              if (resume)
                  playback.Stall(false);
          }) {}
    ~Stall() { m_thread.join(); }

    uint64_t StalledAt() const { return m_stalledAt; }

  private:
    std::atomic<uint64_t> m_stalledAt{0};
    std::thread m_thread;
};

// An output that stands still for a second or two (a busy system, a device that pauses) loses
// no speech: the call waits, and returns once the whole text has been heard.
TEST_F(SpeechTest, AShortStallOfTheOutputLosesNoSpeech) {
    test::LoopbackPlayback playback;
    const uint64_t start = playback.Frames();
    {
        Stall stall(playback, std::chrono::milliseconds(1500), true);
        speech::Speak("Level 3 . Level 4 . Level 5");
        const uint64_t end = playback.Frames();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_GT(heard[0].seconds, 1.0);
        EXPECT_GE(end - start, static_cast<uint64_t>(heard[0].seconds * mixer::kSampleRate) -
                                   test::LoopbackPlayback::kBlockFrames);
        EXPECT_GT(
            playback.LoudFrames(stall.StalledAt() + test::LoopbackPlayback::kBlockFrames, end), 0u);
    }
}

// Only an output that stands still for good ends the wait, and then nothing counts as heard.
TEST_F(SpeechTest, ADeadOutputEndsTheWaitWithTheTextUnheard) {
    test::LoopbackPlayback playback;
    Stall stall(playback, std::chrono::milliseconds(0), false);
    const auto begin = std::chrono::steady_clock::now();
    speech::Speak("Level 3 . Level 4 . Level 5");
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].seconds, 0.0);
}

TEST_F(SpeechTest, WithoutVoiceDataItReturnsInSilenceAndTriesAgainLater) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.File("espeak-ng-data"));
    ASSERT_EQ(setenv("ESPEAK_DATA_PATH", dir.Path().c_str(), 1), 0);
    mixer::StartLoopback(); // nothing renders: a call that tried to play would stall

    speech::Speak("Level 3");
    speech::SetMode(speech::Mode::MeasureOnly);
    speech::Speak("Level 3");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].seconds, 0.0);
    EXPECT_EQ(heard[1].seconds, 0.0);
    EXPECT_EQ(mixer::FramesRendered(), 0u);

    // Once the voice data can be found again, the next call speaks.
    ASSERT_EQ(unsetenv("ESPEAK_DATA_PATH"), 0);
    speech::Speak("Level 3");
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_GT(heard[2].seconds, 0.3);
}

} // namespace
