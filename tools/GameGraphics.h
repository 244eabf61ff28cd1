#pragma once

#include <string>
#include <vector>

#include "tools/Picture.h"

namespace tools {

// One picture of the game folder, by its path relative to that folder.
struct GraphicsFile {
    std::string path;
    Picture picture;
};

// The six surfaces of the track: lane floor, the two lane lines, lower and upper tunnel walls,
// tunnel ceiling.
std::vector<GraphicsFile> TrackTextures();

// The faces of the obstacle and the coin cubes.
std::vector<GraphicsFile> CubeTextures();

} // namespace tools
