#pragma once

struct Vec3 {
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;

    float Length() const;
};
