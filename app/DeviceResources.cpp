#include "app/GameApp.h"
#include "host/HostFont.h"

namespace {

template <typename T> void ReleaseAndClear(T*& resource) {
    if (resource != nullptr) {
        resource->Release();
        resource = nullptr;
    }
}

} // namespace

HRESULT CGameApp::CreateDeviceResources() {
    m_font->CreateDeviceResources(m_device);
    HRESULT hr = m_device->CreateVertexBuffer(4 * sizeof(ScreenVertex), D3DUSAGE_WRITEONLY,
                                              kScreenVertexFormat, D3DPOOL_MANAGED, &m_screenQuadVB,
                                              nullptr);
    if (FAILED(hr))
        return hr;
    return BuildCubeVertexBuffers();
}

HRESULT CGameApp::RestoreDeviceResources() {
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);

    m_device->SetRenderState(D3DRS_DITHERENABLE, FALSE);
    m_device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_device->SetRenderState(D3DRS_AMBIENT, m_ambientColour);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);

    m_device->LightEnable(0, TRUE);
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    m_font->RestoreDeviceResources();

    if (m_screenQuadVB != nullptr) {
        Viewport viewport;
        m_device->GetViewport(&viewport);
        const float w = static_cast<float>(viewport.Width);
        const float h = static_cast<float>(viewport.Height);
        void* data = nullptr;
        // A quad that cannot be locked is left as it was.
        if (SUCCEEDED(m_screenQuadVB->Lock(0, 0, &data, 0))) {
            auto* quad = static_cast<ScreenVertex*>(data);
            quad[0] = ScreenVertex{0, h, 0, 1, 0xFFFFFFFF, 0, 1};
            quad[1] = ScreenVertex{0, 0, 0, 1, 0xFFFFFFFF, 0, 0};
            quad[2] = ScreenVertex{w, h, 0, 1, 0xFFFFFFFF, 1, 1};
            quad[3] = ScreenVertex{w, 0, 0, 1, 0xFFFFFFFF, 1, 0};
            m_screenQuadVB->Unlock();
        }
    }
    return S_OK;
}

HRESULT CGameApp::InvalidateDeviceResources() {
    return S_OK;
}

HRESULT CGameApp::DestroyDeviceResources() {
    m_font->DestroyDeviceResources();
    ReleaseAndClear(m_coinCubeVB);
    ReleaseAndClear(m_obstacleCubeVB);
    ReleaseAndClear(m_trackVB);
    ReleaseAndClear(m_screenQuadVB);
    ReleaseAndClear(m_coinTexture);
    ReleaseAndClear(m_obstacleTexture);
    for (Texture*& texture : m_trackTextures)
        ReleaseAndClear(texture);
    ReleaseAndClear(m_menuTexture);
    return S_OK;
}
