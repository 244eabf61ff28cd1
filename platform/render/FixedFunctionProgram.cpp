#include "platform/render/FixedFunctionProgram.h"

#include <vector>

namespace {

// The game's matrices are row-vector matrices; their bytes read as column-major matrices are
// the same transforms for column vectors, so M * v here is the game's v x M.
//
// One call draws several of the game's draws: the draws of a run follow on from one another
// with as many vertices each, those of an instanced call are one instance each. Each has its
// world transform and texture layer in the tables.
constexpr const char* kVertexShader = R"(
layout(std140) uniform FixedFunction {
    mat4 viewProjection;
    vec4 materialDiffuse;
    vec4 materialAmbient;
    vec4 ambientLight;
    vec4 lightDiffuse;
    vec4 lightDirection;
    vec4 viewportSize;
    ivec4 mode;
};
layout(std140) uniform Worlds {
    mat4 worlds[MAX_WORLDS];
};
layout(std140) uniform Draws {
    ivec4 draws[MAX_DRAWS]; // world, layer
};

layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aTexCoord;

out vec4 vColour;
out vec2 vTexCoord;
flat out float vLayer;

void main() {
    ivec4 draw = draws[gl_InstanceID + (gl_VertexID - mode.z) / mode.w];
    vTexCoord = aTexCoord;
    vLayer = float(draw.y);
    if (mode.x == 2) {
        // Pixel positions: (0, 0) the viewport's top-left corner, (w, h) its bottom-right;
        // rhw is 1 / w.
        float w = 1.0 / aPosition.w;
        vec2 ndc = vec2(aPosition.x / viewportSize.x * 2.0 - 1.0,
                        1.0 - aPosition.y / viewportSize.y * 2.0);
        gl_Position = vec4(ndc * w, (aPosition.z * 2.0 - 1.0) * w, w);
        vColour = aColour;
        return;
    }
    mat4 world = worlds[draw.x];
    vec4 clip = viewProjection * (world * vec4(aPosition.xyz, 1.0));
    // Depth 0 to 1 of the game's projection to OpenGL's -1 to 1.
    gl_Position = vec4(clip.xy, clip.z * 2.0 - clip.w, clip.w);
    if (mode.x == 1) {
        vColour = vec4(1.0);
        return;
    }
    // The normal carried by the inverse transpose of the world transform, as fixed-function
    // lighting does (a cube scaled by s has normals of length 1 / s); renormalised only when
    // asked.
    vec3 n = transpose(inverse(mat3(world))) * aNormal;
    if (mode.y != 0)
        n = normalize(n);
    float diffuse = max(0.0, dot(n, -lightDirection.xyz));
    vec3 colour = materialAmbient.rgb * ambientLight.rgb +
                  materialDiffuse.rgb * lightDiffuse.rgb * diffuse;
    vColour = clamp(vec4(colour, materialDiffuse.a), 0.0, 1.0);
}
)";

// No uniform block here: a fragment stage whose constants change from call to call costs the
// software rasteriser dearly. Without a texture the device draws a white layer.
constexpr const char* kFragmentShader = R"(
uniform sampler2DArray uTextures;

in vec4 vColour;
in vec2 vTexCoord;
flat in float vLayer;

out vec4 fragColour;

void main() {
    fragColour = texture(uTextures, vec3(vTexCoord, vLayer)) * vColour;
}
)";

GLuint Compile(GLenum type, const std::string& source, std::string* error) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length) + 1);
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    *error = std::string("shader: ") + log.data();
    glDeleteShader(shader);
    return 0;
}

} // namespace

FixedFunctionProgram::~FixedFunctionProgram() {
    if (m_program != 0)
        glDeleteProgram(m_program);
}

bool FixedFunctionProgram::Build(int maxDraws, int maxWorlds, std::string* error) {
    const std::string version = "#version 330 core\n";
    const std::string vertexSource = version + "#define MAX_DRAWS " + std::to_string(maxDraws) +
                                     "\n#define MAX_WORLDS " + std::to_string(maxWorlds) + "\n" +
                                     kVertexShader;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vertex == 0)
        return false;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, version + kFragmentShader, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    glLinkProgram(m_program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length) + 1);
        glGetProgramInfoLog(m_program, length, nullptr, log.data());
        *error = std::string("shader program: ") + log.data();
        return false;
    }
    glUniformBlockBinding(m_program, glGetUniformBlockIndex(m_program, "FixedFunction"),
                          kFixedFunctionBinding);
    glUniformBlockBinding(m_program, glGetUniformBlockIndex(m_program, "Worlds"), kWorldsBinding);
    glUniformBlockBinding(m_program, glGetUniformBlockIndex(m_program, "Draws"), kDrawsBinding);
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "uTextures"), 0);
    return true;
}
