#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/GameFiles.h"
#include "tests/tools/Pictures.h"
#include "tests/tools/XText.h"

namespace {

using test::Vector3;

std::string Graphics(const std::string& name) {
    return test::GameFolder() + "/graphics/" + name;
}

struct Corner {
    Vector3 position;
    double u = 0.0;
    double v = 0.0;
};

// One picture of the box: its corners as the mesh gives them, and the picture itself.
struct SkyFace {
    std::string texture;
    std::vector<Corner> corners;
    test::DecodedPicture picture;
};

struct SkyBox {
    bool read = false;
    std::string error;
    test::XMeshText mesh;
    std::vector<SkyFace> faces; // by material
};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

test::DecodedPicture ReadPicture(const std::string& path) {
    return EndsWith(path, ".bmp") ? test::ReadBmp(path) : test::ReadJpeg(path);
}

const SkyBox& TheSkyBox() {
    static const SkyBox box = [] {
        SkyBox box;
        box.read = test::ReadXMesh(test::ReadFile(Graphics("skybox2kv.x")), &box.mesh, &box.error);
        if (!box.read)
            return box;
        const test::XMeshText& mesh = box.mesh;
        for (const test::XMaterial& material : mesh.materials)
            box.faces.push_back(
                {material.textureFile, {}, ReadPicture(Graphics(material.textureFile))});
        for (size_t f = 0; f < mesh.faces.size() && f < mesh.faceMaterials.size(); ++f) {
            const auto m = static_cast<size_t>(mesh.faceMaterials[f]);
            if (m >= box.faces.size())
                continue;
            std::vector<Corner>& corners = box.faces[m].corners;
            for (const int i : mesh.faces[f]) {
                const auto at = static_cast<size_t>(i);
                if (at >= mesh.positions.size() || at >= mesh.textureCoords.size())
                    continue;
                const Corner corner{mesh.positions[at], mesh.textureCoords[at][0],
                                    mesh.textureCoords[at][1]};
                const bool known =
                    std::any_of(corners.begin(), corners.end(),
                                [&](const Corner& c) { return c.position == corner.position; });
                if (!known)
                    corners.push_back(corner);
            }
        }
        return box;
    }();
    return box;
}

Vector3 Minus(const Vector3& a, const Vector3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double Dot(const Vector3& a, const Vector3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

TEST(SkyBoxMesh, IsATextXFileOfACubeCentredOnTheEye) {
    const SkyBox& box = TheSkyBox();
    ASSERT_TRUE(box.read) << box.error;
    const test::XMeshText& mesh = box.mesh;
    EXPECT_EQ(mesh.header, "xof 0303txt 0032");
    ASSERT_TRUE(mesh.positions.size() == 8 || mesh.positions.size() == 24);
    const bool triangles =
        mesh.faces.size() == 12 && std::all_of(mesh.faces.begin(), mesh.faces.end(),
                                               [](const auto& f) { return f.size() == 3; });
    const bool quads =
        mesh.faces.size() == 6 && std::all_of(mesh.faces.begin(), mesh.faces.end(),
                                              [](const auto& f) { return f.size() == 4; });
    EXPECT_TRUE(triangles || quads);
    EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
    EXPECT_EQ(mesh.normalFaces, mesh.faces);
    EXPECT_EQ(mesh.textureCoords.size(), mesh.positions.size());
    EXPECT_EQ(mesh.faceMaterials.size(), mesh.faces.size());

    // Every coordinate is plus or minus one half-size: a cube round the origin, where the game
    // puts the eye. Its faces lie beyond the near plane (1) and its corners well short of the
    // far plane (5000).
    const double half = std::fabs(mesh.positions[0][0]);
    for (const Vector3& p : mesh.positions)
        for (const double c : p)
            EXPECT_DOUBLE_EQ(std::fabs(c), half);
    EXPECT_GT(half, 10.0);
    EXPECT_LT(half * std::sqrt(3.0), 0.8 * 5000.0);
}

// The game culls triangles that run counter-clockwise on the screen: in its left-handed frame a
// triangle (a, b, c) is drawn when (b - a) x (c - a) points towards the viewer, who here stands
// at the centre.
TEST(SkyBoxMesh, EveryFaceIsSeenFromInside) {
    const SkyBox& box = TheSkyBox();
    ASSERT_TRUE(box.read) << box.error;
    const test::XMeshText& mesh = box.mesh;
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        SCOPED_TRACE("face " + std::to_string(f));
        const std::vector<int>& face = mesh.faces[f];
        ASSERT_GE(face.size(), 3u);
        for (size_t k = 1; k + 1 < face.size(); ++k) {
            const Vector3& a = mesh.positions.at(static_cast<size_t>(face[0]));
            const Vector3& b = mesh.positions.at(static_cast<size_t>(face[k]));
            const Vector3& c = mesh.positions.at(static_cast<size_t>(face[k + 1]));
            const Vector3 towardsCentre = Minus({0, 0, 0}, a);
            EXPECT_GT(Dot(Cross(Minus(b, a), Minus(c, a)), towardsCentre), 0.0);
        }
        for (const int i : mesh.normalFaces.at(f)) {
            const auto at = static_cast<size_t>(i);
            EXPECT_GT(Dot(mesh.normals.at(at), Minus({0, 0, 0}, mesh.positions.at(at))), 0.0)
                << "the normal points out of the box";
        }
    }
}

TEST(SkyBoxMesh, NamesSixPicturesBesideItWithCoordinatesInsideThem) {
    const SkyBox& box = TheSkyBox();
    ASSERT_TRUE(box.read) << box.error;
    for (const auto& uv : box.mesh.textureCoords) {
        EXPECT_GE(uv[0], 0.0);
        EXPECT_LE(uv[0], 1.0);
        EXPECT_GE(uv[1], 0.0);
        EXPECT_LE(uv[1], 1.0);
    }
    std::set<std::string> names;
    for (const SkyFace& face : box.faces) {
        SCOPED_TRACE(face.texture);
        names.insert(face.texture);
        // The mesh loader looks for the pictures by their bare names beside the mesh.
        EXPECT_EQ(face.texture.find('/'), std::string::npos);
        EXPECT_EQ(face.texture.find('\\'), std::string::npos);
        ASSERT_GT(face.picture.width, 0) << "missing or unreadable";
        EXPECT_EQ(face.picture.width & (face.picture.width - 1), 0);
        EXPECT_EQ(face.picture.height & (face.picture.height - 1), 0);
        // Each picture covers one whole side of the cube: four corners in one plane.
        EXPECT_EQ(face.corners.size(), 4u);
    }
    EXPECT_EQ(names.size(), 6u);
}

// The colour of the texel that the point (u, v) of a picture falls on.
test::Rgb Texel(const test::DecodedPicture& picture, double u, double v) {
    const int x = std::clamp(static_cast<int>(std::floor(u * picture.width)), 0, picture.width - 1);
    const int y =
        std::clamp(static_cast<int>(std::floor(v * picture.height)), 0, picture.height - 1);
    return picture.At(x, y);
}

const Corner* Find(const SkyFace& face, const Vector3& position) {
    for (const Corner& c : face.corners)
        if (c.position == position)
            return &c;
    return nullptr;
}

// Where two faces meet, the pictures show the same colours along the shared edge: the box has
// no visible seams.
TEST(SkyPictures, FacesAgreeAlongEveryEdgeTheyShare) {
    const SkyBox& box = TheSkyBox();
    ASSERT_TRUE(box.read) << box.error;
    int edges = 0;
    for (size_t i = 0; i < box.faces.size(); ++i) {
        for (size_t j = i + 1; j < box.faces.size(); ++j) {
            const SkyFace& a = box.faces[i];
            const SkyFace& b = box.faces[j];
            std::vector<std::pair<const Corner*, const Corner*>> shared;
            for (const Corner& c : a.corners)
                if (const Corner* other = Find(b, c.position))
                    shared.emplace_back(&c, other);
            if (shared.size() != 2 || a.picture.width == 0 || b.picture.width == 0)
                continue;
            ++edges;
            SCOPED_TRACE(a.texture + " meets " + b.texture);
            constexpr int kSamples = 128;
            double difference = 0.0;
            for (int s = 0; s < kSamples; ++s) {
                const double t = (s + 0.5) / kSamples;
                auto along = [t](const Corner* p, const Corner* q, bool isU) {
                    return isU ? p->u + (q->u - p->u) * t : p->v + (q->v - p->v) * t;
                };
                const auto [a0, b0] = shared[0];
                const auto [a1, b1] = shared[1];
                const test::Rgb p = Texel(a.picture, along(a0, a1, true), along(a0, a1, false));
                const test::Rgb q = Texel(b.picture, along(b0, b1, true), along(b0, b1, false));
                difference +=
                    (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b)) / 3;
            }
            EXPECT_LT(difference / kSamples, 4.0 / 255.0);
        }
    }
    EXPECT_EQ(edges, 12);
}

// The horizon lies at the eye's height, y = 0, which is the middle of the four upright faces:
// there the colour changes more sharply from one row to the next than anywhere else, from the
// sky and the hills above to the plain below.
TEST(SkyPictures, TheHorizonLiesAtTheEyesHeightWithTheSkyAbove) {
    const SkyBox& box = TheSkyBox();
    ASSERT_TRUE(box.read) << box.error;
    int sides = 0;
    for (const SkyFace& face : box.faces) {
        const Corner* top = nullptr;
        const Corner* bottom = nullptr;
        for (const Corner& c : face.corners)
            for (const Corner& d : face.corners)
                if (c.position[1] > 0 && d.position[1] < 0 && c.position[0] == d.position[0] &&
                    c.position[2] == d.position[2])
                    top = &c, bottom = &d;
        if (top == nullptr || face.picture.width == 0)
            continue;
        ++sides;
        SCOPED_TRACE(face.texture);
        const test::DecodedPicture& picture = face.picture;
        // Upright: the edge from the foot to the top runs straight up the picture.
        EXPECT_EQ(top->u, bottom->u);
        ASSERT_LT(top->v, bottom->v) << "upside down";
        const double share = top->position[1] / (top->position[1] - bottom->position[1]);
        const double horizon = (top->v + (bottom->v - top->v) * share) * picture.height;

        auto row = [&](int y) { return test::MeanColour(picture, 0, y, picture.width - 1, y); };
        int sharpest = 0;
        double largest = -1.0;
        for (int y = 0; y + 1 < picture.height; ++y) {
            const test::Rgb a = row(y);
            const test::Rgb b = row(y + 1);
            const double step = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
            if (step > largest) {
                largest = step;
                sharpest = y + 1;
            }
        }
        EXPECT_NEAR(sharpest, horizon, 2.0);

        const int band = picture.height / 8;
        const auto h = static_cast<int>(horizon);
        const test::Rgb above = test::MeanColour(picture, 0, h - band, picture.width - 1, h - 4);
        const test::Rgb below = test::MeanColour(picture, 0, h + 4, picture.width - 1, h + band);
        EXPECT_GT((above.b - above.r) - (below.b - below.r), 0.15) << "no bluer sky above";
    }
    EXPECT_EQ(sides, 4);
}

// Overhead the sky is a clear blue, over which the HUD's red and orange texts stand out; below
// lies darker ground.
TEST(SkyPictures, ClearBlueOverheadAndDarkerGroundBelow) {
    const SkyBox& box = TheSkyBox();
    ASSERT_TRUE(box.read) << box.error;
    const SkyFace* overhead = nullptr;
    const SkyFace* underfoot = nullptr;
    for (const SkyFace& face : box.faces) {
        const auto above = [](const Corner& c) { return c.position[1] > 0; };
        const auto below = [](const Corner& c) { return c.position[1] < 0; };
        if (std::all_of(face.corners.begin(), face.corners.end(), above))
            overhead = &face;
        if (std::all_of(face.corners.begin(), face.corners.end(), below))
            underfoot = &face;
    }
    ASSERT_NE(overhead, nullptr);
    ASSERT_NE(underfoot, nullptr);
    ASSERT_GT(overhead->picture.width, 0);
    ASSERT_GT(underfoot->picture.width, 0);
    const test::DecodedPicture& sky = overhead->picture;
    const test::Rgb blue = test::MeanColour(sky, 0, 0, sky.width - 1, sky.height - 1);
    EXPECT_GT(blue.b, blue.r + 0.25);
    EXPECT_GT(blue.b, blue.g);
    const test::DecodedPicture& ground = underfoot->picture;
    const test::Rgb plain = test::MeanColour(ground, 0, 0, ground.width - 1, ground.height - 1);
    EXPECT_LT(test::Luminance(plain), test::Luminance(blue));
}

} // namespace
