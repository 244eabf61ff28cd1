#pragma once

#include "platform/render/RenderDevice.h"

struct SDL_Window;

namespace test {

// A hidden window of the given size on SDL's offscreen video driver (EGL, no X server), with the
// render device on it: the real OpenGL device, drawn by Mesa's software rasteriser.
class OffscreenDevice {
  public:
    explicit OffscreenDevice(int width = 640, int height = 480);
    OffscreenDevice(const OffscreenDevice&) = delete;
    OffscreenDevice& operator=(const OffscreenDevice&) = delete;
    ~OffscreenDevice();

    RenderDevice* Device() const { return m_device; }
    SDL_Window* Window() const { return m_window; }

  private:
    SDL_Window* m_window = nullptr;
    RenderDevice* m_device = nullptr;
};

} // namespace test
