// The mix as a player hears it, measured with the sounds that the build made, on the loopback
// device: whether it clips in the countdown and the race, how loud one lane loop is, how far the
// lanes of a kind stand apart, how like a loop the lane beep is, how loud the engine is beside
// speech, and how far the resampling mirrors the pings' top partials. Run by hand:
//   build/tests/whole/mix_measures [draws]
#include <AL/al.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game/GameSession.h"
#include "game/KeyState.h"
#include "platform/mixer/Mixer.h"
#include "platform/sound/Sound.h"
#include "platform/speech/EmbeddedVoice.h"
#include "tests/support/Spectrum.h"
#include "tests/tools/GameFiles.h"
#include "tests/whole/EarDriver.h"
#include "tests/whole/MixProbe.h"
#include "tests/whole/WholeGame.h"

namespace {

namespace mixer = platform::mixer;

std::string InGameFolder(const std::string& file) {
    return test::GameFolder() + "/" + file;
}

double Percent(long part, long whole) {
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

// At or beyond full scale, where the output is cut or held: the countdowns that reach it, the
// share of their frames and of the race's that do, and the loudest peaks.
void Clipping(int level, int draws) {
    int countdownsOver = 0;
    test::MixStretch countdowns;
    test::MixStretch races;
    for (int draw = 0; draw < draws; ++draw) {
        const test::CountdownAndRace mix =
            test::PlayCountdownAndRace(level, 1000 + 7919 * draw, 20.0f);
        countdownsOver += mix.countdown.framesOver > 0;
        for (auto [into, from] : {std::pair{&countdowns, &mix.countdown}, {&races, &mix.race}}) {
            into->peak = std::max(into->peak, from->peak);
            into->frames += from->frames;
            into->framesOver += from->framesOver;
            into->energy += from->energy;
        }
    }
    std::printf("level %2d: countdowns at full scale %d of %d (%.3f %% of their frames), loudest "
                "%+.1f dBFS, %.1f dBFS RMS; race frames at full scale %.3f %%, loudest %+.1f dBFS, "
                "%.1f dBFS RMS\n",
                level, countdownsOver, draws, Percent(countdowns.framesOver, countdowns.frames),
                test::Db(countdowns.peak), test::Db(countdowns.Rms()),
                Percent(races.framesOver, races.frames), test::Db(races.peak),
                test::Db(races.Rms()));
}

void LoopsAlone() {
    for (const char* file :
         {"sounds/coin1.wav", "sounds/coin2.wav", "sounds/coin3.wav", "sounds/obstacle1.wav",
          "sounds/obstacle2.wav", "sounds/obstacle3.wav"}) {
        const std::vector<float> mix = test::RenderLaneLoop(InGameFolder(file), 0.0f, 40.0f, 2.0);
        std::printf("%-22s alone 40 units ahead: %.1f dBFS RMS, peak %+.1f dBFS\n", file,
                    test::Db(test::LouderRms(mix)), test::Db(test::Peak(mix)));
    }
}

void Lanes() {
    for (const char* kind : {"coin", "obstacle"}) {
        std::vector<test::DecodedSound> lanes;
        for (int lane = 1; lane <= 3; ++lane)
            lanes.push_back(test::DecodeSound(
                InGameFolder("sounds/" + std::string(kind) + std::to_string(lane) + ".wav")));
        // Lane 3 is x = -10, on the left.
        for (int lane : {2, 1, 0}) {
            const test::DecodedSound& s = lanes[static_cast<size_t>(lane)];
            std::printf("%s%d (%s): %.0f Hz, %.1f pulses/s\n", kind, lane + 1,
                        lane == 0   ? "right"
                        : lane == 1 ? "centre"
                                    : "left",
                        test::SpectrumOf(s.samples, s.rate).PeakHertz(40.0, 8000.0),
                        test::PulseRate(s.samples, s.rate));
        }
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
                std::printf("  similarity %s%d-%s%d: %.2f\n", kind, a + 1, kind, b + 1,
                            test::SpectralSimilarity(lanes[a].samples, lanes[a].rate,
                                                     lanes[b].samples, lanes[b].rate));
    }
}

// The beeps of a lane change: the one at its start from the lane it goes to, and the one at its
// end.
void LaneBeeps() {
    for (const char* beepFile : {"sounds/beep4.wav", "sounds/beep1.wav"}) {
        const test::DecodedSound beep = test::DecodeSound(InGameFolder(beepFile));
        std::printf("%s: %.3f s, %.0f Hz\n", beepFile, beep.Seconds(),
                    test::SpectrumOf(beep.samples, beep.rate).PeakHertz(40.0, 8000.0));
        for (const char* file :
             {"sounds/coin1.wav", "sounds/coin2.wav", "sounds/coin3.wav", "sounds/obstacle1.wav",
              "sounds/obstacle2.wav", "sounds/obstacle3.wav"}) {
            const test::DecodedSound loop = test::DecodeSound(InGameFolder(file));
            std::printf("  similarity to %s: %.2f\n", file,
                        test::SpectralSimilarity(beep.samples, beep.rate, loop.samples, loop.rate));
        }
    }
}

void EngineAndSpeech() {
    for (const char* text : {"Level 1", "1250"}) {
        const std::vector<float> mix = test::RenderSpeech(text);
        std::printf("embedded voice \"%s\": %.1f dBFS RMS\n", text, test::Db(test::LouderRms(mix)));
    }
    for (const char* file : {"sounds/startnext.wav", "sounds/centerlane.wav"}) {
        const std::vector<float> mix = test::RenderOnce(InGameFolder(file));
        std::printf("prompt %s: %.1f dBFS RMS\n", file, test::Db(test::LouderRms(mix)));
    }
    for (int speed : {0, 30, 60, 100}) {
        const std::vector<float> mix = test::RenderEngine(InGameFolder("sounds/engine.wav"), speed);
        std::printf("engine at speed %3d: %.1f dBFS RMS\n", speed, test::Db(test::LouderRms(mix)));
    }
}

void Aliasing() {
    for (const char* file : {"sounds/coin1.wav", "sounds/coin2.wav", "sounds/coin3.wav"}) {
        const std::vector<float> mix = test::RenderLaneLoop(InGameFolder(file), 0.0f, 40.0f, 1.0);
        std::printf("%s: mirrored partials %.1f dB below the fundamental\n", file,
                    test::MirroredPartials(mix, test::DecodeSound(InGameFolder(file)).rate));
    }
}

} // namespace

int main(int argc, char** argv) {
    const int draws = argc > 1 ? std::atoi(argv[1]) : 20;
    mixer::StartLoopback();
    FSOUND_Init(44100, 32, 0);
    std::printf("-- 1. full scale\n");
    Clipping(1, draws);
    Clipping(30, draws);
    LoopsAlone();
    std::printf("-- 2. lanes\n");
    Lanes();
    std::printf("-- 3. lane change beeps\n");
    LaneBeeps();
    std::printf("-- 4. engine and speech\n");
    EngineAndSpeech();
    std::printf("-- 5. resampling\n");
    Aliasing();
    return 0;
}
