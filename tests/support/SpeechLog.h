#pragma once

#include <string>
#include <vector>

#include "platform/speech/Speech.h"

namespace test {

// Records every text the game speaks, with its length, for the life of the object. In Silent mode
// every speech lasts 0 s; in MeasureOnly the embedded voice measures how long it would last.
class SpeechLog {
  public:
    explicit SpeechLog(platform::speech::Mode mode = platform::speech::Mode::Silent);
    SpeechLog(const SpeechLog&) = delete;
    SpeechLog& operator=(const SpeechLog&) = delete;
    ~SpeechLog();

    // The texts spoken since the last call, in order.
    std::vector<std::string> Take();
    // Seconds of speech since the last call: the time a real frame would have been blocked.
    float TakeSeconds();

  private:
    std::vector<std::string> m_texts;
    double m_seconds = 0.0;
};

} // namespace test
