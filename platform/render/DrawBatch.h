#pragma once

#include <cstring>

#include "platform/render/RenderTypes.h"

class Texture;
class VertexBuffer;

// Everything a draw depends on apart from its world transform and its vertices: the state the
// game set, as it set it. Draws are gathered only while every byte of it stays the same, so it
// holds nothing that a draw does not read and has no padding.
struct DrawState {
    VertexBuffer* stream = nullptr;
    Texture* texture = nullptr;
    UINT streamOffset = 0;
    UINT stride = 0;
    DWORD fvf = 0;

    DWORD cullMode = D3DCULL_CCW;
    DWORD zEnable = D3DZB_TRUE;
    DWORD zWriteEnable = TRUE;
    DWORD zFunc = D3DCMP_LESSEQUAL;
    DWORD alphaBlendEnable = FALSE;
    DWORD srcBlend = D3DBLEND_ONE;
    DWORD destBlend = D3DBLEND_ZERO;
    DWORD fillMode = D3DFILL_SOLID;
    DWORD lighting = TRUE;
    DWORD ambient = 0;
    DWORD normalizeNormals = FALSE;
    DWORD lightEnabled = FALSE;

    DWORD minFilter = D3DTEXF_LINEAR;
    DWORD magFilter = D3DTEXF_LINEAR;
    DWORD mipFilter = D3DTEXF_LINEAR;
    DWORD addressU = D3DTADDRESS_WRAP;
    DWORD addressV = D3DTADDRESS_WRAP;

    Viewport viewport;
    Matrix view;
    Matrix projection;
    Material material;
    DWORD unused = 0; // fills the tail to the pointers' alignment, so no byte is left unset
};
static_assert(sizeof(DrawState) == 2 * sizeof(void*) + 21 * sizeof(DWORD) + sizeof(Viewport) +
                                       2 * sizeof(Matrix) + sizeof(Material),
              "DrawState is compared byte by byte and must have no padding");

inline bool SameBytes(const DrawState& a, const DrawState& b) {
    return std::memcmp(&a, &b, sizeof(DrawState)) == 0;
}

inline bool SameBytes(const Matrix& a, const Matrix& b) {
    return std::memcmp(&a, &b, sizeof(Matrix)) == 0;
}

// Consecutive draws made as one OpenGL call: a run of vertices, drawn once for each world
// transform (instances, in the order the game drew them).
struct DrawBatch {
    static constexpr int kMaxInstances = 32;

    DrawState state;
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT firstVertex = 0;
    UINT vertexCount = 0;
    int instances = 0;
    Matrix worlds[kMaxInstances];
};
