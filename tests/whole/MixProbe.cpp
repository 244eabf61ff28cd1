#include "tests/whole/MixProbe.h"

#include <AL/al.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "audio/PositionalAudio.h"
#include "audio/SoundBank.h"
#include "game/CoinsAndObstacles.h"
#include "game/GameSession.h"
#include "game/KeyState.h"
#include "game/PlayerCar.h"
#include "platform/mixer/Mixer.h"
#include "platform/sound/Sound.h"
#include "platform/speech/EmbeddedVoice.h"
#include "platform/speech/Speech.h"
#include "tests/support/Spectrum.h"
#include "tests/whole/EarDriver.h"
#include "tests/whole/LimiterProbe.h"
#include "tests/whole/WholeGame.h"

namespace test {

namespace {

namespace mixer = platform::mixer;

std::vector<float> RenderSeconds(double seconds) {
    std::vector<float> mix(2 * static_cast<size_t>(std::lround(seconds * mixer::kSampleRate)));
    mixer::Render(mix.data(), static_cast<int>(mix.size() / 2));
    return mix;
}

void Add(MixStretch& stretch, const float* block, int frames) {
    for (int i = 0; i < frames; ++i) {
        const float louder = std::max(std::fabs(block[2 * i]), std::fabs(block[2 * i + 1]));
        stretch.peak = std::max(stretch.peak, static_cast<double>(louder));
        stretch.framesOver += louder >= 1.0f;
        stretch.framesAtCeiling += louder >= mixer::kPeakCeiling;
        stretch.energy += static_cast<double>(block[2 * i]) * block[2 * i] +
                          static_cast<double>(block[2 * i + 1]) * block[2 * i + 1];
    }
    stretch.frames += frames;
}

// Nothing of a game plays on into the next.
void StopEverything() {
    for (int channel = 0; channel < FSOUND_CHANNELS; ++channel)
        FSOUND_StopSound(channel);
}

// A game of the level begun at once, with the build's own sounds, in a folder of its own.
class GeneratedGame : public WholeGame {
  public:
    GeneratedGame(int level, int32_t tickCount)
        : WholeGame("1 ANN. 5000\r\n2 BOB. 4000\r\n3 CAT. 3000\r\n4 DAN. 2000\r\n5 EVE. 1000\r\n",
                    tickCount, WholeGame::Sounds::Generated) {
        m_flow.m_session = new CGameSession(level);
        m_flow.m_mode = FlowSession;
    }
    const CGameSession& Session() const { return *m_flow.m_session; }
};

} // namespace

void SettleMixer() {
    StopEverything();
    for (int i = 0; i < 30; ++i)
        RenderSeconds(1.0);
}

CountdownAndRace PlayCountdownAndRace(int level, int32_t tickCount, float raceSeconds, int speedKey,
                                      LimiterProbe* probe) {
    GeneratedGame game(level, tickCount);
    const CGameSession& session = game.Session();

    CountdownAndRace result;
    MixStretch* into = nullptr;
    mixer::SetRenderObserver([&into, probe](const float* block, int frames) {
        if (into == nullptr)
            return;
        Add(*into, block, frames);
        if (probe != nullptr)
            probe->Hear(block, frames, into->cuts);
    });
    EarDriver driver(speedKey);
    float raceEnd = 0.0f;
    for (;;) {
        // What a frame renders follows the state that the frame before it left.
        if (session.m_state == SessionCountdown) {
            into = &result.countdown;
        } else if (session.m_state == SessionRacing) {
            if (into != &result.race)
                raceEnd = game.Now() + raceSeconds;
            into = &result.race;
        } else if (into != nullptr) {
            break; // the race is over
        }
        if (into == &result.race && game.Now() >= raceEnd)
            break;
        game.Frame(driver.Keys());
    }
    mixer::SetRenderObserver({});
    StopEverything();
    return result;
}

std::vector<double> CrowdCuts(int kind, float lane, int count, double seconds,
                              LimiterProbe& probe) {
    GeneratedGame folder(1, 1000);
    LoadGameSounds();
    std::vector<TrackObjectData> records(static_cast<size_t>(count) + 1);
    std::vector<std::unique_ptr<CTrackObject>> things;
    std::vector<CTrackObject*> objects;
    for (size_t i = 0; i < records.size(); ++i) {
        TrackObjectData& record = records[i];
        if (i == 0) {
            record.m_kind = KindPlayer;
            record.m_direction = {0.0f, 0.0f, 1.0f};
            things.push_back(std::make_unique<CPlayerCar>());
        } else {
            record.m_kind = kind;
            record.m_flags = FlagCollidable | FlagAudible | FlagVisible;
            record.m_position = {lane, kind == KindCoin ? -2.0f : 0.0f,
                                 300.0f * static_cast<float>(i) / static_cast<float>(count + 1)};
            if (kind == KindCoin)
                things.push_back(std::make_unique<CCoin>());
            else
                things.push_back(std::make_unique<CObstacle>());
        }
        things.back()->m_data = &record;
        objects.push_back(things.back().get());
    }
    StartRaceAudio(objects.data(), static_cast<int>(objects.size()));
    UpdateAudio3D(objects.data(), static_cast<int>(objects.size()), records[0]);
    const std::vector<float> mix = RenderSeconds(seconds);
    std::vector<double> cuts;
    probe.Hear(mix.data(), static_cast<int>(mix.size() / 2), cuts);
    FreeGameSounds();
    StopEverything();
    return cuts;
}

std::vector<float> MixFromResume(int level, int32_t tickCount, float raceSeconds, double seconds,
                                 bool withResumingCue) {
    SettleMixer();
    GeneratedGame game(level, tickCount);
    // The embedded voice makes a text a few samples longer or shorter from one time to the next,
    // and the frames with speech take as long: unspoken, the two mixes keep to the same time.
    platform::speech::SetMode(platform::speech::Mode::Silent);
    if (!withResumingCue)
        std::filesystem::remove(game.File("pause.wav"));
    const CGameSession& session = game.Session();
    EarDriver driver(KeyUp);
    while (session.m_state != SessionRacing)
        game.Frame(driver.Keys());
    for (const float end = game.Now() + raceSeconds; game.Now() < end;)
        game.Frame(driver.Keys());
    game.Press({KeyEscape});
    game.Run(1.0f);

    std::vector<float> mix;
    mixer::SetRenderObserver([&mix](const float* block, int frames) {
        mix.insert(mix.end(), block, block + 2 * static_cast<ptrdiff_t>(frames));
    });
    const auto wanted = 2 * static_cast<size_t>(std::lround(seconds * mixer::kSampleRate));
    game.Frame({KeySpace});
    while (mix.size() < wanted)
        game.Frame(driver.Keys());
    mixer::SetRenderObserver({});
    StopEverything();
    mix.resize(wanted);
    return mix;
}

std::vector<float> RenderLaneLoop(const std::string& path, float x, float ahead, double seconds) {
    FSOUND_SAMPLE* loop =
        FSOUND_Sample_Load(-1, path.c_str(), FSOUND_HW3D | FSOUND_LOOP_NORMAL, 0, 0);
    FSOUND_Sample_SetMinMaxDistance(loop, 50.0f, 1.0e9f);
    const float listener[3] = {0.0f, 0.0f, 0.0f};
    FSOUND_3D_Listener_SetAttributes(listener, listener, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    const int channel = FSOUND_PlaySound(FSOUND_FREE, loop);
    const float at[3] = {x, 0.0f, -ahead};
    FSOUND_3D_SetAttributes(channel, at, nullptr);
    RenderSeconds(0.05); // what was mixed before still comes out of the limiter's look-ahead
    std::vector<float> mix = RenderSeconds(seconds);
    FSOUND_Sample_Free(loop);
    return mix;
}

std::vector<float> RenderOnce(const std::string& path) {
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, path.c_str(), FSOUND_2D, 0, 0);
    const int channel = FSOUND_PlaySound(FSOUND_FREE, sample);
    std::vector<float> mix;
    while (FSOUND_IsPlaying(channel)) {
        const std::vector<float> block = RenderSeconds(0.05);
        mix.insert(mix.end(), block.begin(), block.end());
    }
    FSOUND_Sample_Free(sample);
    return mix;
}

std::vector<float> RenderEngine(const std::string& path, int speed) {
    FSOUND_SAMPLE* engine =
        FSOUND_Sample_Load(-1, path.c_str(), FSOUND_2D | FSOUND_LOOP_NORMAL, 0, 0);
    FSOUND_PlaySound(0, engine);
    FSOUND_SetFrequency(0, speed * 100);
    std::vector<float> mix = RenderSeconds(2.0);
    FSOUND_Sample_Free(engine);
    return mix;
}

std::vector<float> RenderSpeech(const std::string& text) {
    std::vector<short> pcm;
    platform::speech::embedded::Synthesize(text, [&pcm](const short* samples, int count) {
        pcm.insert(pcm.end(), samples, samples + count);
    });
    if (pcm.empty())
        return {};
    // As the speech layer plays it: one listener-relative source at the listener.
    ALuint buffer = 0;
    ALuint source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(short)),
                 platform::speech::embedded::SampleRate());
    alGenSources(1, &source);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcePlay(source);
    std::vector<float> mix;
    for (ALint state = AL_PLAYING; state == AL_PLAYING;
         alGetSourcei(source, AL_SOURCE_STATE, &state)) {
        const std::vector<float> block = RenderSeconds(0.05);
        mix.insert(mix.end(), block.begin(), block.end());
    }
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
    return mix;
}

double LouderRms(const std::vector<float>& stereo) {
    std::vector<float> channel[2];
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        channel[0].push_back(stereo[i]);
        channel[1].push_back(stereo[i + 1]);
    }
    return std::max(Rms(channel[0]), Rms(channel[1]));
}

double MirroredPartials(const std::vector<float>& stereo, int fileRate) {
    std::vector<float> left;
    for (size_t i = 0; i < stereo.size(); i += 2)
        left.push_back(stereo[i]);
    const Spectrum s = SpectrumOf(left, mixer::kSampleRate);
    const double fundamental = s.PeakPower(40.0, fileRate / 2.0);
    const double mirrored = s.PeakPower(fileRate / 2.0 + 200.0, 20000.0);
    return 10.0 * std::log10(fundamental / std::max(mirrored, 1e-30));
}

} // namespace test
