/*
 * A background thread pulls fixed blocks from the mixer and keeps one peak per block, and the
 * query methods turn block counts back into frame counts. The peaks are shared under m_lock, while
 * the stop and stall flags are atomics polled on each pass.
 */
#include "tests/platform/speech/Playback.h"

#include "platform/mixer/Mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace test {

namespace mixer = platform::mixer;

LoopbackPlayback::LoopbackPlayback() {
    // The loopback has to be started before the thread makes its first Render call.
    mixer::StartLoopback();
    m_thread = std::thread([this] { Run(); });
}

LoopbackPlayback::~LoopbackPlayback() {
    m_stop = true;
    m_thread.join();
}

void LoopbackPlayback::Run() {
    std::vector<float> block(kBlockFrames * mixer::kChannels);
    while (!m_stop) {
        if (m_stalled) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        mixer::Render(block.data(), kBlockFrames);
        float peak = 0.0f;
        for (const float v : block)
            peak = std::max(peak, std::fabs(v));
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_peaks.push_back(peak);
        }
        // A block lasts 11.6 ms; rendering one per millisecond stays well ahead of real time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LoopbackPlayback::Stall(bool stalled) {
    m_stalled = stalled;
}

uint64_t LoopbackPlayback::Frames() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_peaks.size() * kBlockFrames;
}

uint64_t LoopbackPlayback::LoudFrames(uint64_t from, uint64_t to, float threshold) const {
    std::lock_guard<std::mutex> lock(m_lock);
    uint64_t loud = 0;
    // Both ends round down to whole blocks: from 1000 to 2000 checks blocks 1 and 2, so at most
    // 1024 frames count.
    for (uint64_t i = from / kBlockFrames; i < to / kBlockFrames && i < m_peaks.size(); ++i)
        if (m_peaks[i] > threshold)
            loud += kBlockFrames;
    return loud;
}

} // namespace test
