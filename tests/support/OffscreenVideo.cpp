/*
 * Selects SDL's offscreen driver, then starts video and loads OpenGL; the variable must be set
 * first, since SDL reads it when video starts.
 */
#include "tests/support/OffscreenVideo.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace test {

void UseOffscreenVideo() {
    // Runs once; after a throw the next call tries again.
    static const bool started = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
        if (SDL_GL_LoadLibrary(nullptr) != 0)
            throw std::runtime_error(std::string("OpenGL: ") + SDL_GetError());
        return true;
    }();
    (void)started;
}

} // namespace test
