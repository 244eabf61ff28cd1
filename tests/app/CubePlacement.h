#pragma once

#include "platform/render/RenderTypes.h"

namespace test {

// Expects the world transform to place a cube as the game does: turned about X by angles.x,
// then about Y, then about Z, scaled alike on every axis, then moved to the position. The
// expected places are worked out here from the rotations' own formulas, not from the game's
// matrix helpers.
void ExpectCubePlaced(const Matrix& world, const Vector3& angles, float scale,
                      const Vector3& position);

} // namespace test
