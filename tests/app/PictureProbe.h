#pragma once
// Looking at the game's 640 by 480 picture: the colours of its pixels, and how many of a region
// have a colour. Used by the picture tests on the drawn frame and by the end-to-end run on the
// window's screenshot.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "tests/support/Screenshot.h"

namespace test {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

inline int Red(uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
inline int Green(uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
inline int Blue(uint32_t p) {
    return static_cast<int>(p & 0xFF);
}

inline bool IsYellow(uint32_t p) {
    return Red(p) > 200 && Green(p) > 200 && Blue(p) < 90;
}
inline bool IsRed(uint32_t p) {
    return Red(p) > 200 && Green(p) < 70 && Blue(p) < 70;
}
// Close to the colour in every channel.
inline std::function<bool(uint32_t)> Near(uint32_t colour, int tolerance = 40) {
    return [colour, tolerance](uint32_t p) {
        return std::abs(Red(p) - Red(colour)) <= tolerance &&
               std::abs(Green(p) - Green(colour)) <= tolerance &&
               std::abs(Blue(p) - Blue(colour)) <= tolerance;
    };
}
// The gold of the coin cube and the ochre of the floor: warm, clearly brighter in red than blue.
inline bool IsGold(uint32_t p) {
    return Red(p) > 120 && Red(p) - Blue(p) > 60 && Green(p) > 70;
}
inline bool IsBlack(uint32_t p) {
    return (p & 0xFFFFFF) == 0;
}
// The lane floor, in bright or dim light: warm, more red than blue.
inline bool IsWarm(uint32_t p) {
    return Red(p) > 35 && Red(p) - Blue(p) > 25 && Red(p) >= Green(p);
}

// A region of the picture in pixels: [x0, x1) by [y0, y1).
struct Box {
    int x0;
    int y0;
    int x1;
    int y1;
};

// Where a text stands whose top-left corner is at (x, y) in -1..1 across the picture.
inline Box TextBox(float x, float y, float scale, int width) {
    const int left = static_cast<int>((x + 1.0f) / 2.0f * kPictureWidth);
    const int top = static_cast<int>((y + 1.0f) / 2.0f * kPictureHeight);
    return {left, top, left + width, top + static_cast<int>(scale * kPictureHeight)};
}

inline int Area(Box box) {
    return (box.x1 - box.x0) * (box.y1 - box.y0);
}

inline int Count(const Frame& frame, Box box, const std::function<bool(uint32_t)>& is) {
    int count = 0;
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, frame.height); ++y)
        for (int x = std::max(box.x0, 0); x < std::min(box.x1, frame.width); ++x)
            count += is(frame.At(x, y)) ? 1 : 0;
    return count;
}

} // namespace test
