#include "platform/sound/Sound.h"

#include "platform/mixer/Mixer.h"
#include "platform/sound/Decode.h"
#include "platform/sound/SoundState.h"

#include <AL/alext.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace platform::sound {

namespace {

// Frames decoded at a time for a stream, and queued ahead of the mix beyond what the next
// block of the mix needs: about a tenth of a second.
constexpr size_t kStreamBlockFrames = 4096;

} // namespace

StreamFeed::~StreamFeed() {
    for (const Block& block : queued)
        alDeleteBuffers(1, &block.buffer);
    if (!spare.empty())
        alDeleteBuffers(static_cast<ALsizei>(spare.size()), spare.data());
}

size_t StreamFeed::QueuedFrames() const {
    size_t frames = 0;
    for (const Block& block : queued)
        frames += block.frames;
    return frames;
}

bool StreamFeed::QueueBlock() {
    const size_t channels = static_cast<size_t>(decoder.Channels());
    pcm.resize(kStreamBlockFrames * channels);
    size_t got = decoder.Read(pcm.data(), kStreamBlockFrames);
    // A loop goes on from the file's start; a file that cannot seek is opened anew.
    if (got == 0 && looping && !decoder.Failed() &&
        (decoder.Rewind() || decoder.Open(file, channels == 1)))
        got = decoder.Read(pcm.data(), kStreamBlockFrames);
    if (got == 0)
        return false;
    ALuint buffer = 0;
    if (!spare.empty()) {
        buffer = spare.back();
        spare.pop_back();
    } else {
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR)
            return false;
    }
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32,
                 pcm.data(), static_cast<ALsizei>(got * channels * sizeof(float)), decoder.Rate());
    alSourceQueueBuffers(source, 1, &buffer);
    queued.push_back({buffer, got});
    return true;
}

bool StreamFeed::TopUp(size_t frames) {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !queued.empty(); --processed) {
        ALuint buffer = queued.front().buffer;
        alSourceUnqueueBuffers(source, 1, &buffer);
        framesPlayed += queued.front().frames;
        spare.push_back(buffer);
        queued.pop_front();
    }
    const bool dry = queued.empty();
    while (!ended && QueuedFrames() < frames)
        ended = !QueueBlock();
    return dry && !queued.empty();
}

Library::Library() {
    // The mixer's state must outlive ours: our sources and buffers are deleted in its context.
    mixer::IsStarted();
}

Library::~Library() {
    if (!initialised)
        return;
    mixer::SetRenderPreparer({});
    for (Channel& channel : channels) {
        if (channel.source != 0) {
            alSourceStop(channel.source);
            alSourcei(channel.source, AL_BUFFER, 0);
            channel.feed.reset();
            alDeleteSources(1, &channel.source);
        }
    }
    for (FSOUND_SAMPLE* sample : samples) {
        alDeleteBuffers(1, &sample->buffer);
        delete sample;
    }
    for (FSOUND_STREAM* stream : streams) {
        alDeleteBuffers(1, &stream->sample.buffer);
        delete stream;
    }
}

Library& Lib() {
    static Library library;
    return library;
}

Channel* Resolve(int channel) {
    if (channel < 0 || !Lib().initialised)
        return nullptr;
    const int index = channel & kIndexMask;
    const uint32_t generation = static_cast<uint32_t>(channel) >> kIndexBits;
    if (index >= FSOUND_CHANNELS)
        return nullptr;
    Channel& c = Lib().channels[static_cast<size_t>(index)];
    if (generation != 0 && generation != c.generation)
        return nullptr;
    return &c;
}

