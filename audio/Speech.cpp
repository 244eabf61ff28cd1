#include "audio/Speech.h"

#include "platform/speech/Speech.h"

void Speak(std::string text) {
    // The text is handed over as a C string would be: it ends at its first NUL.
    platform::speech::Speak(std::string(text.c_str()));
}
