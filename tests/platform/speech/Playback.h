#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace test {

// Starts the mixer on its loopback device and renders it on a thread of its own, several times
// faster than real time, keeping the peak of every block so that tests can see what was heard and
// when, counted in rendered frames.
class LoopbackPlayback {
  public:
    static constexpr int kBlockFrames = 512;

    LoopbackPlayback();
    ~LoopbackPlayback();

    // Stops rendering, as an output that stalls, until called again with false.
    void Stall(bool stalled);

    uint64_t Frames() const;
    // Frames in [from, to) that lie in blocks with a sample above the threshold.
    uint64_t LoudFrames(uint64_t from, uint64_t to, float threshold = 0.01f) const;

  private:
    void Run();

    mutable std::mutex m_lock;
    std::vector<float> m_peaks; // one per block, in order
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stalled{false};
    std::thread m_thread;
};

} // namespace test
