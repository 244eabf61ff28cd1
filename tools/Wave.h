#pragma once

#include <string>
#include <vector>

namespace tools {

// The rate of every sound but the engine, which has a low rate of its own; also the speech
// engine's own rate, so that prompts mix with synthesised sounds unchanged.
constexpr int kSoundRate = 22050;

// A mono sound being made: samples in -1..1 at a fixed rate.
struct Wave {
    int rate = kSoundRate;
    std::vector<float> samples;

    double Seconds() const { return static_cast<double>(samples.size()) / rate; }
};

// Writes 16-bit PCM mono WAV; the same wave always gives the same bytes.
void WriteWav(const std::string& path, const Wave& wave);

// The wave as 16-bit samples, rounded and clipped; shared by the WAV and MP3 writers.
std::vector<short> ToPcm16(const Wave& wave);

} // namespace tools
