#pragma once

#include <cstddef>
#include <vector>

namespace test {

// A player who only listens. It hears what the sound library plays: which approach loops sound,
// from where, relative to the ears; the lane beep that names the lane a change goes to and the
// beep of its arrival; the engine's pitch; the cues between levels. It knows nothing of the
// game's objects, and answers with the keys to hold in the next frame: the lane keys it steers
// with, and all the way the one speed key it was given (Down to keep slow, Up for full speed).
class EarDriver {
  public:
    explicit EarDriver(int speedKey) : m_speedKey(speedKey) {}

    std::vector<int> Keys();

    int m_levelsPassed = 0; // levels whose end it has heard

  private:
    // An obstacle heard ahead; it stands still, so it is remembered after its loop falls silent
    // as the car passes it.
    struct Obstacle {
        int channel;
        float lane;
        float z; // along the track, as heard
    };

    void Listen();
    // Distance ahead to the nearest obstacle in the lane that the car could still touch.
    float Clearance(float lane, float carZ) const;
    float ChooseLane(float carZ) const;

    int m_speedKey;
    size_t m_heard = 0;        // entries of the play log already heard
    float m_lane = 0.0f;       // the lane the car is in or goes to, as the last lane beep said
    bool m_changing = false;   // a lane change was announced and has not arrived yet
    bool m_goOn = false;       // a passed level asks for Space
    bool m_levelEnded = false; // the end of this level has been heard
    std::vector<Obstacle> m_obstacles;
};

} // namespace test
