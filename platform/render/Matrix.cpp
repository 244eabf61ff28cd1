#include "platform/render/Matrix.h"

#include <cstring>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/euler_angles.hpp>

// glm keeps column-major matrices for column vectors. A row-vector matrix stored row by row has
// the very same bytes as its column-vector twin stored column by column, so each helper builds
// the glm matrix and copies its bytes out unchanged. Only a product changes its order:
// a x b for row vectors is b * a for column vectors.
static_assert(sizeof(Matrix) == sizeof(glm::mat4));

namespace {

glm::mat4 ToGlm(const Matrix& m) {
    return glm::make_mat4(&m.m[0][0]);
}

Matrix* Store(Matrix* out, const glm::mat4& g) {
    std::memcpy(out->m, glm::value_ptr(g), sizeof(out->m));
    return out;
}

glm::vec3 ToGlm(const Vector3& v) {
    return glm::vec3(v.x, v.y, v.z);
}

} // namespace

Matrix* D3DXMatrixIdentity(Matrix* out) {
    return Store(out, glm::mat4(1.0f));
}

Matrix* D3DXMatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b) {
    return Store(out, ToGlm(*b) * ToGlm(*a));
}

Matrix* D3DXMatrixScaling(Matrix* out, float sx, float sy, float sz) {
    return Store(out, glm::scale(glm::mat4(1.0f), glm::vec3(sx, sy, sz)));
}

Matrix* D3DXMatrixTranslation(Matrix* out, float x, float y, float z) {
    return Store(out, glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)));
}

Matrix* D3DXMatrixRotationX(Matrix* out, float angle) {
    return Store(out, glm::eulerAngleX(angle));
}

Matrix* D3DXMatrixRotationY(Matrix* out, float angle) {
    return Store(out, glm::eulerAngleY(angle));
}

Matrix* D3DXMatrixRotationZ(Matrix* out, float angle) {
    return Store(out, glm::eulerAngleZ(angle));
}

Matrix* D3DXMatrixLookAtLH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up) {
    return Store(out, glm::lookAtLH(ToGlm(*eye), ToGlm(*at), ToGlm(*up)));
}

Matrix* D3DXMatrixPerspectiveFovLH(Matrix* out, float fovY, float aspect, float zNear, float zFar) {
    return Store(out, glm::perspectiveLH_ZO(fovY, aspect, zNear, zFar));
}

Vector3 TransformCoord(const Vector3& point, const Matrix& m) {
    const glm::vec4 p = ToGlm(m) * glm::vec4(ToGlm(point), 1.0f);
    return Vector3{p.x / p.w, p.y / p.w, p.z / p.w};
}
