// The shipped level file: its classes, and that every level built from it can be driven at full
// speed without touching an obstacle. The proof drives the car's own lane changes through the
// clock and the keys and asks the game's collision pass for contacts; a breadth-first search
// over the keys held in each frame, with the states merged frame by frame, keeps it fast.

#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "game/Collision.h"
#include "game/GameConstants.h"
#include "game/LevelData.h"
#include "game/PlayerCar.h"
#include "tests/game/BuiltLevel.h"
#include "tests/support/GameGlobals.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFullSpeed = 100.0f;
const std::vector<float> kLanes = {10.0f, 0.0f, -10.0f};
constexpr uint32_t kEveryLane = 0x7; // a bit for each start lane
// Start positions within one frame's travel, so that the rows meet the frames at every phase.
constexpr float kFrameTravel = kFullSpeed * kFrame;
constexpr float kPhases[3] = {0.0f, kFrameTravel / 3.0f, kFrameTravel * 2.0f / 3.0f};

void LoadShipped(CLevelData& data) {
    const std::string saved = g_levelFileName;
    g_levelFileName = ZINDREL_DATA_DIR "/leveldata.kvl";
    data.Load();
    g_levelFileName = saved;
}

LevelSegment* CopyOf(const LevelSegment& segment, int difficulty) {
    auto* copy = new LevelSegment;
    copy->m_difficulty = difficulty;
    for (int i = 0; i < segment.m_rowCount; ++i)
        copy->AddRow(new LevelRow(*segment.m_rows[i]));
    return copy;
}

// The obstacles of a built level before beforeZ, by rising z.
std::vector<CTrackObject*> ObstaclesOf(const test::BuiltLevel& level, float beforeZ) {
    std::vector<CTrackObject*> obstacles;
    for (int i = 0; i < level.Count(); ++i) {
        const TrackObjectData& d = *level[i]->m_data;
        if (d.m_kind == KindObstacle && d.m_position.m_z < beforeZ)
            obstacles.push_back(level[i]);
    }
    return obstacles;
}

// What of a car changes while it drives without touching anything, and the start lanes (one bit
// each) from which the car can be in that state.
struct CarState {
    TrackObjectData data;
    float laneFrom = 0.0f;
    float laneTo = 0.0f;
    float laneArrivalTime = 0.0f;
    uint32_t starts = 0;
};

using StateKey = std::array<uint32_t, 5>;

StateKey KeyOf(const CarState& state) {
    StateKey key{};
    std::memcpy(&key[0], &state.data.m_position.m_x, 4);
    key[1] = static_cast<uint32_t>(state.data.m_laneChange);
    std::memcpy(&key[2], &state.laneFrom, 4);
    std::memcpy(&key[3], &state.laneTo, 4);
    std::memcpy(&key[4], &state.laneArrivalTime, 4);
    return key;
}

// Every state the car can be in at the current frame, having touched nothing so far.
struct Frontier {
    std::vector<CarState> states;
    float now = 0.0f;
};

// Drives a full-speed car through obstacles, frame by frame, trying every lane key in every
// frame in which the car is free to change lanes.
class LaneSearch {
  public:
    static constexpr float kLongAgo = -1000.0f;

    explicit LaneSearch(test::GameGlobals& globals) : m_globals(globals) {
        m_car.m_data = &m_carData;
    }

    // A car at full speed at z, free to change lanes, in each of the lanes.
    Frontier Start(const std::vector<float>& lanes, float z) {
        Frontier frontier;
        for (size_t i = 0; i < lanes.size(); ++i) {
            frontier.states.push_back(StartIn(lanes[i], z));
            frontier.states.back().starts = 1u << i;
        }
        frontier.now = m_globals.m_clock.m_now;
        return frontier;
    }

