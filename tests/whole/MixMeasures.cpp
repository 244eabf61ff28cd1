// The mix as a player hears it, measured with the sounds that the build made, on the loopback
// device: how alike the cues of a race are to each other and to the loops among which they sound;
// how soon the resuming cue follows the Space that resumes a race; how much and how often the
// output limiter cuts the mix; whether the mix reaches full scale; how loud speech, the engine and
// one lane loop are; how far the lanes of a kind stand apart; and how far the resampling mirrors
// the pings' top partials. Run by hand, with the number of draws and, if wanted, only some of the
// parts:
//   build/tests/whole/mix_measures [draws]
//   [cues|resume|limiter|clipping|levels|lanes|resampling]...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/KeyState.h"
#include "game/TrackObjectData.h"
#include "platform/mixer/Mixer.h"
#include "platform/sound/Sound.h"
#include "tests/support/Spectrum.h"
#include "tests/tools/GameFiles.h"
#include "tests/whole/LimiterProbe.h"
#include "tests/whole/MixProbe.h"

namespace {

namespace mixer = platform::mixer;

std::string InGameFolder(const std::string& file) {
    return test::GameFolder() + "/" + file;
}

int32_t TickCount(int draw) {
    return 1000 + 7919 * draw;
}

double Percent(long part, long whole) {
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

const char* const kLaneLoops[] = {
    "sounds/coin1.wav",     "sounds/coin2.wav",     "sounds/coin3.wav",
    "sounds/obstacle1.wav", "sounds/obstacle2.wav", "sounds/obstacle3.wav",
};

// A sound as the likeness compares it: mono, at its own rate.
struct Heard {
    std::string name;
    std::vector<float> samples;
    int rate = 0;
};

Heard FromFile(const std::string& name, const std::string& file) {
    test::DecodedSound sound = test::DecodeSound(InGameFolder(file));
    return {name, std::move(sound.samples), sound.rate};
}

// The engine as the race plays it, at 100 samples per second for each unit of speed.
Heard EngineAt(int speed) {
    Heard engine = FromFile("eng" + std::to_string(speed), "sounds/engine.wav");
    engine.rate = speed * 100;
    return engine;
}

// Every cue that a race plays, against each other and against every loop that may sound with it:
// the lane loops and the engine as the race plays it, from the slowest speed to full speed.
void Cues() {
    const std::vector<Heard> cues = {
        FromFile("start", "sounds/beep4.wav"),     FromFile("end", "sounds/beep1.wav"),
        FromFile("pause", "sounds/pause.wav"),     FromFile("resume", "pause.wav"),
        FromFile("unpause", "sounds/unpause.wav"),
    };
    std::vector<Heard> loops;
    for (const char* file : kLaneLoops)
        loops.push_back(FromFile(std::string(file).substr(7, std::string(file).size() - 11), file));
    for (int speed : {30, 45, 60, 80, 100})
        loops.push_back(EngineAt(speed));
    std::printf("cues: start = sounds/beep4.wav (a lane change starts), end = sounds/beep1.wav "
                "(it ends), pause = sounds/pause.wav, resume = pause.wav, unpause = "
                "sounds/unpause.wav; eng30 to eng100 the engine at speed 30 to 100\n");
    const std::vector<Heard>* const columns[] = {&cues, &loops};
    std::printf("%-8s", "");
    for (const std::vector<Heard>* row : columns)
        for (const Heard& h : *row)
            std::printf("%10s", h.name.c_str());
    std::printf("\n");
    for (const Heard& cue : cues) {
        std::printf("%-8s", cue.name.c_str());
        for (const std::vector<Heard>* row : columns)
            for (const Heard& h : *row)
                std::printf("%10.2f",
                            test::SpectralSimilarity(cue.samples, cue.rate, h.samples, h.rate));
        std::printf("   %.3f s, peak %.0f Hz\n", static_cast<double>(cue.samples.size()) / cue.rate,
                    test::SpectrumOf(cue.samples, cue.rate).PeakHertz(40.0, 10000.0));
    }
}

// From the start of the frame in which Space is pressed (the latest moment it can have been
// pressed for that frame to see it) to the first sample of the resuming cue in the mix: where the
// mix with the cue first parts from the same mix without it.
void Resume(int draws) {
    constexpr double kSeconds = 0.6;
    double worst = 0.0;
    for (int draw = 0; draw < draws; ++draw) {
        const std::vector<float> with =
            test::MixFromResume(1, TickCount(draw), 3.0f, kSeconds, true);
        const std::vector<float> without =
            test::MixFromResume(1, TickCount(draw), 3.0f, kSeconds, false);
        size_t first = with.size();
        for (size_t i = 0; i < with.size(); ++i) {
            if (std::fabs(with[i] - without[i]) > 1e-4f) {
                first = i;
                break;
            }
        }
        const double ms = 1000.0 * static_cast<double>(first / 2) / mixer::kSampleRate;
        worst = std::max(worst, ms);
        std::printf("draw %d: resuming cue %s %.1f ms after the Space\n", draw,
                    first < with.size() ? "heard" : "not heard within", ms);
    }
    std::printf("latest: %.1f ms\n", worst);
}

struct Cut {
    double over1Db = 0.0; // share of the time cut by more than 1 dB, in per cent
    double most = 0.0;    // the deepest cut, dB
};

// A sound stopped mid-wave clicks, and a click spreads over every frequency, the probe's too: the
// reading of its one window is off. The median of each window and its two neighbours leaves it
// out, and keeps every cut that lasts longer.
Cut Summarise(const std::vector<double>& cuts) {
    Cut cut;
    long over = 0;
    for (size_t i = 1; i + 1 < cuts.size(); ++i) {
        double three[] = {cuts[i - 1], cuts[i], cuts[i + 1]};
        std::sort(std::begin(three), std::end(three));
        over += three[1] > 1.0;
        cut.most = std::max(cut.most, three[1]);
    }
    cut.over1Db = Percent(over, static_cast<long>(cuts.size()));
    return cut;
}

// The limiter's cut, read from a faint probe tone, in the countdown and the first 10 s of the race
// with Up held.
void Limiter(int draws) {
    for (int level : {1, 10, 20, 30}) {
        Cut countdown;
        Cut race;
        int drawsOver10 = 0;
        std::printf("level %2d, race > 1 dB:", level);
        for (int draw = 0; draw < draws; ++draw) {
            test::SettleMixer();
            test::LimiterProbe probe;
            const test::CountdownAndRace mix =
                test::PlayCountdownAndRace(level, TickCount(draw), 10.0f, KeyUp, &probe);
            const Cut c = Summarise(mix.countdown.cuts);
            const Cut r = Summarise(mix.race.cuts);
            countdown.most = std::max(countdown.most, c.most);
            race.most = std::max(race.most, r.most);
            race.over1Db = std::max(race.over1Db, r.over1Db);
            drawsOver10 += r.over1Db >= 10.0;
            std::printf(" %.1f%%", r.over1Db);
        }
        std::printf("\n  draws with 10 %% or more: %d of %d; deepest cut in the race %.1f dB, in "
                    "the countdown %.1f dB\n",
                    drawsOver10, draws, race.most, countdown.most);
    }
    for (int kind : {KindCoin, KindObstacle}) {
        for (int count : {30, 60}) {
            test::SettleMixer();
            test::LimiterProbe probe;
            const Cut cut = Summarise(test::CrowdCuts(kind, 0.0f, count, 3.0, probe));
            std::printf("%d %s loops of the centre lane started together: deepest cut %.1f dB, "
                        "above 1 dB %.0f %% of 3 s\n",
                        count, kind == KindCoin ? "coin" : "obstacle", cut.most, cut.over1Db);
        }
    }
}

// At or beyond full scale, where the output is cut or held: the countdowns that reach it, the
// share of their frames and of the race's that do, and the loudest peaks.
void Clipping(int draws) {
    for (int level : {1, 30}) {
        int countdownsOver = 0;
        test::MixStretch countdowns;
        test::MixStretch races;
        for (int draw = 0; draw < draws; ++draw) {
            const test::CountdownAndRace mix =
                test::PlayCountdownAndRace(level, TickCount(draw), 20.0f);
            countdownsOver += mix.countdown.framesOver > 0;
            for (auto [into, from] :
                 {std::pair{&countdowns, &mix.countdown}, {&races, &mix.race}}) {
                into->peak = std::max(into->peak, from->peak);
                into->frames += from->frames;
                into->framesOver += from->framesOver;
                into->energy += from->energy;
            }
        }
        std::printf("level %2d: countdowns at full scale %d of %d (%.3f %% of their frames), "
                    "loudest %+.1f dBFS, %.1f dBFS RMS; race frames at full scale %.3f %%, loudest "
                    "%+.1f dBFS, %.1f dBFS RMS\n",
                    level, countdownsOver, draws, Percent(countdowns.framesOver, countdowns.frames),
                    test::Db(countdowns.peak), test::Db(countdowns.Rms()),
                    Percent(races.framesOver, races.frames), test::Db(races.peak),
                    test::Db(races.Rms()));
    }
}

// Speech, the engine and one lane loop alone, each as the game plays it.
void Levels() {
    double speech = 0.0;
    for (const char* text : {"Level 1", "1250"}) {
        const double db = test::Db(test::LouderRms(test::RenderSpeech(text)));
        speech = std::min(speech, db);
        std::printf("embedded voice \"%s\": %.1f dBFS RMS\n", text, db);
    }
    for (const char* file : {"sounds/startnext.wav", "sounds/centerlane.wav"}) {
        const std::vector<float> mix = test::RenderOnce(InGameFolder(file));
        std::printf("prompt %s: %.1f dBFS RMS\n", file, test::Db(test::LouderRms(mix)));
    }
    double engine = -200.0;
    for (int speed : {0, 30, 60, 100}) {
        const double db =
            test::Db(test::LouderRms(test::RenderEngine(InGameFolder("sounds/engine.wav"), speed)));
        engine = std::max(engine, db);
        std::printf("engine at speed %3d: %.1f dBFS RMS\n", speed, db);
    }
    std::printf("quieter voice over the loudest engine: %.1f dB\n", speech - engine);
    for (const char* file : kLaneLoops) {
        const std::vector<float> mix = test::RenderLaneLoop(InGameFolder(file), 0.0f, 40.0f, 2.0);
        const double db = test::Db(test::LouderRms(mix));
        std::printf("%-22s alone 40 units ahead: %.1f dBFS RMS (%+.1f dB beside the quieter "
                    "voice), peak %+.1f dBFS\n",
                    file, db, db - speech, test::Db(test::Peak(mix)));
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

void Aliasing() {
    for (const char* file : {"sounds/coin1.wav", "sounds/coin2.wav", "sounds/coin3.wav"}) {
        const std::vector<float> mix = test::RenderLaneLoop(InGameFolder(file), 0.0f, 40.0f, 1.0);
        std::printf("%s: mirrored partials %.1f dB below the fundamental\n", file,
                    test::MirroredPartials(mix, test::DecodeSound(InGameFolder(file)).rate));
    }
}

} // namespace

int main(int argc, char** argv) {
    const int draws = argc > 1 ? std::atoi(argv[1]) : 10;
    std::set<std::string> parts(argv + std::min(argc, 2), argv + argc);
    const auto wanted = [&parts](const char* part) { return parts.empty() || parts.count(part); };
    mixer::StartLoopback();
    FSOUND_Init(44100, 32, 0);
    test::SettleMixer();
    test::LimiterProbe::Calibrate();
    if (wanted("cues")) {
        std::printf("-- race cues: likeness\n");
        Cues();
    }
    if (wanted("resume")) {
        std::printf("-- the resuming cue after the Space that resumes a race\n");
        Resume(draws);
    }
    if (wanted("limiter")) {
        std::printf("-- the limiter's cut, countdown and 10 s of race with Up held\n");
        Limiter(draws);
    }
    if (wanted("clipping")) {
        std::printf("-- full scale\n");
        Clipping(draws);
    }
    if (wanted("levels")) {
        std::printf("-- speech, engine and one loop\n");
        Levels();
    }
    if (wanted("lanes")) {
        std::printf("-- lanes\n");
        Lanes();
    }
    if (wanted("resampling")) {
        std::printf("-- resampling\n");
        Aliasing();
    }
    return 0;
}
