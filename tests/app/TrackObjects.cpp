#include "tests/app/TrackObjects.h"

#include <cstddef>

#include "game/CoinsAndObstacles.h"
#include "game/GameSession.h"
#include "game/IntroCamera.h"
#include "game/PlayerCar.h"

namespace test {

TrackObjectData Record(int kind, Vec3 position) {
    TrackObjectData d;
    d.m_kind = kind;
    d.m_position = position;
    d.m_orientation = Vec3{0.0f, 0.0f, 1.0f};
    d.m_flags = kind == KindCamera ? 0u : FlagVisible;
    return d;
}

void GiveObjects(CGameSession& session, const std::vector<TrackObjectData>& records) {
    session.DestroyObjects();
    session.m_objectCount = static_cast<int>(records.size());
    session.m_objects = new CTrackObject*[records.size()];
    for (std::size_t i = 0; i < records.size(); ++i) {
        CTrackObject* object = nullptr;
        switch (records[i].m_kind) {
        case KindPlayer:
            object = new CPlayerCar;
            break;
        case KindCamera:
            object = new CIntroCamera;
            break;
        case KindObstacle:
            object = new CObstacle;
            break;
        default:
            object = new CCoin;
            break;
        }
        object->m_data = new TrackObjectData(records[i]);
        session.m_objects[i] = object;
    }
}

} // namespace test
