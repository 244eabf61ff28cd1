#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/KeyState.h"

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
    std::vector<double> cuts; // the limiter's cut in dB, every 10 ms, when a probe listened

    double Rms() const {
        return frames > 0 ? std::sqrt(energy / (2.0 * static_cast<double>(frames))) : 0.0;
    }
};

struct CountdownAndRace {
    MixStretch countdown; // from the first frame of the level to the start of the race
    MixStretch race;      // the race, driven by ear, up to the given length
};

class LimiterProbe;

// Stops every sound of the library and renders silence long enough for the output limiter to
// forget what it heard before: the gain it makes up after a cut settles over seconds.
void SettleMixer();

// A game at the level, drawn with the tick count, with the build's own sounds: its first countdown
// and race, driven by ear with the speed key held throughout; the probe, if any, reads the
// limiter's cut into both stretches.
CountdownAndRace PlayCountdownAndRace(int level, int32_t tickCount, float raceSeconds,
                                      int speedKey = KeyDown, LimiterProbe* probe = nullptr);

// `count` loops of one lane and kind started by the game's positional audio in one frame, spread
// evenly over the 300 units ahead, with the build's own sounds: the limiter's cut over `seconds`.
std::vector<double> CrowdCuts(int kind, float lane, int count, double seconds, LimiterProbe& probe);

// The same game paused by Escape after `raceSeconds` of its race and resumed by Space a second
// later: the mix from the start of the frame in which Space is first held, for `seconds`. Without
// the resuming cue, the pause happens all the same and the mix differs only by that cue.
std::vector<float> MixFromResume(int level, int32_t tickCount, float raceSeconds, double seconds,
                                 bool withResumingCue);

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
