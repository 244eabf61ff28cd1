#pragma once

#include <string>

// The high-score file, in the working directory.
extern std::string g_highScoreFileName;
