#pragma once

#include <functional>

#include "platform/render/DrawBatch.h"

// Holds back the game's draws while they can join into one OpenGL call, and hands the batch on
// as soon as a draw cannot join it. A draw joins when every byte of its state but the texture
// is the same, its texture lies in the same array texture, and either its vertices follow on
// from the batch's with as many as each draw before (a run of a triangle list) or it draws the
// very vertices of the batch's draws (one more instance). Each draw keeps its own world
// transform and texture layer, and OpenGL draws a call's triangles and instances in order, so
// the pixels are those of drawing one by one.
class DrawGatherer {
  public:
    using Sink = std::function<void(const DrawBatch&)>;

    explicit DrawGatherer(Sink sink) : m_sink(std::move(sink)) {}

    // Off: every draw is handed on at once, alone.
    void SetEnabled(bool on);
    void Add(const DrawState& state, TextureLayer texture, const Matrix& world,
             D3DPRIMITIVETYPE type, UINT firstVertex, UINT vertexCount);
    void Flush();

  private:
    bool Join(const DrawState& state, TextureLayer texture, const Matrix& world,
              D3DPRIMITIVETYPE type, UINT firstVertex, UINT vertexCount);

    Sink m_sink;
    bool m_enabled = true;
    bool m_pending = false;
    DrawBatch m_batch;
};
