#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/GlyphAtlas.h"
#include "platform/render/RenderDevice.h"

// Style flags of a HostFont.
constexpr DWORD FontBold = 1;
constexpr DWORD FontItalic = 2;

// A text font drawn from a texture: the face the game names, as fontconfig finds it, rasterised
// with FreeType at the font's height, and lines of text drawn over the picture, scaled to the
// viewport.
class HostFont {
  public:
    // What one DrawScaledText call was given, for tests.
    struct DrawnText {
        std::string text; // empty also for a null text
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float xScale = 0.0f;
        float yScale = 0.0f;
        D3DCOLOR colour = 0;
        DWORD flags = 0;
    };
    using DrawObserver = std::function<void(const DrawnText&)>;

    // height: the line height in pixels at which the glyphs are rasterised; flags: FontBold,
    // FontItalic. The face is looked for at the first need.
    HostFont(const char* face, int height, DWORD flags);
    HostFont(const HostFont&) = delete;
    HostFont& operator=(const HostFont&) = delete;
    // Releases whatever device resources are left; the device must still be there.
    ~HostFont();

    // Makes the glyph texture on the device. Fails when no font file can be found or read.
    HRESULT CreateDeviceResources(RenderDevice* device);
    // Makes the vertex buffer, which a reset of the device does not keep.
    HRESULT RestoreDeviceResources();
    HRESULT InvalidateDeviceResources();
    HRESULT DestroyDeviceResources();

    // Draws one line of text, its top-left corner at (x, y) with (-1, -1) the viewport's top-left
    // and (1, 1) its bottom-right corner, the line yScale x the viewport's height high and every
    // advance xScale x the viewport's height per line height, in the ARGB colour at depth z,
    // without depth test or writes, blended by its alpha. Bytes outside 32..126 are drawn as
    // spaces. Every state it changes is set back afterwards except the texture, the vertex
    // format and the stream, which the device cannot report and which stay the font's. flags is
    // kept for the game's calls, which pass 0. Only between BeginScene and EndScene.
    HRESULT DrawScaledText(float x, float y, float z, float xScale, float yScale, D3DCOLOR colour,
                           const char* text, DWORD flags);

    // The size of a line of text in pixels at the font's own height.
    HRESULT GetTextExtent(const char* text, int* width, int* height);

    // ---- For tests only; the game never calls these. ----

    // Receives every DrawScaledText call of every font, in order, drawn or not. Pass {} to clear.
    static void SetDrawObserver(DrawObserver observer);
    // The glyphs, once they are rasterised (null before, or when no face could be read).
    const GlyphAtlas* Atlas() const { return m_atlas.get(); }
    const Texture* GlyphTexture() const { return m_texture; }
    const VertexBuffer* Vertices() const { return m_vertices; }
    // How many glyphs one draw call takes at the most.
    static constexpr UINT kGlyphsPerDraw = 256;

  private:
    HRESULT LoadGlyphs();
    HRESULT FillTexture();
    HRESULT DrawGlyphs(const char* text, float left, float top, float z, float xScale, float yScale,
                       D3DCOLOR colour);
    HRESULT DrawBatch(UINT glyphs);

    std::string m_face;
    int m_height;
    DWORD m_flags;

    std::unique_ptr<GlyphAtlas> m_atlas;
    std::optional<HRESULT> m_loadResult; // once the face has been looked for

    RenderDevice* m_device = nullptr;
    Texture* m_texture = nullptr;
    VertexBuffer* m_vertices = nullptr;
};
