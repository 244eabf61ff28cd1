#include "platform/render/XFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <new>

#include "platform/render/XLexer.h"

namespace platform::render {

namespace {

// Frames within frames deeper than this are refused rather than read by ever deeper recursion.
constexpr int kMaxFrameDepth = 64;

struct ParseError {
    std::string reason;
};

// One Mesh object as the file gives it, before it is cut into triangles by material.
struct RawMesh {
    std::vector<Vector3> positions;
    std::vector<uint32_t> faceStarts{0}; // face f's corners are faceStarts[f] .. faceStarts[f+1]
    std::vector<uint32_t> corners;       // vertex indices
    std::vector<Vector3> normals;
    std::vector<uint32_t> normalCorners;  // a normal index for each corner; empty without normals
    std::vector<std::array<float, 2>> uv; // one for each vertex; empty without coordinates
    std::vector<uint32_t> faceMaterials;  // may be shorter than the faces: the last one repeats
    std::vector<XMaterial> materials;

    size_t FaceCount() const { return faceStarts.size() - 1; }
    uint32_t CornerCount(size_t face) const { return faceStarts[face + 1] - faceStarts[face]; }
};

// A mesh without a material list is drawn in opaque white.
XMaterial DefaultMaterial() {
    XMaterial material;
    material.diffuse = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
    return material;
}

Vector3 TransformPoint(const Vector3& p, const Matrix& m) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

// A normal moves with the inverse transpose of the matrix's 3 x 3 part: the cofactors, up to the
// determinant, whose sign alone matters once the normal is made unit length again.
Vector3 TransformNormal(const Vector3& n, const Matrix& matrix) {
    const auto& a = matrix.m;
    const float c[3][3] = {
        {a[1][1] * a[2][2] - a[1][2] * a[2][1], a[1][2] * a[2][0] - a[1][0] * a[2][2],
         a[1][0] * a[2][1] - a[1][1] * a[2][0]},
        {a[0][2] * a[2][1] - a[0][1] * a[2][2], a[0][0] * a[2][2] - a[0][2] * a[2][0],
         a[0][1] * a[2][0] - a[0][0] * a[2][1]},
        {a[0][1] * a[1][2] - a[0][2] * a[1][1], a[0][2] * a[1][0] - a[0][0] * a[1][2],
         a[0][0] * a[1][1] - a[0][1] * a[1][0]},
    };
    const float det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    Vector3 out{n.x * c[0][0] + n.y * c[1][0] + n.z * c[2][0],
                n.x * c[0][1] + n.y * c[1][1] + n.z * c[2][1],
                n.x * c[0][2] + n.y * c[1][2] + n.z * c[2][2]};
    const float length = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
    if (!(length > 0.0f) || !std::isfinite(length))
        return {};
    const float scale = (det < 0.0f ? -1.0f : 1.0f) / length;
    return {out.x * scale, out.y * scale, out.z * scale};
}

void Transform(std::vector<XSubset>* subsets, const Matrix& matrix) {
    for (XSubset& subset : *subsets) {
        for (LitVertex& v : subset.vertices) {
            const Vector3 p = TransformPoint({v.x, v.y, v.z}, matrix);
            const Vector3 n = TransformNormal({v.nx, v.ny, v.nz}, matrix);
            v.x = p.x;
            v.y = p.y;
            v.z = p.z;
            v.nx = n.x;
            v.ny = n.y;
            v.nz = n.z;
        }
    }
}

// The triangles of a mesh by material, each polygon a fan from its first corner, so that every
// triangle keeps the winding of its face.
std::vector<XSubset> Triangulate(const RawMesh& mesh) {
    std::vector<XSubset> subsets;
    if (mesh.materials.empty()) {
        subsets.push_back({DefaultMaterial(), {}});
    } else {
        for (const XMaterial& material : mesh.materials)
            subsets.push_back({material, {}});
    }
    const auto corner = [&](uint32_t at) {
        const uint32_t index = mesh.corners[at];
        const Vector3& p = mesh.positions[index];
        LitVertex v{p.x, p.y, p.z, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        if (!mesh.normalCorners.empty()) {
            const Vector3& n = mesh.normals[mesh.normalCorners[at]];
            v.nx = n.x;
            v.ny = n.y;
            v.nz = n.z;
        }
        if (!mesh.uv.empty()) {
            v.u = mesh.uv[index][0];
            v.v = mesh.uv[index][1];
        }
        return v;
    };
    for (size_t face = 0; face < mesh.FaceCount(); ++face) {
        uint32_t material = 0;
        if (!mesh.faceMaterials.empty())
            material = mesh.faceMaterials[std::min(face, mesh.faceMaterials.size() - 1)];
        std::vector<LitVertex>& out = subsets[material].vertices;
        const uint32_t first = mesh.faceStarts[face];
        for (uint32_t k = 1; k + 1 < mesh.CornerCount(face); ++k) {
            out.push_back(corner(first));
            out.push_back(corner(first + k));
            out.push_back(corner(first + k + 1));
        }
    }
    return subsets;
}

class XParser {
  public:
    XParser(std::string_view body, int line) : m_lexer(body, line) {}

    XMesh ParseFile() {
        XMesh mesh;
        mesh.subsets = ParseChildren(0, nullptr);
        if (m_meshes == 0)
            throw ParseError{"no mesh in the file"};
        return mesh;
    }

  private:
    XToken Peek() {
        if (!m_peeked) {
            m_next = m_lexer.Next();
            m_peeked = true;
        }
        return m_next;
    }

    XToken Take() {
        const XToken token = Peek();
        m_peeked = false;
        return token;
    }

    [[noreturn]] void Fail(const XToken& at, const std::string& what) {
        if (at.kind == XTokenKind::End)
            throw ParseError{"line " + std::to_string(at.line) + ": the file ends early"};
        throw ParseError{"line " + std::to_string(at.line) + ": " + what};
    }

    void SkipSeparators() {
        while (Peek().kind == XTokenKind::Separator)
            Take();
    }

    // The next value, where an error about it is reported.
    XToken PeekValue() {
        SkipSeparators();
        return Peek();
    }

    // The rest of a data object's header, after its template name: an optional name and GUID,
    // then the opening brace. Returns the name, empty when there is none.
    std::string_view OpenObject() {
        std::string_view name;
        if (Peek().kind == XTokenKind::Name)
            name = Take().text;
        if (Peek().kind == XTokenKind::Guid)
            Take();
        const XToken open = Take();
        if (open.kind != XTokenKind::Open)
            Fail(open, "expected {");
        return name;
    }

    // From just inside an object to just past its closing brace, nested objects and all.
    void SkipBody() {
        for (size_t depth = 1; depth > 0;) {
            const XToken token = Take();
            if (token.kind == XTokenKind::End)
                Fail(token, "");
            if (token.kind == XTokenKind::Open)
                ++depth;
            else if (token.kind == XTokenKind::Close)
                --depth;
        }
    }

    // The next object inside the one being read; false at its closing brace.
    bool NextChild(XToken* token) {
        SkipSeparators();
        *token = Take();
        return token->kind != XTokenKind::Close;
    }

    void Close() {
        SkipSeparators();
        const XToken token = Take();
        if (token.kind != XTokenKind::Close)
            Fail(token, "expected }");
    }

    uint32_t Integer() {
        SkipSeparators();
        const XToken token = Take();
        uint32_t value = 0;
        const char* end = token.text.data() + token.text.size();
        if (token.kind != XTokenKind::Number ||
            std::from_chars(token.text.data(), end, value).ptr != end)
            Fail(token, "expected a whole number");
        return value;
    }

    // A count of items of `numbers` numbers each, which the rest of the file must be able to
    // hold (each number takes a byte at least), so that no count allocates beyond the file.
    uint32_t Count(size_t numbers) {
        const XToken at = PeekValue();
        const uint32_t count = Integer();
        if (count * static_cast<uint64_t>(numbers) > m_lexer.Remaining())
            Fail(at, "count larger than the data");
        return count;
    }

    float Float() {
        SkipSeparators();
        const XToken token = Take();
        std::string_view text = token.text;
        if (!text.empty() && text[0] == '+')
            text.remove_prefix(1);
        float value = 0.0f;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (ec == std::errc::result_out_of_range) {
            // Too small for a float, it reads as zero; too large, it is refused.
            double wide = 0.0;
            const auto [widePtr, wideEc] = std::from_chars(text.data(), end, wide);
            if (wideEc == std::errc() && widePtr == end && std::fabs(wide) < 1.0) {
                value = static_cast<float>(wide);
                ec = std::errc();
                ptr = end;
            }
        }
        if (token.kind != XTokenKind::Number || ec != std::errc() || ptr != end)
            Fail(token, "expected a number");
        return value;
    }

    Vector3 Vector() {
        Vector3 v;
        v.x = Float();
        v.y = Float();
        v.z = Float();
        return v;
    }

    ColorValue Colour(int channels) {
        ColorValue c;
        c.r = Float();
        c.g = Float();
        c.b = Float();
        if (channels == 4)
            c.a = Float();
        return c;
    }

    // The objects inside a frame (or the file, at depth 0) up to its closing brace, with the
    // subsets of every mesh among them in the frame's coordinates.
    std::vector<XSubset> ParseChildren(int depth, const XToken* frame) {
        std::vector<XSubset> subsets;
        bool transformed = false;
        Matrix matrix;
        for (;;) {
            SkipSeparators();
            const XToken token = Take();
            if (token.kind == XTokenKind::End && frame == nullptr)
                break;
            if (token.kind == XTokenKind::Close && frame != nullptr)
                break;
            if (token.kind == XTokenKind::Open) {
                SkipBody(); // a reference to an object named elsewhere
                continue;
            }
            if (token.kind != XTokenKind::Name)
                Fail(token, "expected an object");
            if (token.text == "template") {
                OpenObject();
                SkipBody();
            } else if (token.text == "Frame") {
                if (depth >= kMaxFrameDepth)
                    Fail(token, "frames nested too deeply");
                OpenObject();
                std::vector<XSubset> inner = ParseChildren(depth + 1, &token);
                std::move(inner.begin(), inner.end(), std::back_inserter(subsets));
            } else if (token.text == "FrameTransformMatrix" && frame != nullptr) {
                OpenObject();
                for (int i = 0; i < 16; ++i)
                    matrix.m[i / 4][i % 4] = Float();
                Close();
                transformed = true;
            } else if (token.text == "Mesh") {
                OpenObject();
                std::vector<XSubset> mesh = ParseMesh();
                std::move(mesh.begin(), mesh.end(), std::back_inserter(subsets));
            } else if (token.text == "Material" && frame == nullptr) {
                const std::string_view name = OpenObject();
                const XMaterial material = ParseMaterial();
                if (!name.empty())
                    m_materials[std::string(name)] = material;
            } else {
                OpenObject();
                SkipBody();
            }
        }
        if (transformed)
            Transform(&subsets, matrix);
        return subsets;
    }

    std::vector<XSubset> ParseMesh() {
        ++m_meshes;
        RawMesh mesh;
        const uint32_t vertexCount = Count(3);
        mesh.positions.reserve(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i)
            mesh.positions.push_back(Vector());
        const uint32_t faceCount = Count(4);
        mesh.faceStarts.reserve(static_cast<size_t>(faceCount) + 1);
        for (uint32_t f = 0; f < faceCount; ++f) {
            for (const uint32_t index : Face())
                mesh.corners.push_back(CheckIndex(index, vertexCount, "face index out of range"));
            mesh.faceStarts.push_back(static_cast<uint32_t>(mesh.corners.size()));
        }
        XToken token;
        while (NextChild(&token)) {
            if (token.kind == XTokenKind::Open) {
                SkipBody();
                continue;
            }
            if (token.kind != XTokenKind::Name)
                Fail(token, "expected an object");
            OpenObject();
            if (token.text == "MeshNormals")
                ParseNormals(&mesh);
            else if (token.text == "MeshTextureCoords")
                ParseTextureCoords(&mesh);
            else if (token.text == "MeshMaterialList")
                ParseMaterialList(&mesh);
            else
                SkipBody();
        }
        return Triangulate(mesh);
    }

    // One face: its corner count (3 or more) and that many indices.
    std::vector<uint32_t> Face() {
        const XToken at = PeekValue();
        const uint32_t count = Count(1);
        if (count < 3)
            Fail(at, "a face needs 3 corners or more");
        std::vector<uint32_t> indices(count);
        for (uint32_t& index : indices)
            index = Integer();
        return indices;
    }

    uint32_t CheckIndex(uint32_t index, size_t limit, const char* what) {
        if (index >= limit)
            Fail(XToken{XTokenKind::Number, {}, m_lexer.Line()}, what);
        return index;
    }

    void ParseNormals(RawMesh* mesh) {
        const uint32_t normalCount = Count(3);
        mesh->normals.clear();
        mesh->normals.reserve(normalCount);
        for (uint32_t i = 0; i < normalCount; ++i)
            mesh->normals.push_back(Vector());
        const XToken at = PeekValue();
        if (Count(4) != mesh->FaceCount())
            Fail(at, "normals for another number of faces");
        mesh->normalCorners.clear();
        for (size_t f = 0; f < mesh->FaceCount(); ++f) {
            const XToken face = PeekValue();
            const std::vector<uint32_t> indices = Face();
            if (indices.size() != mesh->CornerCount(f))
                Fail(face, "normals for another number of corners");
            for (const uint32_t index : indices)
                mesh->normalCorners.push_back(
                    CheckIndex(index, mesh->normals.size(), "normal index out of range"));
        }
        Close();
    }

    void ParseTextureCoords(RawMesh* mesh) {
        const XToken at = PeekValue();
        const uint32_t count = Count(2);
        if (count != mesh->positions.size())
            Fail(at, "texture coordinates for another number of vertices");
        mesh->uv.resize(count);
        for (auto& uv : mesh->uv) {
            uv[0] = Float();
            uv[1] = Float();
        }
        Close();
    }

    void ParseMaterialList(RawMesh* mesh) {
        const uint32_t materialCount = Count(1);
        const XToken at = PeekValue();
        const uint32_t indexCount = Count(1);
        if (indexCount > mesh->FaceCount())
            Fail(at, "more material indices than faces");
        mesh->faceMaterials.resize(indexCount);
        for (uint32_t& index : mesh->faceMaterials)
            index = CheckIndex(Integer(), materialCount, "material index out of range");
        mesh->materials.clear();
        XToken token;
        while (NextChild(&token)) {
            if (token.kind == XTokenKind::Open) {
                mesh->materials.push_back(Reference(token));
            } else if (token.kind == XTokenKind::Name && token.text == "Material") {
                const std::string_view name = OpenObject();
                mesh->materials.push_back(ParseMaterial());
                if (!name.empty())
                    m_materials[std::string(name)] = mesh->materials.back();
            } else if (token.kind == XTokenKind::Name) {
                OpenObject();
                SkipBody();
            } else {
                Fail(token, "expected a material");
            }
            if (mesh->materials.size() > materialCount)
                Fail(token, "more materials than the list counts");
        }
        if (mesh->materials.size() != materialCount)
            Fail(XToken{XTokenKind::Close, {}, m_lexer.Line()},
                 "fewer materials than the list counts");
    }

    // A material named earlier in the file: { name } or { name <GUID> }.
    XMaterial Reference(const XToken& open) {
        const XToken name = Take();
        if (Peek().kind == XTokenKind::Guid)
            Take();
        const XToken close = Take();
        if (close.kind != XTokenKind::Close)
            Fail(close, "expected }");
        const auto found = m_materials.find(name.text);
        if (name.kind != XTokenKind::Name || found == m_materials.end())
            Fail(open, "unknown material");
        return found->second;
    }

    XMaterial ParseMaterial() {
        XMaterial material;
        material.diffuse = Colour(4);
        material.power = Float();
        material.specular = Colour(3);
        material.emissive = Colour(3);
        XToken token;
        while (NextChild(&token)) {
            if (token.kind != XTokenKind::Name)
                Fail(token, "expected an object");
            OpenObject();
            if (token.text == "TextureFilename") {
                SkipSeparators();
                const XToken file = Take();
                if (file.kind != XTokenKind::String)
                    Fail(file, "expected a file name");
                material.textureFile = std::string(file.text);
                Close();
            } else {
                SkipBody();
            }
        }
        return material;
    }

    XLexer m_lexer;
    XToken m_next;
    bool m_peeked = false;
    int m_meshes = 0;
    std::map<std::string, XMaterial, std::less<>> m_materials;
};

// The 16-byte header: "xof ", the version, the format and the size of floats.
bool CheckHeader(const char* data, size_t size, std::string* error) {
    const auto field = [&](size_t at) { return std::string_view(data + at, 4); };
    if (size < 16 || field(0) != "xof ") {
        *error = "not a .x file";
    } else if (field(4) != "0302" && field(4) != "0303") {
        *error = "unknown .x version " + std::string(field(4));
    } else if (field(8) == "bin ") {
        *error = "binary .x files are not read";
    } else if (field(8) == "tzip" || field(8) == "bzip") {
        *error = "compressed .x files are not read";
    } else if (field(8) != "txt ") {
        *error = "unknown .x format";
    } else if (field(12) != "0032" && field(12) != "0064") {
        *error = "unknown float size";
    } else {
        return true;
    }
    return false;
}

} // namespace

bool ParseXFile(const char* data, size_t size, XMesh* mesh, std::string* error) {
    std::string reason;
    if (data == nullptr || !CheckHeader(data, size, &reason)) {
        if (error != nullptr)
            *error = data == nullptr ? "no data" : reason;
        return false;
    }
    try {
        XParser parser(std::string_view(data + 16, size - 16), 1);
        *mesh = parser.ParseFile();
        return true;
    } catch (const ParseError& failure) {
        reason = failure.reason;
    } catch (const std::bad_alloc&) {
        reason = "too large to read";
    }
    if (error != nullptr)
        *error = reason;
    return false;
}

bool ReadXFile(const std::string& path, XMesh* mesh, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr)
            *error = "cannot open " + path;
        return false;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        if (error != nullptr)
            *error = "cannot read " + path;
        return false;
    }
    return ParseXFile(bytes.data(), bytes.size(), mesh, error);
}

} // namespace platform::render
