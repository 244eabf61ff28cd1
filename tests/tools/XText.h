#pragma once

#include <array>
#include <string>
#include <vector>

// A strict reader of the text form of the .x mesh format, for the parts that a textured mesh
// uses: it holds the file to the format's own punctuation (a semicolon after every member, commas
// between the elements of an array and a semicolon after its last), so that what it accepts every
// conforming reader accepts too.
namespace test {

using Vector3 = std::array<double, 3>;

struct XMaterial {
    std::array<double, 4> faceColour{};
    double power = 0.0;
    Vector3 specular{};
    Vector3 emissive{};
    std::string textureFile; // empty without a TextureFilename
};

struct XMeshText {
    std::string header; // the first 16 characters, e.g. "xof 0303txt 0032"
    std::vector<Vector3> positions;
    std::vector<std::vector<int>> faces;
    std::vector<Vector3> normals;
    std::vector<std::vector<int>> normalFaces;
    std::vector<std::array<double, 2>> textureCoords;
    std::vector<int> faceMaterials;
    std::vector<XMaterial> materials;
};

// The first top-level Mesh of the file; false with the reason in `error` when the file does not
// hold one in the format's syntax.
bool ReadXMesh(const std::string& text, XMeshText* mesh, std::string* error);

} // namespace test
