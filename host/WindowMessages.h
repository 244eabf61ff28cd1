#pragma once

#include <cstdint>

#include "platform/system/Result.h"

struct SDL_Window;

// The messages a window of the host receives, made of SDL's events: the application answers
// them in its HandleMessage, the host's own handling behind it.
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

constexpr UINT WM_PAINT = 0x000F;   // the window must be drawn again (SDL: exposed)
constexpr UINT WM_CLOSE = 0x0010;   // the window is to close (its close box, or the program)
constexpr UINT WM_COMMAND = 0x0111; // a command of the window's menu or accelerators

constexpr UINT LOWORD(WPARAM value) {
    return static_cast<UINT>(value & 0xFFFFu);
}

// The commands of the window's menu and accelerators. An SDL window has no menu bar: the
// commands come from keys (Alt+Enter, Alt+X) and, for the device settings, from F2 through the
// game's own input.
enum MenuCommand : UINT {
    CommandConfigureDisplay = 40002, // "Config &display...\tF2"
    CommandToggleFullscreen = 40003, // Alt+Enter
    CommandExit = 40006,             // "E&xit\tESC" and Alt+X
};

// Hands the message to the window's application at once and returns its answer; nothing for a
// window the host does not know (or none).
LRESULT SendMessageA(SDL_Window* window, UINT message, WPARAM wParam, LPARAM lParam);
