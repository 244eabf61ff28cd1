#pragma once

#include <array>
#include <epoxy/gl.h>

struct RenderStats;

// The OpenGL state the device last sent, so that a call which would change nothing is never
// made. Every call that is made counts as one state change in the stats.
class GlStateCache {
  public:
    explicit GlStateCache(RenderStats* stats) : m_stats(stats) {}

    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void DepthRange(float nearZ, float farZ);
    // Off when width or height is 0.
    void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
    void Enable(GLenum capability, bool on);
    void FrontFace(GLenum mode);
    void DepthMask(bool on);
    void DepthFunc(GLenum function);
    void BlendFunc(GLenum source, GLenum destination);
    void PolygonMode(GLenum mode);
    // On unit 0, the one the device samples.
    void BindTexture(GLuint arrayTexture);
    void SamplerParameter(GLuint sampler, GLenum name, GLint value);
    void BindVertexArray(GLuint vertexArray);
    // A texture or vertex array that is deleted is no longer bound.
    void Forget(GLuint texture, GLuint vertexArray);
    // Counts a change made outside the cache (a vertex layout, a uniform upload).
    void Count(int changes = 1);

  private:
    // Store value and say whether that changed what was cached, counting the change.
    bool Changed(GLint& cached, GLint value);
    template <class T, size_t N>
    bool Changed(std::array<T, N>& cached, const std::array<T, N>& value);

    RenderStats* m_stats;
    static constexpr GLint kUnknown = -1;
    std::array<GLint, 4> m_viewport = {kUnknown, kUnknown, kUnknown, kUnknown};
    std::array<float, 2> m_depthRange = {-1.0f, -1.0f};
    std::array<GLint, 4> m_scissor = {kUnknown, kUnknown, kUnknown, kUnknown};
    GLint m_scissorOn = kUnknown;
    GLint m_cullOn = kUnknown;
    GLint m_depthTestOn = kUnknown;
    GLint m_blendOn = kUnknown;
    GLint m_frontFace = kUnknown;
    GLint m_depthMask = kUnknown;
    GLint m_depthFunc = kUnknown;
    std::array<GLint, 2> m_blend = {kUnknown, kUnknown};
    GLint m_polygonMode = kUnknown;
    GLint m_texture = kUnknown;
    GLint m_vertexArray = kUnknown;
    GLint m_minFilter = kUnknown;
    GLint m_magFilter = kUnknown;
    GLint m_wrapS = kUnknown;
    GLint m_wrapT = kUnknown;
};
