#include "tools/Relief.h"

#include <algorithm>
#include <cmath>

#include "tools/Pattern.h"

namespace tools {

Normal SurfaceNormal(const std::function<double(double x, double y)>& height, double x, double y,
                     double step) {
    const double dx = (height(x + step, y) - height(x - step, y)) / (2.0 * step);
    const double dy = (height(x, y + step) - height(x, y - step)) / (2.0 * step);
    const double length = std::sqrt(dx * dx + dy * dy + 1.0);
    return {-dx / length, -dy / length, 1.0 / length};
}

Lighting LightFromTopLeft(Normal n, double shininess) {
    // The light's direction and the half-way vector between it and the viewer (0, 0, 1).
    constexpr double kLx = -0.48, kLy = -0.56, kLz = 0.675;
    const double hx = kLx, hy = kLy, hz = kLz + 1.0;
    const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    Lighting light;
    light.diffuse = std::max(0.0, n.x * kLx + n.y * kLy + n.z * kLz);
    light.specular = std::pow(std::max(0.0, (n.x * hx + n.y * hy + n.z * hz) / hl), shininess);
    return light;
}

double PolygonDistance(const std::vector<std::pair<double, double>>& corners, double x, double y) {
    double nearest = 1e9;
    bool inside = false;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const auto [ax, ay] = corners[j];
        const auto [bx, by] = corners[i];
        const double ex = bx - ax, ey = by - ay;
        const double t =
            std::clamp(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(x - ax - t * ex, y - ay - t * ey));
        if ((ay > y) != (by > y) && x < ax + (y - ay) / (by - ay) * ex)
            inside = !inside;
    }
    return inside ? -nearest : nearest;
}

std::vector<std::pair<double, double>> Star(int points, double outer, double inner) {
    std::vector<std::pair<double, double>> corners;
    for (int i = 0; i < 2 * points; ++i) {
        const double angle = kPi * i / points;
        const double r = i % 2 == 0 ? outer : inner;
        corners.emplace_back(r * std::sin(angle), -r * std::cos(angle));
    }
    return corners;
}

double FaceCoordinate(int i, int n) {
    return (2.0 * i + 1.0) / n - 1.0;
}

} // namespace tools
