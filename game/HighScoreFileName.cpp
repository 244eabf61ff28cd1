#include "game/HighScoreFileName.h"

const std::string g_highScoreFileName = "highscores.kvh";
