// The game as the response-time tool runs it: the real application and its real loop, with
// marks at the host's calls and at the audio callback.

#include <SDL2/SDL.h>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "Child.h"
#include "Programs.h"
#include "app/GameApp.h"
#include "game/GameFlow.h"
#include "game/GameSession.h"
#include "game/PlayerCar.h"
#include "game/TrackObject.h"
#include "platform/mixer/Mixer.h"
#include "platform/sound/SoundQueries.h"

namespace response_times {

namespace {

// The blocks of the mix as they leave the audio callback.
struct Blocks {
    std::atomic<double> first{0.0};        // the first block of all: the output runs
    std::atomic<double> firstAudible{0.0}; // the first that was not silent
    std::atomic<double> audibleAfter{0.0}; // the first not silent after `watchFrom`
    std::atomic<double> watchFrom{1e300};

    void Observe(const float* block, int frames) {
        const double now = Now();
        double none = 0.0;
        first.compare_exchange_strong(none, now);
        bool audible = false;
        for (int i = 0; i < 2 * frames && !audible; ++i)
            audible = std::fabs(block[i]) > 1e-4f;
        if (!audible)
            return;
        none = 0.0;
        firstAudible.compare_exchange_strong(none, now);
        if (now > watchFrom.load()) {
            none = 0.0;
            audibleAfter.compare_exchange_strong(none, now);
        }
    }
};
Blocks g_blocks;

std::atomic<double> g_keySeen{0.0};

int SDLCALL WatchKeys(void*, SDL_Event* event) {
    if (event->type == SDL_KEYDOWN && event->key.repeat == 0)
        g_keySeen = Now();
    return 0;
}

bool Played(size_t since, const char* file) {
    const auto& log = platform::sound::query::PlayLog();
    for (size_t i = since; i < log.size(); ++i)
        if (log[i].file == file)
            return true;
    return false;
}

// The application, marking the host's calls on it.
class MeasuredApp : public CGameApp {
  public:
    HRESULT InitOnce() override {
        Mark("initonce", Now());
        const HRESULT hr = CGameApp::InitOnce();
        Mark("initonce-end", Now());
        return hr;
    }
    HRESULT CreateDeviceResources() override {
        Mark("resources", Now());
        const HRESULT hr = CGameApp::CreateDeviceResources();
        Mark("resources-end", Now());
        return hr;
    }
    HRESULT RestoreDeviceResources() override {
        const HRESULT hr = CGameApp::RestoreDeviceResources();
        Mark("restore-end", Now());
        return hr;
    }
    HRESULT UpdateFrame() override {
        const size_t logged = platform::sound::query::PlayLog().size();
        m_updateStart = Now();
        // A sound started in this update is in the first audible block that the callback gives
        // out after this moment.
        if (!m_beepPending) {
            g_blocks.audibleAfter = 0.0;
            g_blocks.watchFrom = m_updateStart;
        }
        if (m_frames++ == 0)
            Mark("first-frame", m_updateStart);
        const HRESULT hr = CGameApp::UpdateFrame();
        m_updateEnd = Now();
        m_playedTitle = Played(logged, "sounds/zindrel.wav");
        m_playedBeep = Played(logged, "sounds/beep4.wav");
        m_beepPending = m_beepPending || m_playedBeep;
        return hr;
    }

    double m_updateStart = 0.0;
    double m_updateEnd = 0.0;
    bool m_playedTitle = false;
    bool m_playedBeep = false;
    bool m_beepPending = false; // played, its first audible block not yet reported
    int m_frames = 0;
};

void ObserveBlocks() {
    platform::mixer::SetRenderObserver(
        [](const float* block, int frames) { g_blocks.Observe(block, frames); });
}

bool RunFor(MeasuredApp& app, double seconds) {
    const double end = Now() + seconds;
    while (Now() < end)
        if (!app.StepFrame())
            return false;
    return true;
}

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

void MeasureMenuCpu(MeasuredApp& app) {
    RunFor(app, 2.0); // the title and the instructions begin
    const Cpu before = CpuSeconds();
    const double wallBefore = Now();
    RunFor(app, 5.0);
    const Cpu after = CpuSeconds();
    const double wall = Now() - wallBefore;
    char text[256];
    std::snprintf(text, sizeof text, "cpu %.1f %.1f %s", 100.0 * (after.game - before.game) / wall,
                  100.0 * (after.rasteriser - before.rasteriser) / wall,
                  app.m_device->RendererName());
    Say(text);
}

} // namespace

int RunGameStart() {
    Mark("main", Now());
    ObserveBlocks();
    MeasuredApp app;
    Mark("startup", Now());
    if (FAILED(app.Startup()))
        return 1;
    const double giveUp = Now() + 10.0;
    while (g_blocks.firstAudible.load() == 0.0 && Now() < giveUp) {
        if (!app.StepFrame())
            return 1;
        if (app.m_playedTitle) {
            Mark("title-frame", app.m_updateStart);
            Mark("title-played", app.m_updateEnd);
            app.m_playedTitle = false;
        }
    }
    Mark("output", g_blocks.first.load());
    Mark("left", g_blocks.firstAudible.load());
    RunFor(app, 0.5);
    SendMessageA(app.m_window, WM_CLOSE, 0, 0);
    return 0;
}

int RunGameKeys() {
    ObserveBlocks();
    MeasuredApp app;
    if (FAILED(app.Startup()))
        return 1;
    Say("granted " + std::to_string(platform::mixer::GrantedCallbackFrames()));
    MeasureMenuCpu(app);

    // A race at level 1 with nothing to crash into.
    CGameFlow& flow = *app.m_flow;
    flow.DeleteMenu();
    flow.m_chosenLevel = 1;
    flow.m_mode = FlowStartSession;
    while (flow.m_session == nullptr || flow.m_session->m_state != SessionRacing)
        if (!app.StepFrame())
            return 1;
    CGameSession& session = *flow.m_session;
    for (int i = 0; i < session.m_objectCount; ++i)
        if (session.m_objects[i]->m_data->m_kind == KindObstacle)
            session.m_objects[i]->m_data->m_flags &= ~static_cast<uint32_t>(FlagCollidable);
    SDL_AddEventWatch(WatchKeys, nullptr);
    SDL_SetWindowInputFocus(app.m_window);
    RunFor(app, 0.5);
    Say("ready");

    const TrackObjectData& car = *session.m_objects[0]->m_data;
    double pendingStart = 0.0;
    double pendingPoll = 0.0;
    double pendingSeen = 0.0;
    bool changing = false;
    while (!AskedToQuit() && flow.m_session != nullptr &&
           flow.m_session->m_state == SessionRacing) {
        if (!app.StepFrame())
            return 1;
        if (app.m_playedBeep) {
            pendingSeen = g_keySeen.load();
            pendingPoll = app.m_updateStart;
            pendingStart = app.m_updateEnd;
            changing = true;
        }
        if (pendingStart != 0.0 && g_blocks.audibleAfter.load() != 0.0) {
            char text[160];
            std::snprintf(text, sizeof text, "beep seen=%.6f polled=%.6f started=%.6f left=%.6f",
                          pendingSeen, pendingPoll, pendingStart, g_blocks.audibleAfter.load());
            Say(text);
            pendingStart = 0.0;
            app.m_beepPending = false;
        }
        if (changing && car.m_laneChange == LaneChangeNone) {
            Say("lane " + std::to_string(static_cast<int>(car.m_position.m_x)));
            changing = false;
        }
    }
    if (app.m_window != nullptr)
        SendMessageA(app.m_window, WM_CLOSE, 0, 0);
    return 0;
}

} // namespace response_times
