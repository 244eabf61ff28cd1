/*
 * Checks that the runtime generator repeats its sequence after a reset, and that a hook can stand
 * in for it. The generator and the hook are shared by the whole process, so each test resets the
 * generator before drawing.
 */
#include "platform/system/RuntimeRandom.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

std::vector<int> Draw(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(platform::RuntimeRand());
    return values;
}

TEST(RuntimeRandom, SameSequenceAtEveryStartAndWithinRange) {
    platform::ResetRuntimeRand();
    const auto first = Draw(5000);
    platform::ResetRuntimeRand();
    EXPECT_EQ(first, Draw(5000));

    std::set<int> distinct(first.begin(), first.end());
    // A constant or a short cycle would pass the other checks but not this one.
    EXPECT_GT(distinct.size(), 4000u);
    for (int v : first) {
        ASSERT_GE(v, 0);
        ASSERT_LE(v, platform::kRuntimeRandMax);
    }
}

TEST(RuntimeRandom, HookReplacesGeneratorUntilCleared) {
    platform::ResetRuntimeRand();
    const int expected = Draw(1)[0];
    platform::ResetRuntimeRand();
    platform::SetRuntimeRandHook([] { return 42; });
    EXPECT_EQ(platform::RuntimeRand(), 42);
    platform::SetRuntimeRandHook({});
    EXPECT_EQ(platform::RuntimeRand(), expected); // the hook drew nothing from the generator
}

} // namespace
