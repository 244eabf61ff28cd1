/*
 * Builds repeatable noise from an integer hash of lattice points, with no stored state, so the
 * same arguments give the same value in any thread or order. GradientNoise blends the four corners
 * of a cell, Fractal adds up layers of it, and NearestCell scatters one point per cell. Tiling
 * comes from wrapping lattice coordinates before they are hashed.
 */
#include "tools/Pattern.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

int Wrap(int i, int period) {
    if (period <= 0)
        return i;
    // The remainder keeps the sign of `i`: with period 4, -1 gives -1 and is moved up to 3.
    const int m = i % period;
    return m < 0 ? m + period : m;
}

// Its slope and curvature are 0 at both ends, so neighbouring cells join without a crease.
double Fade(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

double Gradient(int ix, int iy, double dx, double dy, Period period, uint32_t seed) {
    // Eight directions round the circle, each of length 1.
    static constexpr double kDiagonal = 0.70710678118654752;
    static constexpr double kX[8] = {1, kDiagonal, 0, -kDiagonal, -1, -kDiagonal, 0, kDiagonal};
    static constexpr double kY[8] = {0, kDiagonal, 1, kDiagonal, 0, -kDiagonal, -1, -kDiagonal};
    const uint32_t h = Hash(Wrap(ix, period.x), Wrap(iy, period.y), seed) & 7u;
    return kX[h] * dx + kY[h] * dy;
}

} // namespace

double Clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// The edges must differ, but may be given in falling order to turn the curve round: with 1.02 and
// 0.98, x = 0.98 gives 1 and x = 1.02 gives 0.
double Smoothstep(double edge0, double edge1, double x) {
    const double t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u + static_cast<uint32_t>(x) * 0x85EBCA6Bu +
                 static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double HashUnit(int x, int y, uint32_t seed) {
    return Hash(x, y, seed) / 4294967295.0;
}

double GradientNoise(double x, double y, Period period, uint32_t seed) {
    // Floor, not a plain cast, keeps the offsets in 0..1 below zero: -0.25 lies in cell -1 at
    // 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const double dx = x - fx;
    const double dy = y - fy;
    const double n00 = Gradient(ix, iy, dx, dy, period, seed);
    const double n10 = Gradient(ix + 1, iy, dx - 1.0, dy, period, seed);
    const double n01 = Gradient(ix, iy + 1, dx, dy - 1.0, period, seed);
    const double n11 = Gradient(ix + 1, iy + 1, dx - 1.0, dy - 1.0, period, seed);
    const double u = Fade(dx);
    const double v = Fade(dy);
    // Scaled so that the extremes come close to -1 and 1.
    return 1.4 * Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
}

double Fractal(double x, double y, int octaves, Period period, uint32_t seed, double footprint) {
    double sum = 0.0;
    double amplitude = 1.0;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        // Full weight while a cell spans eight pixels or more, none from four pixels down.
        const double weight = Clamp01(2.0 - 8.0 * footprint);
        // The footprint only doubles, so all later layers would weigh nothing too. Starting at
        // 0.1, the weights are 1, 0.4 and then 0.
        if (weight <= 0.0)
            break;
        sum += weight * amplitude *
               GradientNoise(x, y, period, seed + static_cast<uint32_t>(i) * 101u);
        total += amplitude;
        x *= 2.0;
        y *= 2.0;
        footprint *= 2.0;
        // Coordinates double with each layer, so the period must as well for the tile to keep its
        // size.
        period = {period.x * 2, period.y * 2};
        amplitude *= 0.5;
    }
    return total > 0.0 ? sum / total : 0.0;
}

Cell NearestCell(double x, double y, Period period, uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    // The point in the cell of (x, y) itself is at most about 1.42 away, so this starting value is
    // always replaced.
    Cell nearest{2.0, 0.0, 0.0, 0};
    for (int j = iy - 1; j <= iy + 1; ++j) {
        for (int i = ix - 1; i <= ix + 1; ++i) {
            const int wx = Wrap(i, period.x);
            const int wy = Wrap(j, period.y);
            const uint32_t id = Hash(wx, wy, seed);
            // The hash is wrapped but the position is not, so points across a tile's seam keep
            // their true distance. The low 16 bits place the point in x, the high 16 in y.
            const double px = i + (id & 0xFFFF) / 65535.0;
            const double py = j + (id >> 16) / 65535.0;
            const double distance = std::hypot(x - px, y - py);
            if (distance < nearest.distance)
                nearest = {distance, x - px, y - py, Hash(wx, wy, seed ^ 0x5bd1e995u)};
        }
    }
    return nearest;
}

} // namespace tools
