/*
 * Checks how a level is put together from segments with a scripted random generator. The builder
 * draws a difficulty class by the level's weights, then a segment of that class, and lays its rows
 * along z until 300 rows are placed or it gives up on finding rows. The tests add segments, script
 * the draws in pairs of class and segment, build, and compare object count, positions and level
 * length. Objects 0 and 1 are the car and the camera, so track objects start at index 2.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/LevelData.h"
#include "game/PlayerCar.h"
#include "platform/system/RuntimeRandom.h"
#include "platform/system/TickCount.h"
#include "tests/game/BuiltLevel.h"
#include "tests/support/GameGlobals.h"

namespace {

// With the tick count at 1000 (the globals' default), a generator value of 1000 + n draws n.
int Draw(int n) {
    return 1000 + n;
}

// The cells run right, centre, left, the order of m_cells. The right lane lies at x = 10 and the
// left at x = -10.
LevelRow Row(int right, int centre, int left) {
    return {RowLine, {right, centre, left}};
}

// Adds the whole list of rows repeat times. Each row is a separate heap copy, so no row pointer
// enters a segment twice.
LevelSegment* Segment(int difficulty, std::initializer_list<LevelRow> rows, int repeat = 1) {
    auto* segment = new LevelSegment;
    segment->m_difficulty = difficulty;
    for (int i = 0; i < repeat; ++i)
        for (const LevelRow& row : rows)
            segment->AddRow(new LevelRow(row));
    return segment;
}

constexpr LevelRow kEmpty{RowLine, {CellEmpty, CellEmpty, CellEmpty}};
constexpr LevelRow kCentreCoin{RowLine, {CellEmpty, CellCoin, CellEmpty}};

class LevelBuilder : public testing::Test {
  protected:
    // The object count belongs to the latest build, so it is read after BuildObjects returns. A
    // null array counts as 0 objects.
    test::BuiltLevel Build(int level) {
        CTrackObject** objects = m_data.BuildObjects(level);
        return {objects, objects == nullptr ? 0 : m_data.GetObjectCount()};
    }

    // Declared before the level data, so the globals are set up first and torn down last.
    test::GameGlobals m_globals;
    CLevelData m_data;
};

// The weights of classes 1..9 at a few levels, to two places; a draw r of 0..99 takes the first
// class whose share of the running total of weights reaches r.
struct WeightCase {
    int level;
    std::vector<double> weights;
};

class Difficulty : public testing::TestWithParam<WeightCase> {
  protected:
    test::GameGlobals m_globals;
    CLevelData m_data;
};

// Works out the expected class from the table and compares it for all hundred draws. At level 2
// the total is 115.52 and class 1 has 86.57 percent of it, so draws 0 to 86 give class 1 and 87 to
// 99 give class 2.
TEST_P(Difficulty, FollowsWeightsOfLevel) {
    const WeightCase& c = GetParam();
    double total = 0.0;
    for (double w : c.weights)
        total += w;
    for (int r = 0; r < 100; ++r) {
        // Class 9 is what remains when classes 1 to 8 do not reach the draw, so rounding in the
        // sums cannot leave a draw without a class.
        int expected = 9;
        double sum = 0.0;
        for (int k = 1; k <= 8; ++k) {
            sum += c.weights[k - 1];
            if (r <= 100.0 * sum / total) {
                expected = k;
                break;
            }
        }
        m_globals.ScriptRandom({Draw(r)});
        EXPECT_EQ(m_data.PickDifficulty(c.level), expected) << "r = " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Difficulty,
    testing::Values(WeightCase{1, {100, 0, 0, 0, 0, 0, 0, 0, 0}},
                    WeightCase{2, {100, 15.52, 0, 0, 0, 0, 0, 0, 0}},
                    WeightCase{5, {100, 62.07, 12.07, 0, 0, 0, 0, 0, 0}},
                    WeightCase{10, {100, 100, 89.66, 39.66, 0, 0, 0, 0, 0}},
                    WeightCase{20, {100, 100, 100, 100, 100, 94.83, 44.83, 0, 0}},
                    WeightCase{25, {100, 100, 100, 100, 100, 100, 100, 72.41, 22.41}},
                    WeightCase{29, {100, 100, 100, 100, 100, 100, 100, 100, 84.48}},
                    WeightCase{30, {100, 100, 100, 100, 100, 100, 100, 100, 100}},
                    WeightCase{31, {100, 100, 100, 100, 100, 100, 100, 100, 100}},
                    WeightCase{1000, {100, 100, 100, 100, 100, 100, 100, 100, 100}}));

// Pins the draws on both sides of a class boundary, with no tolerance for rounded weights. At
// level 30 the nine classes share equally, 11.11 percent each, so 11 is still class 1 and 12 is
// class 2. At level 25 the first seven classes hold 700 of 794.82, or 88.07 percent, so 88 gives
// class 7 and 89 gives class 8. Levels below 1 pick as level 1 does.
TEST(DifficultyBounds, SplitDrawsAtTheLevelsBoundaries) {
    struct Case {
        int level;
        int r;
        int expected;
    };
    const Case cases[] = {
        {2, 86, 1},  {2, 87, 2},  {2, 99, 2},  {25, 88, 7}, {25, 89, 8}, {25, 97, 8}, {25, 98, 9},
        {25, 99, 9}, {30, 11, 1}, {30, 12, 2}, {30, 22, 2}, {30, 23, 3}, {30, 33, 3}, {30, 34, 4},
        {30, 44, 4}, {30, 45, 5}, {30, 55, 5}, {30, 56, 6}, {30, 66, 6}, {30, 67, 7}, {30, 77, 7},
        {30, 78, 8}, {30, 88, 8}, {30, 89, 9}, {0, 99, 1},  {-3, 50, 1},
    };
    test::GameGlobals globals;
    CLevelData data;
    for (const Case& c : cases) {
        globals.ScriptRandom({Draw(c.r)});
        EXPECT_EQ(data.PickDifficulty(c.level), c.expected)
            << "level " << c.level << ", r = " << c.r;
    }
}

// The number and order of draws matter to the tests that script them: a segment takes one draw for
// its class and then one for its place in that class.
TEST_F(LevelBuilder, DrawsOnceForEveryClassAndOnceForEverySegment) {
    m_data.AddSegment(Segment(1, {kCentreCoin}, 100));
    int draws = 0;
    platform::SetRuntimeRandHook([&draws] {
        ++draws;
        return Draw(0);
    });
    EXPECT_EQ(m_data.PickDifficulty(12), 1);
    EXPECT_EQ(draws, 1);
    const test::BuiltLevel level = Build(1);
    EXPECT_EQ(draws, 1 + 3 * 2); // three segments of 100 rows
}

TEST_F(LevelBuilder, LaysOutRowsAndSegmentsAlongTrack) {
    m_data.AddSegment(Segment(1, {Row(CellCoin, CellEmpty, CellObstacle), kCentreCoin,
                                  Row(CellObstacle, CellObstacle, CellCoin), kCentreCoin}));
    m_data.AddSegment(Segment(1, {kCentreCoin}, 300));
    // The first pair picks class 1 and its first segment, the second pair class 1 and its second
    // segment. That makes 4 + 300 rows, which is enough to stop.
    m_globals.ScriptRandom({Draw(0), Draw(0), Draw(0), Draw(1)});
    const test::BuiltLevel level = Build(1);
    ASSERT_EQ(m_data.GetObjectCount(), 2 + 7 + 300);
    EXPECT_TRUE(level[0]->IsPlayer());
    EXPECT_EQ(level[1]->m_data->m_kind, KindCamera);
    struct Expected {
        ObjectKind kind;
        float x, y, z;
    };
    // The gap of 20 comes before a segment's first row, also at the start of the track. The fourth
    // row is at 50, the next place would be 60, and the gap moves the second segment's first row
    // to 80. In a row the right lane's object comes first, and coins sit at y = -2 while obstacles
    // sit at 0.
    const Expected expected[] = {
        {KindCoin, 10, -2, 20},    {KindObstacle, -10, 0, 20}, {KindCoin, 0, -2, 30},
        {KindObstacle, 10, 0, 40}, {KindObstacle, 0, 0, 40},   {KindCoin, -10, -2, 40},
        {KindCoin, 0, -2, 50},     {KindCoin, 0, -2, 80},      {KindCoin, 0, -2, 90},
    };
    for (int i = 0; i < 9; ++i) {
        const TrackObjectData& d = *level[i + 2]->m_data;
        EXPECT_EQ(d.m_kind, expected[i].kind) << i;
        EXPECT_EQ(d.m_position.m_x, expected[i].x) << i;
        EXPECT_EQ(d.m_position.m_y, expected[i].y) << i;
        EXPECT_EQ(d.m_position.m_z, expected[i].z) << i;
        EXPECT_EQ(d.m_flags, FlagCollidable | FlagAudible | FlagVisible) << i; // reset
    }
    EXPECT_EQ(level[0]->m_data->m_state, PlayerStarting);
    EXPECT_EQ(m_data.GetLength(), 80.0f + 299 * 10.0f + 30.0f);
}

// The row limit is tested between segments, so a level may run over it but a segment is not cut.
// With 7 rows, 42 segments give 294 and a 43rd is added for 301; with 299 rows, a second one makes
// 598.
TEST_F(LevelBuilder, PlacesWholeSegmentsUntilThreeHundredRows) {
    struct Case {
        int rows;
        int segments;
    };
    for (Case c : {Case{10, 30}, Case{7, 43}, Case{300, 1}, Case{299, 2}}) {
        CLevelData data;
        data.AddSegment(Segment(1, {kCentreCoin}, c.rows));
        CTrackObject** objects = data.BuildObjects(1);
        const test::BuiltLevel level(objects, data.GetObjectCount());
        EXPECT_EQ(data.GetObjectCount(), 2 + c.segments * c.rows) << c.rows << " rows";
        // Each segment adds a gap of 20, and each row after the first adds 10. For 30 segments of
        // 10 rows this is 600 + 2990 = 3590, and the length is 3620.
        const float lastZ = c.segments * 20.0f + (c.segments * c.rows - 1) * 10.0f;
        EXPECT_EQ(data.GetLength(), lastZ + 30.0f) << c.rows << " rows";
    }
}

TEST_F(LevelBuilder, MeasuresLengthFromLastObject) {
    // 25 segments of 12 rows; the last segment's only object is its sixth row, at z = 3430.
    std::vector<LevelRow> rows(12, kEmpty);
    rows[5] = kCentreCoin;
    // This is the only segment, so any class drawn at level 30 falls back to class 4. The 24
    // segments before the last take 20 + 120 = 140 each, or 3360; the last gap and five rows add
    // 70. The empty rows behind the coin do not count towards the length.
    auto* segment = new LevelSegment;
    segment->m_difficulty = 4;
    for (const LevelRow& row : rows)
        segment->AddRow(new LevelRow(row));
    m_data.AddSegment(segment);
    const test::BuiltLevel level = Build(30);
    ASSERT_EQ(m_data.GetObjectCount(), 2 + 25);
    EXPECT_EQ(level[26]->m_data->m_position.m_z, 3430.0f);
    EXPECT_EQ(m_data.GetLength(), 3460.0f);
}

// The length is 30 past the last coin or obstacle; with neither, the 30 stands alone.
TEST_F(LevelBuilder, LevelWithoutCoinsOrObstaclesHasCarCameraAndLengthThirty) {
    m_data.AddSegment(Segment(1, {kEmpty}, 20));
    const test::BuiltLevel level = Build(1);
    EXPECT_EQ(m_data.GetObjectCount(), 2);
    EXPECT_EQ(m_data.GetLength(), 30.0f);
}

// An empty segment list gives a null array and length 0, unlike a list with segments that cannot
// be used, which still gives the car and the camera.
TEST_F(LevelBuilder, BuildsNothingWithoutAnySegment) {
    const test::BuiltLevel none = Build(1);
    EXPECT_EQ(none.Objects(), nullptr);
    EXPECT_EQ(m_data.GetObjectCount(), 0);
    EXPECT_EQ(m_data.GetLength(), 0.0f);
}

// Difficulty 0 belongs to none of the classes 1 to 9, so the builder has nothing to choose from
// and stops before its first draw, even with 300 rows on offer.
TEST_F(LevelBuilder, SegmentsOfDifficultyZeroOnlyBuildCarAndCamera) {
    m_data.AddSegment(Segment(0, {kCentreCoin}, 300));
    m_data.AddSegment(Segment(0, {Row(CellObstacle, CellObstacle, CellObstacle)}));
    int draws = 0;
    platform::SetRuntimeRandHook([&draws] {
        ++draws;
        return Draw(0);
    });
    for (int level : {1, 30}) {
        const test::BuiltLevel level1 = Build(level);
        ASSERT_EQ(m_data.GetObjectCount(), 2);
        EXPECT_TRUE(level1[0]->IsPlayer());
        EXPECT_EQ(level1[1]->m_data->m_kind, KindCamera);
        EXPECT_EQ(m_data.GetLength(), 30.0f);
    }
    EXPECT_EQ(draws, 0);
}

TEST_F(LevelBuilder, ClassWithoutSegmentsFallsBackBelowThenAbove) {
    // One 300-row segment per class that holds any, each marked by the lane of its coins.
    m_data.AddSegment(Segment(3, {Row(CellCoin, CellEmpty, CellEmpty)}, 300));
    m_data.AddSegment(Segment(7, {Row(CellEmpty, CellEmpty, CellCoin)}, 300));
    struct Case {
        int r; // at level 30, r = 11k picks class k + 1
        float lane;
    };
    // The nearest lower class that has segments is tried before a higher one. Draw 50 is class 5
    // and goes down to 3, not up to 7; draw 95 is class 9 and goes down to 7. Draws 0 and 12 are
    // classes 1 and 2, with nothing below, so they go up to 3.
    for (Case c : {Case{0, 10.0f}, Case{12, 10.0f}, Case{23, 10.0f}, Case{50, 10.0f},
                   Case{70, -10.0f}, Case{80, -10.0f}, Case{95, -10.0f}}) {
        m_globals.ScriptRandom({Draw(c.r), Draw(0)});
        const test::BuiltLevel level = Build(30);
        ASSERT_EQ(level.Count(), 302);
        EXPECT_EQ(level[2]->m_data->m_position.m_x, c.lane) << "r = " << c.r;
    }
}

TEST_F(LevelBuilder, EndsWhenNoDrawableSegmentAddsRows) {
    struct Case {
        int level;
        int classOfRows; // the class that holds the one segment with rows; 0 for none
        int objects;
        float length;
    };
    // Class 9 is never drawn at level 1, and class 1 never falls back to it while class 1
    // holds segments. Class 6 at level 14 and class 9 at level 24 have a weight, but too small
    // a share for any draw of 0..99 to reach them.
    // The empty segment's gap comes before the first row at 40.
    for (Case c :
         {Case{1, 0, 2, 30.0f}, Case{30, 0, 2, 30.0f}, Case{1, 9, 2, 30.0f}, Case{14, 6, 2, 30.0f},
          Case{24, 9, 2, 30.0f}, Case{25, 9, 302, 40.0f + 2990.0f + 30.0f},
          Case{30, 9, 302, 40.0f + 2990.0f + 30.0f}}) {
        CLevelData data;
        data.AddSegment(new LevelSegment);
        data.m_segments[0]->m_difficulty = 1;
        if (c.classOfRows != 0)
            data.AddSegment(Segment(c.classOfRows, {kCentreCoin}, 300));
        // The first pair takes the empty segment of class 1. At levels 25 and 30 a draw of 99 then
        // gives class 9, where a segment draw of 1 still lands on the only segment there.
        m_globals.ScriptRandom({Draw(0), Draw(0), Draw(99), Draw(1)});
        CTrackObject** objects = data.BuildObjects(c.level);
        const test::BuiltLevel level(objects, data.GetObjectCount());
        EXPECT_EQ(data.GetObjectCount(), c.objects) << "level " << c.level;
        EXPECT_EQ(data.GetLength(), c.length) << "level " << c.level;
    }
}

// With the tick count past 32767 every draw is below 32767, so a list entry at 40000 is never
// drawn, and the one at 19999 of 20001 only by one generator value in 32768.
TEST_F(LevelBuilder, EndsPromptlyWhenSegmentsWithRowsAreRareOrOutOfReach) {
    struct Case {
        int emptyBefore;
        int emptyAfter;
    };
    platform::SetTickCountHook([] { return 40000; });
    int draws = 0;
    // The generator steps through 0 to 32767 in turn and starts over, so the one value that
    // reaches the rare segment comes once per cycle.
    platform::SetRuntimeRandHook([&draws, next = 0]() mutable {
        ++draws;
        return next++ % 32768;
    });
    for (Case c : {Case{40000, 0}, Case{19999, 1}}) {
        CLevelData data;
        for (int i = 0; i < c.emptyBefore + 1 + c.emptyAfter; ++i)
            data.AddSegment(i == c.emptyBefore ? Segment(1, {kCentreCoin}) : Segment(1, {}));
        draws = 0;
        CTrackObject** objects = data.BuildObjects(1);
        const test::BuiltLevel level(objects, data.GetObjectCount());
        // Two draws for each segment: at most 10000 without rows and 300 with one.
        EXPECT_LE(draws, 2 * (10000 + 300)) << c.emptyBefore;
        // If no row was placed, the last object is the camera, which is at z = 0 after its reset,
        // so the same sum gives the length of 30.
        const float lastZ = level[level.Count() - 1]->m_data->m_position.m_z;
        EXPECT_EQ(data.GetLength(), lastZ + 30.0f);
        // Gaps and row spacing are multiples of 10, and whole numbers of this size are exact in a
        // float, so even thousands of gaps must leave no remainder.
        for (int i = 2; i < level.Count(); ++i)
            ASSERT_EQ(std::fmod(level[i]->m_data->m_position.m_z, 10.0f), 0.0f) << i;
    }
}

// Coins mark class 1 and obstacles the other classes, so one draw of a wrong class shows up as an
// obstacle. A hundred segments of 3 rows give the 300 coins.
TEST_F(LevelBuilder, LevelOneUsesOnlyClassOne) {
    m_data.AddSegment(Segment(1, {Row(CellCoin, CellEmpty, CellEmpty)}, 3));
    for (int k = 2; k <= 9; ++k)
        m_data.AddSegment(Segment(k, {Row(CellEmpty, CellEmpty, CellObstacle)}, 3));
    platform::SetRuntimeRandHook({}); // the generator's own sequence
    const test::BuiltLevel level = Build(1);
    ASSERT_EQ(level.Count(), 2 + 300);
    for (int i = 2; i < level.Count(); ++i)
        ASSERT_EQ(level[i]->m_data->m_kind, KindCoin) << i;
}

} // namespace
