#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Pictures being made: colours as they will be stored, each channel in 0..1 (anything outside is
// clipped when the picture is written).
namespace tools {

struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

Colour operator+(Colour a, Colour b);
Colour operator*(Colour c, double k);
Colour operator*(Colour a, Colour b);
Colour Mix(Colour a, Colour b, double t);
// 0xRRGGBB.
constexpr Colour Hex(uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f};
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels; // row by row, top row first

    Colour& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Colour& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Every pixel from f(x, y), its column and row; f is called from several threads at once.
Picture Paint(int width, int height, const std::function<Colour(int x, int y)>& f);

// A channel as a byte, rounded and clipped.
uint8_t ToByte(float v);

} // namespace tools
