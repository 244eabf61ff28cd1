#include "app/CubeWorld.h"
#include "app/GameApp.h"
#include "app/SceneGeometry.h"
#include "app/TrackGeometry.h"
#include "game/GameFlow.h"
#include "game/GameSession.h"
#include "host/HostMaterial.h"
#include "host/HostMesh.h"
#include "platform/render/Matrix.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kObstacleScale = 1.4f;
constexpr float kCoinScale = 0.8f;
constexpr float kCoinAlpha = 0.8f;

Vector3 Minus(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

} // namespace

HRESULT CGameApp::SetUpCamera() {
    CTrackObject* followed = FollowedObject(*m_flow->m_session);
    if (followed == nullptr)
        return E_FAIL;
    const CameraPose pose = CameraPoseOf(*g_track, *followed->m_data);
    Matrix view;
    D3DXMatrixLookAtLH(&view, &pose.eye, &pose.at, &pose.up);
    m_device->SetTransform(D3DTS_VIEW, &view);
    m_skyBoxCentre = pose.eye;
    m_viewDirection = Minus(pose.at, pose.eye);
    m_eyePosition = pose.eye;
    return S_OK;
}

HRESULT CGameApp::RenderTrack() {
    if (!g_track->m_built)
        return S_OK;
    Matrix identity;
    D3DXMatrixIdentity(&identity);
    for (int i = 0; i < g_track->m_quadCount; ++i) {
        const TrackQuad& quad = g_track->m_quads[i];
        const Vec3& corner = quad.m_corners[0].m_position;
        if (!IsTrackQuadDrawn(Vector3{corner.m_x, corner.m_y, corner.m_z}, m_eyePosition,
                              m_viewDirection))
            continue;
        Material material;
        HostInitMaterial(material, 1.0f, 1.0f, 1.0f, 1.0f);
        m_device->SetMaterial(&material);
        // Any other kind keeps the texture of the draw before.
        if (quad.m_kind >= 0 && quad.m_kind <= 5)
            m_device->SetTexture(0, m_trackTextures[quad.m_kind]);
        m_device->SetTransform(D3DTS_WORLD, &identity);
        m_device->SetStreamSource(0, m_trackVB, 0, sizeof(LitVertex));
        m_device->SetFVF(kLitVertexFormat);
        m_device->DrawPrimitive(D3DPT_TRIANGLELIST, static_cast<UINT>(6 * i), 2);
    }
    return S_OK;
}

HRESULT CGameApp::RenderObjects() {
    const CGameSession& s = *m_flow->m_session;
    for (int i = s.m_objectCount - 1; i >= 0; --i) {
        const TrackObjectData& d = *s.m_objects[i]->m_data;
        if ((d.m_flags & FlagVisible) == 0)
            continue;
        VertexBuffer* buffer = nullptr;
        Texture* texture = nullptr;
        Material material;
        float scale = 1.0f;
        if (d.m_kind == KindObstacle) {
            buffer = m_obstacleCubeVB;
            texture = m_obstacleTexture;
            HostInitMaterial(material, 1.0f, 1.0f, 1.0f, 1.0f);
            scale = kObstacleScale;
        } else if (d.m_kind == KindCoin) {
            buffer = m_coinCubeVB;
            texture = m_coinTexture;
            HostInitMaterial(material, 1.0f, 1.0f, 1.0f, kCoinAlpha);
            scale = kCoinScale;
        } else {
            continue;
        }
        m_device->SetMaterial(&material);
        m_device->SetTexture(0, texture);

        const Vec3& p = d.m_position;
        const Vector3 bent{
            p.m_x + g_track->GetOffsetX(p.m_x, p.m_y, p.m_z, kBendAmplitude, kBendFrequency),
            p.m_y + g_track->GetOffsetY(p.m_x, p.m_y, p.m_z, kBendAmplitude, kBendFrequency),
            p.m_z};
        if (!IsObjectDrawn(bent, m_eyePosition, m_viewDirection))
            continue;

        const Matrix world = CubeWorld(
            Vector3{d.m_orientation.m_x, d.m_orientation.m_y, d.m_orientation.m_z}, scale, bent);

        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetTransform(D3DTS_WORLD, &world);
        m_device->SetStreamSource(0, buffer, 0, sizeof(LitVertex));
        m_device->SetFVF(kLitVertexFormat);
        m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 12);
    }
    return S_OK;
}

HRESULT CGameApp::RenderSkyBox() {
    Matrix turn, translation, world;
    D3DXMatrixRotationY(&turn, kPi * -0.5f);
    D3DXMatrixTranslation(&translation, m_skyBoxCentre.x, m_skyBoxCentre.y, m_skyBoxCentre.z);
    D3DXMatrixMultiply(&world, &turn, &translation);
    m_device->SetTransform(D3DTS_WORLD, &world);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_skyBox->Render(m_device, true, true);
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    return S_OK;
}
