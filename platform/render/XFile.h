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
// - Faces of a mesh without MeshNormals get the normal (0, 0, 0) (the file asks for no
//   lighting), without MeshTextureCoords the coordinates (0, 0), and without a MeshMaterialList
//   one opaque white material. Normals of a mesh inside frames are turned with it and made unit
//   length again; those of a mesh at the top level are kept as they are.
// - A material list shorter than the faces repeats its last index; a material may be written in
//   the list or named there ({ name }) after being written at the top of the file. References
//   to other objects, and every object of another kind, are passed over.
// - Frames may nest 64 deep. Every count, index and number is checked: a count larger than the
//   rest of the file could hold, an index out of range, a number beyond a float's range, or
//   lists of normals or texture coordinates that do not match the faces or vertices make the
//   file malformed.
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