    // Drives every state on past untilZ among the obstacles (by rising z). Returns the start
    // lanes (their bits) from which some way has touched nothing.
    uint32_t DriveTo(Frontier& frontier, const std::vector<CTrackObject*>& obstacles,
                     float untilZ) {
        m_globals.m_clock.m_now = frontier.now;
        size_t first = 0;
        std::vector<CarState> next;
        std::vector<std::pair<StateKey, size_t>> keys;
        while (!frontier.states.empty()) {
            const float z = frontier.states.front().data.m_position.m_z;
            if (z > untilZ)
                break;
            m_globals.Step(kFrame);
            while (first < obstacles.size() && obstacles[first]->m_data->m_position.m_z < z - 10.0f)
                ++first;
            m_window.clear();
            for (size_t i = first;
                 i < obstacles.size() && obstacles[i]->m_data->m_position.m_z < z + 10.0f; ++i)
                m_window.push_back(obstacles[i]);
            next.clear();
            for (const CarState& state : frontier.states) {
                const bool idle = state.data.m_laneChange == LaneChangeNone;
                for (int key : {0, int(KeyRight), int(KeyLeft)}) {
                    if (key != 0 && !idle)
                        break; // a car between lanes ignores the lane keys
                    Restore(state);
                    if (!DriveFrame(key))
                        continue;
                    ForgetArrivalIfFree();
                    next.push_back(Save());
                    next.back().starts = state.starts;
                }
            }
            // Merge equal states, with the start lanes of all of them.
            keys.clear();
            for (size_t i = 0; i < next.size(); ++i)
                keys.emplace_back(KeyOf(next[i]), i);
            std::sort(keys.begin(), keys.end());
            frontier.states.clear();
            for (size_t i = 0; i < keys.size(); ++i) {
                if (i > 0 && keys[i].first == keys[i - 1].first)
                    frontier.states.back().starts |= next[keys[i].second].starts;
                else
                    frontier.states.push_back(next[keys[i].second]);
            }
        }
        frontier.now = m_globals.m_clock.m_now;
        uint32_t starts = 0;
        for (const CarState& state : frontier.states)
            starts |= state.starts;
        return starts;
    }

  private:
    CarState StartIn(float lane, float z) {
        m_globals.m_clock.m_now = 10.0f;
        m_car.Reset();
        m_carData.m_position = {lane, 0.0f, z};
        m_carData.m_state = PlayerRacing;
        m_carData.m_flags |= FlagActiveCollider;
        m_carData.m_speed = kFullSpeed;
        m_car.m_minSpeed = 30.0f;
        m_car.m_maxSpeed = kFullSpeed;
        m_car.m_level = 6;
        m_car.m_laneArrivalTime = kLongAgo;
        return Save();
    }

    void Hold(int key) {
        for (int slot : {int(KeyRight), int(KeyLeft)})
            m_globals.m_keys.SetUp(slot);
        if (key != 0)
            m_globals.m_keys.SetDown(key);
    }

    // One racing frame of the car, in the game's order. False on a contact.
    bool DriveFrame(int key) {
        CollideWithAll(&m_car, m_window.data(), static_cast<int>(m_window.size()));
        if (m_carData.m_state != PlayerRacing) {
            for (CTrackObject* obstacle : m_window)
                obstacle->Reset(); // puts a consumed obstacle back for the other ways
            return false;
        }
        Hold(key);
        m_car.HandleInput();
        m_car.UpdateLaneChange();
        m_car.Move();
        return true;
    }

    // A car that would start a lane change now may start it at any later frame too: forget when
    // it arrived, so that all such cars in one lane merge into one state.
    void ForgetArrivalIfFree() {
        if (m_carData.m_laneChange != LaneChangeNone || m_car.m_laneArrivalTime == kLongAgo)
            return;
        const CarState before = Save();
        bool free = false;
        for (int key : {int(KeyRight), int(KeyLeft)}) {
            Hold(key);
            m_car.HandleInput();
            free = free || m_carData.m_laneChange != LaneChangeNone;
            Restore(before);
        }
        if (free)
            m_car.m_laneArrivalTime = kLongAgo;
    }

    CarState Save() const {
        return {m_carData, m_car.m_laneFrom, m_car.m_laneTo, m_car.m_laneArrivalTime};
    }
    void Restore(const CarState& state) {
        m_carData = state.data;
        m_car.m_laneFrom = state.laneFrom;
        m_car.m_laneTo = state.laneTo;
        m_car.m_laneArrivalTime = state.laneArrivalTime;
    }

    test::GameGlobals& m_globals;
    std::vector<CTrackObject*> m_window;
    CPlayerCar m_car;
    TrackObjectData m_carData;
};

class ShippedLevels : public testing::Test {
  protected:
    void SetUp() override { LoadShipped(m_shipped); }

    // The level of segment a followed by segment b, as the builder lays it out.
    std::unique_ptr<test::BuiltLevel> BuildPair(const LevelSegment& a, const LevelSegment& b) {
        CLevelData pair;
        pair.AddSegment(CopyOf(a, 1));
        pair.AddSegment(CopyOf(b, 1));
        // At level 1 every draw is class 1; with the tick count at 1000 a draw of 1000 + i
        // picks segment i, and the last value repeats.
        m_globals.ScriptRandom({1000, 1000, 1000, 1001});
        CTrackObject** objects = pair.BuildObjects(1);
        return std::make_unique<test::BuiltLevel>(objects, pair.GetObjectCount());
    }

    test::GameGlobals m_globals;
    CLevelData m_shipped;
};

