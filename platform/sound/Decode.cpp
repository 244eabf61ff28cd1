#include "platform/sound/Decode.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace platform::sound {

namespace {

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

// Says why, when asked; always false.
bool Fail(std::string* why, const std::string& reason) {
    if (why != nullptr)
        *why = reason;
    return false;
}

} // namespace

void Decoder::Close::operator()(sf_private_tag* file) const {
    sf_close(file);
}

Decoder::Decoder() = default;
Decoder::~Decoder() = default;

bool Decoder::Open(const std::string& path, bool mono, std::string* why) {
    m_file.reset();
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return Fail(why, errno == ENOENT ? "missing" : std::strerror(errno));
    SF_INFO info{};
    m_file.reset(sf_open(path.c_str(), SFM_READ, &info));
    if (!m_file && status.st_size == 0)
        return Fail(why, "empty");
    if (!m_file)
        return Fail(why,
                    "not a sound file that can be read (" + Sentence(sf_strerror(nullptr)) + ")");
    if (info.channels <= 0 || info.samplerate <= 0) {
        m_file.reset();
        return Fail(why, "not a sound file that can be read");
    }
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV && DataChunkCut(m_file.get())) {
        m_file.reset();
        return Fail(why, "truncated");
    }
    m_fileChannels = info.channels;
    m_rate = info.samplerate;
    m_format = info.format;
    m_frames = info.frames;
    m_mono = mono || info.channels > 2;
    return true;
}

int Decoder::Channels() const {
    return m_mono ? 1 : m_fileChannels;
}

int Decoder::Rate() const {
    return m_rate;
}

long long Decoder::KnownFrames() const {
    return (m_format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG ? -1 : m_frames;
}

bool Decoder::Failed() const {
    return !m_file || sf_error(m_file.get()) != SF_ERR_NO_ERROR;
}

size_t Decoder::Read(float* out, size_t frames) {
    if (!m_file || frames == 0)
        return 0;
    const size_t channels = static_cast<size_t>(m_fileChannels);
    m_block.resize(frames * channels);
    const sf_count_t got =
        sf_readf_float(m_file.get(), m_block.data(), static_cast<sf_count_t>(frames));
    if (got <= 0)
        return 0;
    const size_t count = static_cast<size_t>(got);
    // A float file may hold anything. NaN and infinity would turn the whole mix into NaN while
    // they play, and so would huge numbers once they add up; they are heard as silence and as
    // full scale, as a 16-bit sound holds them.
    for (float& v : m_block)
        v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    if (!m_mono || channels == 1) {
        std::copy(m_block.begin(), m_block.begin() + static_cast<ptrdiff_t>(count * channels), out);
        return count;
    }
    for (size_t i = 0; i < count; ++i) {
        float sum = 0.0f;
        for (size_t c = 0; c < channels; ++c)
            sum += m_block[i * channels + c];
        out[i] = sum / static_cast<float>(channels);
    }
    return count;
}

std::string Decoder::ErrorText() const {
    return m_file ? Sentence(sf_strerror(m_file.get())) : std::string();
}

bool Decoder::Rewind() {
    return m_file && sf_seek(m_file.get(), 0, SEEK_SET) == 0;
}

bool DecodeFile(const std::string& path, bool mono, Pcm& out, std::string* why) {
    Decoder decoder;
    if (!decoder.Open(path, mono, why))
        return false;
    // MP3 reports an estimate of its length, so read in blocks until the decoder stops.
    constexpr size_t kBlock = 4096;
    const size_t channels = static_cast<size_t>(decoder.Channels());
    std::vector<float> samples;
    for (;;) {
        const size_t at = samples.size();
        samples.resize(at + kBlock * channels);
        const size_t got = decoder.Read(samples.data() + at, kBlock);
        samples.resize(at + got * channels);
        if (got == 0)
            break;
    }
    if (decoder.Failed())
        return Fail(why, "damaged (" + decoder.ErrorText() + ")");
    if (samples.empty())
        return Fail(why, "holds no sound");
    const long long known = decoder.KnownFrames();
    if (known >= 0 && static_cast<long long>(samples.size() / channels) < known)
        return Fail(why, "truncated");
    out.samples = std::move(samples);
    out.channels = decoder.Channels();
    out.rate = decoder.Rate();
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
