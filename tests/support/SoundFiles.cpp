/*
 * Makes sound files of plain sine tones and measures what the mixer renders. Samples turns a Tone
 * into PCM, which is wrapped as a WAV by hand or encoded with libmp3lame. WriteGameSounds gives
 * each of the game's files a frequency of its own, so a test can compare RenderedMix::Frequency
 * with GameSoundFrequency to tell which file is playing. The measurements read interleaved stereo,
 * two floats a frame.
 */
#include "tests/support/SoundFiles.h"

#include "platform/mixer/Mixer.h"

#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace test {

namespace {

// Interleaved samples, the same value in every channel of a frame. Amplitude must stay within 0 to
// 1, since a peak above 32767 does not fit the sample.
std::vector<int16_t> Samples(const Tone& tone) {
    double seconds = tone.seconds;
    // A loop is stretched or cut to whole cycles, at least one, so that its end meets its start
    // without a click: 0.5 seconds at 445 Hz is 222.5 cycles, made 223, or about 0.501 seconds.
    if (tone.loop)
        seconds = std::max(1.0, std::round(seconds * tone.frequency)) / tone.frequency;
    const size_t frames = static_cast<size_t>(std::lround(seconds * tone.rate));
    std::vector<int16_t> pcm(frames * static_cast<size_t>(tone.channels));
    for (size_t i = 0; i < frames; ++i) {
        const double phase = 2.0 * M_PI * tone.frequency * static_cast<double>(i) / tone.rate;
        const auto v =
            static_cast<int16_t>(std::lround(32767.0 * tone.amplitude * std::sin(phase)));
        for (int c = 0; c < tone.channels; ++c)
            pcm[i * static_cast<size_t>(tone.channels) + static_cast<size_t>(c)] = v;
    }
    return pcm;
}

// Lowest byte first, as RIFF wants: 0x01020304 goes out as 04 03 02 01.
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Write(const std::string& path, const void* bytes, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    // The stream keeps its failed state, so one check covers both open and write.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

void WriteToneWav(const std::string& path, const Tone& tone) {
    const std::vector<int16_t> pcm = Samples(tone);
    const auto dataBytes = static_cast<uint32_t>(pcm.size() * sizeof(int16_t));
    const auto channels = static_cast<uint16_t>(tone.channels);
    std::string out = "RIFF";
    // The RIFF size leaves out the first 8 bytes: 36 is 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, channels);
    Put32(out, static_cast<uint32_t>(tone.rate));
    // Bytes a second, then bytes a frame: stereo at 44100 gives 176400 and 4.
    Put32(out, static_cast<uint32_t>(tone.rate) * channels * 2);
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    out.append(reinterpret_cast<const char*>(pcm.data()), dataBytes);
    Write(path, out.data(), out.size());
}

// One channel; samples are neither scaled nor clipped, so values beyond 1 reach the file.
void WriteFloatWav(const std::string& path, const std::vector<float>& samples, int rate) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * sizeof(float));
    std::string out = "RIFF";
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 3); // IEEE float
    Put16(out, 1);
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate) * 4);
    Put16(out, 4);
    Put16(out, 32);
    out += "data";
    Put32(out, dataBytes);
    out.append(reinterpret_cast<const char*>(samples.data()), dataBytes);
    Write(path, out.data(), out.size());
}

void WriteToneMp3(const std::string& path, const Tone& tone) {
    std::vector<int16_t> pcm = Samples(tone);
    // LAME counts samples per channel, not in total.
    const int frames = static_cast<int>(pcm.size()) / tone.channels;
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, tone.rate);
    lame_set_num_channels(lame, tone.channels);
    lame_set_mode(lame, tone.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, 128);
    // Otherwise LAME would put an information frame with no sound at the start.
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("libmp3lame refuses the tone's format");
    }
    // LAME's worst case for one call is 1.25 times the samples plus 7200 bytes; the second 7200 is
    // for the flush.
    std::vector<unsigned char> mp3(static_cast<size_t>(frames) * 5 / 4 + 7200 + 7200);
    int bytes = tone.channels == 1
                    ? lame_encode_buffer(lame, pcm.data(), pcm.data(), frames, mp3.data(),
                                         static_cast<int>(mp3.size()))
                    : lame_encode_buffer_interleaved(lame, pcm.data(), frames, mp3.data(),
                                                     static_cast<int>(mp3.size()));
    // bytes carries a negative error code past lame_close, so that the encoder is freed before the
    // throw.
    if (bytes >= 0) {
        const int flushed =
            lame_encode_flush(lame, mp3.data() + bytes, static_cast<int>(mp3.size()) - bytes);
        bytes = flushed >= 0 ? bytes + flushed : flushed;
    }
    lame_close(lame);
    if (bytes < 0)
        throw std::runtime_error("libmp3lame failed on " + path);
    Write(path, mp3.data(), static_cast<size_t>(bytes));
}

