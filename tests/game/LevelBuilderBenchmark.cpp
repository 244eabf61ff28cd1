// How long building a level from the shipped file takes; it runs inside one frame.
#include <benchmark/benchmark.h>
#include <string>

#include "game/GameConstants.h"
#include "game/LevelData.h"
#include "tests/game/BuiltLevel.h"
#include "tests/support/GameGlobals.h"

namespace {

void BuildShippedLevel(benchmark::State& state) {
    test::GameGlobals globals;
    g_levelFileName = ZINDREL_DATA_DIR "/leveldata.kvl";
    CLevelData data;
    data.Load();
    const int level = static_cast<int>(state.range(0));
    int objects = 0;
    for (auto _ : state) {
        CTrackObject** built = data.BuildObjects(level);
        benchmark::DoNotOptimize(built);
        state.PauseTiming();
        objects = data.GetObjectCount();
        { const test::BuiltLevel release(built, objects); }
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
}

BENCHMARK(BuildShippedLevel)->Arg(1)->Arg(30)->Unit(benchmark::kMicrosecond);

} // namespace
