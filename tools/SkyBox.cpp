#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "tools/GameGraphics.h"
#include "tools/Pattern.h"
#include "tools/Sky.h"

// The sky box: a cube round the eye, seen from inside, with one picture of the sky on each face.
// The game draws it around the eye without lighting, depth test or depth writes, turned a quarter
// turn about y: model +x is the way ahead. The faces are named for what the player sees from
// the start line: front (ahead, +z in the world), right (+x), back, left, top and bottom.
namespace tools {

namespace {

constexpr int kFaceSize = 512;
// Every corner lies well between the near plane (1) and the far plane (5000).
constexpr double kHalfSize = 500.0;

struct Axis {
    double x, y, z;
};

// A face in the world frame: the way out through its middle, and the ways its pictures' columns
// (u, to the right) and rows (v, downwards) run as seen from inside.
struct SkyFace {
    const char* file;
    Axis out, right, down;
};

constexpr SkyFace kFaces[6] = {
    {"skyfront.jpg", {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
    {"skyright.jpg", {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
    {"skyback.jpg", {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
    {"skyleft.jpg", {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    // Looking up with the way ahead at the bottom of the picture, and down with it at the top.
    {"skytop.jpg", {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {"skybottom.jpg", {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
};

// The world direction through a point of a face, a (across) and b (down) in -1..1.
Axis Through(const SkyFace& face, double a, double b) {
    return {face.out.x + a * face.right.x + b * face.down.x,
            face.out.y + a * face.right.y + b * face.down.y,
            face.out.z + a * face.right.z + b * face.down.z};
}

// Pixel i of n samples the face at -1 + 2 i / (n - 1): the first and last pixels lie exactly on
// the face's edges, so that two faces that meet there hold the same colours. The mesh's texture
// coordinates stop half a texel short of each edge to put those pixels' centres on the edges.
double Sample(int i) {
    return -1.0 + 2.0 * i / (kFaceSize - 1);
}

constexpr double kInset = 0.5 / kFaceSize;

// The mesh's coordinates: the game turns the box by -pi/2 about y, which takes model (x, y, z)
// to world (-z, y, x), so a world direction (x, y, z) is model (z, y, -x).
Axis ToModel(Axis world) {
    return {world.z, world.y, -world.x};
}

__attribute__((format(printf, 2, 3))) void Append(std::string& out, const char* format, ...) {
    char text[160];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    out += text;
}

// What follows element i of an array of n: a comma between elements, a semicolon after the last.
const char* After(int i, int n) {
    return i + 1 < n ? ",\n" : ";\n";
}

} // namespace

std::vector<GraphicsFile> SkyTextures() {
    std::vector<GraphicsFile> files;
    const double pixelAngle = kPi / 2.0 / kFaceSize;
    for (const SkyFace& face : kFaces) {
        Picture picture = Paint(kFaceSize, kFaceSize, [&](int x, int y) {
            const Axis d = Through(face, Sample(x), Sample(y));
            return SkyColour(d.x, d.y, d.z, pixelAngle);
        });
        files.push_back(
            {std::string("graphics/") + face.file, std::move(picture), ImageFormat::Jpeg});
    }
    return files;
}

std::string SkyBoxMesh() {
    // Four corners a face, clockwise as seen from inside: top left, top right, bottom right and
    // bottom left of its picture; two triangles a face, (0, 1, 2) and (0, 2, 3).
    constexpr double kCornerA[4] = {-1, 1, 1, -1};
    constexpr double kCornerB[4] = {-1, -1, 1, 1};
    constexpr int kVertices = 24;
    constexpr int kTriangles = 12;
    std::string out = "xof 0303txt 0032\n\n";
    out += "// The sky box: six faces seen from inside, each with its own picture.\n\n";
    out += "Mesh SkyBox {\n";
    Append(out, " %d;\n", kVertices);
    for (int i = 0; i < kVertices; ++i) {
        const Axis p = ToModel(Through(kFaces[i / 4], kCornerA[i % 4], kCornerB[i % 4]));
        Append(out, " %.6f;%.6f;%.6f;%s", p.x * kHalfSize, p.y * kHalfSize, p.z * kHalfSize,
               After(i, kVertices));
    }
    // The mesh's faces, and again its normals' faces, which are the same.
    auto faces = [&](const char* indent) {
        Append(out, "%s%d;\n", indent, kTriangles);
        for (int t = 0; t < kTriangles; ++t) {
            const int first = 4 * (t / 2);
            const int second = first + 1 + t % 2;
            Append(out, "%s3;%d,%d,%d;%s", indent, first, second, second + 1, After(t, kTriangles));
        }
    };
    faces(" ");

    out += "\n MeshNormals {\n";
    Append(out, "  %d;\n", kVertices);
    for (int i = 0; i < kVertices; ++i) {
        // Inwards, towards the eye (adding 0 turns -0 into 0).
        const Axis n = ToModel(kFaces[i / 4].out);
        Append(out, "  %.6f;%.6f;%.6f;%s", 0.0 - n.x, 0.0 - n.y, 0.0 - n.z, After(i, kVertices));
    }
    faces("  ");
    out += " }\n";

    out += "\n MeshTextureCoords {\n";
    Append(out, "  %d;\n", kVertices);
    for (int i = 0; i < kVertices; ++i) {
        const double u = kCornerA[i % 4] < 0 ? kInset : 1.0 - kInset;
        const double v = kCornerB[i % 4] < 0 ? kInset : 1.0 - kInset;
        Append(out, "  %.6f;%.6f;%s", u, v, After(i, kVertices));
    }
    out += " }\n";

    out += "\n MeshMaterialList {\n  6;\n";
    Append(out, "  %d;\n", kTriangles);
    for (int t = 0; t < kTriangles; ++t)
        Append(out, "  %d%s", t / 2, After(t, kTriangles));
    for (const SkyFace& face : kFaces) {
        // White, and glowing by itself: the sky shows its pictures unchanged, lit or not.
        out += "\n  Material {\n   1.000000;1.000000;1.000000;1.000000;;\n   0.000000;\n";
        out += "   0.000000;0.000000;0.000000;;\n   1.000000;1.000000;1.000000;;\n";
        Append(out, "   TextureFilename {\n    \"%s\";\n   }\n  }\n", face.file);
    }
    out += " }\n}\n";
    return out;
}

} // namespace tools
