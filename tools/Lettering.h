#pragma once

#include <functional>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

// Lettering in the game's face, Liberation Sans Narrow Bold Italic, as coverage masks.
namespace tools {

// How much of each pixel is covered, 0..1, row by row.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> values;

    float At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0.0f;
        return values[static_cast<size_t>(y) * width + x];
    }
};

// The mask blurred over about `radius` pixels (three box blurs, close to a Gaussian).
Mask Blur(const Mask& mask, int radius);

class Lettering {
  public:
    // Finds the face through fontconfig, else at its Debian path; throws when there is none.
    Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;
    ~Lettering();

    // The text `pixelSize` pixels high (the face's em), in a mask of width by height, its pen
    // starting at x on the baseline.
    Mask Set(const std::string& text, int pixelSize, int width, int height, int x, int baseline);
    // How far the pen moves over the text at that size, in pixels.
    int Advance(const std::string& text, int pixelSize);

  private:
    // Calls `glyph` with the pen's place for each character, its glyph loaded (and rendered when
    // `render`); returns the pen's place after the last one.
    int Layout(const std::string& text, int pixelSize, bool render,
               const std::function<void(int pen)>& glyph);

    std::string m_file;
    FT_LibraryRec_* m_library = nullptr;
    FT_FaceRec_* m_face = nullptr;
};

} // namespace tools
