#pragma once

#include <string>

// The game's sound library: samples decoded whole at load, streams as they play, a pool of
// channels, 3-D placement of mono sounds around one listener, and pausing. It mixes through
// platform/mixer (OpenAL Soft).
//
// Positions and vectors are passed in the game's left-handed frame with z negated, (x, y, -z);
// the library negates z once more for OpenAL's right-handed frame, so that +x is heard on the
// right of a listener that faces (0, 0, 1) with top (0, 1, 0).
//
// Channel handles: FSOUND_PlaySound and FSOUND_Stream_Play return a handle that names the channel
// and the sound started on it; once that sound is stopped or replaced the handle is stale and
// every call with it does nothing. A plain channel number (0 to FSOUND_CHANNELS - 1) always
// means whatever plays on that channel now. -1 means no channel.

// Opaque handles; a null pointer is an empty handle.
struct FSOUND_SAMPLE;
struct FSOUND_STREAM;

// Mode bits of FSOUND_Sample_Load and FSOUND_Stream_Open.
constexpr unsigned int FSOUND_LOOP_NORMAL = 0x0002;
constexpr unsigned int FSOUND_HW3D = 0x1000; // placed in 3-D (the default without FSOUND_2D)
constexpr unsigned int FSOUND_2D = 0x2000;   // listener-relative, centred, unattenuated

// Channel arguments.
constexpr int FSOUND_FREE = -1; // PlaySound / Stream_Play: any free channel
constexpr int FSOUND_ALL = -3;  // SetPaused: every channel

// Channels offered, whatever FSOUND_Init asks for: enough that every sound the game starts at
// once finds one, while leaving OpenAL sources over for the speech.
constexpr int FSOUND_CHANNELS = 224;

// Starts the output. A second call keeps the output, every channel and every handle. Returns
// false when no output can be had; every later call is then safe and silent.
bool FSOUND_Init(int mixrate, int maxchannels, unsigned int flags);

// Loads the whole file (WAV, MP3 or any format libsndfile reads). index must be -1 (a free
// slot), offset and length 0 (the whole file). Returns an empty handle when the file is missing,
// empty, truncated or unreadable. 3-D samples are down-mixed to mono.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset,
                                  int length);
// Stops every channel that plays the sample, then releases it.
void FSOUND_Sample_Free(FSOUND_SAMPLE* sample);
// Inverse-distance attenuation clamped at the minimum distance (full loudness within it),
// rolloff 1, no further attenuation beyond the maximum. Applies to channels started afterwards.
// Defaults: 1 and 1e9.
bool FSOUND_Sample_SetMinMaxDistance(FSOUND_SAMPLE* sample, float min, float max);

// Starts the sample from its beginning on the channel, stopping what played there, or on a free
// channel with FSOUND_FREE; a channel holding a paused sound is not free, and channels 0 and 1
// are only used when named. A loop placed in 3-D starts instead at a point of its own within the
// loop, so that copies of one loop started together do not add in phase. The sound plays at once,
// also while other channels are paused. Returns the channel handle, or -1.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
bool FSOUND_StopSound(int channel);
// Pauses or resumes the channel, or every channel with FSOUND_ALL; a paused sound keeps its place.
bool FSOUND_SetPaused(int channel, bool paused);
// Playback rate in samples per second; the pitch is hertz over the sample's own rate. 0 (or
// less) holds the sound silent in its place until a positive rate is set.
bool FSOUND_SetFrequency(int channel, int frequency);
// True while the channel's sound has neither ended nor been stopped (paused counts as playing).
bool FSOUND_IsPlaying(int channel);
bool FSOUND_GetPaused(int channel);

// Places a 3-D channel's sound; a null velocity leaves the velocity as it was. pos and vel are
// three floats each.
bool FSOUND_3D_SetAttributes(int channel, const float* pos, const float* vel);
// Places the listener: position, velocity (null leaves either as it was), forward and top.
void FSOUND_3D_Listener_SetAttributes(const float* pos, const float* vel, float fx, float fy,
                                      float fz, float tx, float ty, float tz);
// Ends a frame of 3-D changes. OpenAL applies each change at once, so nothing waits for this.
void FSOUND_Update();

// Streams are decoded as they play, a block at a time ahead of the mix; FSOUND_Stream_Open only
// checks that the file opens and gives a first frame. FSOUND_Stream_Play starts one from its
// beginning, each channel that plays it with a reading of its own.
FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned int mode, int offset, int length);
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
// Stops the stream and releases it.
bool FSOUND_Stream_Close(FSOUND_STREAM* stream);

namespace platform::sound {

// Why the last FSOUND_Sample_Load or FSOUND_Stream_Open gave an empty handle, in a few words for a
// message after the file's name ("missing", "truncated"); empty after a load that worked, and
// while the library is not started, when no sound is heard at all.
const std::string& LastLoadError();

} // namespace platform::sound
