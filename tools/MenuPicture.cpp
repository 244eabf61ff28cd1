#include <algorithm>
#include <cmath>

#include "tools/GameGraphics.h"
#include "tools/Lettering.h"
#include "tools/Pattern.h"

// The menu screen's background, stretched over the whole window: the game's name in large gold
// letters in the top third, over a dusk sky, and below it a calm, dark field for the menu's red,
// yellow and orange texts (from y = -0.25 to 0.75 of the window, -1 at its top), which the
// screen draws over it.
namespace tools {

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kLetterSize = 236; // pixels to the em
constexpr int kBaseline = 214;

// The window's coordinates of a pixel: -1 at the top and left edges, 1 at the bottom and right.
double WindowX(int x) {
    return (x + 0.5) / kWidth * 2.0 - 1.0;
}
double WindowY(int y) {
    return (y + 0.5) / kHeight * 2.0 - 1.0;
}

Colour Background(int x, int y) {
    const double wx = WindowX(x);
    const double wy = WindowY(y);
    const double t = (wy + 1.0) / 2.0;
    Colour c = Mix(Hex(0x1C3670), Hex(0x0C1838), Smoothstep(0.0, 0.4, t));
    c = Mix(c, Hex(0x05070E), Smoothstep(0.35, 1.0, t));
    c = c * (1.0 - 0.35 * wx * wx);
    // The last of the sunset, low behind the name.
    const double glow = std::exp(-std::pow(wx / 0.9, 2) - std::pow((wy + 0.58) / 0.28, 2));
    c = c + Hex(0xFF7A28) * (0.22 * glow);
    // A three-lane road runs from the foot of the window towards the name, faint enough to leave
    // the field calm.
    if (wy > -0.3) {
        const double depth = (wy + 0.3) / 1.3; // 0 at the horizon, 1 at the foot
        const double across = wx / (depth * 1.5);
        const double road = Smoothstep(1.02, 0.98, std::fabs(across));
        const double lines = Smoothstep(0.03, 0.015, std::fabs(std::fabs(across) - 0.34)) *
                             (std::fmod(8.0 / (depth + 0.05), 2.0) < 1.0);
        const double fade = Smoothstep(0.0, 0.8, depth);
        c = c + Hex(0x20283C) * (0.35 * road * fade) + Hex(0x606878) * (0.12 * lines * fade);
    }
    // A few stars above it.
    if (wy < -0.3) {
        const double star = HashUnit(x, y, 101);
        if (star > 0.9985)
            c = c + Hex(0xFFFFFF) * ((star - 0.9985) / 0.0015 * (1.0 - Smoothstep(-0.6, -0.3, wy)));
    }
    return c;
}

// Three thin streaks under the name, one for each lane: red, orange and yellow.
Colour Streaks(Colour c, int x, int y) {
    constexpr int kTop[3] = {236, 246, 256};
    const Colour kColours[3] = {Hex(0xE8200C), Hex(0xF47A10), Hex(0xF8C820)};
    for (int i = 0; i < 3; ++i) {
        // Slanted like the letters, and fading out towards both ends.
        const double along = (x - 512.0 + (y - kTop[i]) * 0.2) / 380.0;
        const double fade = std::max(0.0, 1.0 - along * along);
        const double cover = Clamp01(std::min(y - kTop[i] + 1.0, kTop[i] + 6.0 - y));
        c = Mix(c, kColours[i], cover * fade * fade);
    }
    return c;
}

} // namespace

GraphicsFile MenuPicture() {
    Lettering lettering;
    const std::string name = "Zindrel";
    // Centred; the slant carries the tops of the letters to the right, so start a little left.
    const int x = (kWidth - lettering.Advance(name, kLetterSize)) / 2 - 12;
    const Mask letters = lettering.Set(name, kLetterSize, kWidth, kHeight, x, kBaseline);
    const Mask shadow =
        Blur(lettering.Set(name, kLetterSize, kWidth, kHeight, x + 10, kBaseline + 12), 14);
    const Mask edge = Blur(letters, 7);
    const Mask glow = Blur(letters, 48);
    const Mask bevel = Blur(letters, 5);
    // The letters' height: the capital's top to the baseline.
    const int top = kBaseline - kLetterSize * 3 / 4;

    Picture picture = Paint(kWidth, kHeight, [&](int px, int py) {
        Colour c = Background(px, py);
        c = c + Hex(0xFF9A30) * (0.35 * glow.At(px, py));
        c = Mix(c, Hex(0x000000), 0.75 * Clamp01(shadow.At(px, py) * 1.5));
        c = Mix(c, Hex(0x3A1004), Clamp01(edge.At(px, py) * 3.0));
        c = Streaks(c, px, py);
        const float cover = letters.At(px, py);
        if (cover > 0.0f) {
            // Gold that shades from pale at the top to deep orange at the foot, with a bevel that
            // catches the light from the top left.
            const double t = Clamp01((py - top) / static_cast<double>(kBaseline - top));
            Colour gold = Mix(Hex(0xFFF2A0), Hex(0xFFC428), Smoothstep(0.0, 0.5, t));
            gold = Mix(gold, Hex(0xE0680C), Smoothstep(0.5, 1.0, t));
            const double gx = bevel.At(px + 1, py) - bevel.At(px - 1, py);
            const double gy = bevel.At(px, py + 1) - bevel.At(px, py - 1);
            const double light = std::clamp((gx * 0.6 + gy * 0.8) * 4.0, -1.0, 1.0);
            gold = light > 0 ? Mix(gold, Hex(0xFFFBE8), 0.6 * light) : gold * (1.0 + 0.45 * light);
            c = Mix(c, gold, cover);
        }
        return c;
    });
    return {"graphics/menu.jpg", std::move(picture), ImageFormat::Jpeg};
}

} // namespace tools
