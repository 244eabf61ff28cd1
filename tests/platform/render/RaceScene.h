#pragma once

#include <vector>

#include "tests/platform/render/TestScene.h"

namespace test {

// A race frame drawn with the game's own sequence of calls: the sky box unlit without depth,
// the track one quad per draw from one big buffer (floors, lines and, in a tunnel, ceilings and
// wall panels, each with the texture of its surface), the coins (translucent) and obstacles as
// turning cubes from the farthest to the nearest, and a line of text as pixel-position quads.
class RaceScene {
  public:
    // 5 quads a step on a plain track, 10 in a tunnel.
    RaceScene(RenderDevice* device, int steps, int objects, bool tunnel = true);

    int TrackQuads() const { return static_cast<int>(m_kinds.size()); }
    // The calls of one frame, between BeginScene and EndScene.
    void Draw();

  private:
    struct Object {
        bool coin;
        Vector3 position;
        Vector3 angles;
    };

    void DrawSky();
    void DrawTrack();
    void DrawObjects();
    void DrawText();

    RenderDevice* m_device;
    std::vector<TexturePtr> m_trackTextures;
    TexturePtr m_coinTexture;
    TexturePtr m_obstacleTexture;
    TexturePtr m_skyTexture;
    TexturePtr m_fontTexture;
    VertexBufferPtr m_track;
    VertexBufferPtr m_cube;
    VertexBufferPtr m_sky;
    VertexBufferPtr m_text;
    std::vector<int> m_kinds; // surface of each track quad
    std::vector<Object> m_objects;
    Vector3 m_eye{0, 0, 0};
};

} // namespace test
