#include "host/HostFont.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace {

HostFont::DrawObserver& Observer() {
    static HostFont::DrawObserver observer;
    return observer;
}

struct StateValue {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

// What text is drawn with: over everything, leaving the depth buffer as it is, blended by the
// glyphs' coverage.
constexpr StateValue kTextStates[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_ZWRITEENABLE, FALSE},
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
};

constexpr UINT kVerticesPerGlyph = 6;

// A byte without a glyph of its own takes the place of a space.
const AtlasGlyph& GlyphOf(const GlyphAtlas& atlas, char c) {
    const AtlasGlyph* glyph = atlas.Find(static_cast<unsigned char>(c));
    return glyph != nullptr ? *glyph : *atlas.Find(' ');
}

// Two triangles, clockwise as seen on screen (y grows downwards), so that they are not culled.
void WriteQuad(ScreenVertex* out, float x0, float y0, float x1, float y1, float u0, float v0,
               float u1, float v1, float z, D3DCOLOR colour) {
    const ScreenVertex topLeft{x0, y0, z, 1.0f, colour, u0, v0};
    const ScreenVertex topRight{x1, y0, z, 1.0f, colour, u1, v0};
    const ScreenVertex bottomRight{x1, y1, z, 1.0f, colour, u1, v1};
    const ScreenVertex bottomLeft{x0, y1, z, 1.0f, colour, u0, v1};
    out[0] = topLeft;
    out[1] = topRight;
    out[2] = bottomRight;
    out[3] = topLeft;
    out[4] = bottomRight;
    out[5] = bottomLeft;
}

} // namespace

void HostFont::SetDrawObserver(DrawObserver observer) {
    Observer() = std::move(observer);
}

HostFont::HostFont(const char* face, int height, DWORD flags)
    : m_face(face != nullptr ? face : ""), m_height(height), m_flags(flags) {}

HostFont::~HostFont() {
    DestroyDeviceResources();
}

HRESULT HostFont::LoadGlyphs() {
    if (!m_loadResult) {
        auto atlas = std::make_unique<GlyphAtlas>();
        const auto files = HostFindFontFiles(m_face.c_str(), (m_flags & FontBold) != 0,
                                             (m_flags & FontItalic) != 0);
        m_loadResult = HostRasteriseGlyphs(files, m_height, atlas.get());
        if (SUCCEEDED(*m_loadResult))
            m_atlas = std::move(atlas);
    }
    return *m_loadResult;
}

HRESULT HostFont::CreateDeviceResources(RenderDevice* device) {
    if (device == nullptr)
        return E_INVALIDARG;
    DestroyDeviceResources();
    m_device = device;
    const HRESULT loaded = LoadGlyphs();
    if (FAILED(loaded))
        return loaded;
    const HRESULT made =
        device->CreateTexture(static_cast<UINT>(m_atlas->width), static_cast<UINT>(m_atlas->height),
                              1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr);
    if (FAILED(made)) {
        m_texture = nullptr;
        return made;
    }
    return FillTexture();
}

// White texels whose alpha is the glyphs' coverage, so that the vertex colour tints them.
HRESULT HostFont::FillTexture() {
    LockedRect locked;
    const HRESULT hr = m_texture->LockRect(0, &locked, nullptr, 0);
    if (FAILED(hr))
        return hr;
    for (int y = 0; y < m_atlas->height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) +
                                                static_cast<ptrdiff_t>(y) * locked.Pitch);
        const uint8_t* coverage = &m_atlas->coverage[static_cast<size_t>(y) * m_atlas->width];
        for (int x = 0; x < m_atlas->width; ++x)
            row[x] = 0x00FFFFFFu | static_cast<uint32_t>(coverage[x]) << 24;
    }
    return m_texture->UnlockRect(0);
}

HRESULT HostFont::RestoreDeviceResources() {
    if (m_device == nullptr)
        return D3DERR_INVALIDCALL;
    if (m_vertices != nullptr)
        return S_OK;
    const HRESULT hr =
        m_device->CreateVertexBuffer(kGlyphsPerDraw * kVerticesPerGlyph * sizeof(ScreenVertex),
                                     D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kScreenVertexFormat,
                                     D3DPOOL_DEFAULT, &m_vertices, nullptr);
    if (FAILED(hr))
        m_vertices = nullptr;
    return hr;
}

HRESULT HostFont::InvalidateDeviceResources() {
    if (m_vertices != nullptr)
        m_vertices->Release();
    m_vertices = nullptr;
    return S_OK;
}

HRESULT HostFont::DestroyDeviceResources() {
    InvalidateDeviceResources();
    if (m_texture != nullptr)
        m_texture->Release();
    m_texture = nullptr;
    m_device = nullptr;
    return S_OK;
}

