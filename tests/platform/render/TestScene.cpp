#include "tests/platform/render/TestScene.h"

#include <cstring>

#include "platform/render/Matrix.h"

namespace test {

namespace {

struct CubeFace {
    Vector3 normal;
    Vector3 tl, tr, br, bl;
};

constexpr CubeFace kCubeFaces[6] = {
    {{0, 0, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}},
    {{1, 0, 0}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}},
    {{0, 0, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},
    {{-1, 0, 0}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}},
    {{0, 1, 0}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},
    {{0, -1, 0}, {1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}},
};

LitVertex Lit(const Vector3& p, const Vector3& n, float u, float v) {
    return LitVertex{p.x, p.y, p.z, n.x, n.y, n.z, u, v};
}

} // namespace

std::vector<LitVertex> CubeVertices() {
    std::vector<LitVertex> vertices;
    for (const CubeFace& f : kCubeFaces) {
        const LitVertex tl = Lit(f.tl, f.normal, 0, 0);
        const LitVertex tr = Lit(f.tr, f.normal, 1, 0);
        const LitVertex br = Lit(f.br, f.normal, 1, 1);
        const LitVertex bl = Lit(f.bl, f.normal, 0, 1);
        vertices.insert(vertices.end(), {tl, br, bl, tl, tr, br});
    }
    return vertices;
}

void AddQuad(std::vector<LitVertex>* vertices, const Vector3 corners[4], const Vector3& n) {
    const LitVertex c0 = Lit(corners[0], n, 0, 0);
    const LitVertex c1 = Lit(corners[1], n, 1, 0);
    const LitVertex c2 = Lit(corners[2], n, 1, 1);
    const LitVertex c3 = Lit(corners[3], n, 0, 1);
    vertices->insert(vertices->end(), {c0, c2, c3, c0, c1, c2});
}

std::vector<ScreenVertex> ScreenQuad(float left, float top, float right, float bottom,
                                     D3DCOLOR colour) {
    const ScreenVertex tl{left, top, 0, 1, colour, 0, 0};
    const ScreenVertex tr{right, top, 0, 1, colour, 1, 0};
    const ScreenVertex br{right, bottom, 0, 1, colour, 1, 1};
    const ScreenVertex bl{left, bottom, 0, 1, colour, 0, 1};
    return {tl, tr, br, tl, br, bl};
}

std::vector<ScreenVertex> ScreenQuadRow(int count, float left, float top, float width, float height,
                                        float step, D3DCOLOR colour) {
    std::vector<ScreenVertex> quads;
    for (int i = 0; i < count; ++i) {
        const float x = left + step * static_cast<float>(i);
        for (const ScreenVertex& v : ScreenQuad(x, top, x + width, top + height, colour))
            quads.push_back(v);
    }
    return quads;
}

TexturePtr MakeTexture(RenderDevice* device, int width, int height, int levels,
                       const std::function<uint32_t(int x, int y, int level)>& pixel) {
    Texture* made = nullptr;
    if (FAILED(device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height),
                                     static_cast<UINT>(levels), 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     &made, nullptr)))
        return nullptr;
    TexturePtr texture(made);
    for (UINT level = 0; level < texture->LevelCount(); ++level) {
        LockedRect locked;
        if (FAILED(texture->LockRect(level, &locked, nullptr, 0)))
            return nullptr;
        for (UINT y = 0; y < texture->LevelHeight(level); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) +
                                                    static_cast<size_t>(y) * locked.Pitch);
            for (UINT x = 0; x < texture->LevelWidth(level); ++x)
                row[x] = pixel(static_cast<int>(x), static_cast<int>(y), static_cast<int>(level));
        }
        texture->UnlockRect(level);
    }
    return texture;
}

TexturePtr MakeSolidTexture(RenderDevice* device, uint32_t colour) {
    return MakeTexture(device, 4, 4, 1, [colour](int, int, int) { return colour; });
}

TexturePtr MakeQuadrantTexture(RenderDevice* device, int size) {
    const int half = size / 2;
    return MakeTexture(device, size, size, 1, [half](int x, int y, int) -> uint32_t {
        if (y < half)
            return x < half ? 0xFFFF0000u : 0xFF00FF00u;
        return x < half ? 0xFF0000FFu : 0xFFFFFFFFu;
    });
}

VertexBufferPtr MakeBuffer(RenderDevice* device, const void* vertices, size_t bytes, DWORD fvf) {
    VertexBuffer* made = nullptr;
    if (FAILED(device->CreateVertexBuffer(static_cast<UINT>(bytes), 0, fvf, D3DPOOL_MANAGED, &made,
                                          nullptr)))
        return nullptr;
    VertexBufferPtr buffer(made);
    void* data = nullptr;
    if (FAILED(buffer->Lock(0, 0, &data, 0)))
        return nullptr;
    std::memcpy(data, vertices, bytes);
    buffer->Unlock();
    return buffer;
}

void SetGameState(RenderDevice* device, D3DCOLOR ambient) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device->SetRenderState(D3DRS_DITHERENABLE, FALSE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_AMBIENT, ambient);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    Matrix matrix;
    device->SetTransform(D3DTS_WORLD, D3DXMatrixIdentity(&matrix));
    const float aspect = static_cast<float>(device->BackBufferWidth()) /
                         static_cast<float>(device->BackBufferHeight());
    device->SetTransform(D3DTS_PROJECTION,
                         D3DXMatrixPerspectiveFovLH(&matrix, 0.785398185f, aspect, 1.0f, 5000.0f));
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
}

void LookAt(RenderDevice* device, const Vector3& eye, const Vector3& at) {
    const Vector3 up{0, 1, 0};
    Matrix view;
    device->SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH(&view, &eye, &at, &up));
}

Material GameMaterial(float r, float g, float b, float a) {
    Material material;
    material.Diffuse = ColorValue{r, g, b, a};
    material.Ambient = ColorValue{r, g, b, a};
    return material;
}

void UseBuffer(RenderDevice* device, VertexBuffer* buffer) {
    const bool lit = buffer->Fvf() == kLitVertexFormat;
    device->SetStreamSource(0, buffer, 0, lit ? sizeof(LitVertex) : sizeof(ScreenVertex));
    device->SetFVF(buffer->Fvf());
}

} // namespace test
