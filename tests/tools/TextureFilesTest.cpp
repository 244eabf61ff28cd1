#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "tests/tools/GameFiles.h"
#include "tests/tools/Pictures.h"

namespace {

test::DecodedPicture Texture(const std::string& name) {
    return test::ReadBmp(test::GameFolder() + "/graphics/" + name);
}

bool IsPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// The dim levels' ambient light, 0x64 of 0xFF, scales every texel of the track.
constexpr double kDimAmbient = 100.0 / 255.0;

test::Rgb Scaled(test::Rgb c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}

test::Rgb Mean(const test::DecodedPicture& picture) {
    return test::MeanColour(picture, 0, 0, picture.width - 1, picture.height - 1);
}

TEST(TextureFiles, EveryTextureIsAnUncompressedBmpWithSidesOfPowersOfTwo) {
    for (const char* name : {"minetex.bmp", "cointex.bmp", "yellowground.bmp", "line1.bmp",
                             "line2.bmp", "woodfloor.bmp", "creteyell.bmp", "ceilingyellow.bmp"}) {
        SCOPED_TRACE(name);
        const test::DecodedPicture picture = Texture(name);
        ASSERT_GT(picture.width, 0) << "SDL_LoadBMP cannot read it";
        EXPECT_TRUE(picture.bitsPerPixel == 24 || picture.bitsPerPixel == 32);
        EXPECT_TRUE(IsPowerOfTwo(picture.width)) << picture.width;
        EXPECT_TRUE(IsPowerOfTwo(picture.height)) << picture.height;
        EXPECT_GE(std::min(picture.width, picture.height), 64);
    }
}

// A line of texels across the texture: column i when `columns`, else row i.
double LineDifference(const test::DecodedPicture& a, int i, const test::DecodedPicture& b, int j,
                      bool columns) {
    const int length = columns ? a.height : a.width;
    double sum = 0.0;
    for (int k = 0; k < length; ++k) {
        const test::Rgb& p = columns ? a.At(i, k) : a.At(k, i);
        const test::Rgb& q = columns ? b.At(j, k) : b.At(k, j);
        sum += std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b);
    }
    return sum / length;
}

// Each track quad shows its whole texture once, so wherever one step of the track meets the
// next, 20 units further on, the last texels along the track meet the first ones of the next
// texture: the two lines of texels on either side of that seam must differ no more than any two
// neighbouring lines inside the texture do (a cut through a pattern that does not repeat there
// differs about twice as much).
TEST(TextureFiles, TrackTexturesJoinTheNextStepWithoutASeam) {
    struct Join {
        const char* before;
        const char* after;
        bool alongU; // u runs along the track (floors and lines), else v (ceiling and walls)
    };
    const Join joins[] = {
        {"yellowground.bmp", "yellowground.bmp", true},
        {"line1.bmp", "line2.bmp", true},
        {"line2.bmp", "line1.bmp", true},
        {"woodfloor.bmp", "woodfloor.bmp", false},
        {"creteyell.bmp", "creteyell.bmp", false},
        {"ceilingyellow.bmp", "ceilingyellow.bmp", false},
    };
    for (const Join& join : joins) {
        SCOPED_TRACE(std::string(join.before) + " then " + join.after);
        const test::DecodedPicture a = Texture(join.before);
        const test::DecodedPicture b = Texture(join.after);
        ASSERT_GT(a.width, 0);
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        const int lines = join.alongU ? a.width : a.height;
        double inside = 0.0;
        for (int i = 0; i + 1 < lines; ++i)
            inside = std::max(inside, LineDifference(a, i, a, i + 1, join.alongU));
        EXPECT_LE(LineDifference(a, lines - 1, b, 0, join.alongU), inside);
    }
}

// On dim levels the track is lit at 40 %: the lanes must still stand out from the dark strips
// between them, and the tunnel's walls and ceiling from black.
TEST(TextureFiles, TrackStaysVisibleUnderTheDimAmbient) {
    const double floor = test::Luminance(Scaled(Mean(Texture("yellowground.bmp")), kDimAmbient));
    const double strip = test::Luminance(Scaled(Mean(Texture("line2.bmp")), kDimAmbient));
    EXPECT_GT(floor, 2.0 * strip);
    for (const char* name :
         {"yellowground.bmp", "woodfloor.bmp", "creteyell.bmp", "ceilingyellow.bmp"}) {
        SCOPED_TRACE(name);
        const test::Rgb dim = Scaled(Mean(Texture(name)), kDimAmbient);
        EXPECT_GT(std::max({dim.r, dim.g, dim.b}), 0.12);
    }
}

// The HUD's bottom row stands over the lane floors, its top rows often over the tunnel's
// ceiling; both are lit fully on bright levels.
TEST(TextureFiles, HudTextsStandOutOverTheSurfacesBehindThem) {
    struct Case {
        const char* surface;
        unsigned text;
        double contrast;
    };
    const Case cases[] = {
        {"yellowground.bmp", 0xFFFF3200, 1.5},  {"yellowground.bmp", 0xFFFF0000, 1.5},
        {"yellowground.bmp", 0xFFFFFF00, 3.0},  {"ceilingyellow.bmp", 0xFFFF3200, 1.5},
        {"ceilingyellow.bmp", 0xFFFF0000, 1.5}, {"ceilingyellow.bmp", 0xFFFFFF00, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface + std::string(" under ") + std::to_string(c.text));
        const double surface = test::Luminance(Mean(Texture(c.surface)));
        EXPECT_GE(test::ContrastRatio(surface, test::Luminance(test::FromArgb(c.text))),
                  c.contrast);
    }
}

} // namespace
