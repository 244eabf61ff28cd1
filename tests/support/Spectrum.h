#pragma once

#include <vector>

// Measures of how a sound is heard: its spectrum, its loudness, its pitch and its rhythm. Shared
// by the tests and the mix measurements.
namespace test {

// The power spectrum of a whole mono sound, Hann-windowed and zero-padded to a power of two.
struct Spectrum {
    std::vector<double> power; // per bin, from 0 Hz to half the rate
    double binHertz = 0.0;

    // Summed power of the bins in [from, to).
    double Power(double from, double to) const;
    // The strongest bin in [from, to): its frequency and its power.
    double PeakHertz(double from, double to) const;
    double PeakPower(double from, double to) const;
};
Spectrum SpectrumOf(const std::vector<float>& mono, int rate);

// RMS amplitude of each third-octave band, centred on 1000 * 2^(k/3) Hz, from the one at 50 Hz to
// the one at `top` Hz.
std::vector<double> ThirdOctaveBands(const std::vector<float>& mono, int rate,
                                     double top = 10000.0);

// How alike two sounds are in spectral shape: the cosine between their third-octave band
// amplitudes, 1 for the same shape and 0 for sounds that share no band. The rate is the one a
// sound plays at: a sample played faster or slower than its own rate is compared as heard.
double SpectralSimilarity(const std::vector<float>& a, int rateA, const std::vector<float>& b,
                          int rateB);

// Pulses per second: the strongest modulation of the sound's loudness between 1 and 30 Hz.
double PulseRate(const std::vector<float>& mono, int rate);

double Rms(const std::vector<float>& samples);
double Peak(const std::vector<float>& samples);
// 20 log10 of an amplitude; full scale is 0 dB.
double Db(double amplitude);

} // namespace test
