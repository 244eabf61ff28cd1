#pragma once

// The library's state, shared by the calls and the test queries.

#include "platform/sound/Decode.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundQueries.h"

#include <AL/al.h>

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

struct FSOUND_SAMPLE {
    ALuint buffer = 0;
    std::string file;
    unsigned mode = 0;
    int rate = 0;
    int frames = 0;
    bool is3D = false;
    bool looping = false;
    float minDistance = 1.0f;
    float maxDistance = 1e9f;
};

// A stream has no buffer of its own: every channel that plays it decodes the file as it plays.
struct FSOUND_STREAM {
    FSOUND_SAMPLE sample;
};

namespace platform::sound {

// A channel handle is the channel number in its low bits and the generation of the sound started
// on it above them; generation 0 is a plain channel number.
constexpr int kIndexBits = 8;
constexpr int kIndexMask = (1 << kIndexBits) - 1;
constexpr uint32_t kGenerationLimit = 1u << (31 - kIndexBits);
static_assert(FSOUND_CHANNELS <= (1 << kIndexBits));

// What feeds a channel that plays a stream: its file, decoded block by block into buffers
// queued on the channel's source, ahead of the mix.
struct StreamFeed {
    struct Block {
        ALuint buffer = 0;
        size_t frames = 0;
    };

    ALuint source = 0;
    std::string file;
    Decoder decoder;
    bool looping = false;
    bool ended = false;        // decoded to its end: nothing more to queue
    std::deque<Block> queued;  // on the source, oldest first
    std::vector<ALuint> spare; // taken off the source, for the next blocks
    std::vector<float> pcm;    // the block being decoded
    uint64_t framesPlayed = 0; // frames of the blocks played and taken off

    ~StreamFeed();
    size_t QueuedFrames() const;
    // Takes the blocks played off the source, then queues blocks until `frames` frames of the
    // file wait, or the file has ended. True when the source had run dry and has blocks again.
    bool TopUp(size_t frames);
    // Decodes the next block onto the source; false at the end.
    bool QueueBlock();
};

struct Channel {
    ALuint source = 0;
    uint32_t generation = 0;
    FSOUND_SAMPLE* sample = nullptr; // what the channel holds, until stopped or replaced
    bool stream = false;
    bool paused = false;
    int frequency = 0;
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    std::unique_ptr<StreamFeed> feed; // while it plays a stream
};

struct Library {
    Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();

    bool initialised = false;
    std::array<Channel, FSOUND_CHANNELS> channels;
    std::unordered_set<FSOUND_SAMPLE*> samples;
    std::unordered_set<FSOUND_STREAM*> streams;
    std::string lastLoadError; // of the last load; empty when it worked
    query::ListenerState listener;
    std::vector<query::PlayRecord> log;
    // The feeds are topped up on the thread that mixes, before every block; a channel's feed is
    // made, taken and read under this lock.
    std::mutex feedLock;
};

Library& Lib();

inline int HandleOf(int index, const Channel& channel) {
    return index | static_cast<int>(channel.generation << kIndexBits);
}

// The channel that a number or a live handle names; null for -1, a bad number or a stale handle.
Channel* Resolve(int channel);

// The channel holds a sound that has neither ended nor been stopped.
bool Holds(const Channel& channel);

} // namespace platform::sound
