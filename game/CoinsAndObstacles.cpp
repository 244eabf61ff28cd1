#include "game/CoinsAndObstacles.h"

#include <numbers>

#include "audio/SoundBank.h"
#include "game/GameClock.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kOnTrack = FlagCollidable | FlagAudible | FlagVisible;

void ResetItem(TrackObjectData& d, ObjectKind kind, Vec3 spin, float radius) {
    d.m_kind = kind;
    d.m_state = 0;
    d.m_laneChange = 0;
    d.m_flags = kOnTrack;
    d.m_spin = spin;
    d.m_radius = radius;
    d.m_speed = 0.0f;
    d.m_nextThink = g_clock->m_now;
}

void ThinkItem(TrackObjectData& d) {
    // A consumed item keeps its old time, so it is due in every frame and does nothing.
    if ((d.m_flags & FlagConsumed) == 0)
        d.m_nextThink = g_clock->m_now + 0.1f;
}

// Takes the item off the track: no more contacts, no approach loop, not drawn.
void ConsumeItem(TrackObjectData& d) {
    d.m_flags = (d.m_flags & ~kOnTrack) | FlagConsumed;
}

} // namespace

void CCoin::Think() {
    ThinkItem(*m_data);
}

void CCoin::Reset() {
    ResetItem(*m_data, KindCoin, {kPi * 0.1f, kPi * 0.66f, 0.0f}, 3.0f);
}

void CCoin::Consume() {
    ConsumeItem(*m_data);
}

void CCoin::OnCollide(CTrackObject* other) {
    if (!other->IsPlayer())
        return;
    PlayGameSound(GameSoundHitCoin);
    Consume();
}

void CObstacle::Think() {
    ThinkItem(*m_data);
}

void CObstacle::Reset() {
    ResetItem(*m_data, KindObstacle, {0.0f, kPi * -0.33f, 0.0f}, 2.0f);
}

void CObstacle::Consume() {
    ConsumeItem(*m_data);
}

void CObstacle::OnCollide(CTrackObject* other) {
    if (other->IsPlayer())
        PlayGameSound(GameSoundHitObstacle);
    Consume();
}
