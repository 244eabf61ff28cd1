// The host's start on a machine as SDL finds it: a video driver that shows nothing is a failed
// start unless it was asked for by name.
#include "host/HostApplication.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/mixer/Mixer.h"

namespace {

class TitledHost : public HostApplication {
  public:
    TitledHost() { m_title = "Zindrel"; }
};

struct StartCase {
    const char* name;
    const char* videoDriver; // SDL_VIDEODRIVER; null: unset
    const char* display;     // DISPLAY; null: unset
    const char* audioDriver; // SDL_AUDIODRIVER; null: no SDL audio, the mix rendered by hand
    int exitCode;            // 0 when the start succeeds, 1 when it fails
    const char* said;        // standard error, as a regular expression
};

class HostStartDeathTest : public testing::TestWithParam<StartCase> {};

TEST_P(HostStartDeathTest, SaysWhatItFoundOfTheDisplayAndTheSoundDevice) {
    // A fresh process, so that SDL looks for its drivers anew.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const StartCase& c = GetParam();
    const auto set = [](const char* name, const char* value) {
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    EXPECT_EXIT(
        {
            unsetenv("WAYLAND_DISPLAY");
            set("SDL_VIDEODRIVER", c.videoDriver);
            set("DISPLAY", c.display);
            set("SDL_AUDIODRIVER", c.audioDriver);
            if (c.audioDriver == nullptr)
                platform::mixer::StartLoopback();
            TitledHost host;
            std::_Exit(FAILED(host.Startup()) ? 1 : 0);
        },
        testing::ExitedWithCode(c.exitCode), c.said);
}

constexpr const char* kNoDisplay =
    "Zindrel: Could not create the window. \\(no display: SDL found only its \"offscreen\" "
    "video driver, which shows nothing\\)";

INSTANTIATE_TEST_SUITE_P(
    Cases, HostStartDeathTest,
    testing::Values(
        StartCase{"NoDisplay", nullptr, nullptr, nullptr, 1, kNoDisplay},
        StartCase{"DisplayWithoutServer", nullptr, ":97", nullptr, 1, kNoDisplay},
        StartCase{"OffscreenByName", "offscreen", nullptr, nullptr, 0, "^$"},
        StartCase{"OffscreenInAListOfNames", "x11,OFFSCREEN", nullptr, nullptr, 0, "^$"},
        StartCase{"NoSoundDevice", "offscreen", nullptr, "no-such-driver", 0,
                  "^Zindrel: no sound device could be opened \\(Audio target 'no-such-driver' "
                  "not available\\); the game plays silently.\n$"}),
    [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

} // namespace
