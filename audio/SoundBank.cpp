#include "audio/SoundBank.h"

#include "audio/PositionalAudio.h"
#include "audio/SoundFileReport.h"
#include "audio/SoundHandles.h"
#include "platform/sound/Sound.h"

#include <cstddef>

FSOUND_SAMPLE* g_soundTraining = nullptr;
FSOUND_SAMPLE* g_soundStartGame = nullptr;
FSOUND_SAMPLE* g_soundHighScores = nullptr;
FSOUND_SAMPLE* g_soundQuit = nullptr;
FSOUND_SAMPLE* g_soundTitle = nullptr;
FSOUND_SAMPLE* g_soundMenuInstructions = nullptr;
FSOUND_SAMPLE* g_soundMenuBeep = nullptr;
FSOUND_SAMPLE* g_soundChooseLevel = nullptr;
FSOUND_STREAM* g_streamMusic = nullptr;
FSOUND_STREAM* g_streamTraining = nullptr;

FSOUND_SAMPLE* g_soundCoin1 = nullptr;
FSOUND_SAMPLE* g_soundCoin2 = nullptr;
FSOUND_SAMPLE* g_soundCoin3 = nullptr;
FSOUND_SAMPLE* g_soundObstacle1 = nullptr;
FSOUND_SAMPLE* g_soundObstacle2 = nullptr;
FSOUND_SAMPLE* g_soundObstacle3 = nullptr;
FSOUND_SAMPLE* g_soundHitObstacle = nullptr;
FSOUND_SAMPLE* g_soundHitCoin = nullptr;
FSOUND_SAMPLE* g_soundDeath = nullptr;
FSOUND_SAMPLE* g_soundLevelEnd = nullptr;
FSOUND_SAMPLE* g_soundLevelStart = nullptr;
FSOUND_SAMPLE* g_soundPause = nullptr;
FSOUND_SAMPLE* g_soundUnpause = nullptr;
FSOUND_SAMPLE* g_soundBeep1 = nullptr;
FSOUND_SAMPLE* g_soundLaneBeep = nullptr;
FSOUND_SAMPLE* g_soundLeftLane = nullptr;
FSOUND_SAMPLE* g_soundCenterLane = nullptr;
FSOUND_SAMPLE* g_soundRightLane = nullptr;
FSOUND_SAMPLE* g_soundBeep2 = nullptr;
FSOUND_SAMPLE* g_soundEngine = nullptr;
FSOUND_SAMPLE* g_soundFirstInitial = nullptr;
FSOUND_SAMPLE* g_soundSecondInitial = nullptr;
FSOUND_SAMPLE* g_soundThirdInitial = nullptr;
FSOUND_SAMPLE* g_soundGotHighScore = nullptr;
FSOUND_SAMPLE* g_soundReturnToMenu = nullptr;
FSOUND_SAMPLE* g_soundStartNext = nullptr;
FSOUND_STREAM* g_streamCredits = nullptr;

