#pragma once

#include <cstdint>
#include <functional>

namespace platform {

constexpr int kRuntimeRandMax = 32767;

// The runtime's pseudo-random generator: values 0..32767, never seeded, so the sequence is the
// same at every start of the program.
int RuntimeRand();

// For tests: put the generator back to its start, or set its inner state.
void ResetRuntimeRand(uint32_t state = 1);

// For tests: every RuntimeRand() returns what the hook returns, until it is cleared with {}.
void SetRuntimeRandHook(std::function<int()> hook);

} // namespace platform
