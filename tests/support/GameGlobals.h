#pragma once

#include <cstdint>
#include <vector>

#include "game/GameClock.h"
#include "game/KeyState.h"

namespace test {

// The game's globals for one test: a clock and a key state of its own, the runtime generator put
// back to its start and the tick count fixed, so that every run draws the same numbers.
class GameGlobals {
  public:
    explicit GameGlobals(int32_t tickCount = 1000);
    GameGlobals(const GameGlobals&) = delete;
    GameGlobals& operator=(const GameGlobals&) = delete;
    ~GameGlobals();

    // Starts the next frame dt seconds after the current one.
    void Step(float dt);
    // Holds exactly the given slots in the coming frames.
    void Hold(std::vector<int> slots);
    // The runtime generator returns these values in turn, then repeats the last one.
    void ScriptRandom(std::vector<int> values);

    GameClock m_clock;
    CKeyState m_keys;
};

} // namespace test
