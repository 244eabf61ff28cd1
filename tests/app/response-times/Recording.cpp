#include "Recording.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace response_times {

namespace {

constexpr float kAudible = 1e-3f;

} // namespace

Recording::Recording() {
    m_parec = std::make_unique<Child>(
        std::vector<std::string>{"parec", "--raw", "--format=float32le", "--rate=44100",
                                 "--channels=2", "--latency-msec=2", "--device=@DEFAULT_MONITOR@"});
    if (!m_parec->Started())
        return;
    m_reader = std::thread([this] { ReadAll(); });
    // The recording has begun once its first frames are in.
    const double until = Now() + 3.0;
    while (!m_running.load() && Now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

Recording::~Recording() {
    m_parec->Terminate();
    if (m_reader.joinable())
        m_reader.join();
}

bool Recording::Running() const {
    return m_running.load();
}

void Recording::ReadAll() {
    std::vector<char> bytes;
    char block[4096];
    for (;;) {
        const size_t got = m_parec->Read(block, sizeof block);
        if (got == 0)
            break;
        const double now = Now();
        bytes.insert(bytes.end(), block, block + got);
        const size_t frames = bytes.size() / (2 * sizeof(float));
        std::lock_guard<std::mutex> hold(m_lock);
        for (size_t i = 0; i < frames; ++i) {
            float pair[2];
            std::memcpy(pair, bytes.data() + i * sizeof pair, sizeof pair);
            m_peaks.push_back(std::max(std::fabs(pair[0]), std::fabs(pair[1])));
        }
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(frames * 8));
        m_reads.push_back({m_peaks.size(), now});
        m_running = true;
    }
}

double Recording::OffsetNear(size_t frame) const {
    const auto first = std::lower_bound(m_reads.begin(), m_reads.end(), frame,
                                        [](const Read& r, size_t f) { return r.frames < f; });
    double offset = 1e300;
    for (auto r = first; r != m_reads.end() && r->frames <= frame + kRate; ++r)
        offset = std::min(offset, r->time - static_cast<double>(r->frames) / kRate);
    return offset;
}

double Recording::FirstAudible(double from, double until) const {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_reads.empty())
        return 0.0;
    // Where the time falls, first on the clock of the whole recording, then on the clock of
    // the second after it.
    double offset = m_reads.front().time - static_cast<double>(m_reads.front().frames) / kRate;
    size_t start = 0;
    for (int pass = 0; pass < 2; ++pass) {
        start = static_cast<size_t>(std::max(0.0, std::floor((from - offset) * kRate)));
        offset = OffsetNear(start);
        if (offset > 1e299)
            return 0.0; // not recorded yet
    }
    for (size_t i = start; i < m_peaks.size(); ++i) {
        const double t = offset + static_cast<double>(i) / kRate;
        if (t > until)
            break;
        if (t >= from && m_peaks[i] > kAudible)
            return t;
    }
    return 0.0;
}

void Recording::WaitFor(double time) const {
    const double giveUp = Now() + 5.0;
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (!m_reads.empty() && m_reads.back().time >= time)
                return;
        }
        if (Now() > giveUp || !m_running.load())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace response_times
