#include "platform/sound/Decode.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <sys/stat.h>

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

// libsndfile's text of an error, without its full stop, to go inside a message of ours.
std::string Sentence(const char* text) {
    std::string sentence = text != nullptr ? text : "";
    if (!sentence.empty() && sentence.back() == '.')
        sentence.pop_back();
    return sentence;
}

} // namespace

bool DecodeFile(const std::string& path, bool mono, Pcm& out, std::string* why) {
    const auto failed = [why](const std::string& reason) {
        if (why != nullptr)
            *why = reason;
        return false;
    };
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return failed(errno == ENOENT ? "missing" : std::strerror(errno));
    SF_INFO info{};
    std::unique_ptr<SNDFILE, CloseFile> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file && status.st_size == 0)
        return failed("empty");
    if (!file)
        return failed("not a sound file that can be read (" + Sentence(sf_strerror(nullptr)) + ")");
    if (info.channels <= 0 || info.samplerate <= 0)
        return failed("not a sound file that can be read");
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV && DataChunkCut(file.get()))
        return failed("truncated");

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
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
        return failed("damaged (" + Sentence(sf_strerror(file.get())) + ")");
    if (samples.empty())
        return failed("holds no sound");
    // A float file may hold anything. NaN and infinity would turn the whole mix into NaN while
    // they play, and so would huge numbers once they add up; they are heard as silence and as
    // full scale, as a 16-bit sound holds them.
    for (float& v : samples)
        v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    const bool knownLength = (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG;
    if (knownLength && static_cast<sf_count_t>(samples.size() / channels) < info.frames)
        return failed("truncated");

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
