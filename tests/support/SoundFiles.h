#pragma once

#include <string>
#include <vector>

namespace test {

// A sine tone to write as a sound file.
struct Tone {
    double frequency = 440.0;
    double seconds = 0.25;
    int channels = 1; // the same tone in every channel
    // Rounds the length to whole cycles, so that a looping sample joins without a click.
    bool loop = false;
    float amplitude = 0.5f;
    int rate = 44100;
};

// 16-bit PCM WAV.
void WriteToneWav(const std::string& path, const Tone& tone);
// Mono 32-bit float WAV holding exactly these samples, whatever they are.
void WriteFloatWav(const std::string& path, const std::vector<float>& samples, int rate = 44100);
// MP3 through libmp3lame (128 kbit/s, no tag frame).
void WriteToneMp3(const std::string& path, const Tone& tone);

// Every file the game loads: the 36 distinct files under "sounds/" and "pause.wav", each with a
// tone of its own (the loops 1 s and loop-friendly, the others 0.3 s, the two MP3 files 1 s).
struct SoundFile {
    std::string file; // relative to the game's folder
    double frequency;
};
const std::vector<SoundFile>& GameSoundFiles();

// Lays out every file of GameSoundFiles() in the folder ("sounds/" is created inside it).
void WriteGameSounds(const std::string& folder);

// The tone frequency of one of the game's files; 0 for a name that is not among them.
double GameSoundFrequency(const std::string& file);

// What the mixer's output limiter holds back to look ahead (1 ms), at most: a sound paused or
// stopped is still heard for this long.
constexpr int kLookAheadFrames = 64;

// A stretch of the mix rendered from the loopback mixer, with the measures the tests take.
struct RenderedMix {
    std::vector<float> samples; // interleaved stereo

    int Frames() const;
    double Rms(int channel) const; // 0 left, 1 right
    double Level() const;          // the louder channel's RMS
    double Frequency() const;      // upward zero crossings of the left channel per second
    int Audible() const;           // frames in which either channel is not silent
};

// Renders the next `frames` frames; the mixer must run on its loopback output.
RenderedMix Render(int frames);

} // namespace test
