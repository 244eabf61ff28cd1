#include "tests/app/DrawnTexts.h"

#include <cmath>
#include <gtest/gtest.h>

#include "host/HostFont.h"

namespace test {

namespace {

bool Near(float a, float b) {
    return std::fabs(a - b) <= 1e-6f;
}

} // namespace

bool DrawnText::operator==(const DrawnText& other) const {
    return text == other.text && Near(x, other.x) && Near(y, other.y) && Near(scale, other.scale) &&
           colour == other.colour;
}

std::ostream& operator<<(std::ostream& out, const DrawnText& d) {
    return out << '"' << d.text << "\" at (" << d.x << ", " << d.y << ") scale " << d.scale
               << " colour " << std::hex << d.colour << std::dec;
}

TextLog::TextLog() {
    HostFont::SetDrawObserver([this](const HostFont::DrawnText& d) {
        EXPECT_EQ(d.xScale, d.yScale) << d.text;
        EXPECT_EQ(0.0f, d.z) << d.text;
        EXPECT_EQ(0u, d.flags) << d.text;
        m_texts.push_back({d.text, d.x, d.y, d.yScale, d.colour});
    });
}

TextLog::~TextLog() {
    HostFont::SetDrawObserver({});
}

std::vector<DrawnText> TextLog::Take() {
    std::vector<DrawnText> texts;
    texts.swap(m_texts);
    return texts;
}

} // namespace test
