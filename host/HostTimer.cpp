#include "host/HostTimer.h"

#include <chrono>

double HostTimer::SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

HostTimer::HostTimer(Clock clock) : m_clock(clock ? std::move(clock) : Clock(SteadySeconds)) {
    Reset();
}

void HostTimer::Reset() {
    m_running = false;
    m_base = m_stoppedAt = m_clock();
}

void HostTimer::Start() {
    if (m_running)
        return;
    m_base += m_clock() - m_stoppedAt;
    m_running = true;
}

void HostTimer::Stop() {
    if (!m_running)
        return;
    m_stoppedAt = m_clock();
    m_running = false;
}

double HostTimer::AppSeconds() const {
    return (m_running ? m_clock() : m_stoppedAt) - m_base;
}
