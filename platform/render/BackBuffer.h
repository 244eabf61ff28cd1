#pragma once

#include <cstdint>
#include <epoxy/gl.h>
#include <vector>

// The device's own back buffer: a framebuffer of the size the game asked for, drawn to and read
// back, and copied to the window at Present. It has the size of the last Reset whatever the
// window system gives the window (an offscreen surface keeps the size it was made with).
class BackBuffer {
  public:
    BackBuffer() = default;
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;
    ~BackBuffer();

    // Makes the framebuffer, with a depth buffer when the window's context has one.
    bool Make();
    // New storage of that size; the contents are lost. False beyond what OpenGL can make.
    bool Resize(GLsizei width, GLsizei height);
    // Copies the picture to the window's framebuffer, scaled to its drawable size, and makes
    // the back buffer the target of drawing again.
    void CopyToWindow(GLsizei windowWidth, GLsizei windowHeight);
    // ARGB, top row first.
    void Read(std::vector<uint32_t>* pixels);

  private:
    GLuint m_framebuffer = 0;
    GLuint m_colour = 0;
    GLuint m_depth = 0;
    GLsizei m_width = 0;
    GLsizei m_height = 0;
};
