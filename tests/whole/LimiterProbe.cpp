#include "tests/whole/LimiterProbe.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <cmath>

#include "platform/mixer/Mixer.h"
#include "tests/support/Spectrum.h"

namespace test {

namespace {

namespace mixer = platform::mixer;

// 15 kHz: above every sound of the game, which are made at 22050 Hz or less and resampled
// without mirroring, and a whole 150 cycles in every 10 ms window, so that the windows need not
// follow the tone's phase.
constexpr int kWindow = mixer::kSampleRate / 100;
constexpr int kCycles = 150;
// -46 dBFS: too faint to move the limiter itself.
constexpr float kAmplitude = 0.016f;

double g_reference = 0.0; // the tone's amplitude in the mix with nothing else playing

double Phase(int frame) {
    return 2.0 * M_PI * kCycles * frame / kWindow;
}

// A Hann window, so that loud sounds far below the tone leak nothing into its reading.
double Window(int frame) {
    return 0.5 - 0.5 * std::cos(2.0 * M_PI * (frame + 0.5) / kWindow);
}

} // namespace

LimiterProbe::LimiterProbe() {
    std::vector<float> tone(kWindow);
    for (int i = 0; i < kWindow; ++i)
        tone[static_cast<size_t>(i)] = kAmplitude * static_cast<float>(std::sin(Phase(i)));
    alGenBuffers(1, &m_buffer);
    alBufferData(m_buffer, AL_FORMAT_MONO_FLOAT32, tone.data(),
                 static_cast<ALsizei>(tone.size() * sizeof(float)), mixer::kSampleRate);
    alGenSources(1, &m_source);
    alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(m_source, AL_LOOPING, AL_TRUE);
    alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_buffer));
    alSourcePlay(m_source);
}

LimiterProbe::~LimiterProbe() {
    alSourceStop(m_source);
    alDeleteSources(1, &m_source);
    alDeleteBuffers(1, &m_buffer);
}

void LimiterProbe::Hear(const float* block, int frames, std::vector<double>& cuts) {
    for (int i = 0; i < frames; ++i) {
        const double v = Window(m_at) * block[2 * i];
        m_in += v * std::cos(Phase(m_at));
        m_quadrature += v * std::sin(Phase(m_at));
        if (++m_at < kWindow)
            continue;
        // The Hann window sums to half the window.
        const double amplitude = 4.0 * std::hypot(m_in, m_quadrature) / kWindow;
        if (g_reference > 0.0)
            cuts.push_back(Db(g_reference) - Db(amplitude));
        else
            cuts.push_back(Db(amplitude));
        m_at = 0;
        m_in = m_quadrature = 0.0;
    }
}

void LimiterProbe::Calibrate() {
    g_reference = 0.0;
    LimiterProbe probe;
    std::vector<float> mix(2 * static_cast<size_t>(mixer::kSampleRate / 2));
    mixer::Render(mix.data(), static_cast<int>(mix.size() / 2));
    std::vector<double> levels;
    probe.Hear(mix.data(), static_cast<int>(mix.size() / 2), levels);
    // The first windows hold the limiter's look-ahead, before the tone comes out.
    double sum = 0.0;
    for (size_t i = 10; i < levels.size(); ++i)
        sum += levels[i];
    g_reference = std::pow(10.0, sum / static_cast<double>(levels.size() - 10) / 20.0);
}

} // namespace test
