#pragma once

#include <string>

#include "game/HighScoreFileName.h"

// Distance along the track from one row of a level to the next.
constexpr float kRowSpacing = 10.0f;
// Empty track before every segment of a level.
extern float g_segmentGap;
// The level file, in the working directory.
extern std::string g_levelFileName;
