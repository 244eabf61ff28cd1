#include "app/GameApp.h"
#include "app/TrackGeometry.h"

namespace {

// The corner and texture coordinates of each of a quad's six vertices: the triangles
// (0, 2, 3) and (0, 1, 2).
struct QuadVertex {
    int corner;
    float u;
    float v;
};
constexpr QuadVertex kQuadVertices[6] = {
    {0, 0.0f, 0.0f}, {2, 1.0f, 1.0f}, {3, 0.0f, 1.0f},
    {0, 0.0f, 0.0f}, {1, 1.0f, 0.0f}, {2, 1.0f, 1.0f},
};

} // namespace

HRESULT CGameApp::BuildTrackVertexBuffer() {
    if (!g_track->m_built)
        return S_OK;
    if (m_trackVB != nullptr) {
        m_trackVB->Release();
        m_trackVB = nullptr;
    }
    if (m_device == nullptr)
        return E_FAIL;
    const UINT length = static_cast<UINT>(sizeof(LitVertex) * 6 * g_track->m_quadCount);
    HRESULT hr = m_device->CreateVertexBuffer(length, 0, kLitVertexFormat, D3DPOOL_MANAGED,
                                              &m_trackVB, nullptr);
    if (FAILED(hr)) {
        m_trackVB = nullptr;
        return hr;
    }
    void* data = nullptr;
    hr = m_trackVB->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        // A buffer without its vertices would be drawn as it is; the next frame builds it anew.
        m_trackVB->Release();
        m_trackVB = nullptr;
        return hr;
    }
    auto* vertex = static_cast<LitVertex*>(data);
    for (int i = 0; i < g_track->m_quadCount; ++i) {
        const TrackQuad& quad = g_track->m_quads[i];
        for (const QuadVertex& q : kQuadVertices) {
            const TrackCorner& corner = quad.m_corners[q.corner];
            *vertex++ = LitVertex{corner.m_position.m_x,
                                  corner.m_position.m_y,
                                  corner.m_position.m_z,
                                  corner.m_normal.m_x,
                                  corner.m_normal.m_y,
                                  corner.m_normal.m_z,
                                  q.u,
                                  q.v};
        }
    }
    m_trackVB->Unlock();
    return S_OK;
}
