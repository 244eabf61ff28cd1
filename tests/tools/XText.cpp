#include "tests/tools/XText.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace test {

namespace {

struct Token {
    enum Kind { Name, Number, String, Open, Close, Semicolon, Comma, End } kind = End;
    std::string text;
};

class Reader {
  public:
    explicit Reader(const std::string& text) : m_text(text), m_at(16) {}

    Token Next() {
        SkipSpaceAndComments();
        if (m_at >= m_text.size())
            return {Token::End, ""};
        const char c = m_text[m_at];
        if (c == '{' || c == '}' || c == ';' || c == ',') {
            ++m_at;
            const Token::Kind kind = c == '{'   ? Token::Open
                                     : c == '}' ? Token::Close
                                     : c == ';' ? Token::Semicolon
                                                : Token::Comma;
            return {kind, std::string(1, c)};
        }
        if (c == '"') {
            const size_t end = m_text.find('"', m_at + 1);
            if (end == std::string::npos)
                throw std::runtime_error("unterminated string");
            Token token{Token::String, m_text.substr(m_at + 1, end - m_at - 1)};
            m_at = end + 1;
            return token;
        }
        if (c == '<') {
            // A template's GUID.
            const size_t end = m_text.find('>', m_at);
            if (end == std::string::npos)
                throw std::runtime_error("unterminated GUID");
            Token token{Token::Name, m_text.substr(m_at, end + 1 - m_at)};
            m_at = end + 1;
            return token;
        }
        if (c == '[' || c == ']') {
            ++m_at;
            return {Token::Name, std::string(1, c)};
        }
        const size_t start = m_at;
        if (c == '-' || c == '+' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) {
            while (m_at < m_text.size() &&
                   (std::isdigit(static_cast<unsigned char>(m_text[m_at])) ||
                    std::string("+-.eE").find(m_text[m_at]) != std::string::npos))
                ++m_at;
            return {Token::Number, m_text.substr(start, m_at - start)};
        }
        while (m_at < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[m_at])) ||
                                        m_text[m_at] == '_' || m_text[m_at] == '-'))
            ++m_at;
        if (m_at == start)
            throw std::runtime_error(std::string("unexpected character '") + c + "'");
        return {Token::Name, m_text.substr(start, m_at - start)};
    }

    Token Peek() {
        const size_t at = m_at;
        Token token = Next();
        m_at = at;
        return token;
    }

    void Expect(Token::Kind kind, const char* what) {
        const Token token = Next();
        if (token.kind != kind)
            throw std::runtime_error(std::string("expected ") + what + ", found '" + token.text +
                                     "'");
    }

    double Number() {
        const Token token = Next();
        if (token.kind != Token::Number)
            throw std::runtime_error("expected a number, found '" + token.text + "'");
        char* end = nullptr;
        const double value = std::strtod(token.text.c_str(), &end);
        if (*end != '\0')
            throw std::runtime_error("malformed number '" + token.text + "'");
        return value;
    }

    // A member: a number and its semicolon.
    double Member() {
        const double value = Number();
        Expect(Token::Semicolon, "';' after a member");
        return value;
    }

    int Count() {
        const double value = Member();
        if (value < 0 || value != static_cast<int>(value))
            throw std::runtime_error("a count is not a whole number");
        return static_cast<int>(value);
    }

    // What follows element i of an array of n.
    void AfterElement(int i, int n) {
        if (i + 1 < n)
            Expect(Token::Comma, "',' between array elements");
        else
            Expect(Token::Semicolon, "';' after an array");
    }

    // An array of n whole numbers: "a,b,c;".
    std::vector<int> Integers(int n) {
        std::vector<int> values;
        for (int i = 0; i < n; ++i) {
            values.push_back(static_cast<int>(Number()));
            AfterElement(i, n);
        }
        return values;
    }

    // An array of n records of k numbers: "x;y;z;,x;y;z;;".
    template <size_t k> std::vector<std::array<double, k>> Records(int n) {
        std::vector<std::array<double, k>> records(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            for (double& v : records[static_cast<size_t>(i)])
                v = Member();
            AfterElement(i, n);
        }
        return records;
    }

    std::vector<std::vector<int>> Faces(int n) {
        std::vector<std::vector<int>> faces;
        for (int i = 0; i < n; ++i) {
            faces.push_back(Integers(Count()));
            AfterElement(i, n);
        }
        return faces;
    }

    // An object's opening: its template's name, an optional name of its own, and '{'.
    std::string Open() {
        const Token kind = Next();
        if (kind.kind != Token::Name)
            throw std::runtime_error("expected an object, found '" + kind.text + "'");
        if (Peek().kind == Token::Name)
            Next();
        Expect(Token::Open, "'{'");
        return kind.text;
    }

    // Skips the rest of an object whose '{' has been read.
    void SkipObject() {
        for (int depth = 1; depth > 0;) {
            const Token token = Next();
            if (token.kind == Token::End)
                throw std::runtime_error("unterminated object");
            depth += token.kind == Token::Open ? 1 : token.kind == Token::Close ? -1 : 0;
        }
    }

  private:
    void SkipSpaceAndComments() {
        while (m_at < m_text.size()) {
            if (std::isspace(static_cast<unsigned char>(m_text[m_at]))) {
                ++m_at;
            } else if (m_text.compare(m_at, 2, "//") == 0 || m_text[m_at] == '#') {
                while (m_at < m_text.size() && m_text[m_at] != '\n')
                    ++m_at;
            } else {
                break;
            }
        }
    }

    const std::string& m_text;
    size_t m_at;
};

