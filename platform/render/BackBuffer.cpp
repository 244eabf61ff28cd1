#include "platform/render/BackBuffer.h"

BackBuffer::~BackBuffer() {
    if (m_framebuffer != 0)
        glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colour != 0)
        glDeleteRenderbuffers(1, &m_colour);
    if (m_depth != 0)
        glDeleteRenderbuffers(1, &m_depth);
}

bool BackBuffer::Make() {
    GLint depthBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    glGenFramebuffers(1, &m_framebuffer);
    glGenRenderbuffers(1, &m_colour);
    if (depthBits > 0)
        glGenRenderbuffers(1, &m_depth);
    return Resize(1, 1);
}

bool BackBuffer::Resize(GLsizei width, GLsizei height) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width <= 0 || height <= 0 || width > largest || height > largest)
        return false;
    // No alpha: the picture is opaque, as on the window, whatever alpha was drawn.
    glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
    if (m_depth != 0) {
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    if (m_depth != 0)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    m_width = width;
    m_height = height;
    return true;
}

void BackBuffer::CopyToWindow(GLsizei windowWidth, GLsizei windowHeight) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const GLenum filter =
        windowWidth == m_width && windowHeight == m_height ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      filter);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
}

void BackBuffer::Read(std::vector<uint32_t>* pixels) {
    const size_t w = static_cast<size_t>(m_width);
    const size_t h = static_cast<size_t>(m_height);
    std::vector<uint8_t> rgba(w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    pixels->resize(w * h);
    // OpenGL's rows run bottom up.
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* row = rgba.data() + (h - 1 - y) * w * 4;
        for (size_t x = 0; x < w; ++x) {
            const uint8_t* p = row + x * 4;
            (*pixels)[y * w + x] = (static_cast<uint32_t>(p[3]) << 24) |
                                   (static_cast<uint32_t>(p[0]) << 16) |
                                   (static_cast<uint32_t>(p[1]) << 8) | p[2];
        }
    }
}
