#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"

// Meshes read from the text form of the .x file format: "xof 0303txt 0032" (or 0302, with 32 or
// 64 bit floats), templates skipped, Mesh objects at the top level or inside Frame objects
// (with their FrameTransformMatrix applied), each with its faces (triangles, quads, and larger
// polygons made into fans), MeshNormals, MeshTextureCoords and MeshMaterialList with Material
// objects and their TextureFilename. The file's coordinates, winding and texture coordinates are
// kept exactly. Binary and compressed files are rejected.
namespace platform::render {

struct XMaterial {
    ColorValue diffuse; // faceColor: r, g, b, a
    float power = 0.0f;
    ColorValue specular;     // a unused
    ColorValue emissive;     // a unused
    std::string textureFile; // as the file names it; empty when none
};

// The triangles of one material, as a list of vertices (3 per triangle) in the file's order,
// each triangle with the winding of its face.
struct XSubset {
    XMaterial material;
    std::vector<LitVertex> vertices;
};

struct XMesh {
    std::vector<XSubset> subsets; // in material order; a material without faces has none
};

// Any bytes give true with a mesh or false with a reason; none crashes, hangs or reads out of
// bounds.
bool ParseXFile(const char* data, size_t size, XMesh* mesh, std::string* error);
bool ReadXFile(const std::string& path, XMesh* mesh, std::string* error);

} // namespace platform::render
