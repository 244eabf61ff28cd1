#include "tests/tools/Pictures.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace test {

DecodedPicture ReadBmp(const std::string& path) {
    DecodedPicture picture;
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (loaded == nullptr)
        return picture;
    picture.bitsPerPixel = loaded->format->BitsPerPixel;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr)
        return picture;
    picture.width = rgb->w;
    picture.height = rgb->h;
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = static_cast<const unsigned char*>(rgb->pixels) + y * rgb->pitch;
        for (int x = 0; x < rgb->w; ++x)
            picture.pixels.push_back(
                {row[3 * x] / 255.0, row[3 * x + 1] / 255.0, row[3 * x + 2] / 255.0});
    }
    SDL_FreeSurface(rgb);
    return picture;
}

double Luminance(Rgb c) {
    auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double ContrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb FromArgb(unsigned argb) {
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0};
}

Rgb MeanColour(const DecodedPicture& picture, int x0, int y0, int x1, int y1) {
    Rgb sum;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Rgb& c = picture.At(x, y);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
        }
    }
    const double n = static_cast<double>(x1 - x0 + 1) * (y1 - y0 + 1);
    return {sum.r / n, sum.g / n, sum.b / n};
}

} // namespace test
