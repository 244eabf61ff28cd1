#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The one audio output of the program. OpenAL Soft mixes into a loopback device (stereo float,
// 44100 Hz), and an SDL2 audio callback pulls that mix into the real output. The mix never goes
// beyond kPeakCeiling, however many sounds play at once: OpenAL Soft's limiter holds it there. The
// mixer starts at its first use and lives until the process ends. While it is started, its OpenAL
// context is the current one, so the sound and speech layers call OpenAL directly.
namespace platform::mixer {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
// Frames per SDL callback; small for low latency.
constexpr int kCallbackFrames = 512;
// The loudest sample the mix ever holds, just under full scale (-0.3 dBFS), so that the output's
// own conversion never clips either.
constexpr float kPeakCeiling = 0.966f;
// Every source is mixed 3 dB under the level it asks for, speech as well as sounds, so that each
// keeps its place beside the others: the room that the crowds of loops and cues of a race need
// under full scale, so that the limiter, the last guard, seldom acts, and a loop keeps its
// loudness among many.
constexpr float kMixGain = 0.708f;

enum class Output {
    None,     // nothing could be opened: every caller stays silent
    Device,   // a real SDL audio device
    Dummy,    // SDL's silent dummy driver: the mix advances in real time, unheard
    Loopback, // no SDL at all: whoever started it renders the mix by hand (tests)
};

// Starts the mixer with a real output, falling back to SDL's dummy driver. A second call keeps
// what runs. Returns false only when there is no OpenAL context at all.
bool Start();

// Begins Start() on a thread of its own, so that opening the output (which can take a tenth of a
// second and more) goes on beside the caller's other work. Every other call of the mixer waits
// for it first; it has no effect once the mixer is started or a start was tried. Call it only
// once SDL's video is up, so that the two never initialise at the same time.
void StartInBackground();

// Starts the mixer without SDL, for tests that render the mix themselves with Render(). Has no
// effect when the mixer is already started.
bool StartLoopback();

bool IsStarted();
Output CurrentOutput();
// Why Start() opened no audio device, in SDL's words (the game then plays silently); empty when
// it opened one, and for the loopback output of StartLoopback().
std::string NoDeviceReason();

// Whether something pulls the mix on, so that what plays will be heard: the SDL callback while
// its device runs, or whoever started the loopback output. False without an output, when Start()
// found no SDL driver at all, and once the SDL device has stopped for good (it was unplugged).
bool IsPulled();

// The SDL buffer actually granted, in frames (0 without SDL).
int GrantedCallbackFrames();

// Mixes the next `frames` frames of interleaved stereo floats into `out`. Only for the loopback
// output; the SDL callback does this itself for the others.
void Render(float* out, int frames);

// Sets an OpenAL source of the mixer's context to the resampler that every source uses: one that
// mirrors nothing audible back when a sound's rate differs from the output's.
void UseBestResampler(unsigned source);

// Frames mixed so far, by the SDL callback or by Render().
uint64_t FramesRendered();

// Called before every block is mixed with its length in frames, on the thread that mixes it, so
// that sounds fed as they play (the sound library's streams) have that much queued: from the
// SDL callback in the program, from Render() in tests. Pass {} to clear.
using RenderPreparer = std::function<void(int frames)>;
void SetRenderPreparer(RenderPreparer preparer);

// Called after every mixed block with the block, on the thread that mixed it. For measuring;
// the game never sets one. Pass {} to clear.
using RenderObserver = std::function<void(const float* block, int frames)>;
void SetRenderObserver(RenderObserver observer);

} // namespace platform::mixer
