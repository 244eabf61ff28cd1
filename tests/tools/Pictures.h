#pragma once

#include <string>
#include <vector>

// The game folder's pictures as the tests read them back.
namespace test {

struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

struct DecodedPicture {
    int width = 0; // 0 when the file could not be read
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<Rgb> pixels; // channels in 0..1, row by row from the top

    const Rgb& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Through SDL2's SDL_LoadBMP, as the game's texture loader reads BMP files.
DecodedPicture ReadBmp(const std::string& path);
// Through libjpeg.
DecodedPicture ReadJpeg(const std::string& path);

// Relative luminance, 0 (black) to 1 (white).
double Luminance(Rgb c);
// How far apart two luminances stand, as the ratio (lighter + 0.05) / (darker + 0.05): 1 for
// none, 21 for black on white.
double ContrastRatio(double a, double b);
Rgb FromArgb(unsigned argb);

// The mean colour of the pixels in columns x0..x1 and rows y0..y1, both inclusive.
Rgb MeanColour(const DecodedPicture& picture, int x0, int y0, int x1, int y1);

} // namespace test
