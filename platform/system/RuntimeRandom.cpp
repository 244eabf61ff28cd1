#include "platform/system/RuntimeRandom.h"

#include <utility>

namespace platform {

namespace {

uint32_t g_state = 1;
std::function<int()> g_hook;

} // namespace

int RuntimeRand() {
    if (g_hook)
        return g_hook();
    // A linear congruential generator with a 15-bit output taken from its high bits.
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7fffu);
}

void ResetRuntimeRand(uint32_t state) {
    g_state = state;
}

void SetRuntimeRandHook(std::function<int()> hook) {
    g_hook = std::move(hook);
}

} // namespace platform
