/*
 * Keeps a copy of the OpenGL state last sent and skips calls that would set it again. Setters pass
 * the new value to Changed, which stores and counts it, and call OpenGL only when that returns
 * true. Members start at -1, so the first ordinary value goes through. The copy holds only while
 * these states are changed nowhere else in the same context.
 */
#include "platform/render/GlStateCache.h"

#include "platform/render/RenderDevice.h"

bool GlStateCache::Changed(GLint& cached, GLint value) {
    if (cached == value)
        return false;
    cached = value;
    ++m_stats->glStateChanges;
    return true;
}

void GlStateCache::Count(int changes) {
    m_stats->glStateChanges += changes;
}

// For settings sent as a group: one differing element stores all and sends the whole call, counted
// once. From 0, 0, 800, 600 to 0, 0, 800, 300 is one change.
template <class T, size_t N>
bool GlStateCache::Changed(std::array<T, N>& cached, const std::array<T, N>& value) {
    if (cached == value)
        return false;
    cached = value;
    ++m_stats->glStateChanges;
    return true;
}

void GlStateCache::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (Changed(m_viewport, {x, y, width, height}))
        glViewport(x, y, width, height);
}

void GlStateCache::DepthRange(float nearZ, float farZ) {
    if (Changed(m_depthRange, {nearZ, farZ}))
        glDepthRange(nearZ, farZ);
}

void GlStateCache::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    const bool on = width > 0 && height > 0;
    Enable(GL_SCISSOR_TEST, on);
    // The rectangle is compared only when the test is on, so off and on again with the same one
    // sends just the two switches.
    if (on && Changed(m_scissor, {x, y, width, height}))
        glScissor(x, y, width, height);
}

void GlStateCache::Enable(GLenum capability, bool on) {
    GLint* cached = nullptr;
    switch (capability) {
    case GL_CULL_FACE:
        cached = &m_cullOn;
        break;
    case GL_DEPTH_TEST:
        cached = &m_depthTestOn;
        break;
    case GL_BLEND:
        cached = &m_blendOn;
        break;
    case GL_SCISSOR_TEST:
        cached = &m_scissorOn;
        break;
    // A capability without a member here is neither sent nor counted.
    default:
        return;
    }
    if (!Changed(*cached, on ? 1 : 0))
        return;
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

void GlStateCache::FrontFace(GLenum mode) {
    if (Changed(m_frontFace, static_cast<GLint>(mode)))
        glFrontFace(mode);
}

void GlStateCache::DepthMask(bool on) {
    if (Changed(m_depthMask, on ? 1 : 0))
        glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GlStateCache::DepthFunc(GLenum function) {
    if (Changed(m_depthFunc, static_cast<GLint>(function)))
        glDepthFunc(function);
}

void GlStateCache::BlendFunc(GLenum source, GLenum destination) {
    if (Changed(m_blend, {static_cast<GLint>(source), static_cast<GLint>(destination)}))
        glBlendFunc(source, destination);
}

void GlStateCache::PolygonMode(GLenum mode) {
    if (Changed(m_polygonMode, static_cast<GLint>(mode)))
        glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void GlStateCache::BindTexture(GLuint texture) {
    if (Changed(m_texture, static_cast<GLint>(texture)))
        glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
}

// One set of values is kept whatever sampler is passed, so the cache fits the use of a single
// sampler object.
void GlStateCache::SamplerParameter(GLuint sampler, GLenum name, GLint value) {
    GLint* cached = nullptr;
    switch (name) {
    case GL_TEXTURE_MIN_FILTER:
        cached = &m_minFilter;
        break;
    case GL_TEXTURE_MAG_FILTER:
        cached = &m_magFilter;
        break;
    case GL_TEXTURE_WRAP_S:
        cached = &m_wrapS;
        break;
    case GL_TEXTURE_WRAP_T:
        cached = &m_wrapT;
        break;
    default:
        return;
    }
    if (Changed(*cached, value))
        glSamplerParameteri(sampler, name, value);
}

void GlStateCache::BindVertexArray(GLuint vertexArray) {
    if (Changed(m_vertexArray, static_cast<GLint>(vertexArray)))
        glBindVertexArray(vertexArray);
}

// OpenGL unbinds a bound object when it is deleted and may give its name to a new one, which would
// then look bound already. An argument of 0 means there is nothing of that kind to forget.
void GlStateCache::Forget(GLuint texture, GLuint vertexArray) {
    if (texture != 0 && m_texture == static_cast<GLint>(texture))
        m_texture = 0;
    if (vertexArray != 0 && m_vertexArray == static_cast<GLint>(vertexArray))
        m_vertexArray = 0;
}
