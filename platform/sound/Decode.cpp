#include "platform/sound/Decode.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace platform::sound {

namespace {

struct CloseFile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// libsndfile quietly shortens a WAV whose data chunk runs past the end of the file, and notes
// the shortening in its log as "data : <header size> (should be <real size>)".
bool DataChunkCut(SNDFILE* file) {
    char log[8192] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
    for (const char* line = std::strstr(log, "data :"); line != nullptr;
         line = std::strstr(line + 1, "data :")) {
        const char* end = std::strchr(line, '\n');
        const char* should = std::strstr(line, "(should be");
        if (should != nullptr && (end == nullptr || should < end))
            return true;
    }
    return false;
}

} // namespace

bool DecodeFile(const std::string& path, bool mono, Pcm& out) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, CloseFile> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file || info.channels <= 0 || info.samplerate <= 0)
        return false;
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV && DataChunkCut(file.get()))
        return false;

    // MP3 reports an estimate of its length, so read in blocks until the decoder stops.
    const int channels = info.channels;
    std::vector<float> samples;
    std::vector<float> block(4096 * static_cast<size_t>(channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), block.data(), 4096);
        if (got <= 0)
            break;
        samples.insert(samples.end(), block.begin(), block.begin() + got * channels);
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR || samples.empty())
        return false;
    // A float file may hold anything. NaN and infinity would turn the whole mix into NaN while
    // they play, and so would huge numbers once they add up; they are heard as silence and as
    // full scale, as a 16-bit sound holds them.
    for (float& v : samples)
        v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    const bool knownLength = (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG;
    if (knownLength && static_cast<sf_count_t>(samples.size() / channels) < info.frames)
        return false;

    out.rate = info.samplerate;
    if ((mono || channels > 2) && channels > 1) {
        const size_t frames = samples.size() / channels;
        out.samples.resize(frames);
        for (size_t i = 0; i < frames; ++i) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += samples[i * channels + c];
            out.samples[i] = sum / static_cast<float>(channels);
        }
        out.channels = 1;
    } else {
        out.samples = std::move(samples);
        out.channels = channels;
    }
    return true;
}

bool Mp3Supported() {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    return sf_format_check(&info) == SF_TRUE;
}

} // namespace platform::sound
