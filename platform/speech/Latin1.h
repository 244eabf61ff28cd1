#pragma once

#include <string>

namespace platform::speech {

// The game's texts are 8-bit: ASCII stays as it is, every other byte is read as Latin-1. Both
// engines expect UTF-8.
std::string Latin1ToUtf8(const std::string& text);

} // namespace platform::speech
