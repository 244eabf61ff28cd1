#include <cmath>

#include "tools/GameGraphics.h"
#include "tools/Pattern.h"

// Each track quad shows its whole texture once. On the lane floors (8 units across, 20 along)
// and the lane lines (2 across, 20 along) u runs along the track and v across it; on the ceiling
// (28 across) and the wall panels (about 10.8 across) u runs across and v along. Whatever runs
// along the track repeats every 20 units, so every texture tiles in that direction; the two line
// textures alternate and so tile with each other. The track is lit by the ambient light alone,
// which is 40 % on dim levels: the colours are bright enough to read there too, yet dark and
// rich enough that the red, orange and yellow texts drawn over them stay readable.
namespace tools {

namespace {

// A picture from f(u, v), with u and v at the pixel centres in 0..1.
template <typename F> Picture Texture(int width, int height, F f) {
    return Paint(width, height,
                 [&](int x, int y) { return f((x + 0.5) / width, (y + 0.5) / height); });
}

// A stone of asphalt aggregate, one in each unit cell, set in binder.
struct Stone {
    double cover = 0.0; // how much of the pixel it covers, 0..1
    double tone = 0.0;  // its own shade, 0..1
    double light = 0.0; // -1..1 across it: one side lighter, the other darker, so it looks round
};

Stone Aggregate(double x, double y, Period period, uint32_t seed) {
    const Cell cell = NearestCell(x, y, period, seed);
    const double radius = 0.2 + 0.18 * ((cell.id >> 16) / 65535.0);
    Stone stone;
    stone.cover = 1.0 - Smoothstep(radius - 0.1, radius + 0.05, cell.distance);
    stone.tone = (cell.id & 0xFFFF) / 65535.0;
    stone.light = Clamp01(cell.distance / radius) * (cell.dx * 0.8 - cell.dy * 0.6) /
                  std::max(cell.distance, 1e-6);
    return stone;
}

// Lane floor: rich amber with dark, asphalt-like grain, worn darker where the tyres run and along
// both edges, where it meets the lines.
Colour Floor(double u, double v) {
    const double broad = Fractal(u * 5, v * 2, 4, {5, 0}, 11);
    Colour c = Mix(Hex(0x7C4A14), Hex(0xA0641E), 0.5 + 0.8 * broad);
    const Stone stone = Aggregate(u * 90, v * 36, {90, 0}, 12);
    const Colour shade = stone.tone < 0.85 ? Mix(Hex(0x2A2018), Hex(0x5E4428), stone.tone / 0.85)
                                           : Mix(Hex(0xA06C2C), Hex(0xD8A450), stone.tone);
    c = Mix(c, shade * (1.0 + 0.25 * stone.light), 0.8 * stone.cover);
    const Stone grit = Aggregate(u * 220, v * 88, {220, 0}, 15);
    c = c * (1.0 - 0.25 * grit.cover * (grit.tone < 0.6));
    c = c * (1.0 + 0.08 * Fractal(u * 60, v * 24, 3, {60, 0}, 13));
    const double wheels =
        std::exp(-std::pow((v - 0.27) / 0.07, 2)) + std::exp(-std::pow((v - 0.73) / 0.07, 2));
    c = c * (1.0 - 0.16 * wheels * (0.7 + 0.3 * Fractal(u * 12, v * 8, 3, {12, 0}, 14)));
    const double edge = std::min(v, 1.0 - v);
    c = c * (0.72 + 0.28 * Smoothstep(0.0, 0.035, edge));
    return c;
}

// Lane line: a strip of dark asphalt with, on `painted`, a worn white dash along its middle.
// line1 is painted and line2 is not, so the two make a dashed line of 20-unit dashes.
Colour Line(double u, double v, bool painted) {
    const Stone stone = Aggregate(u * 90, v * 9, {90, 0}, 21);
    Colour c = Mix(Hex(0x1C1A18), Hex(0x2A2724), 0.5 + Fractal(u * 20, v * 2, 3, {20, 0}, 22));
    c = Mix(c, Mix(Hex(0x141210), Hex(0x5C5750), stone.tone) * (1.0 + 0.3 * stone.light),
            0.7 * stone.cover);
    if (painted) {
        const double across = Smoothstep(0.0, 0.03, 0.22 - std::fabs(v - 0.5));
        const double along = Smoothstep(0.0, 0.01, 0.47 - std::fabs(u - 0.5));
        const double wear = Smoothstep(-0.55, -0.25, Fractal(u * 40, v * 6, 4, {40, 0}, 23));
        const double paint = across * along * wear * (1.0 - 0.4 * stone.cover * (stone.tone < 0.3));
        c = Mix(c, Hex(0xECE8DA) * (0.94 + 0.06 * stone.tone), paint);
    }
    return c;
}

// The fractional part, 0..1.
double Fraction(double x) {
    return x - std::floor(x);
}

// Lower tunnel wall: eight varnished wooden planks that run along the track, u = 0 at the floor.
// Each plank has one butt joint, at its own place along its 20 units.
Colour Wood(double u, double v) {
    constexpr int kPlanks = 8;
    const int plank = static_cast<int>(u * kPlanks);
    const double across = u * kPlanks - plank;
    const double joint = HashUnit(plank, 0, 31);
    const int piece = Fraction(v - joint) < 0.5 ? 0 : 1;
    const uint32_t seed = Hash(plank, piece, 32);
    // Growth rings cut lengthwise: thin dark lines of late wood along the plank, which wander
    // slowly from side to side.
    const double warp = 0.15 * Fractal(across * 1.5, v * 4, 3, {0, 4}, seed);
    const double rings = Fraction((across + warp) * (5.0 + 4.0 * HashUnit(plank, piece, 33)));
    const double late = Smoothstep(0.6, 0.9, rings) * (1.0 - Smoothstep(0.9, 1.0, rings));
    Colour c = Mix(Hex(0xB47C44), Hex(0x6A3C1A), 0.75 * late);
    c = c * (0.82 + 0.3 * HashUnit(plank, piece, 34) +
             0.08 * Fractal(across, v * 3, 2, {0, 3}, seed + 2));
    c = c * (1.0 + 0.06 * Fractal(across * 40, v * 6, 2, {0, 6}, seed + 3));
    // Dark gaps between the planks and at their joints.
    const double side = std::min(across, 1.0 - across) * 10.8 / kPlanks;
    const double end = std::fabs(Fraction(v - joint + 0.5) - 0.5) * 20.0;
    c = c * (0.35 + 0.65 * Smoothstep(0.0, 0.05, std::min(side, end)));
    return c;
}

// Upper tunnel wall: cast concrete painted yellow, u = 0 at mid-height and 1 at the ceiling. Its
// formwork joints meet those of the ceiling, every 10 units along the track.
Colour Concrete(double u, double v) {
    const double blotches = Fractal(u * 3, v * 6, 5, {0, 6}, 41);
    Colour c = Mix(Hex(0x8E6E2C), Hex(0xA8863A), 0.5 + 0.9 * blotches);
    const double bare = Smoothstep(0.28, 0.42, Fractal(u * 4, v * 8, 5, {0, 8}, 42));
    c = Mix(c, Hex(0x8E8A7E), 0.7 * bare);
    const Stone pore = Aggregate(u * 60, v * 110, {0, 110}, 43);
    c = c * (1.0 - 0.35 * pore.cover * (pore.tone < 0.25));
    c = c * (1.0 + 0.06 * Fractal(u * 50, v * 100, 2, {0, 100}, 44));
    // Weathering: dark streaks running down from the ceiling.
    const double streak = Smoothstep(0.1, 0.6, Fractal(u * 0.6, v * 90, 2, {0, 90}, 45));
    c = c * (1.0 - 0.18 * streak * Smoothstep(0.2, 1.0, u));
    // Formwork: joints across the track, and the tie holes of each panel.
    const double joint = std::fabs(Fraction(v * 2 + 0.5) - 0.5) * 10.0;
    c = c * (0.45 + 0.55 * Smoothstep(0.02, 0.08, joint));
    const double hx = (Fraction(u * 2) - 0.5) * 5.4;
    const double hy = (Fraction(v * 4) - 0.5) * 5.0;
    c = c * (0.4 + 0.6 * Smoothstep(0.08, 0.14, std::hypot(hx, hy)));
    return c;
}

// Tunnel ceiling: muted, darker yellow concrete in panels, with a strip lamp along the middle
// of every 10 units.
Colour Ceiling(double u, double v) {
    const double blotches = Fractal(u * 6, v * 4, 5, {6, 4}, 51);
    Colour c = Mix(Hex(0x604816), Hex(0x7C5E22), 0.5 + 0.9 * blotches);
    const Stone pore = Aggregate(u * 150, v * 110, {150, 110}, 52);
    c = c * (1.0 - 0.3 * pore.cover * (pore.tone < 0.25));
    c = c * (1.0 + 0.06 * Fractal(u * 120, v * 90, 2, {120, 90}, 53));
    const double acrossJoint = std::fabs(Fraction(v * 2 + 0.5) - 0.5) * 10.0;
    const double alongJoint = std::fabs(Fraction(u * 4 + 0.5) - 0.5) * 7.0;
    c = c * (0.5 + 0.5 * Smoothstep(0.02, 0.08, std::min(acrossJoint, alongJoint)));
    // The lamp: a frame round a bright diffuser, 1.2 units across and 4 along, with a soft glow
    // on the concrete round it.
    const double lx = std::fabs(u - 0.5) * 28.0;
    const double ly = std::fabs(Fraction(v * 2) - 0.5) * 10.0;
    const double box = std::max(lx / 0.6, 1.0 + (ly - 2.0) / 0.6);
    c = c *
        (1.0 + 0.3 * std::exp(-std::pow(lx / 2.0, 2) - std::pow(std::max(0.0, ly - 2.0) / 2.0, 2)));
    c = Mix(c, Hex(0x3A352C), Smoothstep(1.15, 1.05, box));
    c = Mix(c, Hex(0xFFF4D6), Smoothstep(0.95, 0.85, box));
    return c;
}

} // namespace

std::vector<GraphicsFile> TrackTextures() {
    std::vector<GraphicsFile> files;
    files.push_back({"graphics/yellowground.bmp", Texture(512, 256, Floor)});
    files.push_back({"graphics/line1.bmp",
                     Texture(512, 64, [](double u, double v) { return Line(u, v, true); })});
    files.push_back({"graphics/line2.bmp",
                     Texture(512, 64, [](double u, double v) { return Line(u, v, false); })});
    files.push_back({"graphics/woodfloor.bmp", Texture(512, 512, Wood)});
    files.push_back({"graphics/creteyell.bmp", Texture(256, 512, Concrete)});
    files.push_back({"graphics/ceilingyellow.bmp", Texture(512, 512, Ceiling)});
    return files;
}

} // namespace tools
