#include "host/HostMesh.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "host/MediaSearch.h"
#include "platform/render/TextureLoader.h"
#include "platform/render/XFile.h"

namespace {

bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string BesideMesh(const std::string& meshPath, const std::string& name) {
    return (std::filesystem::path(meshPath).parent_path() / name).string();
}

// Where a texture named by the mesh file is: beside that file, else wherever the media search
// finds it. Empty when it is nowhere.
std::string FindTexture(const std::string& meshPath, const std::string& name) {
    const std::string beside = BesideMesh(meshPath, name);
    if (IsFile(beside))
        return beside;
    char found[PATH_MAX];
    if (SUCCEEDED(HostFindMediaFile(found, sizeof found, name.c_str())))
        return found;
    return {};
}

Material DeviceMaterial(const platform::render::XMaterial& from) {
    Material material;
    material.Diffuse = from.diffuse;
    // The file gives no ambient colour; the ambient light then lights the surface in its own
    // colour.
    material.Ambient = from.diffuse;
    material.Specular = from.specular;
    material.Emissive = from.emissive;
    material.Power = from.power;
    return material;
}

HRESULT MakeVertexBuffer(RenderDevice* device, const std::vector<LitVertex>& vertices,
                         VertexBuffer** buffer) {
    const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(LitVertex));
    VertexBuffer* made = nullptr;
    HRESULT hr = device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, kLitVertexFormat,
                                            D3DPOOL_MANAGED, &made, nullptr);
    if (FAILED(hr))
        return hr;
    void* data = nullptr;
    hr = made->Lock(0, 0, &data, 0);
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    std::memcpy(data, vertices.data(), bytes);
    made->Unlock();
    *buffer = made;
    return S_OK;
}

} // namespace

HostMesh::HostMesh(const std::string& name) : m_name(name) {}

HostMesh::~HostMesh() {
    Destroy();
}

HRESULT HostMesh::Load(RenderDevice* device, const char* file) {
    Destroy();
    m_problems.clear();
    if (device == nullptr || file == nullptr)
        return E_INVALIDARG;
    char path[PATH_MAX];
    HRESULT hr = HostFindMediaFile(path, sizeof path, file);
    if (FAILED(hr))
        return Failed(hr, std::string(file) + ": missing");
    platform::render::XMesh mesh;
    std::string error;
    if (!platform::render::ReadXFile(path, &mesh, &error))
        return Failed(D3DXERR_INVALIDDATA,
                      std::string(path) + ": not a valid .x mesh (" + error + ")");

    for (const platform::render::XSubset& from : mesh.subsets) {
        if (from.vertices.empty())
            continue;
        // A vertex buffer holds at most 4 GB; a larger subset is not a mesh the game draws.
        if (from.vertices.size() > UINT_MAX / sizeof(LitVertex))
            return Failed(D3DXERR_INVALIDDATA,
                          std::string(path) + ": not a valid .x mesh (a subset too large to draw)");
        Subset subset;
        subset.material = DeviceMaterial(from.material);
        subset.translucent = from.material.diffuse.a < 1.0f;
        subset.triangles = static_cast<UINT>(from.vertices.size() / 3);
        hr = MakeVertexBuffer(device, from.vertices, &subset.vertices);
        if (FAILED(hr))
            return Failed(hr, std::string(path) + ": the graphics device cannot hold it");
        m_subsets.push_back(subset);
        if (from.material.textureFile.empty())
            continue;
        const std::string texture = FindTexture(path, from.material.textureFile);
        const std::string namedBy = " (named by " + std::string(path) + ")";
        if (texture.empty()) {
            m_problems.push_back(BesideMesh(path, from.material.textureFile) + namedBy +
                                 ": missing; its faces are drawn untextured");
            continue;
        }
        hr = D3DXCreateTextureFromFileExA(device, texture.c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                          D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                          D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                          &m_subsets.back().texture);
        const std::string why = texture + namedBy + ": " + platform::render::LastTextureError();
        if (hr == E_FILENOTFOUND || hr == D3DXERR_INVALIDDATA)
            m_problems.push_back(why + "; its faces are drawn untextured");
        else if (FAILED(hr))
            return Failed(hr, why);
    }
    return S_OK;
}

HRESULT HostMesh::Failed(HRESULT hr, const std::string& problem) {
    Destroy();
    m_problems.assign(1, problem);
    return hr;
}

HRESULT HostMesh::RestoreDeviceResources(RenderDevice*) {
    return S_OK;
}

HRESULT HostMesh::InvalidateDeviceResources() {
    return S_OK;
}

HRESULT HostMesh::Destroy() {
    for (Subset& subset : m_subsets) {
        if (subset.texture != nullptr)
            subset.texture->Release();
        subset.vertices->Release();
    }
    m_subsets.clear();
    return S_OK;
}

void HostMesh::DrawSubset(RenderDevice* device, const Subset& subset) const {
    device->SetMaterial(&subset.material);
    device->SetTexture(0, subset.texture);
    device->SetStreamSource(0, subset.vertices, 0, sizeof(LitVertex));
    device->SetFVF(kLitVertexFormat);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, subset.triangles);
}

HRESULT HostMesh::Render(RenderDevice* device, bool opaque, bool translucent) {
    if (device == nullptr)
        return E_INVALIDARG;
    if (opaque) {
        for (const Subset& subset : m_subsets) {
            if (!subset.translucent)
                DrawSubset(device, subset);
        }
    }
    const bool anyTranslucent = std::any_of(m_subsets.begin(), m_subsets.end(),
                                            [](const Subset& s) { return s.translucent; });
    if (translucent && anyTranslucent) {
        DWORD blending = FALSE;
        DWORD source = D3DBLEND_ONE;
        DWORD destination = D3DBLEND_ZERO;
        device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
        device->GetRenderState(D3DRS_SRCBLEND, &source);
        device->GetRenderState(D3DRS_DESTBLEND, &destination);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        for (const Subset& subset : m_subsets) {
            if (subset.translucent)
                DrawSubset(device, subset);
        }
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, blending);
        device->SetRenderState(D3DRS_SRCBLEND, source);
        device->SetRenderState(D3DRS_DESTBLEND, destination);
    }
    return S_OK;
}
