#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/GameFlow.h"
#include "tests/support/GameGlobals.h"
#include "tests/support/TempDir.h"

namespace test {

// A whole game run frame by frame in a folder of its own: the game's sound files (as small tones,
// or the sounds that the build made), a copy of the shipped level file and the given score file.
// The mixer runs on its loopback device and is rendered along with the simulated clock; speech is
// measured, not played, and every speech makes the next frame later by its length, as a speech that
// blocks a frame does.
class WholeGame : public InTempDir {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    enum class Sounds {
        Tones,     // a tone of its own in every file: tells the sounds apart in the mix
        Generated, // the build's own sounds: the mix as a player hears it
    };

    // The tick count, fixed for the whole run, decides the game's random draws.
    explicit WholeGame(const std::string& highScores, int32_t tickCount = 1000,
                       Sounds sounds = Sounds::Tones);
    WholeGame(const WholeGame&) = delete;
    WholeGame& operator=(const WholeGame&) = delete;
    ~WholeGame();

    // One frame of the game with exactly these keys held.
    void Frame(std::vector<int> keys = {});
    // Frames with these keys held until the given time has passed.
    void Run(float seconds, std::vector<int> keys = {});
    // Holds the keys for one frame, then releases them for one.
    void Press(std::vector<int> keys);

    float Now() const { return m_globals.m_clock.m_now; }

    GameGlobals m_globals;
    CGameFlow m_flow;
    // Every text spoken, in order.
    std::vector<std::string> m_spoken;

  private:
    double m_speechSeconds = 0.0; // spoken during the last frame
};

} // namespace test
