#pragma once

#include <functional>

union SDL_Event;

// Waits until a frame is due (`due` on the clock `now`, in seconds), handing every event that
// comes meanwhile to `handle`, which returns false to stop waiting. A key pressed or released
// ends the wait at once, so that its frame runs without waiting out the period; SDL's key
// repeats do not. Returns true when a key ended it.
bool WaitForFrameDue(const std::function<double()>& now, double due,
                     const std::function<bool(const SDL_Event&)>& handle);
