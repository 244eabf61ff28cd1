#pragma once

#include <functional>

#include "platform/render/DrawBatch.h"

// Holds back the game's draws while they can join into one OpenGL call, and hands the batch on
// as soon as a draw cannot join it. A draw joins when every byte of its state is the same and
// either its vertices follow on from the batch's (a triangle list under the same world
// transform) or it draws the batch's very vertices under another world transform (one more
// instance). OpenGL draws instances in order, so the pixels are those of drawing one by one.
class DrawGatherer {
  public:
    using Sink = std::function<void(const DrawBatch&)>;

    explicit DrawGatherer(Sink sink) : m_sink(std::move(sink)) {}

    // Off: every draw is handed on at once, alone.
    void SetEnabled(bool on);
    void Add(const DrawState& state, const Matrix& world, D3DPRIMITIVETYPE type, UINT firstVertex,
             UINT vertexCount);
    void Flush();
    bool Pending() const { return m_pending; }

  private:
    bool Join(const DrawState& state, const Matrix& world, D3DPRIMITIVETYPE type, UINT firstVertex,
              UINT vertexCount);

    Sink m_sink;
    bool m_enabled = true;
    bool m_pending = false;
    DrawBatch m_batch;
};
