#pragma once

namespace test {

// SDL's offscreen video driver (EGL, no X server) for the rest of the process, with its OpenGL
// library loaded for good, so that the graphics driver is still there when the leak checker
// names the allocations it made for itself.
void UseOffscreenVideo();

} // namespace test