bool Holds(const Channel& channel) {
    if (channel.sample == nullptr)
        return false;
    if (channel.sample->looping)
        return true; // only a stop ends a loop
    ALint state = AL_STOPPED;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

namespace {

void Vector(const float* v, float* into) {
    std::copy(v, v + 3, into);
}

// Game frame with z negated -> OpenAL: negate z once more.
void SetVector(ALuint source, ALenum param, const float* v) {
    alSource3f(source, param, v[0], v[1], -v[2]);
}

void Release(Channel& channel) {
    if (channel.source != 0) {
        std::unique_lock<std::mutex> feeding(Lib().feedLock, std::defer_lock);
        if (channel.feed)
            feeding.lock();
        alSourceStop(channel.source);
        alSourcei(channel.source, AL_BUFFER, 0);
        channel.feed.reset();
    }
    channel.sample = nullptr;
    channel.stream = false;
    channel.paused = false;
}

// A channel's source runs unless the game paused it or set its frequency to 0.
void ApplyRun(Channel& channel) {
    const bool run = !channel.paused && channel.frequency > 0;
    ALint state = AL_STOPPED;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    if (run && state == AL_PAUSED)
        alSourcePlay(channel.source);
    else if (!run && state == AL_PLAYING)
        alSourcePause(channel.source);
}

// Where a loop placed in 3-D starts: a point of its own for every sound started, scattered round
// the loop as if at random by a hash of its channel handle. Copies of one loop that start
// together, or a whole number of its beats apart, then do not add in phase, and the same calls
// always give the same points.
ALint StartPoint(int handle, const FSOUND_SAMPLE& sample) {
    uint32_t h = static_cast<uint32_t>(handle);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<ALint>((static_cast<uint64_t>(h) * static_cast<uint64_t>(sample.frames)) >>
                              32);
}

// Opens the stream's file for the channel and queues its first blocks.
bool StartFeed(Channel& channel, const FSOUND_SAMPLE& stream) {
    auto feed = std::make_unique<StreamFeed>();
    feed->source = channel.source;
    feed->file = stream.file;
    feed->looping = stream.looping;
    if (!feed->decoder.Open(stream.file, stream.is3D))
        return false;
    feed->TopUp(2 * kStreamBlockFrames);
    if (feed->queued.empty())
        return false;
    std::lock_guard<std::mutex> hold(Lib().feedLock);
    channel.feed = std::move(feed);
    return true;
}

// Before every block of the mix: each stream has what the block will take of it, and a block
// more.
void FeedStreams(int frames) {
    Library& lib = Lib();
    std::lock_guard<std::mutex> hold(lib.feedLock);
    for (Channel& channel : lib.channels) {
        if (!channel.feed)
            continue;
        StreamFeed& feed = *channel.feed;
        ALfloat pitch = 1.0f;
        alGetSourcef(feed.source, AL_PITCH, &pitch);
        const double taken = static_cast<double>(frames) * pitch * feed.decoder.Rate() /
                             static_cast<double>(mixer::kSampleRate);
        // A source that ran dry before its file ended plays on from what is queued now.
        if (feed.TopUp(static_cast<size_t>(taken) + kStreamBlockFrames)) {
            ALint state = AL_STOPPED;
            alGetSourcei(feed.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED)
                alSourcePlay(feed.source);
        }
    }
}

int FindFree() {
    Library& lib = Lib();
    for (int i = 2; i < FSOUND_CHANNELS; ++i)
        if (!Holds(lib.channels[static_cast<size_t>(i)]))
            return i;
    return -1;
}

int Play(int channel, FSOUND_SAMPLE* sample, bool stream) {
    Library& lib = Lib();
    if (!lib.initialised || sample == nullptr)
        return -1;
    const int index = channel == FSOUND_FREE ? FindFree()
                      : channel >= 0         ? channel & kIndexMask
                                             : -1;
    if (index < 0 || index >= FSOUND_CHANNELS)
        return -1;
    Channel& c = lib.channels[static_cast<size_t>(index)];
    Release(c);
    if (c.source == 0) {
        alGetError();
        alGenSources(1, &c.source);
        if (alGetError() != AL_NO_ERROR) {
            c.source = 0;
            return -1;
        }
        mixer::UseBestResampler(c.source);
    }
    c.generation = c.generation + 1 < kGenerationLimit ? c.generation + 1 : 1;
    c.sample = sample;
    c.stream = stream;
    c.frequency = sample->rate;
    std::fill(std::begin(c.position), std::end(c.position), 0.0f);
    std::fill(std::begin(c.velocity), std::end(c.velocity), 0.0f);

    const ALuint s = c.source;
    alSourcei(s, AL_BUFFER, static_cast<ALint>(sample->buffer));
    // A stream loops by going on from its file's start as it is decoded.
    alSourcei(s, AL_LOOPING, sample->looping && !stream ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_PITCH, 1.0f);
    alSourcef(s, AL_GAIN, 1.0f);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSource3f(s, AL_VELOCITY, 0, 0, 0);
    if (sample->is3D) {
        alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
        alSourcef(s, AL_REFERENCE_DISTANCE, sample->minDistance);
        alSourcef(s, AL_MAX_DISTANCE, sample->maxDistance);
        if (sample->looping && !stream)
            alSourcei(s, AL_SAMPLE_OFFSET, StartPoint(HandleOf(index, c), *sample));
    } else {
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    }
    if (stream && !StartFeed(c, *sample)) {
        c.sample = nullptr;
        c.stream = false;
        return -1;
    }
    alSourcePlay(s);

    const int handle = HandleOf(index, c);
    if (lib.log.size() >= query::kPlayLogLimit)
        lib.log.erase(lib.log.begin(), lib.log.begin() + query::kPlayLogLimit / 2);
    lib.log.push_back({sample->file, handle, index, sample->mode, stream});
    return handle;
}

// Whether a file may be loaded at all; clears the last load's reason, or gives this one's.
// Without the library nothing is heard at all, which the mixer tells of; no file is at fault.
bool MayLoad(const char* name) {
    std::string& why = Lib().lastLoadError;
    why.clear();
    if (!Lib().initialised)
        return false;
    if (name == nullptr) {
        why = "no file named";
        return false;
    }
    return true;
}

bool Load(const char* name, unsigned mode, FSOUND_SAMPLE& into) {
    if (!MayLoad(name))
        return false;
    std::string& why = Lib().lastLoadError;
    const bool is3D = (mode & FSOUND_2D) == 0;
    Pcm pcm;
    if (!DecodeFile(name, is3D, pcm, &why))
        return false;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        why = "no room for another sound";
        return false;
    }
    alBufferData(buffer, pcm.channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32,
                 pcm.samples.data(), static_cast<ALsizei>(pcm.samples.size() * sizeof(float)),
                 pcm.rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        why = "a sound that OpenAL cannot hold";
        return false;
    }
    into.buffer = buffer;
    into.file = name;
    into.mode = mode;
    into.rate = pcm.rate;
    into.frames = static_cast<int>(pcm.Frames());
    into.is3D = is3D;
    into.looping = (mode & FSOUND_LOOP_NORMAL) != 0;
    return true;
}

// Stops every channel that holds the sample, then deletes its buffer.
void Unload(FSOUND_SAMPLE& sample) {
    for (Channel& channel : Lib().channels)
        if (channel.sample == &sample)
            Release(channel);
    alDeleteBuffers(1, &sample.buffer);
}

} // namespace

