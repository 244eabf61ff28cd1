#include "platform/render/BackBuffer.h"

namespace {

void DeleteFramebuffer(GLuint* framebuffer, GLuint* colour, GLuint* depth) {
    if (*framebuffer != 0)
        glDeleteFramebuffers(1, framebuffer);
    if (*colour != 0)
        glDeleteRenderbuffers(1, colour);
    if (*depth != 0)
        glDeleteRenderbuffers(1, depth);
    *framebuffer = *colour = *depth = 0;
}

} // namespace

BackBuffer::~BackBuffer() {
    DeleteFramebuffer(&m_framebuffer, &m_colour, &m_depth);
}

void BackBuffer::Make(GLsizei windowWidth, GLsizei windowHeight) {
    m_windowWidth = windowWidth;
    m_windowHeight = windowHeight;
}

bool BackBuffer::WindowFits(GLsizei width, GLsizei height, GLsizei drawableWidth,
                            GLsizei drawableHeight) const {
    return width == m_windowWidth && height == m_windowHeight && width == drawableWidth &&
           height == drawableHeight;
}

bool BackBuffer::Resize(GLsizei width, GLsizei height, bool windowHasIt) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width <= 0 || height <= 0 || width > largest || height > largest)
        return false;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    if (!windowHasIt) {
        // A depth buffer like the window's, so that both draw the same.
        GLint depthBits = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                              GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        if (depthBits > 0) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorage(GL_RENDERBUFFER,
                                  depthBits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24,
                                  width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            DeleteFramebuffer(&framebuffer, &colour, &depth);
            glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
            return false;
        }
    }
    DeleteFramebuffer(&m_framebuffer, &m_colour, &m_depth);
    m_framebuffer = framebuffer;
    m_colour = colour;
    m_depth = depth;
    m_width = width;
    m_height = height;
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    return true;
}

void BackBuffer::CopyToWindow(GLsizei drawableWidth, GLsizei drawableHeight) {
    if (m_framebuffer == 0)
        return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const GLenum filter =
        drawableWidth == m_width && drawableHeight == m_height ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, drawableWidth, drawableHeight,
                      GL_COLOR_BUFFER_BIT, filter);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
}

void BackBuffer::Read(std::vector<uint32_t>* pixels) {
    const size_t w = static_cast<size_t>(m_width);
    const size_t h = static_cast<size_t>(m_height);
    std::vector<uint8_t> rgba(w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(m_framebuffer != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    pixels->resize(w * h);
    // OpenGL's rows run bottom up.
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* row = rgba.data() + (h - 1 - y) * w * 4;
        for (size_t x = 0; x < w; ++x) {
            const uint8_t* p = row + x * 4;
            (*pixels)[y * w + x] = 0xFF000000u | (static_cast<uint32_t>(p[0]) << 16) |
                                   (static_cast<uint32_t>(p[1]) << 8) | p[2];
        }
    }
}
