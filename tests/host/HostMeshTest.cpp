#include "host/HostMesh.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/render/XFile.h"
#include "tests/platform/render/ImageFiles.h"
#include "tests/platform/render/LitVertexPrint.h"
#include "tests/platform/render/XSamples.h"
#include "tests/support/OffscreenDevice.h"
#include "tests/support/TempDir.h"

namespace {

const std::vector<uint32_t> kBoxPixels = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};

std::string BoxBmp() {
    return test::BmpFile(test::MakeImage(2, 2, kBoxPixels), 24, false);
}

std::vector<LitVertex> Vertices(const VertexBuffer* buffer) {
    std::vector<LitVertex> vertices(buffer->Length() / sizeof(LitVertex));
    std::memcpy(vertices.data(), buffer->Bytes().data(), buffer->Length());
    return vertices;
}

// A game folder as the working directory, with the cube mesh under graphics/.
class HostMeshTest : public ::testing::Test {
  protected:
    HostMeshTest() {
        std::filesystem::create_directory("graphics");
        test::WriteFile("graphics/cube.x", test::kCubeX);
    }

    test::InTempDir folder;
    test::OffscreenDevice offscreen{64, 64};
    RenderDevice* device = offscreen.Device();
};

TEST_F(HostMeshTest, LoadsEachSubsetIntoAManagedBufferWithItsMaterialAndTexture) {
    test::WriteFile("graphics/box.bmp", BoxBmp());
    // Another picture of the same name in the working folder, which the one beside the mesh
    // comes before.
    test::WriteFile("box.bmp", test::BmpFile(test::MakeImage(1, 1, {0xFFFFFFFFu}), 24, false));
    HostMesh mesh("CD3DFile_Mesh");
    ASSERT_EQ(S_OK, mesh.Load(device, "graphics/cube.x"));
    EXPECT_EQ("CD3DFile_Mesh", mesh.Name());

    platform::render::XMesh read;
    std::string error;
    ASSERT_TRUE(platform::render::ReadXFile("graphics/cube.x", &read, &error)) << error;
    ASSERT_EQ(2u, mesh.Subsets().size());
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const HostMesh::Subset& subset = mesh.Subsets()[i];
        ASSERT_NE(nullptr, subset.vertices);
        EXPECT_EQ(D3DPOOL_MANAGED, subset.vertices->Pool());
        EXPECT_EQ(kLitVertexFormat, subset.vertices->Fvf());
        EXPECT_EQ(read.subsets[i].vertices, Vertices(subset.vertices));
        EXPECT_EQ(read.subsets[i].vertices.size() / 3, subset.triangles);
    }
    const HostMesh::Subset& red = mesh.Subsets()[0];
    EXPECT_FALSE(red.translucent);
    EXPECT_EQ(nullptr, red.texture);
    EXPECT_FLOAT_EQ(1.0f, red.material.Diffuse.r);
    EXPECT_FLOAT_EQ(5.0f, red.material.Power);
    EXPECT_FLOAT_EQ(1.0f, red.material.Ambient.r) << "the ambient colour is the diffuse colour";
    const HostMesh::Subset& boxed = mesh.Subsets()[1];
    EXPECT_TRUE(boxed.translucent);
    ASSERT_NE(nullptr, boxed.texture);
    EXPECT_EQ(kBoxPixels, boxed.texture->LevelPixels(0));
    EXPECT_FLOAT_EQ(0.2f, boxed.material.Emissive.g);
    EXPECT_EQ(2, device->LiveVertexBuffers());
    EXPECT_EQ(1, device->LiveTextures());
}

struct TextureCase {
    const char* name;
    const char* path; // where box.bmp is written; null for nowhere
    std::string bytes;
    bool textured;
};

TEST_F(HostMeshTest, LooksForTexturesBesideTheMeshThenThroughTheMediaSearch) {
    for (const TextureCase& c : {
             TextureCase{"beside the mesh", "graphics/box.bmp", BoxBmp(), true},
             TextureCase{"in the working folder", "box.bmp", BoxBmp(), true},
             TextureCase{"nowhere", nullptr, "", false},
             TextureCase{"not an image", "graphics/box.bmp", "BM but no bitmap", false},
         }) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("box.bmp");
        std::filesystem::remove("graphics/box.bmp");
        if (c.path != nullptr)
            test::WriteFile(c.path, c.bytes);
        HostMesh mesh("mesh");
        ASSERT_EQ(S_OK, mesh.Load(device, "graphics/cube.x"));
        ASSERT_EQ(2u, mesh.Subsets().size()) << "a subset without its texture is still drawn";
        EXPECT_EQ(c.textured, mesh.Subsets()[1].texture != nullptr);
        EXPECT_EQ(c.textured ? 1 : 0, device->LiveTextures());
    }
}

