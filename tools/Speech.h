#pragma once

#include <string>

#include "tools/Wave.h"

namespace tools {

// Speaks texts into waves with libespeak-ng's default voice, synchronously, without an audio
// device. One at a time per process: the engine is a process-wide singleton.
class SpeechSynth {
  public:
    SpeechSynth(); // throws when the engine or its voice data cannot be found
    SpeechSynth(const SpeechSynth&) = delete;
    SpeechSynth& operator=(const SpeechSynth&) = delete;
    ~SpeechSynth();

    // The text at `wordsPerMinute`, without the silence before and after it.
    Wave Say(const std::string& text, int wordsPerMinute);
    // The text at `wordsPerMinute` or, where that is too long, at the slowest higher rate (in
    // steps of 10) at which it lasts at most `maxSeconds`. Throws when even the fastest is too
    // long.
    Wave SayWithin(const std::string& text, int wordsPerMinute, double maxSeconds);
};

} // namespace tools
