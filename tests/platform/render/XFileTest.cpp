#include "platform/render/XFile.h"

#include <gtest/gtest.h>

#include "tests/platform/render/LitVertexPrint.h"
#include "tests/platform/render/XSamples.h"
#include "tests/support/TempDir.h"

namespace {

using platform::render::XMesh;

// The cube of kCubeX as the test knows it.
const float kPositions[24][3] = {{-1, -1, -1}, {-1, 1, -1},  {1, 1, -1},  {1, -1, -1}, {1, -1, 1},
                                 {1, 1, 1},    {-1, 1, 1},   {-1, -1, 1}, {-1, -1, 1}, {-1, 1, 1},
                                 {-1, 1, -1},  {-1, -1, -1}, {1, -1, -1}, {1, 1, -1},  {1, 1, 1},
                                 {1, -1, 1},   {-1, 1, -1},  {-1, 1, 1},  {1, 1, 1},   {1, 1, -1},
                                 {-1, -1, 1},  {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}};
const float kNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
const std::vector<std::vector<int>> kFaces = {{0, 1, 2, 3},   {4, 5, 6},        {4, 6, 7},
                                              {8, 9, 10, 11}, {12, 13, 14, 15}, {16, 17, 18},
                                              {16, 18, 19},   {20, 21, 22, 23}};
const int kFaceSide[8] = {0, 1, 1, 2, 3, 4, 4, 5};
const int kFaceMaterial[8] = {0, 1, 1, 0, 1, 0, 1, 0};

LitVertex CubeVertex(int index, int side) {
    return {kPositions[index][0], kPositions[index][1], kPositions[index][2], kNormals[side][0],
            kNormals[side][1],    kNormals[side][2],    (index % 4) * 0.25f,  (index / 4) * 0.125f};
}

bool Parse(const std::string& text, XMesh* mesh, std::string* error) {
    return platform::render::ParseXFile(text.data(), text.size(), mesh, error);
}

TEST(XFile, ReadsTheCubeExactlyWithItsWindingAndMaterialsInOrder) {
    XMesh mesh;
    std::string error;
    ASSERT_TRUE(Parse(test::kCubeX, &mesh, &error)) << error;
    ASSERT_EQ(2u, mesh.subsets.size());

    // Each face's corners in the file's order, quads as two triangles from their first corner.
    std::vector<LitVertex> expected[2];
    for (size_t f = 0; f < kFaces.size(); ++f) {
        const std::vector<int>& face = kFaces[f];
        for (size_t k = 1; k + 1 < face.size(); ++k) {
            for (const size_t corner : {size_t{0}, k, k + 1})
                expected[kFaceMaterial[f]].push_back(CubeVertex(face[corner], kFaceSide[f]));
        }
    }
    EXPECT_EQ(expected[0], mesh.subsets[0].vertices);
    EXPECT_EQ(expected[1], mesh.subsets[1].vertices);

    const auto& red = mesh.subsets[0].material;
    EXPECT_EQ((std::vector<float>{1, 0, 0, 1, 5, 1, 1, 1, 0, 0, 0}),
              (std::vector<float>{red.diffuse.r, red.diffuse.g, red.diffuse.b, red.diffuse.a,
                                  red.power, red.specular.r, red.specular.g, red.specular.b,
                                  red.emissive.r, red.emissive.g, red.emissive.b}));
    EXPECT_EQ("", red.textureFile);
    const auto& boxed = mesh.subsets[1].material;
    EXPECT_FLOAT_EQ(0.5f, boxed.diffuse.a);
    EXPECT_FLOAT_EQ(0.3f, boxed.emissive.b);
    EXPECT_EQ("box.bmp", boxed.textureFile);
}

TEST(XFile, AppliesTheTransformsOfTheFramesAroundAMesh) {
    XMesh mesh;
    std::string error;
    ASSERT_TRUE(Parse(test::kFramesX, &mesh, &error)) << error;
    ASSERT_EQ(2u, mesh.subsets.size());
    EXPECT_EQ((std::vector<LitVertex>{{10, 21, 30, 0, 1, 0, 0, 0},
                                      {9, 20, 30, 0, 1, 0, 0, 0},
                                      {10, 20, 31, 0, 1, 0, 0, 0}}),
              mesh.subsets[0].vertices);
    // Without normals in the file the normals are (0, 0, 0); without a material list the
    // mesh is opaque white.
    EXPECT_EQ((std::vector<LitVertex>{{10, 20, 30, 0, 0, 0, 0, 0},
                                      {11, 20, 30, 0, 0, 0, 0, 0},
                                      {10, 21, 30, 0, 0, 0, 0, 0}}),
              mesh.subsets[1].vertices);
    EXPECT_FLOAT_EQ(1.0f, mesh.subsets[1].material.diffuse.a);
    EXPECT_FLOAT_EQ(1.0f, mesh.subsets[1].material.diffuse.r);
}

TEST(XFile, MakesLargerPolygonsIntoFansAndRepeatsTheLastMaterialIndex) {
    // The first x is too small for a float and reads as 0.
    const std::string text = R"(xof 0303txt 0032
Mesh { 5; 1e-50;0;0;, 1;0;0;, 2;1;0;, 1;2;0;, 0;1;0;;
  2; 5;0,1,2,3,4;, 3;4,3,2;;
  MeshMaterialList { 2; 1; 1;;
    Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }
    Material { 0;0;1;1;; 0; 0;0;0;; 0;0;0;; }
  }
}
)";
    XMesh mesh;
    std::string error;
    ASSERT_TRUE(Parse(text, &mesh, &error)) << error;
    ASSERT_EQ(2u, mesh.subsets.size());
    EXPECT_TRUE(mesh.subsets[0].vertices.empty());
    std::vector<float> xs;
    for (const LitVertex& v : mesh.subsets[1].vertices)
        xs.push_back(v.x + 10 * v.y);
    // Corners 0 1 2, 0 2 3, 0 3 4 of the pentagon, then the triangle 4 3 2.
    EXPECT_EQ((std::vector<float>{0, 1, 12, 0, 12, 21, 0, 21, 10, 10, 21, 12}), xs);
}

