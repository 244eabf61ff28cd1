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

// The longest build: a level file of segments without rows whose one segment with rows lies
// beyond every draw, which the builder gives up on after its last draw without rows.
void BuildLevelThatNeverFillsUp(benchmark::State& state) {
    test::GameGlobals globals(40000); // past 32767: no draw reaches entry 40000
    CLevelData data;
    for (int i = 0; i <= 40000; ++i) {
        auto* segment = new LevelSegment;
        segment->m_difficulty = 1;
        if (i == 40000)
            segment->AddRow(new LevelRow);
        data.AddSegment(segment);
    }
    for (auto _ : state) {
        CTrackObject** built = data.BuildObjects(1);
        benchmark::DoNotOptimize(built);
        state.PauseTiming();
        { const test::BuiltLevel release(built, data.GetObjectCount()); }
        state.ResumeTiming();
    }
}

BENCHMARK(BuildLevelThatNeverFillsUp)->Unit(benchmark::kMillisecond);

} // namespace
