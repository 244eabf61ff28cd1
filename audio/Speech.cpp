#include "audio/Speech.h"

// Silent until the speech engine exists.
void Speak(std::string) {}
