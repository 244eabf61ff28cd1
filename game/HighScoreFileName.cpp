/*
 * Gives the name from which the menu makes its score table.
 */
#include "game/HighScoreFileName.h"

std::string g_highScoreFileName = "highscores.kvh";
