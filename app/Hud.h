#pragma once

#include "platform/render/RenderTypes.h"

class CGameSession;

// The colour of the speed line: red up to speed 30, turning to yellow at 100.
D3DCOLOR SpeedColour(float speed);

// The race time the overlay shows for the game's state: 0 in the countdown, standing still in a
// pause and after the race's end, else running with the game clock.
float HudRaceTime(const CGameSession& session, float now);
