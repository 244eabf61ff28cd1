/*
 * Merges consecutive draws into batches for the sink, keeping their order. Add first lets Join
 * extend the pending batch; on refusal it flushes that batch and starts a new one from the draw.
 * m_pending says whether m_batch holds draws not yet handed on, so while gathering is on the last
 * batch goes out only through a closing Flush.
 */
#include "platform/render/DrawGatherer.h"

void DrawGatherer::SetEnabled(bool on) {
    Flush();
    m_enabled = on;
}

void DrawGatherer::Add(const DrawState& state, TextureLayer texture, const Matrix& world,
                       D3DPRIMITIVETYPE type, UINT firstVertex, UINT vertexCount) {
    if (!Join(state, texture, world, type, firstVertex, vertexCount)) {
        Flush();
        m_batch.state = state;
        m_batch.textureArray = texture.array;
        m_batch.type = type;
        m_batch.firstVertex = firstVertex;
        m_batch.verticesPerDraw = vertexCount;
        m_batch.instanced = false;
        m_batch.drawCount = 1;
        m_batch.worldCount = 1;
        m_batch.worlds[0] = world;
        m_batch.draws[0] = DrawBatch::Draw{0, texture.layer};
        m_pending = true;
    }
    if (!m_enabled)
        Flush();
}

void DrawGatherer::Flush() {
    if (!m_pending)
        return;
    // Cleared before the call, so a Flush from inside the sink returns instead of handing the same
    // batch on twice.
    m_pending = false;
    m_sink(m_batch);
}

bool DrawGatherer::Join(const DrawState& state, TextureLayer texture, const Matrix& world,
                        D3DPRIMITIVETYPE type, UINT firstVertex, UINT vertexCount) {
    DrawBatch& b = m_batch;
    if (!m_pending || type != b.type || texture.array != b.textureArray ||
        vertexCount != b.verticesPerDraw || b.drawCount == DrawBatch::kMaxDraws ||
        !SameApartFromTexture(state, b.state))
        return false;
    // Strips do not continue one another.
    const bool followsOn =
        type == D3DPT_TRIANGLELIST &&
        firstVertex == b.firstVertex + b.verticesPerDraw * static_cast<UINT>(b.drawCount);
    const bool repeats = firstVertex == b.firstVertex;
    bool instanced = b.instanced;
    // The second draw settles the kind: after one list draw of 6 vertices at 0, a draw at 6 makes
    // a run and another at 0 makes instances.
    if (b.drawCount == 1)
        instanced = !followsOn && repeats;
    if (instanced ? !repeats : !followsOn)
        return false;
    // Only the newest world is compared, so worlds A, B, A take three entries.
    int worldIndex = b.worldCount - 1;
    if (!SameBytes(world, b.worlds[worldIndex])) {
        if (b.worldCount == DrawBatch::kMaxWorlds)
            return false;
        worldIndex = b.worldCount++;
        b.worlds[worldIndex] = world;
    }
    b.instanced = instanced;
    b.draws[b.drawCount++] = DrawBatch::Draw{worldIndex, texture.layer};
    return true;
}
