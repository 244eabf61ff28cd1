#include "platform/speech/Speech.h"

#include "platform/mixer/Mixer.h"
#include "tests/platform/speech/FakeDispatcher.h"
#include "tests/platform/speech/Heard.h"
#include "tests/platform/speech/Playback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace speech = platform::speech;
namespace mixer = platform::mixer;

class DispatcherTest : public test::SpeechObserved {};

TEST_F(DispatcherTest, SaysEachTextThroughTheDaemonAndWaitsForItsEnd) {
    test::FakeDispatcher daemon;
    ASSERT_TRUE(daemon.Running()) << daemon.Problem();
    const std::vector<std::string> texts = {"A.B.C.", "1250", "Caf\xE9"};
    for (const auto& text : texts)
        speech::Speak(text);
    // Each text reached the voice as it stands, and each call returned only after its end.
    EXPECT_EQ(daemon.Said(), "A.B.C.\nend\n1250\nend\nCaf\xE9\nend\n");
    ASSERT_EQ(heard.size(), texts.size());
    for (const auto& h : heard)
        EXPECT_GE(h.seconds, test::FakeDispatcher::kSpeakingSeconds) << h.text;
    EXPECT_FALSE(mixer::IsStarted()); // the embedded voice stayed unused
}

// Game tests measure or skip speech and must not depend on a daemon that happens to run.
TEST_F(DispatcherTest, TestModesNeverReachTheDaemon) {
    test::FakeDispatcher daemon;
    ASSERT_TRUE(daemon.Running()) << daemon.Problem();
    speech::SetMode(speech::Mode::MeasureOnly);
    speech::Speak("Level 3");
    speech::SetMode(speech::Mode::Silent);
    speech::Speak("Level 3");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_GT(heard[0].seconds, 0.3);
    EXPECT_EQ(heard[1].seconds, 0.0);
    EXPECT_EQ(daemon.Said(), "");
}

// A voice that never reports its end must not hold the game: after a wait generous for the text's
// length the text is cancelled and said by the embedded voice, and so is every text after it.
TEST_F(DispatcherTest, AVoiceThatNeverEndsIsGivenUpForTheEmbeddedVoice) {
    test::FakeDispatcher daemon(test::FakeDispatcher::Voice::Hangs);
    ASSERT_TRUE(daemon.Running()) << daemon.Problem();
    test::LoopbackPlayback playback;
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    speech::Speak("Level 3");
    const auto firstEnd = Clock::now();
    speech::Speak("Level 4");
    const auto secondEnd = Clock::now();

    // 10 s and 0.7 s for the seven characters, then the embedded voice.
    EXPECT_GT(firstEnd - begin, std::chrono::milliseconds(10700));
    EXPECT_LT(firstEnd - begin, std::chrono::seconds(15));
    EXPECT_LT(secondEnd - firstEnd, std::chrono::seconds(4));
    ASSERT_EQ(heard.size(), 2u);
    for (const auto& h : heard)
        EXPECT_GT(h.seconds, 0.3) << h.text;
    EXPECT_GT(playback.LoudFrames(0, playback.Frames()), 0u);
    EXPECT_EQ(daemon.Said(), "Level 3\n");
}

// A daemon that goes away mid-game, while it speaks or between two texts: the call in progress
// returns, and the game speaks on with the embedded voice.
class DispatcherLost : public DispatcherTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DispatcherLost, SpeechGoesOnWithTheEmbeddedVoice) {
    const bool whileSpeaking = GetParam();
    test::FakeDispatcher daemon;
    ASSERT_TRUE(daemon.Running()) << daemon.Problem();
    std::thread killer;
    if (whileSpeaking) {
        killer = std::thread([&daemon] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            daemon.Kill();
        });
    }
    speech::Speak("Level 3");
    if (whileSpeaking)
        killer.join();
    else
        daemon.Kill();
    EXPECT_EQ(daemon.Said().substr(0, 8), "Level 3\n");

    test::LoopbackPlayback playback;
    speech::Speak("Level 4");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_GT(heard[1].seconds, 0.3);
    EXPECT_GT(playback.LoudFrames(0, playback.Frames()), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DispatcherLost, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "WhileSpeaking" : "BetweenTexts");
                         });

// Where speech-dispatcher is not to be used or does not answer, the embedded voice speaks.
enum class Without { Daemon, SilentDaemon, SwitchedOff };

class DispatcherFallback : public DispatcherTest, public ::testing::WithParamInterface<Without> {};

TEST_P(DispatcherFallback, SpeaksWithTheEmbeddedVoice) {
    std::optional<test::FakeDispatcher> daemon;
    test::TempDir dir;
    int silent = -1;
    switch (GetParam()) {
    case Without::Daemon:
        setenv("SPEECHD_ADDRESS", ("unix_socket:" + dir.File("nobody")).c_str(), 1);
        break;
    case Without::SilentDaemon: {
        // Takes the connection but never answers.
        silent = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = dir.File("silent");
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(listen(silent, 4), 0);
        setenv("SPEECHD_ADDRESS", ("unix_socket:" + path).c_str(), 1);
        break;
    }
    case Without::SwitchedOff:
        daemon.emplace();
        speech::SetDispatcherEnabled(false);
        break;
    }
    if (daemon) {
        ASSERT_TRUE(daemon->Running()) << daemon->Problem();
    }

    test::LoopbackPlayback playback;
    speech::Speak("Level 3");
    speech::Speak("Level 4");
    ASSERT_EQ(heard.size(), 2u);
    for (const auto& h : heard) {
        EXPECT_GT(h.seconds, 0.3) << h.text;
        EXPECT_LT(h.seconds, 3.0) << h.text;
    }
    EXPECT_GT(playback.LoudFrames(0, playback.Frames()), 0u);
    if (daemon) {
        EXPECT_EQ(daemon->Said(), "");
    }
    if (silent >= 0)
        close(silent);
}

std::string CaseName(const ::testing::TestParamInfo<Without>& info) {
    const char* names[] = {"NoDaemon", "SilentDaemon", "SwitchedOff"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Cases, DispatcherFallback,
                         ::testing::Values(Without::Daemon, Without::SilentDaemon,
                                           Without::SwitchedOff),
                         CaseName);

} // namespace
