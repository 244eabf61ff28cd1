#include "game/MixedRandom.h"

#include "platform/system/RuntimeRandom.h"
#include "platform/system/TickCount.h"

int MixRandom(int g, int32_t t) {
    // The remainder takes the sign of the dividend, so it is never negative. A divisor of 0
    // (g = 0 below a larger t, or t = 0) yields the dividend's own non-negative side: 0 or g.
    if (g < t)
        return g == 0 ? 0 : t % g;
    return t == 0 ? g : g % t;
}

int MixedRandom() {
    const int g = platform::RuntimeRand();
    const int32_t t = platform::TickCount();
    return MixRandom(g, t);
}
