#pragma once

#include "platform/render/RenderTypes.h"

// Matrix helpers in the game's convention (row vectors, left-handed; see Matrix in
// RenderTypes.h). Each writes its result into out and returns out.

Matrix* D3DXMatrixIdentity(Matrix* out);
// out = a x b: a point transformed by out is transformed by a, then by b.
Matrix* D3DXMatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b);
Matrix* D3DXMatrixScaling(Matrix* out, float sx, float sy, float sz);
Matrix* D3DXMatrixTranslation(Matrix* out, float x, float y, float z);
// Rotations by angle radians, clockwise when looking along the axis towards the origin
// (left-handed).
Matrix* D3DXMatrixRotationX(Matrix* out, float angle);
Matrix* D3DXMatrixRotationY(Matrix* out, float angle);
Matrix* D3DXMatrixRotationZ(Matrix* out, float angle);
// The view from eye towards at with the given up direction: +z ahead, +x right, +y up.
Matrix* D3DXMatrixLookAtLH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up);
// Perspective with a vertical field of view in radians and aspect width / height; depth 0 at
// the near plane and 1 at the far plane.
Matrix* D3DXMatrixPerspectiveFovLH(Matrix* out, float fovY, float aspect, float zNear, float zFar);

// A point (w = 1) transformed by m, divided by its w.
Vector3 TransformCoord(const Vector3& point, const Matrix& m);