TEST_F(ShippedLevels, HoldAtLeastFourSegmentsOfEveryClass) {
    int perClass[10] = {};
    for (int i = 0; i < m_shipped.m_segmentCount; ++i)
        ++perClass[m_shipped.m_segments[i]->m_difficulty];
    EXPECT_EQ(perClass[0], 0);
    for (int k = 1; k <= 9; ++k)
        EXPECT_GE(perClass[k], 4) << "class " << k;
}

class ShippedPairs : public ShippedLevels, public testing::WithParamInterface<int> {};

// Every segment of one class, entered in any lane at any phase of the frames, and then every
// segment after it.
TEST_P(ShippedPairs, CanBeDrivenAtFullSpeedWithoutContact) {
    const int difficulty = GetParam();
    LaneSearch search(m_globals);
    for (int i = 0; i < m_shipped.m_segmentCount; ++i) {
        const LevelSegment& a = *m_shipped.m_segments[i];
        if (a.m_difficulty != difficulty)
            continue;
        // The second segment's rows begin here whatever it is; the first segment's obstacles
        // are out of reach a row before.
        const float secondZ = 2.0f * g_segmentGap + a.m_rowCount * kRowSpacing;
        const auto alone = BuildPair(a, a);
        const auto first = ObstaclesOf(*alone, secondZ);
        std::vector<Frontier> entries;
        for (float phase : kPhases) {
            entries.push_back(search.Start(kLanes, phase));
            EXPECT_EQ(search.DriveTo(entries.back(), first, secondZ - 20.0f), kEveryLane)
                << "segment " << i << " entered at z = " << phase;
        }
        for (int j = 0; j < m_shipped.m_segmentCount; ++j) {
            const auto level = BuildPair(a, *m_shipped.m_segments[j]);
            std::vector<CTrackObject*> second;
            for (CTrackObject* o :
                 ObstaclesOf(*level, secondZ + m_shipped.m_segments[j]->m_rowCount * kRowSpacing))
                if (o->m_data->m_position.m_z >= secondZ)
                    second.push_back(o);
            if (second.empty())
                continue;
            const float endZ = second.back()->m_data->m_position.m_z + 10.0f;
            for (size_t e = 0; e < entries.size(); ++e) {
                Frontier frontier = entries[e];
                EXPECT_EQ(search.DriveTo(frontier, second, endZ), kEveryLane)
                    << "segments " << i << " then " << j << " entered at z = " << kPhases[e];
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, ShippedPairs, testing::Range(1, 10));

// Whole levels as the game builds them, from the start line in the centre lane.
TEST_F(ShippedLevels, BuiltLevelsCanBeDrivenAtFullSpeedWithoutContact) {
    LaneSearch search(m_globals);
    for (int level : {1, 5, 10, 20, 30, 31}) {
        for (int draw = 0; draw < 2; ++draw) {
            CTrackObject** objects = m_shipped.BuildObjects(level);
            const test::BuiltLevel built(objects, m_shipped.GetObjectCount());
            const auto obstacles = ObstaclesOf(built, m_shipped.GetLength());
            Frontier frontier = search.Start({0.0f}, 0.0f);
            EXPECT_EQ(search.DriveTo(frontier, obstacles, m_shipped.GetLength()), 1u)
                << "level " << level << ", draw " << draw;
        }
    }
}

// The search itself finds a way where there is one and none through a full row.
TEST_F(ShippedLevels, SearchFindsWayOnlyWhereThereIsOne) {
    struct Case {
        std::vector<LevelRow> rows;
        bool passable;
    };
    const LevelRow empty{RowLine, {CellEmpty, CellEmpty, CellEmpty}};
    const LevelRow wall{RowLine, {CellObstacle, CellObstacle, CellObstacle}};
    const LevelRow gapRight{RowLine, {CellEmpty, CellObstacle, CellObstacle}};
    const LevelRow gapLeft{RowLine, {CellObstacle, CellObstacle, CellEmpty}};
    const Case cases[] = {
        {{empty, empty, gapRight}, true},
        {{empty, empty, wall}, false},
        // Right to left takes two lane changes and a pause between them: two rows are too few.
        {{empty, empty, gapRight, empty, gapLeft}, false},
        {{empty, empty, gapRight, empty, empty, empty, gapLeft}, true},
    };
    LaneSearch search(m_globals);
    for (const Case& c : cases) {
        LevelSegment segment;
        for (const LevelRow& row : c.rows)
            segment.AddRow(new LevelRow(row));
        const auto level = BuildPair(segment, segment);
        const float secondZ = g_segmentGap + c.rows.size() * kRowSpacing;
        Frontier frontier = search.Start({0.0f}, 0.0f);
        EXPECT_EQ(search.DriveTo(frontier, ObstaclesOf(*level, secondZ), secondZ) != 0, c.passable)
            << c.rows.size() << " rows";
    }
}

} // namespace
