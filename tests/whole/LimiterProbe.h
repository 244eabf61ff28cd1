#pragma once

#include <vector>

// The output limiter's cut, read from the mix: a faint steady tone at a frequency that no sound of
// the game reaches is mixed in as one more source, before the limiter, and its loss after it is
// the cut. The mixer must run on its loopback output.
namespace test {

class LimiterProbe {
  public:
    // The tone's level in the mix while nothing else plays. Call once, in silence, before the
    // first probe.
    static void Calibrate();

    LimiterProbe();
    LimiterProbe(const LimiterProbe&) = delete;
    LimiterProbe& operator=(const LimiterProbe&) = delete;
    ~LimiterProbe();

    // Hears the next block of the mix (interleaved stereo) and appends the cut, in dB, of every
    // 10 ms that it completes: positive where the limiter holds the mix down.
    void Hear(const float* block, int frames, std::vector<double>& cuts);

  private:
    unsigned m_buffer = 0;
    unsigned m_source = 0;
    int m_at = 0; // frames heard into the current 10 ms
    double m_in = 0.0;
    double m_quadrature = 0.0;
};

} // namespace test
