// What Speak adds to the length of the speech itself, on the real output (SDL, or its dummy
// driver where there is no sound card): from the call to the first sample handed to the output,
// and from the last sample handed to the output to the return.
#include "platform/mixer/Mixer.h"
#include "platform/speech/EmbeddedVoice.h"
#include "platform/speech/Speech.h"
#include "tests/platform/speech/FakeDispatcher.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace {

namespace speech = platform::speech;
namespace mixer = platform::mixer;
using Clock = std::chrono::steady_clock;

const char* const kTexts[] = {"Level 3", "Congratulations! Your score of 1250 is number one."};

// Every block the mixer handed to the output since the last Clear(): its first frame and when it
// was handed over, and the first and last frame with sound in them.
class OutputLog {
  public:
    void Add(const float* block, int frames) {
        const auto now = Clock::now();
        std::lock_guard<std::mutex> guard(m_lock);
        m_blocks.push_back({m_frames, now});
        for (int f = 0; f < frames; ++f) {
            if (block[2 * f] != 0.0f || block[2 * f + 1] != 0.0f) {
                if (m_firstLoud < 0)
                    m_firstLoud = m_frames + f;
                m_lastLoud = m_frames + f;
            }
        }
        m_frames += frames;
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_blocks.clear();
        m_firstLoud = m_lastLoud = -1;
    }
    // When the frame was handed over (std::nullopt: not yet, or before the log began).
    std::optional<Clock::time_point> HandedAt(long frame) const {
        std::lock_guard<std::mutex> guard(m_lock);
        std::optional<Clock::time_point> at;
        for (const auto& b : m_blocks)
            if (b.first <= frame)
                at = b.handed;
        if (m_blocks.empty() || frame >= m_frames || frame < m_blocks.front().first)
            return std::nullopt;
        return at;
    }
    long FirstLoud() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_firstLoud;
    }
    long LastLoud() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lastLoud;
    }

  private:
    struct Block {
        long first;
        Clock::time_point handed;
    };
    mutable std::mutex m_lock;
    std::vector<Block> m_blocks;
    long m_frames = 0;
    long m_firstLoud = -1;
    long m_lastLoud = -1;
};

// The engine's own silence at the start and end of a text, which belongs to its speech.
struct Silence {
    double lead = 0.0;
    double tail = 0.0;
    double length = 0.0;
};

Silence SilenceOf(const std::string& text) {
    std::vector<short> pcm;
    speech::embedded::Synthesize(
        text, [&pcm](const short* s, int n) { pcm.insert(pcm.end(), s, s + n); });
    const double rate = speech::embedded::SampleRate();
    const auto first = std::find_if(pcm.begin(), pcm.end(), [](short s) { return s != 0; });
    const auto last = std::find_if(pcm.rbegin(), pcm.rend(), [](short s) { return s != 0; });
    return {static_cast<double>(first - pcm.begin()) / rate,
            static_cast<double>(last - pcm.rbegin()) / rate,
            static_cast<double>(pcm.size()) / rate};
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_SpeakEmbedded(benchmark::State& state) {
    const std::string text = kTexts[state.range(0)];
    speech::SetDispatcherEnabled(false);
    const Silence silence = SilenceOf(text);
    if (!mixer::Start()) {
        state.SkipWithError("no audio output");
        return;
    }
    OutputLog log;
    mixer::SetRenderObserver([&log](const float* block, int frames) { log.Add(block, frames); });
    const auto lead = static_cast<long>(silence.lead * mixer::kSampleRate);
    const auto tail = static_cast<long>(silence.tail * mixer::kSampleRate);
    double start = 0.0, end = 0.0, worstStart = 0.0, worstEnd = 0.0;
    for (auto _ : state) {
        log.Clear();
        const auto called = Clock::now();
        speech::Speak(text);
        const auto returned = Clock::now();
        // The speech's first and last frames, its own silence included.
        const auto first = log.HandedAt(log.FirstLoud() - lead);
        const auto last = log.HandedAt(log.LastLoud() + tail);
        if (log.FirstLoud() < 0 || !first || !last) {
            state.SkipWithError("the speech was not heard whole before Speak returned");
            break;
        }
        const double s = Ms(*first - called);
        const double e = Ms(returned - *last);
        start += s;
        end += e;
        worstStart = std::max(worstStart, s);
        worstEnd = std::max(worstEnd, e);
    }
    mixer::SetRenderObserver({});
    const double n = static_cast<double>(state.iterations());
    state.counters["speech_s"] = silence.length;
    state.counters["start_ms"] = start / n;
    state.counters["end_ms"] = end / n;
    state.counters["worst_start_ms"] = worstStart;
    state.counters["worst_end_ms"] = worstEnd;
    state.counters["callback_frames"] = mixer::GrantedCallbackFrames();
}
BENCHMARK(BM_SpeakEmbedded)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

// Through a private speech-dispatcher whose voice speaks each sentence for a fixed 0.3 s: what
// the round trip to the daemon and back adds to that.
void BM_SpeakDispatcher(benchmark::State& state) {
    const std::string text = kTexts[state.range(0)];
    test::FakeDispatcher daemon;
    if (!daemon.Running()) {
        state.SkipWithError(daemon.Problem().c_str());
        return;
    }
    speech::SetDispatcherEnabled(true);
    // Opens the connection (a daemon of an earlier run in this process is gone).
    speech::Speak(text);
    double added = 0.0;
    // The daemon hands a text to its voice in sentences; each speaks for the fixed time.
    const auto sentences = [&daemon] {
        const std::string said = daemon.Said();
        return static_cast<size_t>(std::count(said.begin(), said.end(), '\n')) / 2;
    };
    size_t spoken = sentences();
    for (auto _ : state) {
        const auto called = Clock::now();
        speech::Speak(text);
        const double ms = Ms(Clock::now() - called);
        const size_t now = sentences();
        added += ms - 1000.0 * test::FakeDispatcher::kSpeakingSeconds *
                          static_cast<double>(now - spoken);
        spoken = now;
    }
    state.counters["added_ms"] = added / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpeakDispatcher)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