HRESULT HostFont::DrawScaledText(float x, float y, float z, float xScale, float yScale,
                                 D3DCOLOR colour, const char* text, DWORD flags) {
    if (Observer())
        Observer()(DrawnText{text != nullptr ? text : "", x, y, z, xScale, yScale, colour, flags});
    if (text == nullptr)
        return E_INVALIDARG;
    if (m_texture == nullptr || m_vertices == nullptr)
        return D3DERR_INVALIDCALL;
    if (text[0] == '\0')
        return S_OK;
    Viewport viewport;
    HRESULT hr = m_device->GetViewport(&viewport);
    if (FAILED(hr))
        return hr;
    const auto width = static_cast<float>(viewport.Width);
    const auto height = static_cast<float>(viewport.Height);
    const auto lineHeight = static_cast<float>(m_atlas->lineHeight);

    DWORD saved[std::size(kTextStates)] = {};
    for (size_t i = 0; i < std::size(kTextStates); ++i) {
        m_device->GetRenderState(kTextStates[i].state, &saved[i]);
        m_device->SetRenderState(kTextStates[i].state, kTextStates[i].value);
    }
    m_device->SetTexture(0, m_texture);
    m_device->SetFVF(kScreenVertexFormat);
    m_device->SetStreamSource(0, m_vertices, 0, sizeof(ScreenVertex));
    hr = DrawGlyphs(text, static_cast<float>(viewport.X) + (x + 1.0f) * 0.5f * width,
                    static_cast<float>(viewport.Y) + (y + 1.0f) * 0.5f * height, z,
                    xScale * height / lineHeight, yScale * height / lineHeight, colour);
    for (size_t i = 0; i < std::size(kTextStates); ++i)
        m_device->SetRenderState(kTextStates[i].state, saved[i]);
    return hr;
}

// (left, top): the line's corner on screen; xScale and yScale: screen pixels per pixel of the
// atlas, across and down.
HRESULT HostFont::DrawGlyphs(const char* text, float left, float top, float z, float xScale,
                             float yScale, D3DCOLOR colour) {
    const float texelWidth = 1.0f / static_cast<float>(m_atlas->width);
    const float texelHeight = 1.0f / static_cast<float>(m_atlas->height);
    ScreenVertex* vertices = nullptr;
    UINT glyphs = 0;
    float pen = 0.0f; // in the atlas's pixels, scaled once per glyph so that no error adds up
    for (const char* c = text; *c != '\0'; ++c) {
        const AtlasGlyph& glyph = GlyphOf(*m_atlas, *c);
        if (glyph.width > 0) {
            if (vertices == nullptr) {
                void* data = nullptr;
                const HRESULT hr = m_vertices->Lock(0, 0, &data, D3DLOCK_DISCARD);
                if (FAILED(hr))
                    return hr;
                vertices = static_cast<ScreenVertex*>(data);
            }
            const float x0 = left + (pen + glyph.left) * xScale;
            const float y0 = top + glyph.top * yScale;
            WriteQuad(vertices + glyphs * kVerticesPerGlyph, x0, y0,
                      x0 + static_cast<float>(glyph.width) * xScale,
                      y0 + static_cast<float>(glyph.height) * yScale,
                      static_cast<float>(glyph.x) * texelWidth,
                      static_cast<float>(glyph.y) * texelHeight,
                      static_cast<float>(glyph.x + glyph.width) * texelWidth,
                      static_cast<float>(glyph.y + glyph.height) * texelHeight, z, colour);
            if (++glyphs == kGlyphsPerDraw) {
                const HRESULT hr = DrawBatch(glyphs);
                if (FAILED(hr))
                    return hr;
                vertices = nullptr;
                glyphs = 0;
            }
        }
        pen += glyph.advance;
    }
    return glyphs > 0 ? DrawBatch(glyphs) : S_OK;
}

HRESULT HostFont::DrawBatch(UINT glyphs) {
    const HRESULT hr = m_vertices->Unlock();
    if (FAILED(hr))
        return hr;
    return m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, glyphs * 2);
}

HRESULT HostFont::GetTextExtent(const char* text, int* width, int* height) {
    if (text == nullptr || width == nullptr || height == nullptr)
        return E_INVALIDARG;
    const HRESULT hr = LoadGlyphs();
    if (FAILED(hr))
        return hr;
    float advance = 0.0f;
    for (const char* c = text; *c != '\0'; ++c)
        advance += GlyphOf(*m_atlas, *c).advance;
    *width = static_cast<int>(std::lround(advance * static_cast<float>(m_height) /
                                          static_cast<float>(m_atlas->lineHeight)));
    *height = m_height;
    return S_OK;
}
