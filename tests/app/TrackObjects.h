#pragma once

#include <vector>

#include "game/TrackObjectData.h"

class CGameSession;

namespace test {

// A record of the kind at the position, heading along +z, with the flags the level builder gives
// that kind (the intro camera none, every other kind visible).
TrackObjectData Record(int kind, Vec3 position);

// The game's objects replaced by objects of the records' kinds (car, camera, coin, obstacle) with
// copies of the records, in their order; the game owns them.
void GiveObjects(CGameSession& session, const std::vector<TrackObjectData>& records);

} // namespace test
