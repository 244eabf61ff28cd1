#include "game/GameConstants.h"

float g_segmentGap = 2.0f * kRowSpacing;
std::string g_levelFileName = "leveldata.kvl";
