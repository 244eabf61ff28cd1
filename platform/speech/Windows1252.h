#pragma once

#include <string>

namespace platform::speech {

// The game's texts are 8-bit, in the character set of the score files that players edit: ASCII
// stays as it is, bytes 0x80 to 0x9F are the Windows-1252 characters they stand for there (the
// euro sign, curly quotes, dashes...), every other byte is read as Latin-1. Both engines expect
// UTF-8.
std::string Windows1252ToUtf8(const std::string& text);

} // namespace platform::speech
