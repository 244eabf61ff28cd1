#include "game/Vec3.h"

#include <cmath>

float Vec3::Length() const {
    return std::sqrt(m_x * m_x + m_y * m_y + m_z * m_z);
}
