#pragma once

#include <string>
#include <vector>

// What the tests know of the game folder that the build lays out.
namespace test {

// The game folder of this build.
std::string GameFolder();

// Every picture and the sky-box mesh that the graphics generator makes, relative to the game
// folder: the eight textures, the menu's background, the mesh and the six sky pictures it names.
std::vector<std::string> GameGraphicsFiles();

// A sound file decoded by libsndfile, down-mixed to mono floats.
struct DecodedSound {
    int rate = 0;
    int channels = 0;
    int format = 0; // libsndfile's major format
    bool formatValid = false;
    std::vector<float> samples;

    double Seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0.0; }
};

// Empty (rate 0) when libsndfile cannot open the file.
DecodedSound DecodeSound(const std::string& path);

// Whether a loop joins its own start without a click: the step from its last sample back to its
// first is no larger than the steps just around the seam.
bool JoinsSeamlessly(const std::vector<float>& loop);

} // namespace test
