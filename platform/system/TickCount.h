#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds of a monotonic clock, read as a signed 32-bit number: a count of 2^31 or more
// reads as negative.
int32_t TickCount();

// For tests: every TickCount() returns what the hook returns, until it is cleared with {}.
void SetTickCountHook(std::function<int32_t()> hook);

} // namespace platform
