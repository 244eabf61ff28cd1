#include <gtest/gtest.h>

#include "host/GlyphAtlas.h"
#include "tests/support/TempDir.h"

namespace {

bool IsPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

bool Overlap(const AtlasGlyph& a, const AtlasGlyph& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

GlyphAtlas GameAtlas() {
    GlyphAtlas atlas;
    EXPECT_EQ(S_OK, HostRasteriseGlyphs(HostFindFontFiles("Impact", false, true), 48, &atlas));
    return atlas;
}

TEST(GlyphAtlas, HoldsEveryPrintableCharacterApartFromTheOthers) {
    const GlyphAtlas atlas = GameAtlas();
    ASSERT_TRUE(IsPowerOfTwo(atlas.width));
    ASSERT_TRUE(IsPowerOfTwo(atlas.height));
    ASSERT_EQ(static_cast<size_t>(atlas.width) * atlas.height, atlas.coverage.size());
    std::vector<bool> inGlyph(atlas.coverage.size(), false);
    for (unsigned char c = '!'; c <= '~'; ++c) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c)));
        const AtlasGlyph& glyph = *atlas.Find(c);
        ASSERT_GT(glyph.width, 0);
        ASSERT_GT(glyph.height, 0);
        EXPECT_GT(glyph.advance, 0.0f);
        ASSERT_GE(glyph.x, 1);
        ASSERT_GE(glyph.y, 1);
        ASSERT_LT(glyph.x + glyph.width, atlas.width);
        ASSERT_LT(glyph.y + glyph.height, atlas.height);
        for (unsigned char other = '!'; other < c; ++other)
            EXPECT_FALSE(Overlap(glyph, *atlas.Find(other))) << other;
        int covered = 0;
        for (int y = glyph.y; y < glyph.y + glyph.height; ++y)
            for (int x = glyph.x; x < glyph.x + glyph.width; ++x) {
                const size_t texel = static_cast<size_t>(y) * atlas.width + x;
                inGlyph[texel] = true;
                covered += atlas.coverage[texel] > 0 ? 1 : 0;
            }
        EXPECT_GT(covered, 0);
    }
    for (size_t texel = 0; texel < atlas.coverage.size(); ++texel) {
        if (!inGlyph[texel]) {
            ASSERT_EQ(0, atlas.coverage[texel]) << "stray coverage at texel " << texel;
        }
    }
    const AtlasGlyph& space = *atlas.Find(' ');
    EXPECT_EQ(0, space.width);
    EXPECT_GT(space.advance, 0.0f);
    EXPECT_EQ(nullptr, atlas.Find(31));
    EXPECT_EQ(nullptr, atlas.Find(127));
}

TEST(GlyphAtlas, StandsCapitalsAndDescendersInsideTheLine) {
    const GlyphAtlas atlas = GameAtlas();
    EXPECT_EQ(48, atlas.lineHeight);
    const AtlasGlyph& capital = *atlas.Find('H');
    const AtlasGlyph& descender = *atlas.Find('g');
    const AtlasGlyph& lower = *atlas.Find('x');
    EXPECT_GT(capital.top, 0.0f);
    EXPECT_LT(capital.top + static_cast<float>(capital.height), descender.top + descender.height);
    EXPECT_LE(descender.top + static_cast<float>(descender.height),
              static_cast<float>(atlas.lineHeight));
    // The baseline is shared: H and x end on it, x starts lower.
    EXPECT_NEAR(capital.top + capital.height, lower.top + lower.height, 1.0f);
    EXPECT_GT(lower.top, capital.top);
}

TEST(GlyphAtlas, LineIsAtMostTheHeightAskedAndCloseToIt) {
    const auto files = HostFindFontFiles("Impact", false, true);
    for (const int height : {8, 12, 24, 48, 49, 100}) {
        GlyphAtlas atlas;
        ASSERT_EQ(S_OK, HostRasteriseGlyphs(files, height, &atlas));
        EXPECT_LE(atlas.lineHeight, height);
        EXPECT_GE(atlas.lineHeight, height - 2) << height;
        EXPECT_GE(atlas.width, atlas.Find('W')->width) << height;
    }
}

TEST(GlyphAtlas, PassesOverFilesThatAreNoFonts) {
    test::TempDir dir;
    test::WriteFile(dir.File("notes.ttf"), "not a font at all");
    const auto files = HostFindFontFiles("Liberation Sans", false, false);
    ASSERT_FALSE(files.empty());
    GlyphAtlas atlas;
    ASSERT_EQ(S_OK, HostRasteriseGlyphs({FontFile{dir.File("missing.ttf"), 0},
                                         FontFile{dir.File("notes.ttf"), 0}, files[0]},
                                        24, &atlas));
    EXPECT_EQ(files[0].path, atlas.file);
    EXPECT_EQ("Liberation Sans", atlas.family);
    EXPECT_EQ("Regular", atlas.style);
}

TEST(GlyphAtlas, FailsWithoutAReadableFontOrAHeight) {
    test::TempDir dir;
    test::WriteFile(dir.File("notes.ttf"), "not a font at all");
    GlyphAtlas atlas;
    EXPECT_EQ(E_FILENOTFOUND, HostRasteriseGlyphs({}, 48, &atlas));
    EXPECT_EQ(E_FILENOTFOUND,
              HostRasteriseGlyphs({FontFile{dir.File("notes.ttf"), 0}}, 48, &atlas));
    const auto files = HostFindFontFiles("Impact", false, true);
    EXPECT_EQ(E_INVALIDARG, HostRasteriseGlyphs(files, 0, &atlas));
    EXPECT_EQ(E_INVALIDARG, HostRasteriseGlyphs(files, 48, nullptr));
}

} // namespace
