#include "platform/render/DrawGatherer.h"

void DrawGatherer::SetEnabled(bool on) {
    Flush();
    m_enabled = on;
}

void DrawGatherer::Add(const DrawState& state, const Matrix& world, D3DPRIMITIVETYPE type,
                       UINT firstVertex, UINT vertexCount) {
    if (!Join(state, world, type, firstVertex, vertexCount)) {
        Flush();
        m_batch.state = state;
        m_batch.type = type;
        m_batch.firstVertex = firstVertex;
        m_batch.vertexCount = vertexCount;
        m_batch.instances = 1;
        m_batch.worlds[0] = world;
        m_pending = true;
    }
    if (!m_enabled)
        Flush();
}

void DrawGatherer::Flush() {
    if (!m_pending)
        return;
    m_pending = false;
    m_sink(m_batch);
}

bool DrawGatherer::Join(const DrawState& state, const Matrix& world, D3DPRIMITIVETYPE type,
                        UINT firstVertex, UINT vertexCount) {
    if (!m_pending || type != m_batch.type || !SameBytes(state, m_batch.state))
        return false;
    // Strips do not continue one another.
    if (type == D3DPT_TRIANGLELIST && m_batch.instances == 1 &&
        firstVertex == m_batch.firstVertex + m_batch.vertexCount &&
        SameBytes(world, m_batch.worlds[0])) {
        m_batch.vertexCount += vertexCount;
        return true;
    }
    if (firstVertex == m_batch.firstVertex && vertexCount == m_batch.vertexCount &&
        m_batch.instances < DrawBatch::kMaxInstances) {
        m_batch.worlds[m_batch.instances++] = world;
        return true;
    }
    return false;
}
