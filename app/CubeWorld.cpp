#include "app/CubeWorld.h"

#include "platform/render/Matrix.h"

Matrix CubeWorld(const Vector3& angles, float scale, const Vector3& position) {
    Matrix rotationX, rotationY, rotationZ, scaling, translation, world;
    D3DXMatrixRotationX(&rotationX, angles.x);
    D3DXMatrixRotationY(&rotationY, angles.y);
    D3DXMatrixRotationZ(&rotationZ, angles.z);
    D3DXMatrixScaling(&scaling, scale, scale, scale);
    D3DXMatrixTranslation(&translation, position.x, position.y, position.z);
    D3DXMatrixMultiply(&world, &rotationX, &rotationY);
    D3DXMatrixMultiply(&world, &world, &rotationZ);
    D3DXMatrixMultiply(&world, &world, &scaling);
    D3DXMatrixMultiply(&world, &world, &translation);
    return world;
}
