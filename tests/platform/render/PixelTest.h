#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "tests/platform/render/TestScene.h"
#include "tests/support/OffscreenDevice.h"
#include "tests/support/Screenshot.h"

namespace test {

// Per channel (red, green, blue) within tolerance steps of 255.
::testing::AssertionResult ColourNear(uint32_t actual, uint32_t expected, int tolerance = 2);

// A small device set up as the game sets it, with ambient 0. Every frame a test draws is
// written as a screenshot named after the test.
class PixelTest : public ::testing::Test {
  protected:
    explicit PixelTest(int width = 64, int height = 64);

    RenderDevice* Device() const { return m_offscreen->Device(); }
    SDL_Window* Window() const { return m_offscreen->Window(); }

    // Clears to the colour, draws inside a scene, and reads the back buffer; the screenshot is
    // named after the test, with the suffix when given.
    Frame DrawFrame(const std::function<void()>& draw, uint32_t clearColour = 0xFF000000u,
                    const std::string& suffix = "");
    // The cube with the identity world transform unless given, with a white material; the
    // first face alone (z = -1) when triangles is 2.
    void DrawCube(Texture* texture, const Matrix* world = nullptr, float alpha = 1.0f,
                  UINT triangles = 12);

  private:
    std::unique_ptr<OffscreenDevice> m_offscreen; // made first, released last

  protected:
    VertexBufferPtr m_cube;
};

} // namespace test
