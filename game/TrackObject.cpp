#include "game/TrackObject.h"

#include <cmath>

#include "game/GameClock.h"

bool CTrackObject::IsPlayer() const {
    return false;
}

void CTrackObject::Move() {
    TrackObjectData& d = *m_data;
    const float dt = g_clock->m_frameTime;
    if ((d.m_flags & FlagMoves) != 0 && d.m_speed != 0.0f) {
        d.m_position.m_x += d.m_direction.m_x * d.m_speed * dt;
        d.m_position.m_y += d.m_direction.m_y * d.m_speed * dt;
        d.m_position.m_z += d.m_direction.m_z * d.m_speed * dt;
    }
    if (d.m_spin.Length() != 0.0f) {
        if (IsPlayer()) {
            // The car's heading is a unit vector in the x-z plane; the spin turns its angle.
            const float yaw =
                std::atan2(d.m_orientation.m_z, d.m_orientation.m_x) + dt * d.m_spin.m_x;
            d.m_orientation.m_x = std::cos(yaw);
            d.m_orientation.m_z = std::sin(yaw);
        } else {
            d.m_orientation.m_x += d.m_spin.m_x * dt;
            d.m_orientation.m_y += d.m_spin.m_y * dt;
            d.m_orientation.m_z += d.m_spin.m_z * dt;
        }
    }
}
