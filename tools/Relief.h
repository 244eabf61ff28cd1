#pragma once

#include <functional>
#include <utility>
#include <vector>

// Shapes raised out of a flat face, and how they catch the light: the coin's and the mine's
// embossing. Face coordinates run from -1 to 1, x to the right and y downwards.
namespace tools {

struct Normal {
    double x = 0.0;
    double y = 0.0;
    double z = 1.0; // towards the viewer
};

// The unit normal of the surface z = height(x, y), from differences `step` apart.
Normal SurfaceNormal(const std::function<double(double x, double y)>& height, double x, double y,
                     double step);

// Light that falls from the top left onto the face, as the picture's viewer expects it.
struct Lighting {
    double diffuse = 0.0;  // 0..1
    double specular = 0.0; // 0..1, the highlight's sharpness set by `shininess`
};
Lighting LightFromTopLeft(Normal n, double shininess);

// Signed distance to a closed polygon: negative inside, positive outside.
double PolygonDistance(const std::vector<std::pair<double, double>>& corners, double x, double y);

// The corners of a star with `points` points round (0, 0), the first pointing straight up.
std::vector<std::pair<double, double>> Star(int points, double outer, double inner);

// A face's coordinate of pixel i of n, at its centre: -1..1.
double FaceCoordinate(int i, int n);

} // namespace tools
