/*
 * Checks that the tick count follows real time and that a hook can replace it.
 */
#include "platform/system/TickCount.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(TickCount, CountsMillisecondsForward) {
    const int32_t before = platform::TickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // With 2147483640 before and -2147483636 after, the difference below is 20.
    const int32_t after = platform::TickCount();
    // Unsigned difference: correct across the wrap to negative values too.
    const uint32_t elapsed = static_cast<uint32_t>(after) - static_cast<uint32_t>(before);
    EXPECT_GE(elapsed, 20u);
    // The upper limit is wide so that a slow machine does not fail the test.
    EXPECT_LT(elapsed, 10000u);
}

TEST(TickCount, HookReplacesClockUntilCleared) {
    platform::SetTickCountHook([] { return -5; });
    EXPECT_EQ(platform::TickCount(), -5);
    platform::SetTickCountHook({});
    EXPECT_NE(platform::TickCount(), -5);
}

} // namespace
