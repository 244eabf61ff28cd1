#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/RenderDevice.h"

// What the picture tests and the benchmark draw: the game's cube, textures and buffers made
// through the device's own calls, and the device state the game sets.
namespace test {

struct Releaser {
    void operator()(DeviceResource* resource) const { resource->Release(); }
};
using TexturePtr = std::unique_ptr<Texture, Releaser>;
using VertexBufferPtr = std::unique_ptr<VertexBuffer, Releaser>;

// The cube of side 2 about the origin that coins and obstacles are drawn with: six faces of
// two clockwise triangles (TL, BR, BL) and (TL, TR, BR), each showing the whole texture with
// its first row along the top edge.
std::vector<LitVertex> CubeVertices();

// Two triangles of a quad in the track's corner order, corners 0 to 3 with texture
// coordinates (0, 0), (1, 0), (1, 1) and (0, 1), all with the normal n.
void AddQuad(std::vector<LitVertex>* vertices, const Vector3 corners[4], const Vector3& n);

// Two clockwise triangles covering the pixels from (left, top) up to (right, bottom).
std::vector<ScreenVertex> ScreenQuad(float left, float top, float right, float bottom,
                                     D3DCOLOR colour);

// count such quads of width x height in a row from (left, top), each step pixels right of the
// one before, one after another in the list.
std::vector<ScreenVertex> ScreenQuadRow(int count, float left, float top, float width, float height,
                                        float step, D3DCOLOR colour);

// Level 0 from pixel(x, y) and each level below from pixel(x, y, level), locked and filled.
TexturePtr MakeTexture(RenderDevice* device, int width, int height, int levels,
                       const std::function<uint32_t(int x, int y, int level)>& pixel);
TexturePtr MakeSolidTexture(RenderDevice* device, uint32_t colour);
// Four quadrants: top left red, top right green, bottom left blue, bottom right white.
TexturePtr MakeQuadrantTexture(RenderDevice* device, int size);

VertexBufferPtr MakeBuffer(RenderDevice* device, const void* vertices, size_t bytes, DWORD fvf);
template <class Vertex>
VertexBufferPtr MakeBuffer(RenderDevice* device, const std::vector<Vertex>& vertices) {
    return MakeBuffer(device, vertices.data(), vertices.size() * sizeof(Vertex),
                      sizeof(Vertex) == sizeof(LitVertex) ? kLitVertexFormat : kScreenVertexFormat);
}

// The state the game sets after every reset: texture modulated by diffuse, linear filters,
// z on, the ambient level, alpha blending with source alpha, identity world, a perspective of
// pi/4 over the back buffer's aspect from 1 to 5000, light 0 on and lighting on.
void SetGameState(RenderDevice* device, D3DCOLOR ambient);
// The view from eye towards at, up +y.
void LookAt(RenderDevice* device, const Vector3& eye, const Vector3& at);
// Zeros with diffuse and ambient (r, g, b, a), as the game makes its materials.
Material GameMaterial(float r, float g, float b, float a);
// Stream 0 and the layout of the buffer's vertices.
void UseBuffer(RenderDevice* device, VertexBuffer* buffer);

} // namespace test
