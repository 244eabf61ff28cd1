#include "tests/support/SpeechLog.h"

namespace test {

SpeechLog::SpeechLog(platform::speech::Mode mode) {
    platform::speech::SetMode(mode);
    platform::speech::SetObserver([this](const std::string& text, double seconds) {
        m_texts.push_back(text);
        m_seconds += seconds;
    });
}

SpeechLog::~SpeechLog() {
    platform::speech::SetObserver({});
    platform::speech::SetMode(platform::speech::Mode::Normal);
}

std::vector<std::string> SpeechLog::Take() {
    std::vector<std::string> texts;
    texts.swap(m_texts);
    return texts;
}

float SpeechLog::TakeSeconds() {
    const double seconds = m_seconds;
    m_seconds = 0.0;
    return static_cast<float>(seconds);
}

} // namespace test
