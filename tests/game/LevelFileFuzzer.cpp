// Any bytes as the level file, loaded and built at levels 1, 15 and 30 with the tick count past
// 32767 ms (every draw below 32767): each build ends, and a level holds the car, the camera, then
// coins and obstacles in the lanes on whole rows by rising z, with its length 30 behind the last
// object.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/GameConstants.h"
#include "game/LevelData.h"
#include "tests/game/BuiltLevel.h"
#include "tests/support/FuzzFiles.h"
#include "tests/support/GameGlobals.h"

namespace {

void Check(bool holds) {
    if (!holds)
        std::abort();
}

void CheckLevel(const test::BuiltLevel& level, float length) {
    Check(level.Count() >= 2);
    Check(level[0]->IsPlayer() && level[0]->m_data->m_kind == KindPlayer);
    Check(level[1]->m_data->m_kind == KindCamera);
    float z = g_segmentGap;
    for (int i = 2; i < level.Count(); ++i) {
        const TrackObjectData& d = *level[i]->m_data;
        Check(d.m_kind == KindCoin || d.m_kind == KindObstacle);
        Check(d.m_position.m_x == 10.0f || d.m_position.m_x == 0.0f || d.m_position.m_x == -10.0f);
        Check(d.m_position.m_y == (d.m_kind == KindCoin ? -2.0f : 0.0f));
        Check(d.m_position.m_z >= z && std::fmod(d.m_position.m_z, kRowSpacing) == 0.0f);
        z = d.m_position.m_z;
    }
    Check(length == level[level.Count() - 1]->m_data->m_position.m_z + 3.0f * kRowSpacing);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_levelFileName = test::WriteFuzzFile("leveldata.kvl", data, size);
    test::GameGlobals globals(40000);
    CLevelData levels;
    levels.Load();
    for (int level : {1, 15, 30}) {
        CTrackObject** objects = levels.BuildObjects(level);
        if (objects == nullptr) {
            Check(levels.m_segmentCount == 0);
            continue;
        }
        const test::BuiltLevel built(objects, levels.GetObjectCount());
        CheckLevel(built, levels.GetLength());
    }
    return 0;
}
