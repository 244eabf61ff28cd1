#pragma once

#include <functional>
#include <string>

// The speech engine: says a text with the player's default voice and returns once it has been
// heard. Where the player's speech-dispatcher answers, the text goes there; otherwise the embedded
// espeak-ng voice speaks it on the mixer, beside the sounds that play. Every failure is silent.
namespace platform::speech {

// Says the 8-bit text (Windows-1252, as the score files hold it) and returns when it has been
// spoken, or at once when no engine, voice or audio output is available. An output that stalls
// for a moment is waited for; one that stops for good ends the call, the text unheard. A later
// call tries again.
void Speak(const std::string& text);

// ---- For tests only; the game never calls these. ----

enum class Mode {
    Normal,      // speak aloud
    MeasureOnly, // synthesise with the embedded voice, play nothing, report the length
    Silent,      // neither synthesise nor play; report 0 s
};
void SetMode(Mode mode);
Mode CurrentMode();

// Receives every text Speak is given, after it has been spoken, with the length of its speech in
// seconds (0 when nothing was said). Pass {} to clear.
using Observer = std::function<void(const std::string& text, double seconds)>;
void SetObserver(Observer observer);

// Whether Speak may use a speech-dispatcher at all; on by default. Tests switch it off to be
// deterministic on machines where a player's speech-dispatcher runs. MeasureOnly and Silent never
// use it.
void SetDispatcherEnabled(bool enabled);

} // namespace platform::speech
