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

struct VideoCase {
    const char* name;
    const char* videoDriver; // SDL_VIDEODRIVER; null: unset
    const char* display;     // DISPLAY; null: unset
    int exitCode;            // 0 when the start succeeds, 1 when it fails
    const char* message;
};

class HostStartDeathTest : public testing::TestWithParam<VideoCase> {};

TEST_P(HostStartDeathTest, FailsOnADriverThatShowsNothingUnlessItWasNamed) {
    // A fresh process, so that SDL looks for its driver anew.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VideoCase& c = GetParam();
    EXPECT_EXIT(
        {
            unsetenv("WAYLAND_DISPLAY");
            if (c.videoDriver != nullptr)
                setenv("SDL_VIDEODRIVER", c.videoDriver, 1);
            else
                unsetenv("SDL_VIDEODRIVER");
            if (c.display != nullptr)
                setenv("DISPLAY", c.display, 1);
            else
                unsetenv("DISPLAY");
            platform::mixer::StartLoopback(); // no sound device is looked for
            TitledHost host;
            std::_Exit(FAILED(host.Startup()) ? 1 : 0);
        },
        testing::ExitedWithCode(c.exitCode), c.message);
}

constexpr const char* kNoDisplay =
    "Zindrel: Could not create the window. \\(no display: SDL found only its \"offscreen\" "
    "video driver, which shows nothing\\)";

INSTANTIATE_TEST_SUITE_P(
    Cases, HostStartDeathTest,
    testing::Values(VideoCase{"NoDisplay", nullptr, nullptr, 1, kNoDisplay},
                    VideoCase{"DisplayWithoutServer", nullptr, ":97", 1, kNoDisplay},
                    VideoCase{"OffscreenByName", "offscreen", nullptr, 0, ""},
                    VideoCase{"OffscreenInAListOfNames", "wayland,OFFSCREEN", nullptr, 0, ""}),
    [](const testing::TestParamInfo<VideoCase>& info) { return info.param.name; });

} // namespace
