#include "platform/render/FixedFunctionProgram.h"

#include <vector>

namespace {

// The fixed-function state, and the world transforms of one call, one per instance.
constexpr const char* kBlocks = R"(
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
)";

// The game's matrices are row-vector matrices; their bytes read as column-major matrices are
// the same transforms for column vectors, so M * v here is the game's v x M.
constexpr const char* kVertexShader = R"(
layout(std140) uniform Worlds {
    mat4 world[MAX_INSTANCES];
};

layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aTexCoord;

out vec4 vColour;
out vec2 vTexCoord;

void main() {
    vTexCoord = aTexCoord;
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
    mat4 m = world[gl_InstanceID];
    vec4 clip = viewProjection * (m * vec4(aPosition.xyz, 1.0));
    // Depth 0 to 1 of the game's projection to OpenGL's -1 to 1.
    gl_Position = vec4(clip.xy, clip.z * 2.0 - clip.w, clip.w);
    if (mode.x == 1) {
        vColour = vec4(1.0);
        return;
    }
    // The normal turned and scaled by the world transform, as the game's lighting expects;
    // renormalised only when asked.
    vec3 n = mat3(m) * aNormal;
    if (mode.y != 0)
        n = normalize(n);
    float diffuse = max(0.0, dot(n, -lightDirection.xyz));
    vec3 colour = materialAmbient.rgb * ambientLight.rgb +
                  materialDiffuse.rgb * lightDiffuse.rgb * diffuse;
    vColour = clamp(vec4(colour, materialDiffuse.a), 0.0, 1.0);
}
)";

// No uniform block here: a fragment stage whose constants change with every world transform
// costs the software rasteriser dearly. Without a texture the device binds a white one.
constexpr const char* kFragmentShader = R"(
uniform sampler2D uTexture;

in vec4 vColour;
in vec2 vTexCoord;

out vec4 fragColour;

void main() {
    fragColour = texture(uTexture, vTexCoord) * vColour;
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

bool FixedFunctionProgram::Build(int maxInstances, std::string* error) {
    const std::string version = "#version 330 core\n";
    const std::string vertexSource = version + "#define MAX_INSTANCES " +
                                     std::to_string(maxInstances) + "\n" + kBlocks + kVertexShader;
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
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "uTexture"), 0);
    return true;
}
