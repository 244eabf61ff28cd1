/*
 * Eases the countdown view from a random start point towards the origin for three seconds. Reset
 * puts the camera in CameraChoose, the next Think picks a fly-in through StartFlyIn, and that same
 * Think can already make the first move. The position lives in m_data, which must be set before
 * Reset.
 */
#include "game/IntroCamera.h"

#include "game/GameClock.h"
#include "game/MixedRandom.h"

namespace {

constexpr float kApproachRate = 3.0f;
constexpr float kFlyInTime = 3.0f;
// A frame this long or longer (a stall, a long speech) leaves the camera where it is.
constexpr float kLongestStep = 0.1f;

} // namespace

CIntroCamera::CIntroCamera() : m_target{0.0f, 0.0f, 0.0f} {}

void CIntroCamera::Reset() {
    TrackObjectData& d = *m_data;
    d.m_kind = KindCamera;
    d.m_state = 0;
    d.m_flags = 0;
    d.m_radius = 3.0f;
    d.m_speed = 0.0f;
    d.m_direction = {0.0f, 0.0f, 0.0f};
    d.m_orientation = {0.0f, 0.0f, 1.0f};
    d.m_laneChange = 0;
    d.m_nextThink = g_clock->m_now;
    m_state = CameraChoose;
    m_flyIn = FlyInNone;
}

void CIntroCamera::StartFlyIn(CameraFlyIn flyIn, Vec3 from) {
    m_data->m_position = from;
    m_target = {0.0f, 0.0f, 0.0f};
    m_approachRate = kApproachRate;
    m_state = CameraFlying;
    m_flyIn = flyIn;
    m_endTime = g_clock->m_now + kFlyInTime;
}

void CIntroCamera::StartFlyInBehind() {
    StartFlyIn(FlyInBehind, {0.0f, 30.0f, -30.0f});
}

void CIntroCamera::StartFlyInAhead() {
    StartFlyIn(FlyInAhead, {0.0f, 100.0f, 300.0f});
}

void CIntroCamera::Think() {
    const float now = g_clock->m_now;
    const float dt = g_clock->m_frameTime;
    if (m_state == CameraChoose) {
        if (MixedRandom() % 2 == 0)
            StartFlyInBehind();
        else
            StartFlyInAhead();
    }
    // Each frame covers dt * 3 of the distance left: at 0.02 s that is 6 percent, so z goes from
    // -30 to -28.2. With dt below 0.1 the share stays under 0.3 and the camera cannot pass its
    // target.
    if (m_state == CameraFlying && dt < kLongestStep) {
        Vec3& p = m_data->m_position;
        p.m_x += (m_target.m_x - p.m_x) * dt * m_approachRate;
        p.m_y += (m_target.m_y - p.m_y) * dt * m_approachRate;
        p.m_z += (m_target.m_z - p.m_z) * dt * m_approachRate;
    }
    if (now > m_endTime)
        m_state = CameraDone;
    m_data->m_nextThink = now;
}