XMaterial ReadMaterial(Reader& in) {
    XMaterial material;
    material.faceColour = in.Records<4>(1)[0];
    material.power = in.Member();
    material.specular = in.Records<3>(1)[0];
    material.emissive = in.Records<3>(1)[0];
    while (in.Peek().kind != Token::Close) {
        if (in.Open() != "TextureFilename") {
            in.SkipObject();
            continue;
        }
        const Token file = in.Next();
        if (file.kind != Token::String)
            throw std::runtime_error("expected a file name");
        in.Expect(Token::Semicolon, "';' after the file name");
        in.Expect(Token::Close, "'}'");
        material.textureFile = file.text;
    }
    in.Expect(Token::Close, "'}'");
    return material;
}

void ReadMesh(Reader& in, XMeshText* mesh) {
    mesh->positions = in.Records<3>(in.Count());
    mesh->faces = in.Faces(in.Count());
    while (in.Peek().kind != Token::Close) {
        const std::string kind = in.Open();
        if (kind == "MeshNormals") {
            mesh->normals = in.Records<3>(in.Count());
            mesh->normalFaces = in.Faces(in.Count());
            in.Expect(Token::Close, "'}'");
        } else if (kind == "MeshTextureCoords") {
            mesh->textureCoords = in.Records<2>(in.Count());
            in.Expect(Token::Close, "'}'");
        } else if (kind == "MeshMaterialList") {
            const int materials = in.Count();
            mesh->faceMaterials = in.Integers(in.Count());
            for (int i = 0; i < materials; ++i) {
                if (in.Open() != "Material")
                    throw std::runtime_error("expected a Material");
                mesh->materials.push_back(ReadMaterial(in));
            }
            in.Expect(Token::Close, "'}'");
        } else {
            in.SkipObject();
        }
    }
    in.Expect(Token::Close, "'}'");
}

} // namespace

bool ReadXMesh(const std::string& text, XMeshText* mesh, std::string* error) {
    *mesh = {};
    mesh->header = text.substr(0, 16);
    try {
        if (mesh->header.compare(0, 4, "xof ") != 0 || mesh->header.compare(8, 3, "txt") != 0)
            throw std::runtime_error("not the text form of a .x file");
        Reader in(text);
        while (in.Peek().kind != Token::End) {
            const std::string kind = in.Open();
            if (kind == "Mesh") {
                ReadMesh(in, mesh);
                return true;
            }
            in.SkipObject();
        }
        throw std::runtime_error("no Mesh");
    } catch (const std::exception& e) {
        *error = e.what();
        return false;
    }
}

} // namespace test
