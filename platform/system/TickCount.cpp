#include "platform/system/TickCount.h"

#include <time.h>
#include <utility>

namespace platform {

namespace {

std::function<int32_t()> g_hook;

} // namespace

int32_t TickCount() {
    if (g_hook)
        return g_hook();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms =
        static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    // Wrap at 32 bits as a millisecond counter does; the cast keeps the two's-complement bits.
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

void SetTickCountHook(std::function<int32_t()> hook) {
    g_hook = std::move(hook);
}

} // namespace platform
