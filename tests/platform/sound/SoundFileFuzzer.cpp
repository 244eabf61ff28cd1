// Any bytes as a sound file: loaded as a plain sound, as a placed loop and as a stream, played,
// mixed on the loopback device and freed. The mix stays finite and within full scale, and nothing
// stays loaded or playing afterwards.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/mixer/Mixer.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundQueries.h"

namespace {

namespace mixer = platform::mixer;
namespace query = platform::sound::query;

std::string InputFile() {
    static const std::string path = [] {
        char name[] = "/tmp/zindrel-sound-fuzz-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(name);
    }();
    return path;
}

void MixAndCheck(int frames) {
    std::vector<float> mix(static_cast<size_t>(frames) * mixer::kChannels);
    mixer::Render(mix.data(), frames);
    for (float v : mix)
        if (!std::isfinite(v) || std::fabs(v) > 1.0f)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!mixer::StartLoopback() || !FSOUND_Init(44100, 32, 0))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = InputFile();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);

    // As the game plays its sounds: once, at the sample's own rate; and as a lane loop, placed
    // and pitched up.
    for (unsigned mode : {FSOUND_2D, FSOUND_HW3D | FSOUND_LOOP_NORMAL}) {
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, path.c_str(), mode, 0, 0);
        if (sample == nullptr)
            continue;
        FSOUND_Sample_SetMinMaxDistance(sample, 50.0f, 1.0e9f);
        const int channel = FSOUND_PlaySound(FSOUND_FREE, sample);
        if ((mode & FSOUND_HW3D) != 0) {
            const float at[3] = {10.0f, 0.0f, -20.0f};
            FSOUND_3D_SetAttributes(channel, at, nullptr);
            const int64_t raised = 3 * static_cast<int64_t>(query::Channel(channel).frequency) / 2;
            FSOUND_SetFrequency(channel, static_cast<int>(std::min<int64_t>(raised, INT_MAX)));
        }
        MixAndCheck(2048);
        FSOUND_Sample_Free(sample);
    }
    if (FSOUND_STREAM* stream = FSOUND_Stream_Open(path.c_str(), FSOUND_2D, 0, 0)) {
        FSOUND_Stream_Play(FSOUND_FREE, stream);
        MixAndCheck(1024);
        FSOUND_Stream_Close(stream);
    }
    if (query::LoadedCount() != 0 || !query::ActiveChannels().empty())
        std::abort();
    // The limiter's look-ahead is empty again for the next input.
    MixAndCheck(256);
    return 0;
}
