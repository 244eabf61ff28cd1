#include "app/TrackBends.h"

#include <cmath>
#include <numbers>

#include "app/TrackGeometry.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>; // 3.1415927f

float Phase(float z, float frequency) {
    return 2.0f * kPi * z * frequency;
}

// The point's angle about the roll axis (x = 0, y = amplitude), advanced by the phase of its z.
float RollAngle(float x, float y, float z, float amplitude, float frequency) {
    return std::atan2(y - amplitude, x) + Phase(z, frequency);
}

float RollRadius(float x, float y, float amplitude) {
    return std::sqrt(x * x + (y - amplitude) * (y - amplitude));
}

struct Offset {
    float dx;
    float dy;
};

// Displaces every corner by offsets taken at its straight position, so that the quads are
// bent by the very formulas that the queries give.
template <class Offsets> void DisplaceCorners(TrackQuad* quads, int count, Offsets offsets) {
    for (int i = 0; i < count; ++i) {
        for (TrackCorner& corner : quads[i].m_corners) {
            Vec3& p = corner.m_position;
            const auto [dx, dy] = offsets(p);
            p.m_x += dx;
            p.m_y += dy;
        }
    }
}

} // namespace

float SpiralOffsetX(float z, float frequency, float amplitude) {
    return amplitude * std::cos(Phase(z, frequency));
}

float SpiralOffsetY(float z, float frequency, float amplitude) {
    return amplitude * std::sin(Phase(z, frequency));
}

float WaveOffsetY(float z, float amplitude, float frequency) {
    return amplitude * std::sin(Phase(z, frequency));
}

float RollOffsetX(float x, float y, float z, float amplitude, float frequency) {
    return RollRadius(x, y, amplitude) * std::cos(RollAngle(x, y, z, amplitude, frequency)) - x;
}

float RollOffsetY(float x, float y, float z, float amplitude, float frequency) {
    return RollRadius(x, y, amplitude) * std::sin(RollAngle(x, y, z, amplitude, frequency)) +
           amplitude - y;
}

void CTrackGeometry::ApplyBend(float amplitude, float frequency, int kind) {
    m_bendKind = kind;
    switch (kind) {
    case BendSpiral:
        ApplySpiral(amplitude, amplitude, frequency);
        break;
    case BendRoll:
        ApplyRoll(amplitude, frequency);
        break;
    case BendWave:
        ApplyWave(amplitude, frequency);
        break;
    default:
        break;
    }
}

void CTrackGeometry::ApplySpiral(float yAmplitude, float xAmplitude, float frequency) {
    DisplaceCorners(m_quads, m_quadCount, [&](const Vec3& p) {
        return Offset{SpiralOffsetX(p.m_z, frequency, xAmplitude),
                      SpiralOffsetY(p.m_z, frequency, yAmplitude)};
    });
}

void CTrackGeometry::ApplyRoll(float amplitude, float frequency) {
    DisplaceCorners(m_quads, m_quadCount, [&](const Vec3& p) {
        return Offset{RollOffsetX(p.m_x, p.m_y, p.m_z, amplitude, frequency),
                      RollOffsetY(p.m_x, p.m_y, p.m_z, amplitude, frequency)};
    });
}

void CTrackGeometry::ApplyWave(float amplitude, float frequency) {
    DisplaceCorners(m_quads, m_quadCount, [&](const Vec3& p) {
        return Offset{0.0f, WaveOffsetY(p.m_z, amplitude, frequency)};
    });
}

float CTrackGeometry::GetOffsetX(float x, float y, float z, float amplitude,
                                 float frequency) const {
    switch (m_bendKind) {
    case BendSpiral:
        return SpiralOffsetX(z, frequency, amplitude);
    case BendRoll:
        return RollOffsetX(x, y, z, amplitude, frequency);
    default:
        return 0.0f;
    }
}

float CTrackGeometry::GetOffsetY(float x, float y, float z, float amplitude,
                                 float frequency) const {
    switch (m_bendKind) {
    case BendSpiral:
        return SpiralOffsetY(z, frequency, amplitude);
    case BendRoll:
        return RollOffsetY(x, y, z, amplitude, frequency);
    case BendWave:
        return WaveOffsetY(z, amplitude, frequency);
    default:
        return 0.0f;
    }
}

// Under the roll the camera's up turns with the track: the unit vector from the rolled point
// towards the roll axis.
Vec3* CTrackGeometry::GetUpVector(Vec3* out, float x, float y, float z, float amplitude,
                                  float frequency) const {
    if (m_bendKind == BendRoll) {
        const float a = RollAngle(x, y, z, amplitude, frequency);
        *out = {-std::cos(a), -std::sin(a), 0.0f};
    } else {
        *out = {0.0f, 1.0f, 0.0f};
    }
    return out;
}
