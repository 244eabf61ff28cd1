#include "tools/Sky.h"

#include <algorithm>
#include <cmath>

#include "tools/Pattern.h"

namespace tools {

namespace {

constexpr double kDegree = kPi / 180.0;

// The height of a range of hills, as an elevation in radians, at a heading on the horizon: noise
// round a circle, so that the range closes on itself.
double Range(double azimuth, double scale, double lowest, double highest, uint32_t seed) {
    const double n =
        Fractal(std::cos(azimuth) * scale + 17.0, std::sin(azimuth) * scale, 5, {}, seed);
    const double t = Clamp01(0.5 + 0.9 * n);
    return (lowest + (highest - lowest) * t * t) * kDegree;
}

constexpr Colour kZenith = Hex(0x2E62C4);
constexpr Colour kHorizonHaze = Hex(0xB8D0E6);
constexpr Colour kFarHills = Hex(0x8FA8C0);
constexpr Colour kNearHills = Hex(0x6A8A98);
constexpr Colour kGroundHaze = Hex(0x66786E);
constexpr Colour kFields[3] = {Hex(0x46582E), Hex(0x5A6234), Hex(0x5E5236)};
constexpr Colour kBelow = Hex(0x323C22);

Colour Sky(double dx, double dy, double dz, double elevation, double pixelAngle) {
    Colour c = Mix(kHorizonHaze, kZenith, 1.0 - std::exp(-elevation * 4.5));
    // Clouds on a flat layer above: seen ever more edge-on, and thinner in the haze, towards the
    // horizon.
    const double scale = 1.6;
    const double lift = std::max(dy, 0.02);
    const double px = dx / lift * scale;
    const double pz = dz / lift * scale;
    const double footprint = pixelAngle / (lift * lift) * scale;
    const double density = Fractal(px, pz, 6, {}, 71, footprint);
    const double cover = Smoothstep(0.0, 0.42, density) * Smoothstep(0.04, 0.3, dy);
    const Colour cloud = Mix(Hex(0xC8D2DE), Hex(0xFCFCFA), Smoothstep(0.05, 0.5, density));
    return Mix(c, cloud, 0.9 * cover);
}

Colour Hills(Colour sky, double azimuth, double elevation, double pixelAngle) {
    const double far = Range(azimuth, 3.0, 1.0, 5.5, 81);
    const double near = Range(azimuth + 1.0, 5.0, 0.4, 2.6, 82);
    const double edge = pixelAngle;
    const double farCover = Smoothstep(far + edge, far - edge, elevation);
    const double nearCover = Smoothstep(near + edge, near - edge, elevation);
    // Mist lies in the valleys: each range pales towards its foot.
    const double foot = Clamp01(elevation / (1.5 * kDegree));
    Colour c = Mix(sky, Mix(kHorizonHaze, kFarHills, 0.5 + 0.5 * foot), farCover);
    return Mix(c, Mix(Mix(kFarHills, kNearHills, 0.6), kNearHills, foot), nearCover);
}

Colour Ground(double dx, double dy, double dz, double pixelAngle) {
    // Fields on the plain far below, by their distance in heights of the eye.
    const double drop = std::max(-dy, 1e-4);
    const double gx = dx / drop * 0.08;
    const double gz = dz / drop * 0.08;
    const double footprint = pixelAngle / (drop * drop) * 0.08;
    const double patch = Fractal(gx, gz, 5, {}, 91, footprint);
    const double which = 0.5 + 0.5 * Fractal(gx * 0.5 + 9.0, gz * 0.5, 3, {}, 92, footprint * 0.5);
    Colour field = which < 0.4 ? kFields[0] : which < 0.6 ? kFields[1] : kFields[2];
    field = Mix(field, kBelow, Smoothstep(0.5, 1.0, drop)) * (1.0 + 0.12 * patch);
    const double distance = 1.0 / drop;
    return Mix(field, kGroundHaze, 1.0 - std::exp(-distance * 0.06));
}

} // namespace

Colour SkyColour(double x, double y, double z, double pixelAngle) {
    const double length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    const double elevation = std::asin(std::clamp(y, -1.0, 1.0));
    if (elevation < 0.0)
        return Ground(x, y, z, pixelAngle);
    Colour c = Sky(x, y, z, elevation, pixelAngle);
    if (elevation < 6.0 * kDegree)
        c = Hills(c, std::atan2(x, z), elevation, pixelAngle);
    return c;
}

} // namespace tools
