#include "game/GameClock.h"

GameClock* g_clock = nullptr;
