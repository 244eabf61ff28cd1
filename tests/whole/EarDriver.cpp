#include "tests/whole/EarDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "game/KeyState.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundQueries.h"

namespace test {

namespace {

namespace query = platform::sound::query;

constexpr float kLaneWidth = 10.0f;
// An obstacle nearer than this in the car's lane is dodged. It is as far as the car goes at full
// speed (100 units per second) in a change across two lanes with the pause between them (0.4 s);
// at the slow speed (30) that change needs well under half of it.
constexpr float kLookAhead = 40.0f;
// The car (radius 3) still touches an obstacle (radius 2) that lies up to 5 units behind it.
constexpr float kReach = 6.0f;
constexpr float kFar = std::numeric_limits<float>::infinity();

float LaneOf(float x) {
    return std::round(x / kLaneWidth) * kLaneWidth;
}

bool IsObstacleLoop(const query::ChannelState& c) {
    return c.looping && c.is3D && c.file.rfind("sounds/obstacle", 0) == 0;
}

// Along the track, as heard: the library hears z negated.
float TrackZ(const float* position) {
    return -position[2];
}

} // namespace

void EarDriver::Listen() {
    const std::vector<query::PlayRecord>& log = query::PlayLog();
    for (; m_heard < log.size(); ++m_heard) {
        const query::PlayRecord& record = log[m_heard];
        if (record.file == "sounds/beep4.wav" && (record.mode & FSOUND_HW3D) != 0) {
            // The lane beep sounds at the lane that the change goes to.
            m_lane = LaneOf(query::Channel(record.channel).position[0]);
            m_changing = true;
        } else if (record.file == "sounds/beep1.wav") {
            m_changing = false;
        } else if (record.file == "sounds/levelstart.wav") {
            // A new car in the centre lane.
            m_lane = 0.0f;
            m_changing = false;
            m_goOn = false;
            m_levelEnded = false;
            m_obstacles.clear();
        } else if (record.file == "sounds/levelend.wav" && !m_levelEnded) {
            m_levelEnded = true;
            ++m_levelsPassed;
        } else if (record.file == "sounds/startnext.wav") {
            m_goOn = true;
        }
    }
    for (const query::ChannelState& c : query::ActiveChannels()) {
        if (!IsObstacleLoop(c) || c.paused)
            continue;
        const bool known = std::any_of(m_obstacles.begin(), m_obstacles.end(),
                                       [&](const Obstacle& o) { return o.channel == c.handle; });
        if (!known)
            m_obstacles.push_back({c.handle, LaneOf(c.position[0]), TrackZ(c.position)});
    }
}

float EarDriver::Clearance(float lane, float carZ) const {
    float nearest = kFar;
    for (const Obstacle& o : m_obstacles)
        if (o.lane == lane && o.z - carZ > -kReach)
            nearest = std::min(nearest, o.z - carZ);
    return nearest;
}

float EarDriver::ChooseLane(float carZ) const {
    const float here = Clearance(m_lane, carZ);
    if (here > kLookAhead)
        return m_lane;
    float best = m_lane;
    float bestClearance = here;
    for (float lane : {m_lane - kLaneWidth, m_lane + kLaneWidth}) {
        if (std::fabs(lane) > kLaneWidth)
            continue;
        const float clearance = Clearance(lane, carZ);
        if (clearance > bestClearance) {
            best = lane;
            bestClearance = clearance;
        }
    }
    // From an outer lane the gap may lie in the other outer lane, through the centre.
    if (m_lane != 0.0f && Clearance(-m_lane, carZ) > bestClearance && Clearance(0.0f, carZ) >= here)
        best = 0.0f;
    return best;
}

std::vector<int> EarDriver::Keys() {
    Listen();
    const float carZ = TrackZ(query::Listener().position);
    std::erase_if(m_obstacles, [&](const Obstacle& o) { return o.z - carZ < -2 * kReach; });

    std::vector<int> keys = {m_speedKey};
    if (m_goOn)
        keys.push_back(KeySpace);
    if (!m_changing) {
        const float lane = ChooseLane(carZ);
        if (lane > m_lane)
            keys.push_back(KeyRight);
        else if (lane < m_lane)
            keys.push_back(KeyLeft);
    }
    return keys;
}

} // namespace test
