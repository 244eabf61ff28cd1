#pragma once

#include <epoxy/gl.h>
#include <string>

// The one shader program that draws everything the way the game's fixed-function pipeline
// would: world x view x projection with depth 0 to 1, one directional light lit per vertex,
// unlit draws, pixel-position draws, texel modulated by the vertex colour.

// Vertex attribute locations.
constexpr GLuint kPositionAttribute = 0; // x, y, z (lit) or x, y, z, rhw (screen)
constexpr GLuint kNormalAttribute = 1;
constexpr GLuint kColourAttribute = 2;
constexpr GLuint kTexCoordAttribute = 3;

// Uniform block binding points.
constexpr GLuint kFixedFunctionBinding = 0;
constexpr GLuint kWorldsBinding = 1;
constexpr GLuint kDrawsBinding = 2;

enum class ShadeMode : GLint { Lit = 0, Unlit = 1, Screen = 2 };

// The block "FixedFunction", laid out by std140 rules (vec4 and mat4 members only, so the
// C++ layout is the same).
struct FixedFunctionBlock {
    float viewProjection[16]; // view x projection as the game keeps it (row vectors)
    float materialDiffuse[4];
    float materialAmbient[4];
    float ambientLight[4];
    float lightDiffuse[4];   // 0 when the light is off
    float lightDirection[4]; // the way the light shines, in world space
    float viewportSize[4];   // width, height in pixels
    GLint mode[4];           // ShadeMode, normalise normals
};
static_assert(sizeof(FixedFunctionBlock) == 176);

class FixedFunctionProgram {
  public:
    FixedFunctionProgram() = default;
    FixedFunctionProgram(const FixedFunctionProgram&) = delete;
    FixedFunctionProgram& operator=(const FixedFunctionProgram&) = delete;
    ~FixedFunctionProgram();

    // Compiles and links; false with the compiler's words in error.
    bool Build(int maxDraws, int maxWorlds, std::string* error);
    GLuint Id() const { return m_program; }

  private:
    GLuint m_program = 0;
};
