/*
 * Checks the rule that mixes a generator value with a tick count, first as the plain function
 * MixRandom over fixed pairs, then through MixedRandom, which fetches both values itself from the
 * scripted or real generator and the tick count hook.
 */
#include "game/MixedRandom.h"

#include <gtest/gtest.h>

#include "platform/system/RuntimeRandom.h"
#include "platform/system/TickCount.h"
#include "tests/support/GameGlobals.h"

namespace {

struct MixCase {
    int g;
    int32_t t;
    int expected;
};

class MixRandomRule : public testing::TestWithParam<MixCase> {};

// The larger value is divided by the smaller: 7 and 100 give 100 mod 7 = 2. A divisor of 0 gives
// g.
TEST_P(MixRandomRule, TakesRemainderOfLargerByS) {
    const MixCase c = GetParam();
    EXPECT_EQ(MixRandom(c.g, c.t), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MixRandomRule,
                         testing::Values(MixCase{7, 100, 2},          // t mod g
                                         MixCase{3000, 1234, 532},    // g mod t
                                         MixCase{5, 1000, 0},         //
                                         MixCase{100, 100, 0},        // equal: g mod t
                                         MixCase{123, -1000000, 123}, // negative tick count
                                         MixCase{32767, INT32_MIN, 32767},
                                         MixCase{0, 100, 0},   // divisor 0: g is 0
                                         MixCase{123, 0, 123}, // divisor 0: t is 0
                                         MixCase{0, 0, 0},     //
                                         MixCase{0, -7, 0}));  // g mod t with g = 0

TEST(MixedRandom, DrawsOneGeneratorValueAndOneTickCountPerCall) {
    test::GameGlobals globals(1234);
    int ticksRead = 0;
    globals.ScriptRandom({3000, 7});
    // The hook pairs 3000 with 1234 and 7 with 100, so a swapped or extra read changes a result.
    platform::SetTickCountHook([&ticksRead] {
        ++ticksRead;
        return ticksRead == 1 ? 1234 : 100;
    });
    EXPECT_EQ(MixedRandom(), 532);
    EXPECT_EQ(MixedRandom(), 2);
    EXPECT_EQ(ticksRead, 2);
}

// With negative ticks g is the dividend, and a C++ remainder takes the dividend's sign.
TEST(MixedRandom, NeverNegativeOverManyDraws) {
    test::GameGlobals globals;
    platform::ResetRuntimeRand();
    for (int32_t t : {1, 999, 40000, -40000, INT32_MAX}) {
        platform::SetTickCountHook([t] { return t; });
        for (int i = 0; i < 2000; ++i)
            ASSERT_GE(MixedRandom(), 0) << t;
    }
}

} // namespace
