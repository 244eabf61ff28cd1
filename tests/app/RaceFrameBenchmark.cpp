// One race frame of the real application at 640 x 480 on the software rasteriser (goal: under
// 4 ms): level 30, a dim tunnel with the roll bend, built from the shipped level file with the
// clock reading that makes it the longest of a few, at the start of the race with every object
// still ahead. The whole frame is timed: the clear, the sky box, the track, the objects and the
// overlay, EndScene and Present, and glFinish, so that the rasteriser's work is in it. With and
// without the device gathering draws into fewer OpenGL calls.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <epoxy/gl.h>
#include <stdexcept>

#include "game/GameFlow.h"
#include "game/GameSession.h"
#include "platform/system/TickCount.h"
#include "tests/app/AppHarness.h"
#include "tests/support/Screenshot.h"

namespace {

constexpr int kLevel = 30;
// The clock readings that the level's random draws are mixed with.
constexpr int32_t kTickCounts[] = {1000, 2718, 4096, 7919, 31415};

// The harness's game at the level, run into the first frame of the race.
CGameSession& IntoRace(test::AppHarness& harness, int32_t tickCount) {
    platform::SetTickCountHook([tickCount] { return tickCount; });
    if (FAILED(harness.Start()))
        throw std::runtime_error("the application did not start");
    // Past the level chooser's last level: a game reaches it only by passing those before it.
    CGameFlow& flow = *harness.App().m_flow;
    flow.DeleteMenu();
    flow.m_session = new CGameSession(kLevel);
    flow.m_mode = FlowSession;
    for (int i = 0; i < 1200; ++i) {
        harness.Frame();
        CGameSession* session = harness.App().m_flow->m_session;
        if (session != nullptr && session->m_state == SessionRacing)
            return *session;
    }
    throw std::runtime_error("the game never reached the race");
}

int32_t LongestLevelTickCount() {
    static const int32_t longest = [] {
        int32_t best = kTickCounts[0];
        float bestLength = 0.0f;
        for (const int32_t tickCount : kTickCounts) {
            test::AppHarness harness;
            const float length = IntoRace(harness, tickCount).m_levelLength;
            if (length > bestLength) {
                best = tickCount;
                bestLength = length;
            }
        }
        return best;
    }();
    return longest;
}

void RaceFrame(benchmark::State& state) {
    const bool gathering = state.range(0) != 0;
    const int32_t tickCount = LongestLevelTickCount();
    test::AppHarness harness;
    const CGameSession& session = IntoRace(harness, tickCount);
    CGameApp& app = harness.App();
    RenderDevice* device = app.m_device;
    device->SetGathering(gathering);
    app.RenderFrame();
    test::SaveScreenshot(test::ReadFrame(device), "RaceFrameBenchmark");
    RenderStats stats;
    for (auto _ : state) {
        device->ResetStats();
        app.RenderFrame();
        stats = device->Stats();
        device->Present();
        glFinish();
    }
    state.counters["gameDraws"] = stats.gameDraws;
    state.counters["glDraws"] = stats.glDraws;
    state.counters["glStateChanges"] = stats.glStateChanges;
    state.counters["levelLength"] = session.m_levelLength;
    state.counters["objects"] = session.m_objectCount;
    state.SetLabel(gathering ? "gathered" : "one by one");
}

BENCHMARK(RaceFrame)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("gathering")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
