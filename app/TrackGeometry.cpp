#include "app/TrackGeometry.h"

CTrackGeometry* g_track = nullptr;

namespace {

constexpr float kStep = 20.0f;
constexpr float kFloorY = -4.0f;
constexpr float kCeilingY = 16.0f;
constexpr float kWallX = 18.0f; // where the side walls lean out to, at mid height
constexpr float kWallY = 6.0f;
constexpr float kEdgeX = 14.0f; // the edges of the floor and the ceiling
constexpr float kW = 0.7071f;   // the walls' normals, at 45 degrees into the tunnel

constexpr int kPlainQuadsPerStep = 5;
constexpr int kTunnelQuadsPerStep = 10;

// One step for every start z = 0, 20, 40, ... not beyond the length, so that the quads reach
// past the end of the level by more than 0 and at most one step.
int StepCount(int length) {
    int n = 0;
    for (float z = 0.0f; z <= static_cast<float>(length); z += kStep)
        ++n;
    return n;
}

void SetQuad(TrackQuad& quad, const Vec3 (&corners)[4], Vec3 normal, int kind) {
    for (int c = 0; c < 4; ++c)
        quad.m_corners[c] = {corners[c], normal};
    quad.m_kind = kind;
}

// A flat strip across x from c - half to c + half at the floor's height, running along z.
void SetFloorStrip(TrackQuad& quad, float c, float half, float z0, int kind) {
    const float z1 = z0 + kStep;
    SetQuad(quad,
            {{c - half, kFloorY, z0},
             {c - half, kFloorY, z1},
             {c + half, kFloorY, z1},
             {c + half, kFloorY, z0}},
            {0.0f, 1.0f, 0.0f}, kind);
}

void SetWallPanel(TrackQuad& quad, int t, float z0) {
    const float z1 = z0 + kStep;
    // On the x > 0 side the corners run from z1 back to z0, so the mirrored panels still face
    // the inside of the tunnel.
    switch (t) {
    case 0:
        SetQuad(quad,
                {{-kEdgeX, kFloorY, z0},
                 {-kWallX, kWallY, z0},
                 {-kWallX, kWallY, z1},
                 {-kEdgeX, kFloorY, z1}},
                {kW, kW, 0.0f}, SurfaceLowerWall);
        break;
    case 1:
        SetQuad(quad,
                {{-kWallX, kWallY, z0},
                 {-kEdgeX, kCeilingY, z0},
                 {-kEdgeX, kCeilingY, z1},
                 {-kWallX, kWallY, z1}},
                {kW, -kW, 0.0f}, SurfaceUpperWall);
        break;
    case 2:
        SetQuad(quad,
                {{kEdgeX, kFloorY, z1},
                 {kWallX, kWallY, z1},
                 {kWallX, kWallY, z0},
                 {kEdgeX, kFloorY, z0}},
                {-kW, kW, 0.0f}, SurfaceLowerWall);
        break;
    default:
        SetQuad(quad,
                {{kWallX, kWallY, z1},
                 {kEdgeX, kCeilingY, z1},
                 {kEdgeX, kCeilingY, z0},
                 {kWallX, kWallY, z0}},
                {-kW, -kW, 0.0f}, SurfaceUpperWall);
        break;
    }
}

} // namespace

void CTrackGeometry::BuildPlain(int length) {
    Build(length, kPlainQuadsPerStep);
}

void CTrackGeometry::BuildTunnel(int length) {
    const int n = Build(length, kTunnelQuadsPerStep);
    for (int s = 0; s < n; ++s) {
        const float z0 = kStep * static_cast<float>(s);
        SetQuad(m_quads[5 * n + s],
                {{-kEdgeX, kCeilingY, z0},
                 {kEdgeX, kCeilingY, z0},
                 {kEdgeX, kCeilingY, z0 + kStep},
                 {-kEdgeX, kCeilingY, z0 + kStep}},
                {0.0f, -1.0f, 0.0f}, SurfaceCeiling);
    }
    for (int j = 0; j < 4 * n; ++j)
        SetWallPanel(m_quads[6 * n + j], j % 4, kStep * static_cast<float>(j / 4));
}

// Allocates the whole array and fills what both variants share: the lane floors and lines.
int CTrackGeometry::Build(int length, int quadsPerStep) {
    const int n = StepCount(length);
    m_quads = new TrackQuad[quadsPerStep * n];
    m_quadCount = quadsPerStep * n;
    m_built = true;
    static constexpr float kLaneCentres[3] = {10.0f, 0.0f, -10.0f};
    for (int i = 0; i < 3 * n; ++i)
        SetFloorStrip(m_quads[i], kLaneCentres[i % 3], 4.0f, kStep * static_cast<float>(i / 3),
                      SurfaceFloor);
    // The two line textures alternate every step; both lines of a step share one.
    for (int j = 0; j < 2 * n; ++j) {
        const int s = j / 2;
        SetFloorStrip(m_quads[3 * n + j], j % 2 == 0 ? 5.0f : -5.0f, 1.0f,
                      kStep * static_cast<float>(s), s % 2 == 0 ? SurfaceLineA : SurfaceLineB);
    }
    return n;
}

void CTrackGeometry::FreeQuads() {
    delete[] m_quads;
    m_quads = nullptr;
}
