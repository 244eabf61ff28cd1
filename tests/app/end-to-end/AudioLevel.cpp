// audio_level <file>: the loudness of sound captured from the game's output (32-bit float
// stereo at 44100 Hz, as SDL's disk driver writes it): seconds, RMS and peak over the whole
// file, and the loudest 100 ms stretch's RMS.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <captured audio>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<float> samples;
    float sample = 0.0f;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        samples.push_back(std::isfinite(sample) ? sample : 0.0f);
    constexpr int kRate = 44100;
    constexpr size_t kWindow = 2 * kRate / 10;
    double sum = 0.0;
    double peak = 0.0;
    double window = 0.0;
    double loudest = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double s = samples[i];
        sum += s * s;
        peak = std::max(peak, std::fabs(s));
        window += s * s;
        if (i >= kWindow)
            window -= static_cast<double>(samples[i - kWindow]) * samples[i - kWindow];
        if (i + 1 >= kWindow)
            loudest = std::max(loudest, window);
    }
    const double n = std::max<size_t>(samples.size(), 1);
    std::printf("%.2f %.6f %.6f %.6f\n", samples.size() / 2.0 / kRate, std::sqrt(sum / n), peak,
                std::sqrt(std::max(loudest, 0.0) / kWindow));
    return 0;
}