const std::vector<SoundFile>& GameSoundFiles() {
    static const std::vector<SoundFile> files = [] {
        const char* names[] = {
            "sounds/training.wav",
            "sounds/startgame.wav",
            "sounds/highscores.wav",
            "sounds/quit.wav",
            "sounds/zindrel.wav",
            "sounds/menuinstructions.wav",
            "sounds/beep4.wav",
            "sounds/chooselevel.wav",
            "sounds/music.wav",
            "sounds/training.mp3",
            "sounds/coin1.wav",
            "sounds/coin2.wav",
            "sounds/coin3.wav",
            "sounds/obstacle1.wav",
            "sounds/obstacle2.wav",
            "sounds/obstacle3.wav",
            "sounds/hitobstacle.wav",
            "sounds/hitcoin.wav",
            "sounds/death.wav",
            "sounds/levelend.wav",
            "sounds/levelstart.wav",
            "sounds/pause.wav",
            "sounds/unpause.wav",
            "sounds/beep1.wav",
            "sounds/leftlane.wav",
            "sounds/centerlane.wav",
            "sounds/rightlane.wav",
            "sounds/beep2.wav",
            "sounds/engine.wav",
            "sounds/firstinitial.wav",
            "sounds/secondinitial.wav",
            "sounds/thirdinitial.wav",
            "sounds/gothighscore.wav",
            "sounds/returntomenu.wav",
            "sounds/startnext.wav",
            "sounds/credits.mp3",
            "pause.wav",
        };
        std::vector<SoundFile> list;
        // The first file gets 300 Hz and each next one 20 more, up to 1020 for the last, so a name
        // added in the middle changes those after it.
        double frequency = 300.0;
        for (const char* name : names) {
            list.push_back({name, frequency});
            frequency += 20.0;
        }
        return list;
    }();
    return files;
}

void WriteGameSounds(const std::string& folder) {
    std::filesystem::create_directories(folder + "/sounds");
    for (const SoundFile& f : GameSoundFiles()) {
        const std::string path = folder + "/" + f.file;
        const bool loop = f.file.find("coin") != std::string::npos ||
                          f.file.find("obstacle") != std::string::npos ||
                          f.file == "sounds/engine.wav" || f.file == "sounds/music.wav";
        const bool mp3 = path.ends_with(".mp3");
        Tone tone;
        tone.frequency = f.frequency;
        tone.seconds = loop || mp3 ? 1.0 : 0.3;
        tone.loop = loop;
        if (mp3)
            WriteToneMp3(path, tone);
        else
            WriteToneWav(path, tone);
    }
}

double GameSoundFrequency(const std::string& file) {
    for (const SoundFile& f : GameSoundFiles())
        if (f.file == file)
            return f.frequency;
    // 0 marks an unknown name, since no listed file has that frequency.
    return 0.0;
}

int RenderedMix::Frames() const {
    return static_cast<int>(samples.size() / 2);
}

double RenderedMix::Rms(int channel) const {
    double sum = 0.0;
    for (int i = 0; i < Frames(); ++i)
        sum += samples[2 * static_cast<size_t>(i) + static_cast<size_t>(channel)] *
               samples[2 * static_cast<size_t>(i) + static_cast<size_t>(channel)];
    return Frames() > 0 ? std::sqrt(sum / Frames()) : 0.0;
}

// Takes the louder channel, so a sound panned to one side still counts in full.
double RenderedMix::Level() const {
    return std::max(Rms(0), Rms(1));
}

// Counts upward zero crossings in the left channel over the whole mix, so it fits one steady tone:
// silence in half of it halves the result. In a tenth of a second, one crossing more or less is 10
// Hz.
double RenderedMix::Frequency() const {
    int crossings = 0;
    for (size_t i = 1; i < static_cast<size_t>(Frames()); ++i)
        if (samples[2 * (i - 1)] < 0.0f && samples[2 * i] >= 0.0f)
            ++crossings;
    return Frames() > 0 ? crossings * static_cast<double>(platform::mixer::kSampleRate) / Frames()
                        : 0.0;
}

int RenderedMix::Audible() const {
    int n = 0;
    // Up to three 16-bit steps, 3 / 32768 or about 0.00009, count as silence.
    for (size_t i = 0; i < static_cast<size_t>(Frames()); ++i)
        if (std::fabs(samples[2 * i]) > 1e-4f || std::fabs(samples[2 * i + 1]) > 1e-4f)
            ++n;
    return n;
}

RenderedMix Render(int frames) {
    RenderedMix mix;
    mix.samples.resize(2 * static_cast<size_t>(frames));
    platform::mixer::Render(mix.samples.data(), frames);
    return mix;
}

} // namespace test
