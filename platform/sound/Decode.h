#pragma once

#include <memory>
#include <string>
#include <vector>

struct sf_private_tag;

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

// A file decoded block by block through libsndfile, down-mixed to mono when asked or when it
// has more than two channels; samples beyond full scale are clipped to it, and those that are
// no finite numbers become 0.
class Decoder {
  public:
    Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder();

    // False when the file is missing, empty, unreadable or a WAV whose data is cut short; `why`
    // (when given) then says which, in a few words ("missing", "truncated").
    bool Open(const std::string& path, bool mono, std::string* why = nullptr);
    int Channels() const; // after the down-mix
    int Rate() const;
    // Decodes up to `frames` frames into `out`; the number decoded, 0 at the end or on an error.
    size_t Read(float* out, size_t frames);
    // Back to the first frame; false when the file cannot go there.
    bool Rewind();
    // The decoder stopped on an error rather than at the end, and libsndfile's word for it.
    bool Failed() const;
    std::string ErrorText() const;
    // The frames the file says it holds; -1 when it only estimates them (MP3).
    long long KnownFrames() const;

  private:
    struct Close {
        void operator()(sf_private_tag* file) const;
    };
    std::unique_ptr<sf_private_tag, Close> m_file;
    int m_fileChannels = 0;
    int m_rate = 0;
    int m_format = 0;
    long long m_frames = 0;
    bool m_mono = false;
    std::vector<float> m_block;
};

// Decodes the whole file as a Decoder does. False when it cannot be opened, holds no frames,
// or ends before the frames it says it holds; `why` (when given) then says which.
bool DecodeFile(const std::string& path, bool mono, Pcm& out, std::string* why = nullptr);

// Whether this libsndfile reads MP3 (it does from 1.1 on, when built with mpg123).
bool Mp3Supported();

} // namespace platform::sound
