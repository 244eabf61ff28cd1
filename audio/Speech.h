#pragma once

#include <string>

// Says the text with the default voice and returns when it has been heard; silent on failure.
void Speak(std::string text);
