#include "app/DeviceResources.h"

#include <string>

#include "app/GameApp.h"
#include "app/TrackGeometry.h"
#include "host/HostFont.h"
#include "host/HostMesh.h"
#include "host/MediaSearch.h"
#include "platform/render/Matrix.h"
#include "platform/render/TextureLoader.h"

namespace {

template <typename T> void ReleaseAndClear(T*& resource) {
    if (resource != nullptr) {
        resource->Release();
        resource = nullptr;
    }
}

// Why LoadTextureWithColorKey failed on the file: the media search found nothing, or the
// loader says why.
std::string WhyNotLoaded(const char* fileName) {
    char path[260];
    if (FAILED(HostFindMediaFile(path, sizeof path, fileName)))
        return "missing";
    return platform::render::LastTextureError();
}

constexpr D3DCOLOR kColourKey = 0x00FF00FF;
constexpr float kPi = 3.1415927f;

} // namespace

HRESULT LoadTextureWithColorKey(RenderDevice* device, const char* fileName, Texture** texture,
                                D3DFORMAT format, D3DCOLOR colourKey) {
    char path[260];
    const HRESULT hr = HostFindMediaFile(path, sizeof path, fileName);
    if (FAILED(hr))
        return hr;
    return D3DXCreateTextureFromFileExA(
        device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, format, D3DPOOL_MANAGED,
        D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR,
        colourKey, nullptr, nullptr, texture);
}

HRESULT CGameApp::CreateDeviceResources() {
    m_font->CreateDeviceResources(m_device);

    // A sky box of an earlier device goes with it.
    delete m_skyBox;
    m_skyBox = new HostMesh("CD3DFile_Mesh");
    const HRESULT skyBox = m_skyBox->Load(m_device, "graphics/skybox2kv.x");
    // The error box says only that media is missing; standard error says which file and why,
    // also of the sky's pictures that the game goes on without.
    for (const std::string& problem : m_skyBox->Problems())
        Report(problem);
    if (FAILED(skyBox))
        return AppErrorMediaNotFound;

    struct TextureFile {
        const char* file;
        Texture** texture;
    };
    const TextureFile textures[] = {
        {"graphics/minetex.bmp", &m_obstacleTexture},
        {"graphics/cointex.bmp", &m_coinTexture},
        {"graphics/yellowground.bmp", &m_trackTextures[SurfaceFloor]},
        {"graphics/line1.bmp", &m_trackTextures[SurfaceLineA]},
        {"graphics/line2.bmp", &m_trackTextures[SurfaceLineB]},
        {"graphics/woodfloor.bmp", &m_trackTextures[SurfaceLowerWall]},
        {"graphics/creteyell.bmp", &m_trackTextures[SurfaceUpperWall]},
        {"graphics/ceilingyellow.bmp", &m_trackTextures[SurfaceCeiling]},
        {"graphics/menu.jpg", &m_menuTexture},
    };
    for (const TextureFile& t : textures) {
        const HRESULT loaded =
            LoadTextureWithColorKey(m_device, t.file, t.texture, D3DFMT_UNKNOWN, kColourKey);
        if (FAILED(loaded)) {
            Report(std::string(t.file) + ": " + WhyNotLoaded(t.file));
            return loaded;
        }
    }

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

    m_skyBox->RestoreDeviceResources(m_device);

    Matrix world;
    D3DXMatrixIdentity(&world);
    m_device->SetTransform(D3DTS_WORLD, &world);
    const float aspect =
        static_cast<float>(m_backBufferInfo.Width) / static_cast<float>(m_backBufferInfo.Height);
    Matrix projection;
    D3DXMatrixPerspectiveFovLH(&projection, kPi / 4.0f, aspect, 1.0f, 5000.0f);
    m_device->SetTransform(D3DTS_PROJECTION, &projection);

    // Light 0 is never described: the device's default light shines along +z.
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
    // The font's vertices do not live through a reset; the rest is managed and stays.
    m_font->InvalidateDeviceResources();
    m_skyBox->InvalidateDeviceResources();
    return S_OK;
}

HRESULT CGameApp::DestroyDeviceResources() {
    m_font->DestroyDeviceResources();
    if (m_skyBox != nullptr)
        m_skyBox->Destroy();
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
