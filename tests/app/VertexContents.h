#pragma once

#include <cstring>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace test {

// The vertices a buffer holds, as last written.
template <class Vertex> std::vector<Vertex> VerticesOf(const VertexBuffer& buffer) {
    std::vector<Vertex> vertices(buffer.Bytes().size() / sizeof(Vertex));
    std::memcpy(vertices.data(), buffer.Bytes().data(), vertices.size() * sizeof(Vertex));
    return vertices;
}

} // namespace test
