// One race frame through the render device on the software rasteriser, at the game's
// 640 x 480: 800 track quads (a tunnel of 80 steps or a plain track of 160), one draw each, 100
// coins and obstacles, the sky box and a line of text; with and without gathering. Each frame
// is cleared, drawn, presented and waited for, so the time is the whole of it; the calls alone
// are timed too.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "tests/platform/render/RaceScene.h"
#include "tests/support/OffscreenDevice.h"

namespace {

void Frame(benchmark::State& state, bool callsOnly) {
    const bool gathering = state.range(0) != 0;
    const bool tunnel = state.range(1) != 0;
    test::OffscreenDevice offscreen(640, 480);
    RenderDevice* device = offscreen.Device();
    test::SetGameState(device, 0xFF646464u);
    device->SetGathering(gathering);
    RenderStats stats;
    {
        test::RaceScene scene(device, tunnel ? 80 : 160, 100, tunnel);
        for (auto _ : state) {
            device->ResetStats();
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            device->BeginScene();
            scene.Draw();
            device->EndScene();
            stats = device->Stats();
            if (callsOnly)
                state.PauseTiming();
            device->Present();
            glFinish();
            if (callsOnly)
                state.ResumeTiming();
        }
    }
    state.counters["gameDraws"] = stats.gameDraws;
    state.counters["glDraws"] = stats.glDraws;
    state.counters["glStateChanges"] = stats.glStateChanges;
    state.SetLabel(std::string(tunnel ? "tunnel, " : "plain, ") +
                   (gathering ? "gathered" : "one by one"));
}

void RaceFrame(benchmark::State& state) {
    Frame(state, false);
}

// Only the calls up to EndScene, without the rasteriser's work that follows.
void RaceFrameCalls(benchmark::State& state) {
    Frame(state, true);
}

BENCHMARK(RaceFrame)
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->ArgNames({"gathering", "tunnel"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(RaceFrameCalls)
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->ArgNames({"gathering", "tunnel"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

} // namespace
