#include "tests/app/CubePlacement.h"

#include <cmath>
#include <gtest/gtest.h>

#include "platform/render/Matrix.h"

namespace test {

namespace {

// Each turn is clockwise looking along its axis towards the origin, as in the left-handed frame
// of the whole game: about X, +y goes towards +z.
Vector3 TurnX(const Vector3& p, float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}

Vector3 TurnY(const Vector3& p, float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {p.x * c + p.z * s, p.y, p.z * c - p.x * s};
}

Vector3 TurnZ(const Vector3& p, float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

} // namespace

void ExpectCubePlaced(const Matrix& world, const Vector3& angles, float scale,
                      const Vector3& position) {
    const Vector3 centre = TransformCoord({0, 0, 0}, world);
    EXPECT_NEAR(position.x, centre.x, 1e-3f);
    EXPECT_NEAR(position.y, centre.y, 1e-3f);
    EXPECT_NEAR(position.z, centre.z, 1e-3f);
    // A corner and the three axes fix the whole transform.
    for (const Vector3& p :
         {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}, Vector3{1, 1, 1}}) {
        const Vector3 turned = TurnZ(TurnY(TurnX(p, angles.x), angles.y), angles.z);
        const Vector3 placed = TransformCoord(p, world);
        SCOPED_TRACE(::testing::Message() << "point " << p.x << ", " << p.y << ", " << p.z);
        EXPECT_NEAR(scale * turned.x, placed.x - centre.x, 1e-4f);
        EXPECT_NEAR(scale * turned.y, placed.y - centre.y, 1e-4f);
        EXPECT_NEAR(scale * turned.z, placed.z - centre.z, 1e-4f);
    }
}

} // namespace test
