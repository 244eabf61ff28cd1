#include "app/GameApp.h"

namespace {

// The unit cube of side 2: six faces of two clockwise triangles (TL, BR, BL) and
// (TL, TR, BR), each showing the whole texture; faces 1 to 4 run once around the y axis.
struct CubeFace {
    float normal[3];
    float tl[3];
    float tr[3];
    float br[3];
    float bl[3];
};
constexpr CubeFace kCubeFaces[6] = {
    {{0, 0, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}},
    {{1, 0, 0}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}},
    {{0, 0, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},
    {{-1, 0, 0}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}},
    {{0, 1, 0}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},
    {{0, -1, 0}, {1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}},
};
constexpr int kCubeVertexCount = 36;

void WriteCube(LitVertex* out) {
    for (const CubeFace& face : kCubeFaces) {
        const auto vertex = [&face](const float* p, float u, float v) {
            return LitVertex{p[0],           p[1],           p[2], face.normal[0],
                             face.normal[1], face.normal[2], u,    v};
        };
        *out++ = vertex(face.tl, 0, 0);
        *out++ = vertex(face.br, 1, 1);
        *out++ = vertex(face.bl, 0, 1);
        *out++ = vertex(face.tl, 0, 0);
        *out++ = vertex(face.tr, 1, 0);
        *out++ = vertex(face.br, 1, 1);
    }
}

HRESULT FillCube(VertexBuffer* buffer) {
    void* data = nullptr;
    const HRESULT hr = buffer->Lock(0, 0, &data, 0);
    if (FAILED(hr))
        return hr;
    WriteCube(static_cast<LitVertex*>(data));
    buffer->Unlock();
    return S_OK;
}

} // namespace

HRESULT CGameApp::BuildCubeVertexBuffers() {
    constexpr UINT kLength = sizeof(LitVertex) * kCubeVertexCount;
    static_assert(kLength == 1152);
    HRESULT hr = m_device->CreateVertexBuffer(kLength, 0, kLitVertexFormat, D3DPOOL_MANAGED,
                                              &m_obstacleCubeVB, nullptr);
    if (FAILED(hr))
        return hr;
    hr = m_device->CreateVertexBuffer(kLength, 0, kLitVertexFormat, D3DPOOL_MANAGED, &m_coinCubeVB,
                                      nullptr);
    if (FAILED(hr))
        return hr;
    hr = FillCube(m_obstacleCubeVB);
    if (FAILED(hr))
        return hr;
    return FillCube(m_coinCubeVB);
}