struct RenderCase {
    bool opaque;
    bool translucent;
    int draws;
};

TEST_F(HostMeshTest, RendersTheSubsetsAskedAndPutsTheBlendingBack) {
    test::WriteFile("graphics/box.bmp", BoxBmp());
    HostMesh mesh("mesh");
    ASSERT_EQ(S_OK, mesh.Load(device, "graphics/cube.x"));
    for (const RenderCase& c : {RenderCase{true, true, 2}, RenderCase{true, false, 1},
                                RenderCase{false, true, 1}, RenderCase{false, false, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << "opaque " << c.opaque << " translucent " << c.translucent);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        ASSERT_EQ(S_OK, device->BeginScene());
        device->ResetStats();
        EXPECT_EQ(S_OK, mesh.Render(device, c.opaque, c.translucent));
        EXPECT_EQ(c.draws, device->Stats().gameDraws);
        ASSERT_EQ(S_OK, device->EndScene());
        DWORD value = 0;
        device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
        EXPECT_EQ(static_cast<DWORD>(FALSE), value);
        device->GetRenderState(D3DRS_SRCBLEND, &value);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_ONE), value);
        device->GetRenderState(D3DRS_DESTBLEND, &value);
        EXPECT_EQ(static_cast<DWORD>(D3DBLEND_ZERO), value);
        if (c.draws == 1) {
            // The material of the one subset drawn is the one left set.
            Material material;
            device->GetMaterial(&material);
            EXPECT_FLOAT_EQ(c.translucent ? 0.5f : 1.0f, material.Diffuse.a);
        }
    }
}

TEST_F(HostMeshTest, DestroyReleasesEverythingAndMayBeCalledAgain) {
    test::WriteFile("graphics/box.bmp", BoxBmp());
    HostMesh never("never loaded");
    EXPECT_EQ(S_OK, never.Destroy());
    {
        HostMesh mesh("mesh");
        ASSERT_EQ(S_OK, mesh.Load(device, "graphics/cube.x"));
        ASSERT_EQ(S_OK, mesh.Load(device, "graphics/cube.x")) << "a second load replaces the first";
        EXPECT_EQ(2, device->LiveVertexBuffers());
        EXPECT_EQ(1, device->LiveTextures());
        EXPECT_EQ(S_OK, mesh.InvalidateDeviceResources());
        EXPECT_EQ(S_OK, mesh.RestoreDeviceResources(device));
        EXPECT_EQ(2, device->LiveVertexBuffers()) << "managed resources outlive a reset";
        EXPECT_EQ(S_OK, mesh.Destroy());
        EXPECT_EQ(0, device->LiveVertexBuffers());
        EXPECT_EQ(0, device->LiveTextures());
        EXPECT_TRUE(mesh.Subsets().empty());
        EXPECT_EQ(S_OK, mesh.Destroy());
        ASSERT_EQ(S_OK, mesh.Load(device, "graphics/cube.x"));
    }
    EXPECT_EQ(0, device->LiveVertexBuffers()) << "the destructor destroys";
    EXPECT_EQ(0, device->LiveTextures());
}

TEST_F(HostMeshTest, AMissingOrUnreadableMeshFailsAndLeavesNothing) {
    test::WriteFile("graphics/broken.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;");
    test::WriteFile("graphics/binary.x", "xof 0303bin 0032\x01\x02\x03");
    HostMesh mesh("mesh");
    ASSERT_EQ(S_OK, mesh.Load(device, "graphics/cube.x"));
    EXPECT_EQ(E_FILENOTFOUND, mesh.Load(device, "graphics/skybox2kv.x"));
    EXPECT_TRUE(mesh.Subsets().empty());
    EXPECT_EQ(D3DXERR_INVALIDDATA, mesh.Load(device, "graphics/broken.x"));
    EXPECT_EQ(D3DXERR_INVALIDDATA, mesh.Load(device, "graphics/binary.x"));
    EXPECT_TRUE(mesh.Subsets().empty());
    EXPECT_EQ(0, device->LiveVertexBuffers());
    EXPECT_EQ(0, device->LiveTextures());
}

} // namespace
