// What the mix of many lane loops costs: one SDL callback's block of 512 frames with this many
// placed loops at 22050 Hz, each resampled to the output's rate, and the output limiter. The
// share counter is the part of the block's own length (11.6 ms) that mixing it takes.
#include "platform/mixer/Mixer.h"
#include "platform/sound/Sound.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

namespace mixer = platform::mixer;

void BM_MixBlockOfLoops(benchmark::State& state) {
    test::InTempDir dir;
    test::Tone tone;
    tone.frequency = 1760;
    tone.rate = 22050;
    tone.seconds = 1.0;
    tone.loop = true;
    test::WriteToneWav("loop.wav", tone);
    mixer::StartLoopback();
    FSOUND_Init(44100, 32, 0);
    FSOUND_SAMPLE* loop =
        FSOUND_Sample_Load(-1, "loop.wav", FSOUND_HW3D | FSOUND_LOOP_NORMAL, 0, 0);
    FSOUND_Sample_SetMinMaxDistance(loop, 50.0f, 1.0e9f);
    const int loops = static_cast<int>(state.range(0));
    for (int i = 0; i < loops; ++i) {
        const int channel = FSOUND_PlaySound(FSOUND_FREE, loop);
        const float at[3] = {static_cast<float>(10 * (i % 3 - 1)), 0.0f, -10.0f * (1 + i / 3)};
        FSOUND_3D_SetAttributes(channel, at, nullptr);
    }
    std::vector<float> block(2 * mixer::kCallbackFrames);
    for (auto _ : state) {
        mixer::Render(block.data(), mixer::kCallbackFrames);
        benchmark::DoNotOptimize(block.data());
    }
    FSOUND_Sample_Free(loop);
    const double blockSeconds = static_cast<double>(mixer::kCallbackFrames) / mixer::kSampleRate;
    state.counters["share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * blockSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixBlockOfLoops)->Arg(16)->Arg(64)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
