#pragma once

#include "platform/render/RenderTypes.h"

// Where a cube is drawn: turned about X, then Y, then Z by the angles, scaled alike on every
// axis, and moved to the position.
Matrix CubeWorld(const Vector3& angles, float scale, const Vector3& position);
