#include "host/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// Empty texels around every glyph, so that a glyph drawn scaled, filtered, never picks up its
// neighbour's edge.
constexpr int kPadding = 2;
constexpr int kSmallestAtlas = 256;

struct LibraryFree {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceFree {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryFree>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceFree>;

int LineHeightAtSize(FT_Face face) {
    return static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) / 64);
}

// Sets the largest pixel size whose line is at most lineHeight pixels high (size 1 where even
// that one is higher). Sizes and the metrics at them are rounded to whole pixels, so the size
// that the face's own proportions give is tried first and then the ones below it.
bool SetSize(FT_Face face, int lineHeight) {
    const long cell = face->ascender - face->descender;
    if (cell <= 0 || face->units_per_EM == 0)
        return false;
    for (long size = lineHeight * static_cast<long>(face->units_per_EM) / cell + 1; size >= 1;
         --size) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0)
            return false;
        if (LineHeightAtSize(face) <= lineHeight || size == 1)
            return true;
    }
    return false;
}

struct Bitmap {
    std::vector<uint8_t> pixels; // width x height of its glyph, top row first
};

// Renders one character; a character FreeType cannot render keeps an empty glyph.
void Render(FT_Face face, unsigned char c, AtlasGlyph& glyph, Bitmap& bitmap) {
    // Outlines only: embedded bitmaps may be one bit deep.
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0)
        return;
    const FT_GlyphSlot slot = face->glyph;
    const float ascent = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    glyph.left = static_cast<float>(slot->bitmap_left);
    glyph.top = ascent - static_cast<float>(slot->bitmap_top);
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
    const FT_Bitmap& source = slot->bitmap;
    if (source.pixel_mode != FT_PIXEL_MODE_GRAY || source.width == 0 || source.rows == 0)
        return;
    glyph.width = static_cast<int>(source.width);
    glyph.height = static_cast<int>(source.rows);
    bitmap.pixels.resize(static_cast<size_t>(glyph.width) * glyph.height);
    for (int row = 0; row < glyph.height; ++row)
        std::memcpy(bitmap.pixels.data() + static_cast<size_t>(row) * glyph.width,
                    source.buffer + static_cast<ptrdiff_t>(row) * source.pitch, source.width);
}

// Places the glyphs with a bitmap in rows, left to right; false when they do not fit.
bool Pack(GlyphAtlas& atlas) {
    int x = kPadding;
    int y = kPadding;
    int rowHeight = 0;
    for (AtlasGlyph& glyph : atlas.glyphs) {
        if (glyph.width == 0)
            continue;
        if (x + glyph.width + kPadding > atlas.width) {
            x = kPadding;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        if (x + glyph.width + kPadding > atlas.width || y + glyph.height + kPadding > atlas.height)
            return false;
        glyph.x = x;
        glyph.y = y;
        x += glyph.width + kPadding;
        rowHeight = std::max(rowHeight, glyph.height);
    }
    return true;
}

void Rasterise(FT_Face face, const std::string& file, GlyphAtlas& atlas) {
    atlas = GlyphAtlas{};
    atlas.file = file;
    atlas.family = face->family_name != nullptr ? face->family_name : "";
    atlas.style = face->style_name != nullptr ? face->style_name : "";
    atlas.lineHeight = LineHeightAtSize(face);
    std::array<Bitmap, GlyphAtlas::kLast - GlyphAtlas::kFirst + 1> bitmaps;
    for (size_t i = 0; i < atlas.glyphs.size(); ++i)
        Render(face, static_cast<unsigned char>(GlyphAtlas::kFirst + i), atlas.glyphs[i],
               bitmaps[i]);
    atlas.width = kSmallestAtlas;
    atlas.height = kSmallestAtlas;
    while (!Pack(atlas)) {
        if (atlas.width <= atlas.height)
            atlas.width *= 2;
        else
            atlas.height *= 2;
    }
    atlas.coverage.assign(static_cast<size_t>(atlas.width) * atlas.height, 0);
    for (size_t i = 0; i < atlas.glyphs.size(); ++i) {
        const AtlasGlyph& glyph = atlas.glyphs[i];
        for (int row = 0; row < glyph.height; ++row)
            std::memcpy(&atlas.coverage[static_cast<size_t>(glyph.y + row) * atlas.width + glyph.x],
                        &bitmaps[i].pixels[static_cast<size_t>(row) * glyph.width],
                        static_cast<size_t>(glyph.width));
    }
}

} // namespace

HRESULT HostRasteriseGlyphs(const std::vector<FontFile>& candidates, int lineHeight,
                            GlyphAtlas* atlas) {
    if (atlas == nullptr || lineHeight < 1)
        return E_INVALIDARG;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return E_FAIL;
    const Library ownedLibrary(library);
    for (const FontFile& file : candidates) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0)
            continue;
        const Face ownedFace(face);
        if (FT_IS_SCALABLE(face) && SetSize(face, lineHeight)) {
            Rasterise(face, file.path, *atlas);
            return S_OK;
        }
    }
    return E_FILENOTFOUND;
}
