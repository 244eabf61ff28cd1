/*
 * Opens a hidden SDL window for tests and creates a render device on it, throwing with the reason
 * if either fails.
 */
#include "tests/support/OffscreenDevice.h"

#include <SDL2/SDL.h>
#include <stdexcept>
#include <string>

#include "tests/support/OffscreenVideo.h"

namespace test {

OffscreenDevice::OffscreenDevice(int width, int height) {
    UseOffscreenVideo();
    RenderDevice::RequestContext(true);
    m_window = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (m_window == nullptr)
        throw std::runtime_error(std::string("window: ") + SDL_GetError());
    if (FAILED(RenderDevice::Create(m_window, &m_device)))
        throw std::runtime_error(RenderDevice::LastCreateError());
}

OffscreenDevice::~OffscreenDevice() {
    // The device was created on the window, so it is released before the window goes.
    if (m_device != nullptr)
        m_device->Release();
    SDL_DestroyWindow(m_window);
}

} // namespace test