namespace {

constexpr unsigned kPlain = FSOUND_2D;
constexpr unsigned kPlainLoop = FSOUND_2D | FSOUND_LOOP_NORMAL;
constexpr unsigned kPlaced = FSOUND_HW3D;
constexpr unsigned kPlacedLoop = FSOUND_HW3D | FSOUND_LOOP_NORMAL;

// Sounds that no event plays by number: the lane loops, the engine and the lane beep belong to
// the positional audio, and nothing ever plays the unpause sound.
constexpr int kNoEvent = -1;

constexpr int kMenuChannel = 0;
constexpr int kMenuStreamChannel = 1;

constexpr float kLaneLoopMinDistance = 50.0f;
constexpr float kLaneLoopMaxDistance = 1.0e9f;

struct SampleEntry {
    const char* file;
    FSOUND_SAMPLE** handle;
    unsigned mode;
    int event;
};

struct StreamEntry {
    const char* file;
    FSOUND_STREAM** handle;
    unsigned mode;
    int event;
};

// The sound table, in load order.
const SampleEntry kMenuSamples[] = {
    {"sounds/training.wav", &g_soundTraining, kPlain, MenuSoundTraining},
    {"sounds/startgame.wav", &g_soundStartGame, kPlain, MenuSoundStartGame},
    {"sounds/highscores.wav", &g_soundHighScores, kPlain, MenuSoundHighScores},
    {"sounds/quit.wav", &g_soundQuit, kPlain, MenuSoundQuit},
    {"sounds/zindrel.wav", &g_soundTitle, kPlain, MenuSoundTitle},
    {"sounds/menuinstructions.wav", &g_soundMenuInstructions, kPlain, MenuSoundInstructions},
    {"sounds/beep4.wav", &g_soundMenuBeep, kPlain, MenuSoundBeep},
    {"sounds/chooselevel.wav", &g_soundChooseLevel, kPlain, MenuSoundChooseLevel},
};

const StreamEntry kMenuStreams[] = {
    {"sounds/music.wav", &g_streamMusic, kPlainLoop, MenuSoundMusic},
    {"sounds/training.mp3", &g_streamTraining, kPlain, MenuSoundTrainingNarration},
};

FSOUND_SAMPLE** const kLaneLoops[] = {&g_soundCoin1,     &g_soundCoin2,     &g_soundCoin3,
                                      &g_soundObstacle1, &g_soundObstacle2, &g_soundObstacle3};

const SampleEntry kGameSamples[] = {
    {"sounds/coin1.wav", &g_soundCoin1, kPlacedLoop, kNoEvent},
    {"sounds/coin2.wav", &g_soundCoin2, kPlacedLoop, kNoEvent},
    {"sounds/coin3.wav", &g_soundCoin3, kPlacedLoop, kNoEvent},
    {"sounds/obstacle1.wav", &g_soundObstacle1, kPlacedLoop, kNoEvent},
    {"sounds/obstacle2.wav", &g_soundObstacle2, kPlacedLoop, kNoEvent},
    {"sounds/obstacle3.wav", &g_soundObstacle3, kPlacedLoop, kNoEvent},
    {"sounds/hitobstacle.wav", &g_soundHitObstacle, kPlain, GameSoundHitObstacle},
    {"sounds/hitcoin.wav", &g_soundHitCoin, kPlain, GameSoundHitCoin},
    {"sounds/death.wav", &g_soundDeath, kPlain, GameSoundDeath},
    {"sounds/levelend.wav", &g_soundLevelEnd, kPlain, GameSoundLevelEnd},
    {"sounds/levelstart.wav", &g_soundLevelStart, kPlain, GameSoundLevelStart},
    {"sounds/pause.wav", &g_soundPause, kPlain, GameSoundPause},
    {"sounds/unpause.wav", &g_soundUnpause, kPlain, kNoEvent},
    {"sounds/beep1.wav", &g_soundBeep1, kPlain, GameSoundBeep1},
    {"sounds/beep4.wav", &g_soundLaneBeep, kPlaced, kNoEvent},
    {"sounds/leftlane.wav", &g_soundLeftLane, kPlain, GameSoundLeftLane},
    {"sounds/centerlane.wav", &g_soundCenterLane, kPlain, GameSoundCenterLane},
    {"sounds/rightlane.wav", &g_soundRightLane, kPlain, GameSoundRightLane},
    {"sounds/beep2.wav", &g_soundBeep2, kPlain, GameSoundBeep2},
    {"sounds/engine.wav", &g_soundEngine, kPlainLoop, kNoEvent},
    {"sounds/firstinitial.wav", &g_soundFirstInitial, kPlain, GameSoundFirstInitial},
    {"sounds/secondinitial.wav", &g_soundSecondInitial, kPlain, GameSoundSecondInitial},
    {"sounds/thirdinitial.wav", &g_soundThirdInitial, kPlain, GameSoundThirdInitial},
    {"sounds/gothighscore.wav", &g_soundGotHighScore, kPlain, GameSoundGotHighScore},
    {"sounds/returntomenu.wav", &g_soundReturnToMenu, kPlain, GameSoundReturnToMenu},
    {"sounds/startnext.wav", &g_soundStartNext, kPlain, GameSoundStartNext},
};

const StreamEntry kCredits = {"sounds/credits.mp3", &g_streamCredits, kPlain, GameSoundCredits};

// What each free function releases, in its order.
FSOUND_SAMPLE** const kMenuSamplesFreed[] = {&g_soundTraining, &g_soundStartGame,
                                             &g_soundHighScores, &g_soundQuit, &g_soundTitle};
FSOUND_STREAM** const kStreamsClosed[] = {&g_streamTraining, &g_streamCredits, &g_streamMusic};
FSOUND_SAMPLE** const kGameSamplesFreed[] = {
    &g_soundCoin1,     &g_soundCoin2,      &g_soundCoin3,       &g_soundObstacle1,
    &g_soundObstacle2, &g_soundObstacle3,  &g_soundHitObstacle, &g_soundHitCoin,
    &g_soundDeath,     &g_soundLevelEnd,   &g_soundLevelStart,  &g_soundBeep2,
    &g_soundLeftLane,  &g_soundCenterLane, &g_soundRightLane,   &g_soundPause,
    &g_soundUnpause};

void Free(FSOUND_SAMPLE*& sample) {
    FSOUND_Sample_Free(sample);
    sample = nullptr;
}

void Close(FSOUND_STREAM*& stream) {
    FSOUND_Stream_Close(stream);
    stream = nullptr;
}

// A sound that a free function left loaded is released before its handle is loaded anew.
void Load(const SampleEntry& entry) {
    Free(*entry.handle);
    *entry.handle = FSOUND_Sample_Load(-1, entry.file, entry.mode, 0, 0);
    if (*entry.handle == nullptr)
        ReportSoundFile(entry.file);
}

void Open(const StreamEntry& entry) {
    Close(*entry.handle);
    *entry.handle = FSOUND_Stream_Open(entry.file, entry.mode, 0, 0);
    if (*entry.handle == nullptr)
        ReportSoundFile(entry.file);
}

template <typename Entry, std::size_t N>
const Entry* FindEvent(const Entry (&table)[N], int event) {
    for (const Entry& entry : table)
        if (entry.event == event && event != kNoEvent)
            return &entry;
    return nullptr;
}

} // namespace

