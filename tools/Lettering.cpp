/*
 * Finds one exact font face and sets single lines of text with it as coverage masks, which Blur
 * can soften for shadows and glows. The constructor opens the face, and Set and Advance both run
 * Layout, so measured and drawn text share the same pen steps. They also share the face's size and
 * its single glyph slot, so one Lettering must not be used from two threads at once.
 */
#include "tools/Lettering.h"

#include <algorithm>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <stdexcept>
#include FT_FREETYPE_H

namespace tools {

namespace {

constexpr const char* kFamily = "Liberation Sans Narrow";
constexpr const char* kStyle = "Bold Italic";
constexpr const char* kDebianPath =
    "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-BoldItalic.ttf";

// The file of the face that fontconfig holds under exactly our family and style; empty when it
// holds none (it would otherwise offer whatever it finds closest).
std::string FindWithFontconfig() {
    if (!FcInit())
        return {};
    std::string file;
    // The closing null is cast because a variadic call needs a real pointer there to end the list.
    FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, kFamily, FC_STYLE,
                                        FcTypeString, kStyle, static_cast<char*>(nullptr));
    // Both substitutions must come before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* family = nullptr;
    FcChar8* style = nullptr;
    FcChar8* path = nullptr;
    // FcFontMatch returns the closest font it has, so the names are compared with the ones asked
    // for. The strings belong to `match`; the path is copied into `file` before the pattern is
    // destroyed.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(match, FC_STYLE, 0, &style) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        std::string(reinterpret_cast<char*>(family)) == kFamily &&
        std::string(reinterpret_cast<char*>(style)) == kStyle)
        file = reinterpret_cast<char*>(path);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcFini();
    return file;
}

// One pass of a box blur along rows (`step` 1) or columns (`step` the width).
void BoxPass(const std::vector<float>& in, std::vector<float>& out, int lines, int length,
             int lineStep, int step, int radius) {
    for (int line = 0; line < lines; ++line) {
        const size_t base = static_cast<size_t>(line) * lineStep;
        auto at = [&](int i) {
            return i < 0 || i >= length ? 0.0f : in[base + static_cast<size_t>(i) * step];
        };
        float sum = 0.0f;
        for (int i = -radius; i <= radius; ++i)
            sum += at(i);
        for (int i = 0; i < length; ++i) {
            out[base + static_cast<size_t>(i) * step] = sum / static_cast<float>(2 * radius + 1);
            sum += at(i + radius + 1) - at(i - radius);
        }
    }
}

} // namespace

Mask Blur(const Mask& mask, int radius) {
    Mask out = mask;
    std::vector<float> scratch(mask.values.size());
    // Three passes of this half-width reach three times as far: radius 14 gives 7, so coverage
    // spreads up to 21 pixels. Radii below 4 all give 1, so even radius 0 blurs a little.
    const int box = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        // Rows go into `scratch` and columns come back, so each pass starts from the previous
        // result in `out`.
        BoxPass(out.values, scratch, mask.height, mask.width, mask.width, 1, box);
        BoxPass(scratch, out.values, mask.width, mask.height, 1, mask.width, box);
    }
    return out;
}

Lettering::Lettering() {
    m_file = FindWithFontconfig();
    if (m_file.empty() && std::filesystem::exists(kDebianPath))
        m_file = kDebianPath;
    if (m_file.empty())
        throw std::runtime_error(std::string("no font ") + kFamily + " " + kStyle +
                                 " (Debian package fonts-liberation)");
    if (FT_Init_FreeType(&m_library) != 0)
        throw std::runtime_error("cannot start FreeType");
    // A constructor that throws never gets its destructor run, so the library has to be released
    // here by hand.
    if (FT_New_Face(m_library, m_file.c_str(), 0, &m_face) != 0) {
        FT_Done_FreeType(m_library);
        throw std::runtime_error("cannot read the font " + m_file);
    }
}

Lettering::~Lettering() {
    FT_Done_Face(m_face);
    FT_Done_FreeType(m_library);
}

int Lettering::Layout(const std::string& text, int pixelSize, bool render,
                      const std::function<void(int pen)>& glyph) {
    FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize));
    int pen = 0;
    FT_UInt previous = 0;
    for (const char ch : text) {
        // Each byte is taken as one character code; the cast keeps bytes above 127 from turning
        // negative.
        const FT_UInt index = FT_Get_Char_Index(m_face, static_cast<unsigned char>(ch));
        // Index 0 is the missing glyph, and also marks the start of the text, where there is no
        // pair to kern.
        if (previous != 0 && FT_HAS_KERNING(m_face)) {
            FT_Vector kerning{};
            FT_Get_Kerning(m_face, previous, index, FT_KERNING_DEFAULT, &kerning);
            pen += static_cast<int>(kerning.x >> 6);
        }
        previous = index;
        if (FT_Load_Glyph(m_face, index, render ? FT_LOAD_RENDER : FT_LOAD_DEFAULT) != 0)
            throw std::runtime_error("cannot set a glyph of " + m_file);
        // The next load overwrites the glyph slot, so the callback must take what it needs before
        // it returns.
        glyph(pen);
        // FreeType counts in 64ths of a pixel: an advance of 1408 moves the pen 22 pixels.
        pen += static_cast<int>(m_face->glyph->advance.x >> 6);
    }
    return pen;
}

Mask Lettering::Set(const std::string& text, int pixelSize, int width, int height, int x,
                    int baseline) {
    Mask mask{width, height, std::vector<float>(static_cast<size_t>(width) * height, 0.0f)};
    Layout(text, pixelSize, true, [&](int pen) {
        const FT_GlyphSlot slot = m_face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int px = x + pen + slot->bitmap_left + static_cast<int>(column);
                // `bitmap_top` counts upwards from the baseline while rows count downwards: with
                // baseline 214 and a top of 170, the first row lands on 44. Pixels outside the
                // mask are dropped.
                const int py = baseline - slot->bitmap_top + static_cast<int>(row);
                if (px < 0 || py < 0 || px >= width || py >= height)
                    continue;
                float& v = mask.values[static_cast<size_t>(py) * width + px];
                // Taking the larger value keeps a glyph's empty corners from erasing a neighbour
                // it overlaps.
                v = std::max(v, bitmap.buffer[row * bitmap.pitch + column] / 255.0f);
            }
        }
    });
    return mask;
}

int Lettering::Advance(const std::string& text, int pixelSize) {
    return Layout(text, pixelSize, false, [](int) {});
}

} // namespace tools
