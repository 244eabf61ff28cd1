#pragma once

#include <string>
#include <vector>

#include "platform/render/RenderDevice.h"

// A mesh read from a text .x file with the textures it names, drawn as it was modelled. Each
// subset (the faces of one material) is a managed vertex buffer of LitVertex drawn as a triangle
// list with its material and texture; subsets whose diffuse alpha is below 1 are translucent.
class HostMesh {
  public:
    struct Subset {
        Material material;
        Texture* texture = nullptr; // null: drawn untextured
        VertexBuffer* vertices = nullptr;
        UINT triangles = 0;
        bool translucent = false;
    };

    explicit HostMesh(const std::string& name);
    HostMesh(const HostMesh&) = delete;
    HostMesh& operator=(const HostMesh&) = delete;
    ~HostMesh();

    // Finds the file through the media search and reads it: E_FILENOTFOUND when it is not
    // found, D3DXERR_INVALIDDATA when it is not a mesh that can be read, or the device's failure;
    // a failed load leaves the mesh empty. Each texture the file names is looked for beside the
    // mesh file, then through the media search, and loaded without a colour key; one that is
    // missing or cannot be read is left out and its faces are drawn untextured. A mesh loaded
    // before is destroyed first.
    HRESULT Load(RenderDevice* device, const char* file);
    // What the last Load found wrong, one line each naming its file: why the load failed, or
    // each texture it left out. Empty after a load without fault.
    const std::vector<std::string>& Problems() const { return m_problems; }
    // Everything lives in the managed pool, so a reset of the device keeps it all.
    HRESULT RestoreDeviceResources(RenderDevice* device);
    HRESULT InvalidateDeviceResources();
    // Releases every vertex buffer and texture; harmless when there are none.
    HRESULT Destroy();
    // The opaque subsets, then the translucent ones with alpha blending on (source alpha over
    // inverse source alpha), the blending states put back as they were afterwards.
    HRESULT Render(RenderDevice* device, bool opaque, bool translucent);

    const std::string& Name() const { return m_name; }
    const std::vector<Subset>& Subsets() const { return m_subsets; }

  private:
    // Destroys what the load made so far, keeps the reason and returns the failure.
    HRESULT Failed(HRESULT hr, const std::string& problem);
    void DrawSubset(RenderDevice* device, const Subset& subset) const;

    std::string m_name;
    std::vector<Subset> m_subsets;
    std::vector<std::string> m_problems;
};
