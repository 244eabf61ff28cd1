// response_times <game folder>: how quickly the game answers, measured on the real program in a
// window (run it under a display, e.g. xvfb-run -a): from the start of the process to the first
// audible sample of the title leaving the audio callback; the CPU the menu uses while it waits;
// and from a key press (the SDL event's time) to the first sample of the lane-change beep it
// causes leaving the audio callback, over many lane changes at random moments of the frame.

#include <SDL2/SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/GameApp.h"
#include "game/GameFlow.h"
#include "game/GameSession.h"
#include "platform/mixer/Mixer.h"
#include "platform/sound/SoundQueries.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}
double Now() {
    return Seconds(Clock::now());
}

// When each block of the mix left the audio callback, and the first that was not silent.
struct Blocks {
    std::mutex lock;
    std::vector<double> times;
    std::atomic<double> firstAudible{0.0};

    void Observe(const float* block, int frames) {
        const double now = Now();
        if (firstAudible.load() == 0.0) {
            for (int i = 0; i < 2 * frames; ++i) {
                if (std::fabs(block[i]) > 1e-4f) {
                    firstAudible = now;
                    break;
                }
            }
        }
        std::lock_guard<std::mutex> hold(lock);
        times.push_back(now);
    }
    // The first block that left the callback after the time.
    double After(double time) {
        std::lock_guard<std::mutex> hold(lock);
        const auto found = std::upper_bound(times.begin(), times.end(), time);
        return found == times.end() ? 0.0 : *found;
    }
};
Blocks g_blocks;

// The application, telling when each frame's update ended.
class MeasuredApp : public CGameApp {
  public:
    HRESULT UpdateFrame() override {
        const HRESULT hr = CGameApp::UpdateFrame();
        m_updateEnd = Now();
        return hr;
    }
    double m_updateEnd = 0.0;
};

// CPU seconds of the process's threads: those of Mesa's software rasteriser (llvmpipe, which
// draws where there is no graphics card) apart from the game's own.
struct Cpu {
    double game = 0.0;
    double rasteriser = 0.0;
};
Cpu CpuSeconds() {
    Cpu cpu;
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The fields after the name in parentheses: utime and stime are the 12th and 13th.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        double seconds = 0.0;
        for (int i = 1; i <= 13 && fields >> field; ++i)
            if (i >= 12)
                seconds += std::stod(field) / tick;
        (name.rfind("llvmpipe", 0) == 0 ? cpu.rasteriser : cpu.game) += seconds;
    }
    return cpu;
}

void PushKey(SDL_Window* window, SDL_Scancode key, bool pressed) {
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(window);
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    event.key.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

bool RunFor(MeasuredApp& app, double seconds) {
    const double end = Now() + seconds;
    while (Now() < end)
        if (!app.StepFrame())
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const double processStart = Now();
    if (argc != 2 || chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: %s <game folder>\n", argv[0]);
        return 2;
    }
    platform::mixer::SetRenderObserver(
        [](const float* block, int frames) { g_blocks.Observe(block, frames); });

    MeasuredApp app;
    if (FAILED(app.Startup()))
        return 1;
    const double started = Now();
    while (g_blocks.firstAudible.load() == 0.0 && Now() < started + 10.0)
        app.StepFrame();
    std::printf("start-up to the window with its resources: %.0f ms\n",
                (started - processStart) * 1000.0);
    std::printf("start-up to the first audible sample of the title: %.0f ms (audio: %s, %d frames "
                "a callback)\n",
                (g_blocks.firstAudible.load() - processStart) * 1000.0,
                platform::mixer::CurrentOutput() == platform::mixer::Output::Device ? "device"
                                                                                    : "dummy",
                platform::mixer::GrantedCallbackFrames());

    // The menu waits, its music playing.
    RunFor(app, 2.0);
    const Cpu cpuBefore = CpuSeconds();
    const double wallBefore = Now();
    RunFor(app, 5.0);
    const Cpu cpuAfter = CpuSeconds();
    const double wall = Now() - wallBefore;
    std::printf("CPU in the menu: %.0f %% of one core for the game, %.0f %% more in the software "
                "rasteriser's threads (%s)\n",
                100.0 * (cpuAfter.game - cpuBefore.game) / wall,
                100.0 * (cpuAfter.rasteriser - cpuBefore.rasteriser) / wall,
                app.m_device->RendererName());

    // A race at level 1, then lane changes at random moments.
    CGameFlow& flow = *app.m_flow;
    flow.DeleteMenu();
    flow.m_chosenLevel = 1;
    flow.m_mode = FlowStartSession;
    while (flow.m_session == nullptr || flow.m_session->m_state != SessionRacing)
        if (!app.StepFrame())
            return 1;
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    focus.window.windowID = SDL_GetWindowID(app.m_window);
    SDL_PushEvent(&focus);
    RunFor(app, 0.5);

    std::mt19937 random(1);
    std::uniform_real_distribution<double> withinFrame(0.0, 1.0 / 60.0);
    std::vector<double> latencies;
    for (int change = 0;
         change < 60 && flow.m_session != nullptr && flow.m_session->m_state == SessionRacing;
         ++change) {
        const float x = flow.m_session->m_objects[0]->m_data->m_position.m_x;
        const SDL_Scancode key = x > 0.0f ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT;
        const size_t logged = platform::sound::query::PlayLog().size();
        // The key came at a random moment of the frame before, while the loop was busy.
        const double arrival = Now() - withinFrame(random);
        PushKey(app.m_window, key, true);
        app.StepFrame();
        const auto& log = platform::sound::query::PlayLog();
        bool beeped = false;
        for (size_t i = logged; i < log.size(); ++i)
            beeped = beeped || log[i].file == "sounds/beep4.wav";
        PushKey(app.m_window, key, false);
        if (beeped) {
            const double updated = app.m_updateEnd;
            double heard = 0.0;
            while ((heard = g_blocks.After(updated)) == 0.0)
                app.StepFrame();
            latencies.push_back(heard - arrival);
        }
        RunFor(app, 0.3);
    }
    if (latencies.empty()) {
        std::printf("no lane change was heard\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    double sum = 0.0;
    for (double l : latencies)
        sum += l;
    std::printf("key press to the first sample of the lane-change beep, over %zu changes: mean "
                "%.1f ms, median %.1f ms, worst %.1f ms\n",
                latencies.size(), 1000.0 * sum / latencies.size(),
                1000.0 * latencies[latencies.size() / 2], 1000.0 * latencies.back());
    SendMessageA(app.m_window, WM_CLOSE, 0, 0);
    return 0;
}
