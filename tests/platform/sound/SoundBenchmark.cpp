#include "platform/mixer/Mixer.h"
#include "platform/sound/Sound.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

namespace mixer = platform::mixer;
using Clock = std::chrono::steady_clock;

// Output latency: from FSOUND_PlaySound to the end of the first SDL callback whose block holds
// the sound, that is the moment its first sample leaves for the device. Runs on the real output,
// or on SDL's dummy driver, which pulls at the same pace, where there is no sound card.
void BM_PlaySoundToCallback(benchmark::State& state) {
    test::InTempDir dir;
    test::Tone tone;
    tone.frequency = 1000;
    tone.amplitude = 0.8f;
    tone.seconds = 0.05;
    tone.loop = true;
    test::WriteToneWav("click.wav", tone);
    FSOUND_Init(44100, 32, 0);
    FSOUND_SAMPLE* click =
        FSOUND_Sample_Load(-1, "click.wav", FSOUND_2D | FSOUND_LOOP_NORMAL, 0, 0);
    if (click == nullptr) {
        state.SkipWithError("no sound output");
        return;
    }

    std::atomic<bool> armed{false};
    std::atomic<int64_t> heardAt{0};
    mixer::SetRenderObserver([&](const float* block, int frames) {
        if (!armed.load())
            return;
        for (int i = 0; i < 2 * frames; ++i) {
            if (std::fabs(block[i]) > 1e-3f) {
                heardAt.store(Clock::now().time_since_epoch().count());
                armed.store(false);
                return;
            }
        }
    });
    double worst = 0.0;
    for (auto _ : state) {
        heardAt.store(0);
        armed.store(true);
        const auto start = Clock::now();
        const int channel = FSOUND_PlaySound(FSOUND_FREE, click);
        while (heardAt.load() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        const Clock::duration latency = Clock::duration(heardAt.load()) - start.time_since_epoch();
        const double seconds = std::chrono::duration<double>(latency).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
        FSOUND_StopSound(channel);
        std::this_thread::sleep_for(std::chrono::milliseconds(15)); // a pause between starts
    }
    mixer::SetRenderObserver({});
    state.counters["worst_ms"] = 1000.0 * worst;
    state.counters["granted_frames"] = mixer::GrantedCallbackFrames();
    state.counters["real_device"] = mixer::CurrentOutput() == mixer::Output::Device;
}
BENCHMARK(BM_PlaySoundToCallback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
