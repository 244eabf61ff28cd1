#pragma once

#include <string>
#include <vector>

#include "tools/Picture.h"

namespace tools {

enum class ImageFormat { Bmp, Jpeg };

// One picture of the game folder, by its path relative to that folder.
struct GraphicsFile {
    std::string path;
    Picture picture;
    ImageFormat format = ImageFormat::Bmp;
};

// The six surfaces of the track: lane floor, the two lane lines, lower and upper tunnel walls,
// tunnel ceiling.
std::vector<GraphicsFile> TrackTextures();

// The faces of the obstacle and the coin cubes.
std::vector<GraphicsFile> CubeTextures();

// The menu screen's background.
GraphicsFile MenuPicture();

// The six faces of the sky box, and the mesh that names them ("graphics/skybox2kv.x", text).
std::vector<GraphicsFile> SkyTextures();
std::string SkyBoxMesh();

} // namespace tools