const std::string& LastLoadError() {
    return Lib().lastLoadError;
}

} // namespace platform::sound

using namespace platform::sound;

bool FSOUND_Init(int, int, unsigned int) {
    Library& lib = Lib();
    if (lib.initialised)
        return true;
    if (!platform::mixer::Start())
        return false;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    lib.initialised = true;
    platform::mixer::SetRenderPreparer(FeedStreams);
    const float zero[3] = {0, 0, 0};
    FSOUND_3D_Listener_SetAttributes(zero, zero, 0, 0, 1, 0, 1, 0);
    return true;
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* name, unsigned int mode, int, int) {
    auto* sample = new FSOUND_SAMPLE;
    if (!Load(name, mode, *sample)) {
        delete sample;
        return nullptr;
    }
    Lib().samples.insert(sample);
    return sample;
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample) {
    if (sample == nullptr || Lib().samples.erase(sample) == 0)
        return;
    Unload(*sample);
    delete sample;
}

bool FSOUND_Sample_SetMinMaxDistance(FSOUND_SAMPLE* sample, float min, float max) {
    if (sample == nullptr || !(min >= 0.0f) || !(max >= min))
        return false;
    sample->minDistance = min;
    sample->maxDistance = max;
    return true;
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample) {
    return Play(channel, sample, false);
}

