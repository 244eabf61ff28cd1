#pragma once

#include "host/HostApplication.h"

// Painting straight into a window, outside the frames: a device context is the window's whole
// picture for as long as it is held; releasing it shows what was painted.
struct HostDC;

constexpr UINT DT_CENTER = 0x01;
constexpr UINT DT_VCENTER = 0x04;
constexpr UINT DT_SINGLELINE = 0x20;

// The window's client area, (0, 0) at its top left; false without a window.
BOOL GetClientRect(SDL_Window* window, ClientArea* area);
// Null for a window without a device.
HostDC* GetDC(SDL_Window* window);
// The window's default look: black text in the system's sans-serif face on white.
// With DT_CENTER | DT_VCENTER | DT_SINGLELINE the line is centred in the area. length -1: up to
// the terminating NUL. Returns the text's height in pixels, 0 when nothing was drawn.
int DrawTextA(HostDC* dc, const char* text, int length, const ClientArea* area, UINT format);
int ReleaseDC(SDL_Window* window, HostDC* dc);
