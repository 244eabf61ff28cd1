#include "audio/PositionalAudio.h"

#include "audio/SoundBank.h"
#include "audio/SoundFileReport.h"
#include "audio/SoundHandles.h"
#include "platform/sound/Sound.h"

#include <vector>

namespace {

constexpr float kHearingDistance = 300.0f;
constexpr float kListenerOffsetX = 0.1f;
constexpr double kEngineHertzPerSpeed = 100.0;
constexpr int kEngineChannel = 0;

// The samples that PauseAllSounds loaded, each with the channel it was started on.
struct PauseSound {
    FSOUND_SAMPLE* sample;
    int channel;
};
std::vector<PauseSound> g_pauseSounds;

FSOUND_SAMPLE* LaneLoop(const TrackObjectData& object) {
    const bool coin = object.m_kind == KindCoin;
    const float x = object.m_position.m_x;
    if (x > 5.0f)
        return coin ? g_soundCoin1 : g_soundObstacle1;
    if (x < -5.0f)
        return coin ? g_soundCoin3 : g_soundObstacle3;
    return coin ? g_soundCoin2 : g_soundObstacle2;
}

void SetListener(float x, float y, float z, float vx, float vy, float vz) {
    const float position[3] = {x, y, z};
    const float velocity[3] = {vx, vy, vz};
    FSOUND_3D_Listener_SetAttributes(position, velocity, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
}

// Releases the pause samples whose sound neither plays nor is paused any more.
void ReleaseFinishedPauseSounds() {
    std::erase_if(g_pauseSounds, [](const PauseSound& p) {
        if (FSOUND_IsPlaying(p.channel))
            return false;
        FSOUND_Sample_Free(p.sample);
        return true;
    });
}

} // namespace

void PlaySoundAt(const Vec3& position, const Vec3& velocity, int sound) {
    if (sound != GameSoundLaneBeep || g_soundLaneBeep == nullptr)
        return;
    const int channel = FSOUND_PlaySound(FSOUND_FREE, g_soundLaneBeep);
    const float at[3] = {position.m_x, position.m_y, -position.m_z};
    const float moving[3] = {velocity.m_x, velocity.m_y, -velocity.m_z};
    FSOUND_3D_SetAttributes(channel, at, moving);
}

void StartRaceAudio(CTrackObject** objects, int count) {
    SetListener(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; ++i)
        objects[i]->m_data->m_soundPlaying = false;
    FSOUND_PlaySound(kEngineChannel, g_soundEngine);
}

void UpdateAudio3D(CTrackObject** objects, int count, const TrackObjectData& player) {
    for (int i = 0; i < count; ++i) {
        TrackObjectData& object = *objects[i]->m_data;
        const float dz = object.m_position.m_z - player.m_position.m_z;
        const bool audible = (object.m_flags & FlagAudible) != 0;
        const bool lanes = object.m_kind == KindCoin || object.m_kind == KindObstacle;
        if (dz > 0.0f && dz < kHearingDistance && !object.m_soundPlaying && audible && lanes) {
            // Objects stand still, so the loop is placed once.
            object.m_soundChannel = FSOUND_PlaySound(FSOUND_FREE, LaneLoop(object));
            const float at[3] = {object.m_position.m_x, object.m_position.m_y,
                                 -object.m_position.m_z};
            FSOUND_3D_SetAttributes(object.m_soundChannel, at, nullptr);
            object.m_soundPlaying = true;
        } else if (object.m_soundPlaying && (dz <= 0.0f || !audible)) {
            FSOUND_StopSound(object.m_soundChannel);
            object.m_soundPlaying = false;
        }
    }
    FSOUND_SetFrequency(kEngineChannel, static_cast<int>(static_cast<double>(player.m_speed) *
                                                         kEngineHertzPerSpeed));
    const Vec3& p = player.m_position;
    const Vec3& d = player.m_direction;
    SetListener(p.m_x + kListenerOffsetX, p.m_y, -p.m_z, d.m_x, d.m_y, -d.m_z);
    FSOUND_Update();
}

void PauseAllSounds() {
    ReleaseFinishedPauseSounds();
    if (FSOUND_SAMPLE* sample = FSOUND_Sample_Load(-1, "pause.wav", FSOUND_2D, 0, 0))
        g_pauseSounds.push_back({sample, FSOUND_PlaySound(FSOUND_FREE, sample)});
    else
        ReportSoundFile("pause.wav");
    FSOUND_SetPaused(FSOUND_ALL, true);
}

void ResumeAllSounds() {
    FSOUND_SetPaused(FSOUND_ALL, false);
}

void FreePauseSounds() {
    for (const PauseSound& p : g_pauseSounds)
        FSOUND_Sample_Free(p.sample);
    g_pauseSounds.clear();
}
