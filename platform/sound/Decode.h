#pragma once

#include <string>
#include <vector>

namespace platform::sound {

// A whole decoded file: interleaved float frames.
struct Pcm {
    std::vector<float> samples;
    int channels = 0;
    int rate = 0;

    size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
};

// Decodes the whole file through libsndfile, down-mixed to mono when asked or when it has more
// than two channels; samples beyond full scale are clipped to it, and those that are no finite
// numbers become 0. False when the file is missing,
// empty, truncated or unreadable, or holds no frames; `why` (when given) then says which, in a
// few words ("missing", "truncated").
bool DecodeFile(const std::string& path, bool mono, Pcm& out, std::string* why = nullptr);

// Whether this libsndfile reads MP3 (it does from 1.1 on, when built with mpg123).
bool Mp3Supported();

} // namespace platform::sound
