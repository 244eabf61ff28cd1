#pragma once

#include <cstdint>
#include <vector>

// Plays mono 16-bit blocks on one listener-relative OpenAL source of the mixer as they arrive,
// beside whatever else plays, and waits until the last of them has been mixed.
namespace platform::speech {

class PcmStream {
  public:
    explicit PcmStream(int sampleRate);
    ~PcmStream();
    PcmStream(const PcmStream&) = delete;
    PcmStream& operator=(const PcmStream&) = delete;

    // False when OpenAL gave no source: nothing will be heard.
    bool IsOpen() const { return m_source != 0; }

    // Queues a copy of the block and starts playing it if the source is not playing yet.
    void Queue(const short* samples, int count);

    // Returns true once everything queued has been mixed. A mix that stands still for a while (a
    // busy system, a device that pauses) is waited for; an output that nothing pulls any more, or
    // that stands still for good, ends the wait with false, so that a call never hangs.
    bool WaitUntilPlayed();

  private:
    void Reclaim();

    int m_sampleRate;
    unsigned m_source = 0;
    std::vector<unsigned> m_free;   // buffers ready for new samples
    std::vector<unsigned> m_queued; // buffers on the source, oldest first
    bool m_started = false;
};

} // namespace platform::speech
