#include "tests/support/OffscreenDevice.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace test {

OffscreenDevice::OffscreenDevice(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    // SDL's video and its OpenGL library stay loaded until the process ends, so that the
    // graphics driver is still there when the leak checker names the allocations it made.
    static const bool loaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)loaded;
    RenderDevice::RequestContext(true);
    m_window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (m_window == nullptr)
        throw std::runtime_error(std::string("window: ") + SDL_GetError());
    if (FAILED(RenderDevice::Create(m_window, &m_device)))
        throw std::runtime_error(RenderDevice::LastCreateError());
}

OffscreenDevice::~OffscreenDevice() {
    if (m_device != nullptr)
        m_device->Release();
    SDL_DestroyWindow(m_window);
}

} // namespace test
