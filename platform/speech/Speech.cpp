#include "platform/speech/Speech.h"

#include "platform/mixer/Mixer.h"
#include "platform/speech/Dispatcher.h"
#include "platform/speech/EmbeddedVoice.h"
#include "platform/speech/PcmStream.h"
#include "platform/speech/Windows1252.h"

#include <chrono>
#include <optional>

namespace platform::speech {

namespace {

struct Settings {
    Mode mode = Mode::Normal;
    Observer observer;
    bool dispatcherEnabled = true;
};

Settings& TheSettings() {
    static Settings settings;
    return settings;
}

// Synthesises the text and plays it on the mixer as it is made; returns its length in seconds.
double SpeakEmbedded(const std::string& utf8) {
    if (!mixer::Start())
        return 0.0;
    std::optional<PcmStream> stream;
    long samples = 0;
    const bool spoken = embedded::Synthesize(utf8, [&](const short* block, int count) {
        if (!stream)
            stream.emplace(embedded::SampleRate());
        stream->Queue(block, count);
        samples += count;
    });
    if (!spoken || !stream || !stream->IsOpen() || !stream->WaitUntilPlayed())
        return 0.0;
    return static_cast<double>(samples) / embedded::SampleRate();
}

bool DispatcherEnabled() {
    return TheSettings().dispatcherEnabled;
}

// The player's speech-dispatcher where it answers, else the embedded voice.
double SpeakAloud(const std::string& utf8) {
    if (DispatcherEnabled()) {
        const auto start = std::chrono::steady_clock::now();
        if (dispatcher::Say(utf8))
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return SpeakEmbedded(utf8);
}

double MeasureEmbedded(const std::string& utf8) {
    long samples = 0;
    if (!embedded::Synthesize(utf8, [&samples](const short*, int count) { samples += count; }))
        return 0.0;
    return static_cast<double>(samples) / embedded::SampleRate();
}

} // namespace

void Speak(const std::string& text) {
    Settings& settings = TheSettings();
    double seconds = 0.0;
    if (!text.empty()) {
        const std::string utf8 = Windows1252ToUtf8(text);
        switch (settings.mode) {
        case Mode::Normal:
            seconds = SpeakAloud(utf8);
            break;
        case Mode::MeasureOnly:
            seconds = MeasureEmbedded(utf8);
            break;
        case Mode::Silent:
            break;
        }
    }
    if (settings.observer) {
        const Observer observer = settings.observer; // it may replace itself
        observer(text, seconds);
    }
}

void SetMode(Mode mode) {
    TheSettings().mode = mode;
}

Mode CurrentMode() {
    return TheSettings().mode;
}

void SetObserver(Observer observer) {
    TheSettings().observer = std::move(observer);
}

void SetDispatcherEnabled(bool enabled) {
    TheSettings().dispatcherEnabled = enabled;
}

} // namespace platform::speech
