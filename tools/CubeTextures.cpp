#include <algorithm>
#include <cmath>

#include "tools/GameGraphics.h"
#include "tools/Pattern.h"
#include "tools/Relief.h"

// Every face of a coin or obstacle cube shows its whole texture once, upright on the four sides,
// so each texture is one face: a struck gold coin, and a spiked mine behind hazard stripes. The
// face turned towards the player catches the light fully, the others show the ambient light.
namespace tools {

namespace {

constexpr int kFaceSize = 256;

template <typename F> Picture Face(F f) {
    return Paint(kFaceSize, kFaceSize, [&](int x, int y) {
        return f(FaceCoordinate(x, kFaceSize), FaceCoordinate(y, kFaceSize));
    });
}

// A bevel round the face's edge, 0 at the edge rising to 1 at `width` inside it.
double Bevel(double x, double y, double width) {
    const double edge = 1.0 - std::max(std::fabs(x), std::fabs(y));
    return Smoothstep(0.0, width, edge);
}

// The coin: a raised rim and star on a polished field, struck in a gold plate.
double CoinHeight(double x, double y) {
    static const std::vector<std::pair<double, double>> kStar = Star(5, 0.5, 0.21);
    const double r = std::hypot(x, y);
    double h = 0.15 * Bevel(x, y, 0.08);
    if (r < 0.9) {
        // The coin's edge stands out of the plate; the rim's rounded top, then the field.
        h = std::max(h, 0.35 + 0.25 * Smoothstep(0.9, 0.86, r));
        const double rim = Clamp01(1.0 - std::fabs(r - 0.79) / 0.07);
        h += 0.3 * std::sqrt(rim);
        const double star = PolygonDistance(kStar, x, y + 0.03);
        h += 0.35 * Clamp01(-star / 0.09);
    }
    return h;
}

Colour Coin(double x, double y) {
    const Normal n = SurfaceNormal(CoinHeight, x, y, 1.0 / kFaceSize);
    const Lighting light = LightFromTopLeft(n, 30.0);
    const double r = std::hypot(x, y);
    // Metal shows what it faces: brighter where it looks up towards the sky.
    const double sky = 0.5 - 0.5 * n.y;
    const Colour gold = r < 0.9 ? Hex(0xF6C23A) : Hex(0xC0841C);
    Colour c = gold * (0.3 + 0.55 * light.diffuse + 0.35 * sky);
    c = c + Hex(0xFFF4D0) * (0.9 * light.specular);
    return c;
}

// The mine: a dark spiked sphere with a red warning light, on a steel plate framed by yellow and
// black hazard stripes.
constexpr int kSpikes = 8;
constexpr double kSphere = 0.36;

double SpikeHeight(double x, double y) {
    double h = 0.0;
    for (int k = 0; k < kSpikes; ++k) {
        const double angle = kPi * (0.125 + 0.25 * k);
        const double along = x * std::cos(angle) + y * std::sin(angle);
        const double side = -x * std::sin(angle) + y * std::cos(angle);
        if (along < kSphere * 0.6 || along > 0.63)
            continue;
        // A tapering horn with a rounded cap at its tip.
        const double t = (along - kSphere) / (0.63 - kSphere);
        const double width = 0.075 - 0.03 * Clamp01(t);
        const double tip = std::hypot(along - 0.6, side);
        const double horn = std::max(width * width - side * side, 0.0);
        const double cap = std::max(0.045 * 0.045 - tip * tip, 0.0);
        h = std::max({h, std::sqrt(horn) * 4.0, std::sqrt(cap) * 4.0});
    }
    return h;
}

double MineHeight(double x, double y) {
    const double r = std::hypot(x, y);
    // The striped frame stands a little above the plate.
    const double frame = Smoothstep(0.77, 0.79, std::max(std::fabs(x), std::fabs(y)));
    double h = 0.12 * Bevel(x, y, 0.05) + 0.04 * frame;
    // Rivets in the corners of the plate.
    for (const double cx : {-0.68, 0.68})
        for (const double cy : {-0.68, 0.68})
            h += 0.3 * std::sqrt(std::max(0.0, 0.0036 - (x - cx) * (x - cx) - (y - cy) * (y - cy)));
    h = std::max(h, SpikeHeight(x, y));
    if (r < kSphere)
        h = std::max(h, 0.2 + std::sqrt(kSphere * kSphere - r * r) * 2.0);
    return h;
}

Colour Mine(double x, double y) {
    constexpr double kPixel = 2.0 / kFaceSize;
    const Normal n = SurfaceNormal(MineHeight, x, y, 1.0 / kFaceSize);
    const Lighting light = LightFromTopLeft(n, 24.0);
    // Diagonal stripes 0.2 wide in the frame, the steel plate inside it, the mine on top.
    const double phase = std::fmod(x + y + 8.0, 0.4);
    const double yellow =
        Smoothstep(-kPixel, kPixel, (0.1 - std::fabs(phase - 0.1)) / std::sqrt(2.0));
    const Colour stripes = Mix(Hex(0x1A1A1A), Hex(0xF0B810), yellow);
    const Colour steel = Hex(0x4A4E54) * (1.0 + 0.08 * Fractal(x * 2, y * 40, 3, {}, 61));
    const double frame =
        Smoothstep(0.78 - kPixel / 2, 0.78 + kPixel / 2, std::max(std::fabs(x), std::fabs(y)));
    const double sphere = Smoothstep(kSphere + kPixel / 2, kSphere - kPixel / 2, std::hypot(x, y));
    const double body = std::max(sphere, Clamp01(SpikeHeight(x, y) / kPixel));
    const Colour base = Mix(Mix(steel, stripes, frame), Hex(0x3C2E2E), body);
    Colour c = base * (0.3 + 0.8 * light.diffuse) + Hex(0xFFFFFF) * (0.45 * light.specular);
    // The warning light glows by itself, and its glow spills onto the sphere.
    const double lamp = std::hypot(x + 0.02, y + 0.02);
    c = Mix(c, Hex(0xFF2A10), 0.85 * Smoothstep(0.1, 0.07, lamp));
    c = c + Hex(0xFF3010) * (0.5 * std::exp(-std::pow(lamp / 0.16, 2)) * sphere);
    c = Mix(c, Hex(0xFFD0B0), Smoothstep(0.035, 0.0, std::hypot(x + 0.045, y + 0.045)));
    return c;
}

} // namespace

std::vector<GraphicsFile> CubeTextures() {
    return {{"graphics/minetex.bmp", Face(Mine)}, {"graphics/cointex.bmp", Face(Coin)}};
}

} // namespace tools