bool FSOUND_StopSound(int channel) {
    Channel* c = Resolve(channel);
    if (c == nullptr)
        return false;
    Release(*c);
    return true;
}

bool FSOUND_SetPaused(int channel, bool paused) {
    Library& lib = Lib();
    if (channel == FSOUND_ALL) {
        if (!lib.initialised)
            return false;
        for (Channel& c : lib.channels) {
            if (Holds(c)) {
                c.paused = paused;
                ApplyRun(c);
            }
        }
        return true;
    }
    Channel* c = Resolve(channel);
    if (c == nullptr || !Holds(*c))
        return false;
    c->paused = paused;
    ApplyRun(*c);
    return true;
}

bool FSOUND_SetFrequency(int channel, int frequency) {
    Channel* c = Resolve(channel);
    if (c == nullptr || c->sample == nullptr)
        return false;
    c->frequency = frequency;
    if (frequency > 0)
        alSourcef(c->source, AL_PITCH,
                  static_cast<float>(frequency) / static_cast<float>(c->sample->rate));
    ApplyRun(*c);
    return true;
}

bool FSOUND_IsPlaying(int channel) {
    const Channel* c = Resolve(channel);
    return c != nullptr && Holds(*c);
}

bool FSOUND_GetPaused(int channel) {
    const Channel* c = Resolve(channel);
    return c != nullptr && Holds(*c) && c->paused;
}

bool FSOUND_3D_SetAttributes(int channel, const float* pos, const float* vel) {
    Channel* c = Resolve(channel);
    if (c == nullptr || c->sample == nullptr || !c->sample->is3D)
        return false;
    if (pos != nullptr) {
        Vector(pos, c->position);
        SetVector(c->source, AL_POSITION, pos);
    }
    if (vel != nullptr) {
        Vector(vel, c->velocity);
        SetVector(c->source, AL_VELOCITY, vel);
    }
    return true;
}

void FSOUND_3D_Listener_SetAttributes(const float* pos, const float* vel, float fx, float fy,
                                      float fz, float tx, float ty, float tz) {
    Library& lib = Lib();
    if (!lib.initialised)
        return;
    query::ListenerState& l = lib.listener;
    if (pos != nullptr) {
        Vector(pos, l.position);
        alListener3f(AL_POSITION, pos[0], pos[1], -pos[2]);
    }
    if (vel != nullptr) {
        Vector(vel, l.velocity);
        alListener3f(AL_VELOCITY, vel[0], vel[1], -vel[2]);
    }
    l.forward[0] = fx, l.forward[1] = fy, l.forward[2] = fz;
    l.top[0] = tx, l.top[1] = ty, l.top[2] = tz;
    const ALfloat orientation[6] = {fx, fy, -fz, tx, ty, -tz};
    alListenerfv(AL_ORIENTATION, orientation);
}

void FSOUND_Update() {}

FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned int mode, int, int) {
    if (!MayLoad(name))
        return nullptr;
    std::string& why = Lib().lastLoadError;
    // The file is decoded as it plays: one that opens and gives its first frame is taken.
    const bool is3D = (mode & FSOUND_2D) == 0;
    Decoder decoder;
    if (!decoder.Open(name, is3D, &why))
        return nullptr;
    float first[2];
    if (decoder.Read(first, 1) == 0) {
        why = decoder.Failed() ? "damaged (" + decoder.ErrorText() + ")" : "holds no sound";
        return nullptr;
    }
    auto* stream = new FSOUND_STREAM;
    stream->sample.file = name;
    stream->sample.mode = mode;
    stream->sample.rate = decoder.Rate();
    stream->sample.is3D = is3D;
    stream->sample.looping = (mode & FSOUND_LOOP_NORMAL) != 0;
    Lib().streams.insert(stream);
    return stream;
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream) {
    return Play(channel, stream != nullptr ? &stream->sample : nullptr, true);
}

bool FSOUND_Stream_Close(FSOUND_STREAM* stream) {
    if (stream == nullptr || Lib().streams.erase(stream) == 0)
        return false;
    Unload(stream->sample);
    delete stream;
    return true;
}
