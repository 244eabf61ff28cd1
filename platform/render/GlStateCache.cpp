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

void GlStateCache::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (m_viewport[0] == x && m_viewport[1] == y && m_viewport[2] == width &&
        m_viewport[3] == height)
        return;
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
    ++m_stats->glStateChanges;
    glViewport(x, y, width, height);
}

void GlStateCache::DepthRange(float nearZ, float farZ) {
    if (m_depthRange[0] == nearZ && m_depthRange[1] == farZ)
        return;
    m_depthRange[0] = nearZ;
    m_depthRange[1] = farZ;
    ++m_stats->glStateChanges;
    glDepthRange(nearZ, farZ);
}

void GlStateCache::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    const bool on = width > 0 && height > 0;
    Enable(GL_SCISSOR_TEST, on);
    if (!on ||
        (m_scissor[0] == x && m_scissor[1] == y && m_scissor[2] == width && m_scissor[3] == height))
        return;
    m_scissor[0] = x;
    m_scissor[1] = y;
    m_scissor[2] = width;
    m_scissor[3] = height;
    ++m_stats->glStateChanges;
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
    if (m_blendSource == static_cast<GLint>(source) &&
        m_blendDestination == static_cast<GLint>(destination))
        return;
    m_blendSource = static_cast<GLint>(source);
    m_blendDestination = static_cast<GLint>(destination);
    ++m_stats->glStateChanges;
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

void GlStateCache::Forget(GLuint texture, GLuint vertexArray) {
    if (texture != 0 && m_texture == static_cast<GLint>(texture))
        m_texture = 0;
    if (vertexArray != 0 && m_vertexArray == static_cast<GLint>(vertexArray))
        m_vertexArray = 0;
}
