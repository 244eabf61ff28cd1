#include "platform/sound/SoundQueries.h"

#include "platform/sound/SoundState.h"

#include <algorithm>
#include <cmath>

namespace platform::sound::query {

namespace {

float Attenuation(const sound::Channel& c, const ListenerState& listener) {
    if (c.frequency <= 0)
        return 0.0f;
    if (!c.sample->is3D)
        return 1.0f;
    float squared = 0.0f;
    for (int i = 0; i < 3; ++i)
        squared += (c.position[i] - listener.position[i]) * (c.position[i] - listener.position[i]);
    const float ref = c.sample->minDistance;
    const float distance = std::clamp(std::sqrt(squared), ref, c.sample->maxDistance);
    return ref + (distance - ref) > 0.0f ? ref / (ref + (distance - ref)) : 1.0f;
}

ChannelState Describe(int index) {
    const sound::Channel& c = Lib().channels[static_cast<size_t>(index)];
    ChannelState state;
    state.index = index;
    state.handle = HandleOf(index, c);
    if (!Holds(c))
        return state;
    const FSOUND_SAMPLE& s = *c.sample;
    state.playing = true;
    state.paused = c.paused;
    state.file = s.file;
    state.mode = s.mode;
    state.is3D = s.is3D;
    state.looping = s.looping;
    std::copy(std::begin(c.position), std::end(c.position), state.position);
    std::copy(std::begin(c.velocity), std::end(c.velocity), state.velocity);
    ALint offset = 0;
    {
        // A stream's source holds only the blocks still to play, and the mix takes them off.
        std::unique_lock<std::mutex> feeding(Lib().feedLock, std::defer_lock);
        if (c.feed)
            feeding.lock();
        alGetSourcei(c.source, AL_SAMPLE_OFFSET, &offset);
        if (c.feed)
            offset += static_cast<ALint>(c.feed->framesPlayed);
    }
    state.offset = offset;
    state.frequency = c.frequency;
    state.pitch = static_cast<float>(c.frequency) / static_cast<float>(s.rate);
    state.gain = Attenuation(c, Lib().listener);
    state.minDistance = s.minDistance;
    state.maxDistance = s.maxDistance;
    return state;
}

} // namespace

const std::vector<PlayRecord>& PlayLog() {
    return Lib().log;
}

void ClearPlayLog() {
    Lib().log.clear();
}

ChannelState Channel(int channel) {
    if (channel < 0 || (channel & kIndexMask) >= FSOUND_CHANNELS)
        return {};
    if (Resolve(channel) == nullptr) {
        ChannelState stale;
        stale.index = channel & kIndexMask;
        stale.handle = channel;
        return stale;
    }
    return Describe(channel & kIndexMask);
}

std::vector<ChannelState> ActiveChannels() {
    std::vector<ChannelState> active;
    for (int i = 0; i < FSOUND_CHANNELS; ++i)
        if (Holds(Lib().channels[static_cast<size_t>(i)]))
            active.push_back(Describe(i));
    return active;
}

ListenerState Listener() {
    return Lib().listener;
}

int LoadedCount() {
    return static_cast<int>(Lib().samples.size() + Lib().streams.size());
}

} // namespace platform::sound::query
