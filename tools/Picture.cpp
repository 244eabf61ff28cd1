#include "tools/Picture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace tools {

Colour operator+(Colour a, Colour b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

Colour operator*(Colour c, double k) {
    const auto f = static_cast<float>(k);
    return {c.r * f, c.g * f, c.b * f};
}

Colour operator*(Colour a, Colour b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}

Colour Mix(Colour a, Colour b, double t) {
    return a * (1.0 - t) + b * t;
}

Picture Paint(int width, int height, const std::function<Colour(int x, int y)>& f) {
    Picture picture{width, height, {}};
    picture.pixels.resize(static_cast<size_t>(width) * height);
    // Rows in turn on every core: each pixel depends on nothing but its place, so the picture is
    // the same however the rows are shared out.
    std::atomic<int> nextRow{0};
    auto paintRows = [&] {
        for (int y = nextRow++; y < height; y = nextRow++)
            for (int x = 0; x < width; ++x)
                picture.At(x, y) = f(x, y);
    };
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < cores; ++i)
        helpers.emplace_back(paintRows);
    paintRows();
    for (std::thread& helper : helpers)
        helper.join();
    return picture;
}

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace tools
