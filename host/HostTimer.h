#pragma once

#include <functional>

// The application's clock: seconds since it was reset, leaving out the time it was stopped.
class HostTimer {
  public:
    // Seconds of a monotonic clock; tests put a clock of their own in its place.
    using Clock = std::function<double()>;

    explicit HostTimer(Clock clock = {});

    // Time 0, stopped.
    void Reset();
    void Start();
    void Stop();
    bool IsRunning() const { return m_running; }
    double AppSeconds() const;
    double Now() const { return m_clock(); }
    // The clock used when none is given.
    static double SteadySeconds();

  private:
    Clock m_clock;
    bool m_running = false;
    double m_base = 0.0;      // clock reading at time 0, moved on by every stop
    double m_stoppedAt = 0.0; // clock reading when stopped
};
