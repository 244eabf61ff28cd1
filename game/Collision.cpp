#include "game/Collision.h"

#include <cmath>

void CollideWithAll(CTrackObject* active, CTrackObject** objects, int count) {
    for (int i = 0; i < count; ++i) {
        CTrackObject* other = objects[i];
        // Read afresh for every object: a contact earlier in this pass may have consumed it.
        if ((other->m_data->m_flags & FlagCollidable) == 0)
            continue;
        const Vec3& a = active->m_data->m_position;
        const Vec3& b = other->m_data->m_position;
        const float dx = a.m_x - b.m_x;
        const float dy = a.m_y - b.m_y;
        const float dz = a.m_z - b.m_z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (active->m_data->m_radius + other->m_data->m_radius > distance) {
            active->OnCollide(other);
            other->OnCollide(active);
        }
    }
}
