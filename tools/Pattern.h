#pragma once

#include <cstdint>

// Deterministic noise and shaping functions for the game's pictures, computed from fixed numbers
// only, so that every build makes the same pixels. A period of n repeats the pattern every n
// units along that axis (0: never), for textures that tile.
namespace tools {

constexpr double kPi = 3.14159265358979323846;

double Clamp01(double x);
double Lerp(double a, double b, double t);
// 0 below `edge0`, 1 above `edge1`, a smooth S between them.
double Smoothstep(double edge0, double edge1, double x);

// A well-mixed 32-bit hash of a lattice point.
uint32_t Hash(int x, int y, uint32_t seed);
// The same as a number in 0..1.
double HashUnit(int x, int y, uint32_t seed);

struct Period {
    int x = 0;
    int y = 0;
};

// Gradient noise, about -1..1, with one lattice cell per unit.
double GradientNoise(double x, double y, Period period, uint32_t seed);
// `octaves` layers of gradient noise, each at twice the frequency and half the amplitude of the
// one before (the period doubles with them); about -1..1. Given the size of a pixel in noise
// units, `footprint`, the layers too fine for the pixels fade out instead of flickering.
double Fractal(double x, double y, int octaves, Period period, uint32_t seed,
               double footprint = 0.0);
// The nearest of scattered points, one in each unit cell: its distance (0 at the point, about 0.5
// typically, at most about 1.4), the offset from it, and a hash that tells the points apart.
struct Cell {
    double distance = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    uint32_t id = 0;
};
Cell NearestCell(double x, double y, Period period, uint32_t seed);

} // namespace tools
