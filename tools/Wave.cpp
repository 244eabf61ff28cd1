/*
 * Converts float samples to 16-bit integers and builds the whole WAV, a 44-byte header and then
 * the data, in memory before one WriteFile call.
 */
#include "tools/Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/FileBytes.h"

namespace tools {

std::vector<short> ToPcm16(const Wave& wave) {
    std::vector<short> pcm(wave.samples.size());
    std::transform(wave.samples.begin(), wave.samples.end(), pcm.begin(), [](float v) {
        // Clamping first keeps the product within ±32767, so the cast to short cannot overflow;
        // 2.0 becomes 32767.
        return static_cast<short>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    });
    return pcm;
}

void WriteWav(const std::string& path, const Wave& wave) {
    const std::vector<short> pcm = ToPcm16(wave);
    const auto dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte tag and size field: 44 - 8 = 36.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, static_cast<uint32_t>(wave.rate));
    // Bytes per second: 22050 two-byte mono samples give 44100.
    Put32(out, static_cast<uint32_t>(wave.rate * 2));
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (short s : pcm)
        Put16(out, static_cast<uint16_t>(s));

    WriteFile(path, out);
}

} // namespace tools
