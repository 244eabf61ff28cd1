#pragma once

#include <cstdint>
#include <epoxy/gl.h>
#include <vector>

// The picture the device draws to: the window's own framebuffer while it has the size the game
// asked for, else a framebuffer of the device's of that size, copied to the window, scaled, at
// Present (an offscreen surface, for one, keeps the size it was made with).
class BackBuffer {
  public:
    BackBuffer() = default;
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;
    ~BackBuffer();

    // Width and height of the window's framebuffer as it was made.
    void Make(GLsizei windowWidth, GLsizei windowHeight);
    // A back buffer of that size: the window's when windowHasIt, else one of the device's,
    // with a depth buffer when the window has one. The contents are lost. False beyond what
    // OpenGL can make.
    bool Resize(GLsizei width, GLsizei height, bool windowHasIt);
    // The window's framebuffer was made of that size and still has it.
    bool WindowFits(GLsizei width, GLsizei height, GLsizei drawableWidth,
                    GLsizei drawableHeight) const;
    // Copies the device's own picture to the window's framebuffer, scaled to its drawable
    // size; nothing when drawing to the window itself. The scissor test must be off.
    void CopyToWindow(GLsizei drawableWidth, GLsizei drawableHeight);
    // ARGB, top row first, opaque: the window shows no alpha.
    void Read(std::vector<uint32_t>* pixels);

  private:
    GLsizei m_windowWidth = 0;
    GLsizei m_windowHeight = 0;
    GLuint m_framebuffer = 0; // 0 while drawing to the window
    GLuint m_colour = 0;
    GLuint m_depth = 0;
    GLsizei m_width = 0;
    GLsizei m_height = 0;
};