struct MalformedCase {
    const char* name;
    std::string text;
    const char* reason;
};

std::string Nested(int depth) {
    std::string text = "xof 0303txt 0032\n";
    for (int i = 0; i < depth; ++i)
        text += "Frame {\n";
    text += "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }\n";
    for (int i = 0; i < depth; ++i)
        text += "}\n";
    return text;
}

TEST(XFile, RefusesMalformedFilesWithAReason) {
    const std::string cube = test::kCubeX;
    const std::string triangle = "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;;\n";
    const std::vector<MalformedCase> cases = {
        {"empty", "", "not a .x file"},
        {"another format", "<?xml version=\"1.0\"?>", "not a .x file"},
        {"binary", "xof 0303bin 0032\x01\x02", "binary"},
        {"compressed with tzip", "xof 0303tzip0032", "compressed"},
        {"compressed with bzip", "xof 0303bzip0064", "compressed"},
        {"another version", "xof 0101txt 0032 Mesh {}", "version"},
        {"truncated", cube.substr(0, cube.size() / 2), "ends early"},
        {"no closing brace", cube.substr(0, cube.rfind('}')), "ends early"},
        {"unclosed string",
         triangle + "1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; Material { "
                    "1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"a.bmp",
         "ends early"},
        {"face index out of range", triangle + "1; 3;0,1,3;; }", "face index out of range"},
        {"face of two corners", triangle + "1; 2;0,1;; }", "3 corners"},
        {"vertex count larger than the data", "xof 0303txt 0032\nMesh { 1000000; 0;0;0;; }",
         "larger than the data"},
        {"face count overflowing", triangle + "4294967295; 3;0,1,2;; }", "larger than the data"},
        {"corner count larger than the data", triangle + "1; 4000000000;0,1,2;; }",
         "larger than the data"},
        {"normal index out of range",
         triangle + "1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }",
         "normal index out of range"},
        {"normals for other faces",
         triangle + "1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } }",
         "another number of faces"},
        {"texture coordinates for other vertices",
         triangle + "1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; } }",
         "another number of vertices"},
        {"material index out of range",
         triangle + "1; 3;0,1,2;; MeshMaterialList { 1; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; "
                    "0;0;0;; } } }",
         "material index out of range"},
        {"materials fewer than counted",
         triangle + "1; 3;0,1,2;; MeshMaterialList { 2; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; "
                    "0;0;0;; } } }",
         "fewer materials"},
        {"unknown material", triangle + "1; 3;0,1,2;; MeshMaterialList { 1; 1; 0;; { Nowhere } } }",
         "unknown material"},
        {"a word for a number", "xof 0303txt 0032\nMesh { 3; 0;zero;0;, 1;0;0;, 0;1;0;; }",
         "expected a number"},
        {"a number beyond float", "xof 0303txt 0032\nMesh { 1; 1e99;0;0;; 0;; }",
         "expected a number"},
        {"a negative count", "xof 0303txt 0032\nMesh { -3; 0;0;0;; }", "whole number"},
        {"frames nested too deeply", Nested(100), "nested too deeply"},
        {"no mesh", "xof 0303txt 0032\ntemplate Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> }\n",
         "no mesh"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        XMesh mesh;
        std::string error;
        EXPECT_FALSE(Parse(c.text, &mesh, &error));
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
    XMesh mesh;
    std::string error;
    EXPECT_TRUE(Parse(Nested(60), &mesh, &error)) << error;
}

TEST(XFile, ReadsAFileAndSaysWhenThereIsNone) {
    test::TempDir dir;
    test::WriteFile(dir.File("cube.x"), test::kCubeX);
    XMesh mesh;
    std::string error;
    ASSERT_TRUE(platform::render::ReadXFile(dir.File("cube.x"), &mesh, &error)) << error;
    EXPECT_EQ(2u, mesh.subsets.size());
    EXPECT_FALSE(platform::render::ReadXFile(dir.File("none.x"), &mesh, &error));
    EXPECT_NE(std::string::npos, error.find("cannot open")) << error;
}

} // namespace
