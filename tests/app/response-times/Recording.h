#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Child.h"

namespace response_times {

// What the sound server plays, recorded from the monitor of its default sink with PulseAudio's
// parec, and when each frame came out. A frame's time is its place in the recording on the
// recording's own clock, set by the reads of the second after it that delivered their frames
// soonest: the time at which the server gave it out, less the small and steady delay of the
// recorder. A read that frames were lost before moves the clock on from there.
class Recording {
  public:
    static constexpr int kRate = 44100;

    Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    ~Recording();

    // Whether parec runs and delivers frames.
    bool Running() const;
    // The time of the first frame after `from` (and before `until`) whose level is above the
    // threshold; 0 when there is none.
    double FirstAudible(double from, double until) const;
    // Waits until frames up to the time have come in.
    void WaitFor(double time) const;

  private:
    void ReadAll();
    // Seconds to add to a frame's place in the recording, about the frame.
    double OffsetNear(size_t frame) const;

    std::unique_ptr<Child> m_parec;
    std::thread m_reader;
    mutable std::mutex m_lock;
    std::vector<float> m_peaks; // the louder channel of each frame
    struct Read {
        size_t frames; // frames in the recording after the read
        double time;
    };
    std::vector<Read> m_reads;
    std::atomic<bool> m_running{false};
};

} // namespace response_times
