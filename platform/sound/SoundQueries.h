#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What the sound library plays, for tests and test drivers only; the game never calls these.
// Every query answers from the library's own record of the calls it was given, so it needs no
// rendering and works on every output, the loopback one included.
namespace platform::sound::query {

// One sound started by FSOUND_PlaySound or FSOUND_Stream_Play.
struct PlayRecord {
    std::string file;  // the name the sample or stream was loaded from, as passed
    int channel = -1;  // the channel handle returned
    int index = -1;    // the channel number it names
    unsigned mode = 0; // the mode the sample or stream was loaded with
    bool stream = false;
};

// Every sound started since the library was initialised or the log last cleared, in order. The
// game never clears it, so once it holds kPlayLogLimit records the older half is dropped: a long
// session keeps at least the latest kPlayLogLimit / 2 and never grows without end.
constexpr std::size_t kPlayLogLimit = 65536;
const std::vector<PlayRecord>& PlayLog();
void ClearPlayLog();

struct ChannelState {
    int index = -1;       // channel number
    int handle = -1;      // handle of the sound that the channel holds now
    bool playing = false; // holds a sound that has neither ended nor been stopped (paused or not)
    bool paused = false;  // paused by FSOUND_SetPaused
    std::string file;     // file of that sound
    unsigned mode = 0;
    bool is3D = false;
    bool looping = false;
    // Position and velocity as the game passed them to FSOUND_3D_SetAttributes, (x, y, -z).
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    int offset = 0;     // where the sound is, in frames from its start (within the loop for a loop)
    int frequency = 0;  // as last set, or the sample's own rate
    float pitch = 1.0f; // frequency over the sample's own rate
    // Distance attenuation that OpenAL applies from the listener's current position: 1 for 2-D
    // sounds; ref / (ref + (clamp(d, ref, max) - ref)) for 3-D ones. 0 while the frequency is 0.
    float gain = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 1e9f;
};

// The channel named by a plain number or a handle; a stale handle or an idle channel reads as
// not playing (index still set when the number is valid).
ChannelState Channel(int channel);

// Every channel that holds a sound now (playing or paused), by channel number.
std::vector<ChannelState> ActiveChannels();

struct ListenerState {
    float position[3] = {0, 0, 0}; // as passed, (x, y, -z)
    float velocity[3] = {0, 0, 0};
    float forward[3] = {0, 0, 1};
    float top[3] = {0, 1, 0};
};
ListenerState Listener();

// Samples and streams loaded and not yet released.
int LoadedCount();

} // namespace platform::sound::query
