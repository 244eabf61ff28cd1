#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/render/RenderTypes.h"

class Texture;
class VertexBuffer;

// Everything a draw depends on apart from its world transform and its vertices: the state the
// game set, as it set it. Draws are gathered only while every byte of it after the texture stays
// the same, so it holds nothing that a draw does not read and has no padding.
struct DrawState {
    Texture* texture = nullptr; // first: draws of different textures may still be gathered
    VertexBuffer* stream = nullptr;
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

// The same state, whatever the texture.
inline bool SameApartFromTexture(const DrawState& a, const DrawState& b) {
    constexpr size_t from = offsetof(DrawState, stream);
    return std::memcmp(reinterpret_cast<const char*>(&a) + from,
                       reinterpret_cast<const char*>(&b) + from, sizeof(DrawState) - from) == 0;
}

inline bool SameBytes(const Matrix& a, const Matrix& b) {
    return std::memcmp(&a, &b, sizeof(Matrix)) == 0;
}

// How a vertex array reads its buffer: layout, stride and the stream's offset in bytes.
struct VertexLayout {
    DWORD fvf = 0;
    UINT stride = 0;
    UINT offset = 0;
};

// Where a texture lies on the OpenGL side: a layer of an array texture that holds the textures
// of its size, so that draws of different textures can be one call.
struct TextureLayer {
    unsigned array = 0;
    int32_t layer = 0;
};

// Consecutive draws made as one OpenGL call. Either each draw follows on from the one before
// with as many vertices (a run of a triangle list), or each draws the same vertices again (one
// instance each); every draw has its own world transform and texture layer, in the order the
// game drew them.
struct DrawBatch {
    // Small calls: the software rasteriser clips a call whose triangles cross the eye's plane
    // (the track around the car always does) at a cost that grows faster than its vertices,
    // and the tables below are uploaded with every call.
    static constexpr int kMaxDraws = 64;
    static constexpr int kMaxWorlds = 64;

    struct Draw {
        int32_t world = 0; // index into worlds
        int32_t layer = 0;
    };

    DrawState state; // of the first draw
    unsigned textureArray = 0;
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT firstVertex = 0;
    UINT verticesPerDraw = 0;
    bool instanced = false;
    int drawCount = 0;
    int worldCount = 0;
    Draw draws[kMaxDraws];
    Matrix worlds[kMaxWorlds];
};
