#pragma once

#include <cstdint>

// The game's random number, never negative: the runtime generator mixed with the tick count.
int MixedRandom();

// The mixing rule on its own inputs: g from the generator (0..32767), t the tick count.
int MixRandom(int g, int32_t t);
