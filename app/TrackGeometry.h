#pragma once

#include "app/TrackBends.h"
#include "game/Vec3.h"

// The kind of a track quad; it selects the quad's texture.
enum TrackSurface : int {
    SurfaceFloor = 0,
    SurfaceLineA = 1, // lane line of an even step
    SurfaceLineB = 2, // lane line of an odd step
    SurfaceLowerWall = 3,
    SurfaceUpperWall = 4,
    SurfaceCeiling = 5,
};

struct TrackCorner {
    Vec3 m_position; // bent in place after the build
    Vec3 m_normal;   // as built, never bent
};

// One flat piece of the track. The corners run so that the triangles (0, 2, 3) and (0, 1, 2)
// are clockwise seen from the inside of the track, the only side that is drawn.
struct TrackQuad {
    TrackCorner m_corners[4];
    int m_kind = SurfaceFloor;
};

// The quads of the current level's track, laid along z in steps of 20 units and kept by group
// (floors, lines, then for a tunnel ceilings and wall panels), each group by step.
class CTrackGeometry {
  public:
    CTrackGeometry() = default;
    // The game's one track lives until the process ends; any other gives its quads back.
    ~CTrackGeometry() { FreeQuads(); }
    CTrackGeometry(const CTrackGeometry&) = delete;
    CTrackGeometry& operator=(const CTrackGeometry&) = delete;

    // Neither build releases an earlier array: the caller frees it first.
    void BuildPlain(int length);
    void BuildTunnel(int length);
    void FreeQuads();

    void ApplyBend(float amplitude, float frequency, int kind);
    void ApplySpiral(float yAmplitude, float xAmplitude, float frequency);
    void ApplyRoll(float amplitude, float frequency);
    void ApplyWave(float amplitude, float frequency);

    // Under the kind of the last ApplyBend, for any point, with or without quads.
    float GetOffsetX(float x, float y, float z, float amplitude, float frequency) const;
    float GetOffsetY(float x, float y, float z, float amplitude, float frequency) const;
    Vec3* GetUpVector(Vec3* out, float x, float y, float z, float amplitude, float frequency) const;

    TrackQuad* m_quads = nullptr;
    int m_quadCount = 0;
    int m_bendKind = BendNone;
    bool m_built = false;

  private:
    int Build(int length, int quadsPerStep);
};

extern CTrackGeometry* g_track;
