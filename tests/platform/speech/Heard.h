#pragma once

#include "platform/speech/Speech.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace test {

struct Heard {
    std::string text;
    double seconds;
};

// Records every text that Speak reports, in order, and calls onHeard after each.
class SpeechObserved : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::speech::SetObserver([this](const std::string& text, double seconds) {
            heard.push_back({text, seconds});
            if (onHeard)
                onHeard();
        });
    }
    void TearDown() override {
        platform::speech::SetObserver({});
        platform::speech::SetMode(platform::speech::Mode::Normal);
    }

    std::vector<Heard> heard;
    std::function<void()> onHeard;
};

} // namespace test
