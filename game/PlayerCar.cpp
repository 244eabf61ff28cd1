/*
 * Drives the player's car through start, racing, crash and respawn, with m_data holding the
 * position, speed, flags and state that its methods share. Think runs the start ramp that raises
 * m_minSpeed and m_maxSpeed, HandleInput moves the speed within these limits and begins lane
 * changes, and UpdateLaneChange carries those out frame by frame. Hitting an obstacle with a life
 * left zeroes the limits, so the ramp starts over after the respawn.
 */
#include "game/PlayerCar.h"

#include <numbers>

#include "audio/PositionalAudio.h"
#include "audio/SoundBank.h"
#include "game/GameClock.h"
#include "game/KeyState.h"

namespace {

constexpr float kFullMinSpeed = 30.0f;
constexpr float kFullMaxSpeed = 100.0f;
constexpr float kRampTime = 3.0f;
constexpr float kThinkInterval = 0.1f;
constexpr float kRespawnDelay = 3.0f;
constexpr float kLaneChangeTime = 0.15f;
constexpr float kLaneChangePause = 0.1f;
constexpr float kCrashSpin = std::numbers::pi_v<float> * 0.66f;
constexpr int kLastLevelWithLaneNames = 5;

} // namespace

void CPlayerCar::Reset() {
    TrackObjectData& d = *m_data;
    d.m_kind = KindPlayer;
    d.m_state = PlayerStarting;
    // FlagActiveCollider is left out here; the first Think adds it.
    d.m_flags = FlagCollidable | FlagAudible | FlagVisible | FlagMoves | FlagPlayerMarker;
    d.m_radius = 3.0f;
    d.m_speed = 0.0f;
    d.m_nextThink = g_clock->m_now;
    d.m_direction = {0.0f, 0.0f, 1.0f};
    d.m_orientation = {0.0f, 0.0f, 1.0f};
    d.m_laneChange = LaneChangeNone;
    m_lives = 3;
    m_coins = 0;
    m_minSpeed = 0.0f;
    m_maxSpeed = 0.0f;
    m_respawnTime = 0.0f;
    m_level = 0;
    m_laneArrivalTime = 0.0f;
}

void CPlayerCar::Think() {
    TrackObjectData& d = *m_data;
    const float now = g_clock->m_now;
    if (d.m_state == PlayerCrashed)
        return;
    // The limits were zeroed at the crash, and the state set here lets this same Think take the
    // first ramp step.
    if (d.m_state == PlayerRespawning && m_respawnTime < now) {
        d.m_flags |= FlagActiveCollider;
        d.m_state = PlayerStarting;
        d.m_spin.m_x = 0.0f;
        d.m_orientation = {0.0f, 0.0f, 1.0f};
    }
    if (d.m_state == PlayerStarting) {
        if (m_minSpeed < kFullMinSpeed) {
            // Adds 1 per Think, and the upper limit below gains 3.33, so both reach their full
            // values after about 30 Thinks, or 3 s. The steps assume that calls come
            // kThinkInterval apart.
            m_minSpeed += (kFullMinSpeed / kRampTime) * kThinkInterval;
            if (m_minSpeed > d.m_speed)
                d.m_speed = m_minSpeed;
        }
        if (m_maxSpeed < kFullMaxSpeed)
            m_maxSpeed += (kFullMaxSpeed / kRampTime) * kThinkInterval;
        if (m_minSpeed >= kFullMinSpeed && m_maxSpeed >= kFullMaxSpeed)
            d.m_state = PlayerRacing;
        d.m_flags |= FlagActiveCollider;
    }
    d.m_nextThink = now + kThinkInterval;
}

