#include "audio/Speech.h"

#include "platform/speech/Speech.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace speech = platform::speech;

TEST(Speak, HandsTheTextOverUpToItsFirstNul) {
    speech::SetMode(speech::Mode::Silent);
    std::vector<std::string> heard;
    speech::SetObserver([&heard](const std::string& text, double) { heard.push_back(text); });
    const struct {
        std::string text, handedOver;
    } cases[] = {
        {"A.B.C.", "A.B.C."},
        {"1250", "1250"},
        {"", ""},
        {std::string("AB\0CD", 5), "AB"},
        {std::string("\0X", 2), ""},
        {"Caf\xE9", "Caf\xE9"},
    };
    for (const auto& c : cases)
        Speak(c.text);
    ASSERT_EQ(heard.size(), std::size(cases));
    for (size_t i = 0; i < heard.size(); ++i)
        EXPECT_EQ(heard[i], cases[i].handedOver) << i;
    speech::SetObserver({});
}

} // namespace
