#include "platform/speech/PcmStream.h"

#include "platform/mixer/Mixer.h"

#include <AL/al.h>

#include <chrono>
#include <thread>

namespace platform::speech {

namespace {

// How long the mix may stand still before the output counts as dead: far longer than a device
// that pauses for a second or two, whose speech must not be lost.
constexpr auto kDeadOutput = std::chrono::seconds(5);
constexpr auto kPollInterval = std::chrono::milliseconds(1);

ALint SourceInt(ALuint source, ALenum what) {
    ALint value = 0;
    alGetSourcei(source, what, &value);
    return value;
}

} // namespace

PcmStream::PcmStream(int sampleRate) : m_sampleRate(sampleRate) {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return;
    m_source = source;
    mixer::UseBestResampler(m_source);
    alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(m_source, AL_GAIN, 1.0f);
}

PcmStream::~PcmStream() {
    if (m_source == 0)
        return;
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    alDeleteSources(1, &m_source);
    m_free.insert(m_free.end(), m_queued.begin(), m_queued.end());
    if (!m_free.empty())
        alDeleteBuffers(static_cast<ALsizei>(m_free.size()), m_free.data());
}

void PcmStream::Reclaim() {
    ALint processed = SourceInt(m_source, AL_BUFFERS_PROCESSED);
    while (processed-- > 0 && !m_queued.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        m_queued.erase(m_queued.begin());
        m_free.push_back(buffer);
    }
}

void PcmStream::Queue(const short* samples, int count) {
    if (m_source == 0 || count <= 0)
        return;
    const ALint state = SourceInt(m_source, AL_SOURCE_STATE);
    if (m_started && state == AL_STOPPED) {
        // Ran dry before the engine delivered more: all it held has been heard, and playing a
        // stopped source would start its queue over.
        alSourcei(m_source, AL_BUFFER, 0);
        m_free.insert(m_free.end(), m_queued.begin(), m_queued.end());
        m_queued.clear();
    } else {
        Reclaim();
    }
    ALuint buffer = 0;
    if (m_free.empty()) {
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR)
            return;
    } else {
        buffer = m_free.back();
        m_free.pop_back();
    }
    alBufferData(buffer, AL_FORMAT_MONO16, samples, static_cast<ALsizei>(count * sizeof(short)),
                 m_sampleRate);
    alSourceQueueBuffers(m_source, 1, &buffer);
    m_queued.push_back(buffer);
    if (state != AL_PLAYING) {
        alSourcePlay(m_source);
        m_started = true;
    }
}

bool PcmStream::WaitUntilPlayed() {
    if (m_source == 0 || !m_started)
        return false;
    uint64_t frames = mixer::FramesRendered();
    auto lastProgress = std::chrono::steady_clock::now();
    bool heard = true;
    while (SourceInt(m_source, AL_SOURCE_STATE) == AL_PLAYING) {
        if (!mixer::IsPulled()) {
            heard = false;
            break;
        }
        std::this_thread::sleep_for(kPollInterval);
        const auto now = std::chrono::steady_clock::now();
        const uint64_t rendered = mixer::FramesRendered();
        if (rendered != frames) {
            frames = rendered;
            lastProgress = now;
        } else if (now - lastProgress > kDeadOutput) {
            heard = false;
            break;
        }
    }
    alSourceStop(m_source);
    return heard;
}

} // namespace platform::speech