void CPlayerCar::HandleInput() {
    TrackObjectData& d = *m_data;
    if (d.m_state != PlayerStarting && d.m_state != PlayerRacing)
        return;
    const float dt = g_clock->m_frameTime;
    // Crossing the full range of 70 takes 3 s at any frame rate: a frame of 0.03 s changes the
    // speed by 0.7.
    const float speedStep = (dt / kRampTime) * (kFullMaxSpeed - kFullMinSpeed);
    if (g_keys->IsDown(KeyUp)) {
        d.m_speed += speedStep;
        if (d.m_speed > m_maxSpeed)
            d.m_speed = m_maxSpeed;
    }
    if (g_keys->IsDown(KeyDown)) {
        d.m_speed -= speedStep;
        if (d.m_speed < m_minSpeed)
            d.m_speed = m_minSpeed;
    }
    if (d.m_laneChange != LaneChangeNone || g_clock->m_now - m_laneArrivalTime < kLaneChangePause)
        return;
    // Both keys in the centre lane: the Left start replaces the Right one, both announced.
    const float x = d.m_position.m_x;
    if (g_keys->IsDown(KeyRight)) {
        // Exact comparison works because UpdateLaneChange ends a change by setting x to the target
        // itself. In the outer lane at 10 neither case matches and the key does nothing.
        if (x == 0.0f)
            StartLaneChange(0.0f, 10.0f, LaneChangeRight);
        else if (x == -10.0f)
            StartLaneChange(-10.0f, 0.0f, LaneChangeRight);
    }
    if (g_keys->IsDown(KeyLeft)) {
        if (x == 0.0f)
            StartLaneChange(0.0f, -10.0f, LaneChangeLeft);
        else if (x == 10.0f)
            StartLaneChange(10.0f, 0.0f, LaneChangeLeft);
    }
}

void CPlayerCar::StartLaneChange(float from, float to, LaneChange direction) {
    m_laneFrom = from;
    // Must be set before AnnounceLane, which takes the beep's place and the lane's name from it.
    m_laneTo = to;
    m_data->m_laneChange = direction;
    AnnounceLane();
}

void CPlayerCar::AnnounceLane() {
    const TrackObjectData& d = *m_data;
    // The beep sounds at the target lane, level with where the car will be one frame ahead.
    const Vec3 at{m_laneTo, d.m_position.m_y,
                  d.m_position.m_z + d.m_speed * d.m_direction.m_z * g_clock->m_frameTime};
    PlaySoundAt(at, d.m_direction, GameSoundLaneBeep);
    if (m_level > kLastLevelWithLaneNames)
        return;
    if (m_laneTo == -10.0f)
        PlayGameSound(GameSoundLeftLane);
    else if (m_laneTo == 0.0f)
        PlayGameSound(GameSoundCenterLane);
    else if (m_laneTo == 10.0f)
        PlayGameSound(GameSoundRightLane);
}

void CPlayerCar::UpdateLaneChange() {
    TrackObjectData& d = *m_data;
    if (d.m_laneChange == LaneChangeNone)
        return;
    float& x = d.m_position.m_x;
    // The rate comes from the whole distance, so 10 units take about 0.15 s: at 0.02 s a frame x
    // moves 1.33, and the eighth step passes the target and is pulled back to it.
    x += (m_laneTo - m_laneFrom) / kLaneChangeTime * g_clock->m_frameTime;
    if ((d.m_laneChange == LaneChangeRight && x >= m_laneTo) ||
        (d.m_laneChange == LaneChangeLeft && x <= m_laneTo)) {
        x = m_laneTo;
        d.m_laneChange = LaneChangeNone;
        PlayGameSound(GameSoundBeep1);
        m_laneArrivalTime = g_clock->m_now;
    }
}

void CPlayerCar::OnCollide(CTrackObject* other) {
    TrackObjectData& d = *m_data;
    switch (other->m_data->m_kind) {
    case KindCoin:
        ++m_coins;
        break;
    case KindObstacle:
        d.m_state = PlayerCrashed;
        // m_lives counts the spare lives: from 3, three crashes lead to a respawn, and the fourth
        // finds 0 and ends in PlayerDead.
        if (m_lives == 0) {
            d.m_state = PlayerDead;
            break;
        }
        --m_lives;
        m_minSpeed = m_maxSpeed = d.m_speed = 0.0f;
        d.m_state = PlayerRespawning;
        m_respawnTime = g_clock->m_now + kRespawnDelay;
        // Stays off until the respawn time has passed and Think sets it again.
        d.m_flags &= ~FlagActiveCollider;
        d.m_spin.m_x = kCrashSpin;
        break;
    default:
        break; // the pass also presents the car to itself
    }
}
