#pragma once

#include <string>
#include <vector>

namespace tools {

// A mono sound being made: samples in -1..1 at a fixed rate.
struct Wave {
    int rate = 22050;
    std::vector<float> samples;

    double Seconds() const { return static_cast<double>(samples.size()) / rate; }
};

// Writes 16-bit PCM mono WAV; the same wave always gives the same bytes.
void WriteWav(const std::string& path, const Wave& wave);

// The wave as 16-bit samples, rounded and clipped; shared by the WAV and MP3 writers.
std::vector<short> ToPcm16(const Wave& wave);

} // namespace tools
