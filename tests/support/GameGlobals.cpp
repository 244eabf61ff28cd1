/*
 * Points the game's global clock and keys at a test's own objects, and controls the random numbers
 * and the tick count through platform hooks. The destructor clears the globals and hooks for
 * everyone, so two such objects must not be in use at once.
 */
#include "tests/support/GameGlobals.h"

#include <memory>

#include "platform/system/RuntimeRandom.h"
#include "platform/system/TickCount.h"

namespace test {

GameGlobals::GameGlobals(int32_t tickCount) {
    g_clock = &m_clock;
    g_keys = &m_keys;
    platform::ResetRuntimeRand();
    platform::SetRuntimeRandHook({});
    platform::SetTickCountHook([tickCount] { return tickCount; });
}

GameGlobals::~GameGlobals() {
    g_clock = nullptr;
    g_keys = nullptr;
    platform::SetRuntimeRandHook({});
    platform::SetTickCountHook({});
}

void GameGlobals::Step(float dt) {
    m_clock.m_now += dt;
    m_clock.m_frameTime = dt;
}

void GameGlobals::Hold(std::vector<int> slots) {
    for (int slot = 1; slot <= CKeyState::kSlotCount; ++slot)
        m_keys.SetUp(slot);
    for (int slot : slots)
        m_keys.SetDown(slot);
}

void GameGlobals::ScriptRandom(std::vector<int> values) {
    auto script = std::make_shared<std::vector<int>>(std::move(values));
    auto next = std::make_shared<size_t>(0);
    // List and position are held by shared pointers, so copies of the hook continue one sequence:
    // {3, 7} gives 3, 7, 7, and an empty list gives 0.
    platform::SetRuntimeRandHook([script, next] {
        if (script->empty())
            return 0;
        const int value = (*script)[std::min(*next, script->size() - 1)];
        ++*next;
        return value;
    });
}

} // namespace test
