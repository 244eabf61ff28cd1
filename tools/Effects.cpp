#include <cmath>
#include <utility>

#include "tools/GameSounds.h"
#include "tools/Synth.h"

namespace tools {

namespace {

constexpr double kLoopSeconds = 1.0; // every frequency and rhythm of a lane loop repeats in 1 s
// Peaks chosen for even loudness: a steady tone sounds louder than speech or pings of the same
// peak, and the music and the engine stay well under the speech and the lane loops.
constexpr double kEffectPeak = 0.8;
constexpr double kBeepPeak = 0.4;
// The ear is keener at 2.5 to 4 kHz, where the lane beeps sound, than lower down.
constexpr double kLaneStartPeak = 0.25;
constexpr double kLaneEndPeak = 0.34;
constexpr double kPauseCuePeak = 0.7;
constexpr double kCoinPeak = 0.85; // at five pings a second
constexpr double kCoinPulses = 5.0;
constexpr double kObstaclePeak = 0.65;
constexpr double kEnginePeak = 0.16;
constexpr double kMusicPeak = 0.2;

// Each lane sounds the same way for coins and obstacles, from left to right: low to high pitch, a
// fifth apart, and slow to quick pulses, half as quick again each. A lane is told from the next by
// both, also far ahead where left and right are hard to hear. Pitches and pulses are whole
// numbers per second, so every loop repeats exactly.
struct Lane {
    double coinHertz;
    double obstacleHertz;
    int pulsesPerSecond;
};
constexpr Lane kLeftLane = {784.0, 82.0, 4};
constexpr Lane kCentreLane = {1175.0, 123.0, 6};
constexpr Lane kRightLane = {1760.0, 185.0, 9};

// A coin ahead: bright, glassy pings.
Wave CoinLoop(const Lane& lane) {
    const double hertz = lane.coinHertz;
    const double period = 1.0 / lane.pulsesPerSecond;
    Wave loop = Render(kLoopSeconds, [=](double t) {
        const double since = std::fmod(t, period);
        const double envelope = std::min(1.0, since / 0.003) * std::exp(-since / 0.045);
        const double tone = Sine(hertz, t) + 0.5 * Sine(std::round(2.76 * hertz), t) +
                            0.25 * Sine(std::round(5.4 * hertz), t);
        return envelope * tone;
    });
    // As loud in every lane: a quicker loop rings more often, so each of its pings is quieter.
    Normalize(loop, kCoinPeak * std::sqrt(kCoinPulses / lane.pulsesPerSecond));
    return loop;
}

// An obstacle ahead: a low, rough hum that throbs. Its harmonics and its rumble end well under
// the coins' pings in every lane, so that the two kinds are never taken for each other.
Wave ObstacleLoop(const Lane& lane, uint32_t seed) {
    constexpr double kTopHarmonic = 1000.0;
    const double hertz = lane.obstacleHertz;
    const Wave rumble = LoopedNoise(static_cast<int>(kLoopSeconds * kSoundRate), seed, 0.85);
    Wave loop = Render(kLoopSeconds, [&](double t) {
        double saw = 0.0;
        for (int k = 1; k * hertz <= kTopHarmonic; ++k)
            saw += Sine(k * hertz, t) / k;
        const double throb = 0.55 + 0.45 * std::cos(kTwoPi * lane.pulsesPerSecond * t);
        const auto i = static_cast<size_t>(std::lround(t * kSoundRate)) % rumble.samples.size();
        return throb * (saw + 0.5 * rumble.samples[i]);
    });
    Normalize(loop, kObstaclePeak);
    return loop;
}

// The engine, made at a low rate of its own: the game plays it back at 3000 to 10000 samples per
// second as the car speeds up, which puts its firing rate at about 47 to 156 Hz. One firing every
// 64 samples, in a pattern of four that repeats every 256 samples; the loop holds 32 patterns.
Wave Engine() {
    constexpr int kRate = 8000;
    constexpr int kFiring = 64;
    constexpr int kLength = 32 * 4 * kFiring;
    const double strength[4] = {1.0, 0.78, 0.92, 0.7};
    const Wave rumble = LoopedNoise(kLength, 0xE1E1u, 0.85, kRate);
    Wave engine;
    engine.rate = kRate;
    engine.samples.resize(kLength);
    for (int i = 0; i < kLength; ++i) {
        const int firing = (i / kFiring) % 4;
        const double t = static_cast<double>(i % kFiring) / kRate;
        const double pulse = std::exp(-t / 0.0025) *
                             (std::sin(kTwoPi * 375.0 * t) + 0.5 * std::sin(kTwoPi * 1000.0 * t));
        engine.samples[static_cast<size_t>(i)] =
            static_cast<float>(strength[firing] * pulse + 0.35 * rumble.samples[i]);
    }
    Normalize(engine, kEnginePeak);
    return engine;
}

Wave Finished(Wave wave, double peak = kEffectPeak) {
    Normalize(wave, peak);
    FadeEdges(wave, 0.004);
    return wave;
}

// Notes one after another, each ringing on under the next.
Wave Arpeggio(std::initializer_list<double> notes, double step, double ring) {
    Wave wave;
    double at = 0.0;
    for (double hertz : notes) {
        MixAt(wave, Pluck(hertz, ring, ring / 4), at);
        at += step;
    }
    return Finished(std::move(wave));
}

// Two struck notes, the second `step` seconds after the first and ringing half as long again.
Wave TwoNotes(double first, double second, double step, double decay,
              std::initializer_list<Partial> partials) {
    Wave wave = Strike(first, decay, partials);
    MixAt(wave, Strike(second, 1.4 * decay, partials), step);
    return Finished(std::move(wave), kPauseCuePeak);
}

// The cues of a race stand apart from each other and from every loop, the engine at any speed
// included, each in third-octave bands of its own. The lane beeps sit above every loop's
// fundamental, steady where the loops ring or throb: the start at 2.6 kHz, in the band that no
// loop fills (its 3rd harmonic in another), and the end a fifth higher, where only the left lane's
// coin has a faint partial. The pause and resume cues are told apart by pitch, direction, timbre
// and pace, and share no partial, so that both are heard when a pause in the countdown releases
// them together: the pause falls a fifth in pure, soft tones, slowly, in the middle (B5 to E5); the
// resume rises a fifth, glassy and quick, high up (C7 to G7), and sounds at once.
Wave LaneStart() {
    return Finished(Beep(2637.0, 0.1), kLaneStartPeak);
}

Wave LaneEnd() {
    return Finished(Beep(3951.1, 0.08, 0.0), kLaneEndPeak);
}

Wave PauseCue() {
    return TwoNotes(987.77, 659.26, 0.12, 0.08, {{1.0, 1.0}});
}

Wave ResumeCue() {
    return TwoNotes(2093.0, 3136.0, 0.06, 0.05, {{1.0, 1.0}, {2.76, 0.6}});
}

Wave HitCoin() {
    Wave wave = Pluck(1318.5, 0.12, 0.04);
    MixAt(wave, Pluck(1975.5, 0.22, 0.06), 0.07);
    return Finished(std::move(wave));
}

// A crash: a burst of noise over a thump that falls in pitch.
Wave HitObstacle() {
    Noise noise(0xC0A5u);
    double smooth = 0.0;
    return Finished(Render(0.6, [&](double t) {
        smooth += 0.35 * (noise.Next() - smooth);
        const double thump = std::sin(kTwoPi * (90.0 * t - 40.0 * t * t));
        return std::exp(-t / 0.12) * (0.8 * smooth + thump) * std::min(1.0, t / 0.002);
    }));
}

// Game over: a crash, then a slow falling wail.
Wave Death() {
    Wave wave = HitObstacle();
    double phase = 0.0;
    Wave wail = Render(1.6, [&](double t) {
        const double hertz = 440.0 * std::pow(0.25, t / 1.6) * (1.0 + 0.02 * Sine(6.0, t));
        phase += hertz / kSoundRate;
        const double tone = std::sin(kTwoPi * phase) + 0.3 * std::sin(2 * kTwoPi * phase);
        return std::min(1.0, t / 0.05) * std::min(1.0, (1.6 - t) / 0.4) * tone;
    });
    MixAt(wave, wail, 0.15, 0.6);
    return Finished(std::move(wave));
}

// The menu's music: four bars of arpeggiated chords over a bass, 120 beats per minute, looping.
// Notes that ring past the end wrap round to the start, so the loop joins seamlessly.
Wave Music() {
    constexpr double kBeat = 0.5;
    constexpr int kBars = 4;
    Wave music = Silence(kBars * 4 * kBeat);
    // A minor, F major, C major, G major: root of the bass and the notes of the arpeggio.
    const double bass[kBars] = {110.0, 87.31, 130.81, 98.0};
    const double chords[kBars][4] = {{440.0, 523.25, 659.26, 523.25},
                                     {349.23, 440.0, 523.25, 440.0},
                                     {392.0, 523.25, 659.26, 523.25},
                                     {392.0, 493.88, 587.33, 493.88}};
    for (int bar = 0; bar < kBars; ++bar) {
        const double start = bar * 4 * kBeat;
        MixWrapped(music, Pluck(bass[bar], 4 * kBeat + 0.5, 0.9), start, 0.5);
        MixWrapped(music, Pluck(bass[bar] * 2, 2 * kBeat + 0.3, 0.5), start + 2 * kBeat, 0.25);
        for (int step = 0; step < 8; ++step)
            MixWrapped(music, Pluck(chords[bar][step % 4], 0.6, 0.18), start + step * kBeat / 2,
                       step % 2 == 0 ? 0.3 : 0.22);
    }
    Normalize(music, kMusicPeak);
    return music;
}

} // namespace

std::vector<SoundFile> SynthesisedSounds() {
    auto wav = [](std::string path, Wave wave) {
        return SoundFile{std::move(path), std::move(wave), FileFormat::Wav};
    };
    // Pausing starts "pause.wav" and freezes it at once with everything else, so it is heard
    // when the game resumes: the resuming cue, which the unpause sound names.
    const Wave resume = ResumeCue();

    std::vector<SoundFile> files;
    files.push_back(wav("sounds/music.wav", Music()));
    // Lane 1 is the right lane (x = +10), lane 3 the left.
    files.push_back(wav("sounds/coin1.wav", CoinLoop(kRightLane)));
    files.push_back(wav("sounds/coin2.wav", CoinLoop(kCentreLane)));
    files.push_back(wav("sounds/coin3.wav", CoinLoop(kLeftLane)));
    files.push_back(wav("sounds/obstacle1.wav", ObstacleLoop(kRightLane, 0x0B51u)));
    files.push_back(wav("sounds/obstacle2.wav", ObstacleLoop(kCentreLane, 0x0B52u)));
    files.push_back(wav("sounds/obstacle3.wav", ObstacleLoop(kLeftLane, 0x0B53u)));
    files.push_back(wav("sounds/hitobstacle.wav", HitObstacle()));
    files.push_back(wav("sounds/hitcoin.wav", HitCoin()));
    files.push_back(wav("sounds/death.wav", Death()));
    files.push_back(
        wav("sounds/levelend.wav", Arpeggio({523.25, 659.26, 783.99, 1046.5, 1318.5}, 0.11, 0.7)));
    files.push_back(wav("sounds/levelstart.wav", Arpeggio({392.0, 523.25, 659.26}, 0.14, 0.45)));
    files.push_back(wav("sounds/pause.wav", PauseCue()));
    files.push_back(wav("sounds/unpause.wav", resume));
    files.push_back(wav("sounds/beep2.wav", Finished(Beep(660.0, 0.12), kBeepPeak)));
    files.push_back(wav("sounds/beep1.wav", LaneEnd()));
    files.push_back(wav("sounds/beep4.wav", LaneStart()));
    files.push_back(wav("sounds/engine.wav", Engine()));
    files.push_back(wav("pause.wav", resume));
    return files;
}

} // namespace tools
