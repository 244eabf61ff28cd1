#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/FontMatch.h"
#include "platform/system/Result.h"

// One character in the atlas: where its coverage lies there, and where it stands on a line, in
// the atlas's pixels.
struct AtlasGlyph {
    int x = 0; // the bitmap's top-left texel
    int y = 0;
    int width = 0; // the bitmap's size; 0 for a character with nothing to draw (the space)
    int height = 0;
    float left = 0.0f;    // from the pen to the bitmap's left edge
    float top = 0.0f;     // from the line's top to the bitmap's top edge
    float advance = 0.0f; // from this character's pen position to the next one's
};

// The printable ASCII characters of one face, rasterised at one size into an image of coverage
// (0 transparent, 255 covered) that a texture of the same size can hold.
struct GlyphAtlas {
    static constexpr unsigned char kFirst = 32;
    static constexpr unsigned char kLast = 126;

    // The face drawn, as FreeType names it.
    std::string file;
    std::string family;
    std::string style;

    int lineHeight = 0; // ascent + descent at the size rasterised
    int width = 0;      // a power of two, as is the height
    int height = 0;
    std::vector<uint8_t> coverage; // width x height, top row first
    std::array<AtlasGlyph, kLast - kFirst + 1> glyphs;

    // The glyph of a byte, or null for one outside kFirst..kLast.
    const AtlasGlyph* Find(unsigned char c) const {
        return c >= kFirst && c <= kLast ? &glyphs[c - kFirst] : nullptr;
    }
};

// Rasterises the printable characters of the first candidate that FreeType reads as a scalable
// face, at the largest whole pixel size whose line height is at most lineHeight pixels (the
// rounding of sizes and metrics seldom lets it be exactly that; GlyphAtlas::lineHeight says
// what it is). E_INVALIDARG for a line height below 1 or a null atlas; E_FILENOTFOUND when no
// candidate can be read.
HRESULT HostRasteriseGlyphs(const std::vector<FontFile>& candidates, int lineHeight,
                            GlyphAtlas* atlas);
