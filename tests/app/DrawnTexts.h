#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/render/RenderTypes.h"

namespace test {

// One text as the game handed it to the font: what, where, how large and in which colour.
// Places and scales compare within a millionth, as the game computes some of them.
struct DrawnText {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    float scale = 0.0f;
    D3DCOLOR colour = 0;
    bool operator==(const DrawnText& other) const;
};

std::ostream& operator<<(std::ostream& out, const DrawnText& d);

// Every text drawn by any font while it lives, in order. Each call is checked for the game's
// own way of drawing text: the same scale across and down, depth 0 and no flags.
class TextLog {
  public:
    TextLog();
    TextLog(const TextLog&) = delete;
    TextLog& operator=(const TextLog&) = delete;
    ~TextLog();

    // The texts drawn since the last call.
    std::vector<DrawnText> Take();

  private:
    std::vector<DrawnText> m_texts;
};

} // namespace test
