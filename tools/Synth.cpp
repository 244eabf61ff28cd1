#include "tools/Synth.h"

#include <algorithm>
#include <cmath>

namespace tools {

float Noise::Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<float>(m_state / 2147483647.5 - 1.0);
}

Wave Silence(double seconds) {
    Wave wave;
    wave.samples.resize(static_cast<size_t>(std::lround(seconds * wave.rate)), 0.0f);
    return wave;
}

Wave Render(double seconds, const std::function<double(double t)>& f, int rate) {
    Wave wave;
    wave.rate = rate;
    wave.samples.resize(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < wave.samples.size(); ++i)
        wave.samples[i] = static_cast<float>(f(static_cast<double>(i) / rate));
    return wave;
}

double Sine(double hertz, double t) {
    return std::sin(kTwoPi * hertz * t);
}

Wave Pluck(double hertz, double seconds, double decay) {
    return Render(seconds, [=](double t) {
        const double attack = std::min(1.0, t / 0.004);
        const double tone = Sine(hertz, t) + 0.4 * Sine(2 * hertz, t) + 0.15 * Sine(3 * hertz, t);
        return attack * std::exp(-t / decay) * tone / 1.55;
    });
}

Wave Beep(double hertz, double seconds, double third) {
    return Render(seconds, [=](double t) {
        const double edge = std::min({1.0, t / 0.006, (seconds - t) / 0.012});
        const double shape = 0.5 - 0.5 * std::cos(M_PI * std::max(0.0, edge));
        return shape * (Sine(hertz, t) + third * Sine(3 * hertz, t)) / (1.0 + third);
    });
}

Wave Strike(double hertz, double decay, std::initializer_list<Partial> partials) {
    const std::vector<Partial> all(partials);
    const double seconds = 4.0 * decay;
    return Render(seconds, [&](double t) {
        double tone = 0.0;
        for (const Partial& p : all)
            tone += p.amplitude * Sine(p.ratio * hertz, t);
        return std::min({1.0, t / 0.005, (seconds - t) / 0.01}) * std::exp(-t / decay) * tone;
    });
}

void MixAt(Wave& target, const Wave& source, double at, double gain) {
    const auto start = static_cast<size_t>(std::lround(at * target.rate));
    if (target.samples.size() < start + source.samples.size())
        target.samples.resize(start + source.samples.size(), 0.0f);
    for (size_t i = 0; i < source.samples.size(); ++i)
        target.samples[start + i] += static_cast<float>(gain * source.samples[i]);
}

void MixWrapped(Wave& loop, const Wave& source, double at, double gain) {
    const size_t length = loop.samples.size();
    const auto start = static_cast<size_t>(std::lround(at * loop.rate));
    for (size_t i = 0; i < source.samples.size(); ++i)
        loop.samples[(start + i) % length] += static_cast<float>(gain * source.samples[i]);
}

void Normalize(Wave& wave, double peak) {
    float loudest = 0.0f;
    for (float v : wave.samples)
        loudest = std::max(loudest, std::fabs(v));
    if (loudest == 0.0f)
        return;
    const double scale = peak / loudest;
    for (float& v : wave.samples)
        v = static_cast<float>(v * scale);
}

void FadeEdges(Wave& wave, double seconds) {
    const size_t n = std::min(wave.samples.size() / 2, static_cast<size_t>(seconds * wave.rate));
    for (size_t i = 0; i < n; ++i) {
        const auto gain = static_cast<float>(static_cast<double>(i) / static_cast<double>(n));
        wave.samples[i] *= gain;
        wave.samples[wave.samples.size() - 1 - i] *= gain;
    }
}

Wave LoopedNoise(int length, uint32_t seed, double smoothing, int rate) {
    Noise noise(seed);
    std::vector<float> white(static_cast<size_t>(length));
    for (float& v : white)
        v = noise.Next();
    // A one-pole low pass run twice round the circle: the second lap starts from the state that
    // the first lap ended in, so the filtered noise joins its own start seamlessly.
    Wave wave;
    wave.rate = rate;
    wave.samples.resize(white.size());
    double state = 0.0;
    for (int lap = 0; lap < 2; ++lap) {
        for (size_t i = 0; i < white.size(); ++i) {
            state += (1.0 - smoothing) * (white[i] - state);
            wave.samples[i] = static_cast<float>(state);
        }
    }
    return wave;
}

} // namespace tools
