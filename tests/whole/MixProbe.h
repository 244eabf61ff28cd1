#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// The mix rendered on the loopback device and measured, as a player would hear it. Every stretch
// of mix is interleaved stereo; the sound library must be initialised on the loopback output.
namespace test {

// What a stretch of a game's mix did.
struct MixStretch {
    double peak = 0.0;        // the loudest sample
    long frames = 0;          // frames rendered
    long framesOver = 0;      // frames with a sample at or beyond full scale: clipped
    long framesAtCeiling = 0; // frames with a sample at the mixer's ceiling or beyond
    double energy = 0.0;      // summed squares of both channels

    double Rms() const {
        return frames > 0 ? std::sqrt(energy / (2.0 * static_cast<double>(frames))) : 0.0;
    }
};

struct CountdownAndRace {
    MixStretch countdown; // from the first frame of the level to the start of the race
    MixStretch race;      // the race, driven by ear, up to the given length
};

// A game at the level, drawn with the tick count, with the build's own sounds: its first countdown
// and race.
CountdownAndRace PlayCountdownAndRace(int level, int32_t tickCount, float raceSeconds);

// A lane loop as the game plays it, placed x across and `ahead` units in front of the listener.
std::vector<float> RenderLaneLoop(const std::string& path, float x, float ahead, double seconds);
// A plain sound played once, to its end.
std::vector<float> RenderOnce(const std::string& path);
// The engine loop at the car's speed, as the race plays it.
std::vector<float> RenderEngine(const std::string& path, int speed);
// The text in the embedded voice, as Speak plays it.
std::vector<float> RenderSpeech(const std::string& text);

// RMS of the louder channel.
double LouderRms(const std::vector<float>& stereo);

// How far below the fundamental the strongest component above the file's own half rate lies, in
// dB: what resampling mirrored there, since the file holds nothing so high.
double MirroredPartials(const std::vector<float>& stereo, int fileRate);

} // namespace test
