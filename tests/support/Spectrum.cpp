#include "tests/support/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace test {

namespace {

void Fft(std::vector<std::complex<double>>& x) {
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step =
            std::polar(1.0, -2.0 * M_PI / static_cast<double>(length));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = x[start + k];
                const std::complex<double> odd = w * x[start + k + length / 2];
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

size_t Bin(const Spectrum& s, double hertz) {
    return std::min(s.power.size(),
                    static_cast<size_t>(std::max(0.0, std::ceil(hertz / s.binHertz))));
}

} // namespace

double Spectrum::Power(double from, double to) const {
    double sum = 0.0;
    for (size_t i = Bin(*this, from); i < Bin(*this, to); ++i)
        sum += power[i];
    return sum;
}

double Spectrum::PeakHertz(double from, double to) const {
    const size_t begin = Bin(*this, from);
    const size_t end = Bin(*this, to);
    if (begin >= end)
        return 0.0;
    return static_cast<double>(std::max_element(power.begin() + static_cast<long>(begin),
                                                power.begin() + static_cast<long>(end)) -
                               power.begin()) *
           binHertz;
}

double Spectrum::PeakPower(double from, double to) const {
    const size_t begin = Bin(*this, from);
    const size_t end = Bin(*this, to);
    if (begin >= end)
        return 0.0;
    return *std::max_element(power.begin() + static_cast<long>(begin),
                             power.begin() + static_cast<long>(end));
}

Spectrum SpectrumOf(const std::vector<float>& mono, int rate) {
    size_t n = 1;
    while (n < mono.size())
        n <<= 1;
    std::vector<std::complex<double>> x(n);
    const double length = static_cast<double>(mono.size());
    for (size_t i = 0; i < mono.size(); ++i)
        x[i] = mono[i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / length));
    Fft(x);
    Spectrum s;
    s.binHertz = static_cast<double>(rate) / static_cast<double>(n);
    s.power.resize(n / 2 + 1);
    for (size_t i = 0; i < s.power.size(); ++i)
        s.power[i] = std::norm(x[i]);
    return s;
}

std::vector<double> ThirdOctaveBands(const std::vector<float>& mono, int rate, double top) {
    const Spectrum s = SpectrumOf(mono, rate);
    std::vector<double> bands;
    const double edge = std::pow(2.0, 1.0 / 6.0);
    for (int k = -13; 1000.0 * std::pow(2.0, k / 3.0) <= top * 1.01; ++k) {
        const double centre = 1000.0 * std::pow(2.0, k / 3.0);
        bands.push_back(std::sqrt(s.Power(centre / edge, centre * edge)));
    }
    return bands;
}

double SpectralSimilarity(const std::vector<float>& a, int rateA, const std::vector<float>& b,
                          int rateB) {
    // A sound holds nothing above half its rate: the bands up there read as silent for it.
    const double top = std::min(10000.0, std::max(rateA, rateB) / 2.0 / std::pow(2.0, 1.0 / 6.0));
    const std::vector<double> x = ThirdOctaveBands(a, rateA, top);
    const std::vector<double> y = ThirdOctaveBands(b, rateB, top);
    double xy = 0.0;
    double xx = 0.0;
    double yy = 0.0;
    for (size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
        xy += x[i] * y[i];
        xx += x[i] * x[i];
        yy += y[i] * y[i];
    }
    return xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
}

double PulseRate(const std::vector<float>& mono, int rate) {
    // The loudness in 5 ms steps.
    const size_t step = static_cast<size_t>(rate / 200);
    std::vector<double> envelope;
    for (size_t at = 0; at + step <= mono.size(); at += step) {
        double sum = 0.0;
        for (size_t i = at; i < at + step; ++i)
            sum += mono[i] * mono[i];
        envelope.push_back(std::sqrt(sum / static_cast<double>(step)));
    }
    double mean = 0.0;
    for (double v : envelope)
        mean += v;
    mean /= static_cast<double>(std::max<size_t>(1, envelope.size()));
    const double envelopeRate = static_cast<double>(rate) / static_cast<double>(step);
    double best = 0.0;
    double bestRate = 0.0;
    for (double hertz = 1.0; hertz <= 30.0; hertz += 0.25) {
        std::complex<double> sum = 0.0;
        for (size_t i = 0; i < envelope.size(); ++i)
            sum += (envelope[i] - mean) *
                   std::polar(1.0, -2.0 * M_PI * hertz * static_cast<double>(i) / envelopeRate);
        if (std::abs(sum) > best) {
            best = std::abs(sum);
            bestRate = hertz;
        }
    }
    return bestRate;
}

double Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float v : samples)
        sum += static_cast<double>(v) * v;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

double Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

double Db(double amplitude) {
    return 20.0 * std::log10(std::max(amplitude, 1e-12));
}

} // namespace test
