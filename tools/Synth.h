#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "tools/Wave.h"

// Small building blocks for the game's synthesised sounds. Everything is computed from fixed
// numbers, so every build makes the same samples.
namespace tools {

constexpr double kTwoPi = 6.283185307179586;

// White noise in -1..1 from a fixed seed (xorshift), independent of any library generator.
class Noise {
  public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 1) {}
    float Next();

  private:
    uint32_t m_state;
};

Wave Silence(double seconds);
// Samples f(t) for t = 0, 1/rate, ... up to `seconds`.
Wave Render(double seconds, const std::function<double(double t)>& f, int rate = kSoundRate);

double Sine(double hertz, double t);
// A bright tone: the fundamental with its 2nd and 3rd harmonics, decaying exponentially.
Wave Pluck(double hertz, double seconds, double decay);
// A short tone with smooth edges, for beeps, with its 3rd harmonic at the given share.
Wave Beep(double hertz, double seconds, double third = 0.25);

// One partial of a struck tone: its frequency as a multiple of the note's, and its amplitude.
struct Partial {
    double ratio;
    double amplitude;
};
// A struck note that dies away by a factor e every `decay` seconds, until it is 35 dB down,
// and ends without a click.
Wave Strike(double hertz, double decay, std::initializer_list<Partial> partials);

// Adds `source` into `target` from `at` seconds on, scaled by `gain`; the target grows as needed.
void MixAt(Wave& target, const Wave& source, double at, double gain = 1.0);
// The same for a loop of fixed length: what runs past its end wraps round to its start.
void MixWrapped(Wave& loop, const Wave& source, double at, double gain = 1.0);
// Scales the wave so that its loudest sample reaches `peak`.
void Normalize(Wave& wave, double peak);
// Fades both ends over `seconds`, so that a one-shot sound starts and ends without a click.
void FadeEdges(Wave& wave, double seconds);
// Low-passed noise that is continuous across its own end: it can be looped as it is.
Wave LoopedNoise(int length, uint32_t seed, double smoothing, int rate = kSoundRate);

} // namespace tools
