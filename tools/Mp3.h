#pragma once

#include <string>

#include "tools/Wave.h"

namespace tools {

// Encodes the wave as a mono constant-bit-rate MP3 with libmp3lame. The first frame carries the
// encoder's tag with the exact length, so that decoders drop the encoder's padding.
void WriteMp3(const std::string& path, const Wave& wave);

} // namespace tools