void LoadMenuSounds() {
    FSOUND_Init(44100, 32, 0);
    for (const SampleEntry& entry : kMenuSamples)
        Load(entry);
    for (const StreamEntry& entry : kMenuStreams)
        Open(entry);
}

void LoadGameSounds() {
    for (const SampleEntry& entry : kGameSamples)
        Load(entry);
    Open(kCredits);
    for (FSOUND_SAMPLE** loop : kLaneLoops)
        FSOUND_Sample_SetMinMaxDistance(*loop, kLaneLoopMinDistance, kLaneLoopMaxDistance);
}

void PlayMenuSound(int sound) {
    if (const SampleEntry* entry = FindEvent(kMenuSamples, sound)) {
        if (*entry->handle == nullptr)
            return;
        FSOUND_StopSound(kMenuChannel);
        FSOUND_PlaySound(kMenuChannel, *entry->handle);
    } else if (const StreamEntry* stream = FindEvent(kMenuStreams, sound)) {
        if (*stream->handle == nullptr)
            return;
        FSOUND_StopSound(kMenuStreamChannel);
        FSOUND_Stream_Play(kMenuStreamChannel, *stream->handle);
    }
}

void PlayGameSound(int sound) {
    if (const SampleEntry* entry = FindEvent(kGameSamples, sound)) {
        if (*entry->handle != nullptr)
            FSOUND_PlaySound(FSOUND_FREE, *entry->handle);
    } else if (sound == kCredits.event && g_streamCredits != nullptr) {
        FSOUND_Stream_Play(FSOUND_FREE, g_streamCredits);
    }
}

void FreeMenuSounds() {
    for (FSOUND_SAMPLE** sample : kMenuSamplesFreed)
        Free(*sample);
    for (FSOUND_STREAM** stream : kStreamsClosed)
        Close(*stream);
}

void FreeGameSounds() {
    for (FSOUND_SAMPLE** sample : kGameSamplesFreed)
        Free(*sample);
    FreePauseSounds();
}
