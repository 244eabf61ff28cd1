#include <algorithm>
#include <vector>

#include "game/CoinsAndObstacles.h"
#include "game/GameConstants.h"
#include "game/IntroCamera.h"
#include "game/LevelData.h"
#include "game/MixedRandom.h"
#include "game/PlayerCar.h"

namespace {

constexpr int kClassCount = 9;
constexpr int kMinimumRows = 300;
// Segments without rows bring a level no nearer its 300 rows. Where nearly every segment that
// can be drawn has none, or the only ones with rows lie beyond every draw (a list entry at 32767
// or beyond, once the tick count has passed 32767), a level would take millions of draws or
// never end, and its length would pass where z still steps by whole rows; so a level ends after
// this many of them.
constexpr int kMostDrawsWithoutRows = 10000;
constexpr float kClassStep = 3.2222223f;
// The reciprocal of two class steps: a class's weight rises from 0 to 100 over two steps.
constexpr float kRampFactor = 0.15517241f;
constexpr float kLaneX[3] = {10.0f, 0.0f, -10.0f};

float Threshold(int j) {
    const float product = static_cast<float>(j) * kClassStep;
    return 1.0f + product;
}

// The weights of classes 1..9 at index 0..8.
void ClassWeights(int level, float weights[kClassCount]) {
    const float value = level < 1 ? 0.0f : 100.0f;
    for (int i = 0; i < kClassCount; ++i)
        weights[i] = value;
    if (level < 1 || level > 30)
        return;
    const float l = static_cast<float>(level);
    for (int k = 2; k <= kClassCount; ++k) {
        float& w = weights[k - 1];
        if (l <= Threshold(k - 2))
            w = 0.0f;
        else if (l >= Threshold(k))
            w = 100.0f;
        else
            w = (l - Threshold(k - 2)) * kRampFactor * 100.0f;
    }
}

struct ClassList {
    std::vector<const LevelSegment*> segments;
    bool hasRows = false; // some segment of the list has rows
};
using ClassLists = ClassList[kClassCount];

// The list a drawn class takes its segment from: its own, else the nearest filled one below,
// else the nearest above. Null when every list is empty.
const ClassList* ListFor(const ClassLists& lists, int difficulty) {
    for (int k = difficulty; k >= 1; --k)
        if (!lists[k - 1].segments.empty())
            return &lists[k - 1];
    for (int k = difficulty + 1; k <= kClassCount; ++k)
        if (!lists[k - 1].segments.empty())
            return &lists[k - 1];
    return nullptr;
}

// The class that a draw r of 0..99 gives with these weights.
int ClassOfDraw(const float weights[kClassCount], int r) {
    float total = 0.0f;
    for (int k = 0; k < kClassCount; ++k)
        total += weights[k];
    if (total == 0.0f)
        return 1;
    float sum = 0.0f;
    for (int k = 1; k < kClassCount; ++k) {
        sum += weights[k - 1];
        if (static_cast<float>(r) <= 100.0f * sum / total)
            return k;
    }
    return kClassCount;
}

// Whether some draw of the level takes a segment that adds rows; without one no level could
// ever reach its length. A class of a small weight may lie between two draws and never come up
// (class 6 at level 14, class 9 at level 24), so the draws themselves are tried.
bool CanDrawRows(const ClassLists& lists, int level) {
    float weights[kClassCount];
    ClassWeights(level, weights);
    for (int r = 0; r < 100; ++r) {
        const ClassList* list = ListFor(lists, ClassOfDraw(weights, r));
        if (list != nullptr && list->hasRows)
            return true;
    }
    return false;
}

void Place(std::vector<CTrackObject*>& objects, CTrackObject* object, Vec3 position) {
    auto* data = new TrackObjectData;
    data->m_position = position;
    object->m_data = data;
    object->Reset();
    objects.push_back(object);
}

} // namespace

int CLevelData::PickDifficulty(int level) {
    float weights[kClassCount];
    ClassWeights(level, weights);
    return ClassOfDraw(weights, MixedRandom() % 100);
}

CTrackObject** CLevelData::BuildObjects(int level) {
    if (m_segmentCount == 0)
        return nullptr;
    ClassLists lists;
    for (int i = 0; i < m_segmentCount; ++i) {
        const LevelSegment* segment = m_segments[i];
        if (segment->m_difficulty >= 1 && segment->m_difficulty <= kClassCount) {
            ClassList& list = lists[segment->m_difficulty - 1];
            list.segments.push_back(segment);
            list.hasRows = list.hasRows || segment->m_rowCount > 0;
        }
    }

    std::vector<CTrackObject*> objects;
    Place(objects, new CPlayerCar, {});
    Place(objects, new CIntroCamera, {});
    float z = 0.0f;
    int rows = 0;
    int drawsWithoutRows = 0;
    const bool canGrow = CanDrawRows(lists, level);
    while (canGrow && rows < kMinimumRows && drawsWithoutRows < kMostDrawsWithoutRows) {
        const std::vector<const LevelSegment*>& list =
            ListFor(lists, PickDifficulty(level))->segments;
        const LevelSegment& segment = *list[MixedRandom() % static_cast<int>(list.size())];
        z += g_segmentGap;
        rows += segment.m_rowCount;
        if (segment.m_rowCount == 0)
            ++drawsWithoutRows;
        for (int i = 0; i < segment.m_rowCount; ++i) {
            const LevelRow& row = *segment.m_rows[i];
            for (int lane = 0; row.m_kind == RowLine && lane < 3; ++lane) {
                if (row.m_cells[lane] == CellCoin)
                    Place(objects, new CCoin, {kLaneX[lane], -2.0f, z});
                else if (row.m_cells[lane] == CellObstacle)
                    Place(objects, new CObstacle, {kLaneX[lane], 0.0f, z});
            }
            z += kRowSpacing;
        }
    }

    m_objectCount = static_cast<int>(objects.size());
    m_length = objects.back()->m_data->m_position.m_z + 3.0f * kRowSpacing;
    auto** result = new CTrackObject*[objects.size()];
    std::copy(objects.begin(), objects.end(), result);
    return result;
}
