#include "host/FrameWait.h"

#include <SDL2/SDL.h>

bool WaitForFrameDue(const std::function<double()>& now, double due,
                     const std::function<bool(const SDL_Event&)>& handle) {
    for (;;) {
        const int milliseconds = static_cast<int>((due - now()) * 1000.0);
        if (milliseconds <= 0)
            return false;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, milliseconds) == 0)
            continue;
        if (!handle(event))
            return false;
        if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.repeat == 0)
            return true;
    }
}
