#include "tests/tools/GameFiles.h"

#include <algorithm>
#include <cmath>
#include <sndfile.h>

namespace test {

std::string GameFolder() {
    return ZINDREL_GAME_DIR;
}

std::vector<std::string> GameGraphicsFiles() {
    std::vector<std::string> files;
    for (const char* name : {"minetex.bmp", "cointex.bmp", "yellowground.bmp", "line1.bmp",
                             "line2.bmp", "woodfloor.bmp", "creteyell.bmp", "ceilingyellow.bmp",
                             "menu.jpg", "skybox2kv.x", "skyfront.jpg", "skyright.jpg",
                             "skyback.jpg", "skyleft.jpg", "skytop.jpg", "skybottom.jpg"})
        files.push_back(std::string("graphics/") + name);
    return files;
}

DecodedSound DecodeSound(const std::string& path) {
    DecodedSound sound;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return sound;
    sound.rate = info.samplerate;
    sound.channels = info.channels;
    sound.format = info.format & SF_FORMAT_TYPEMASK;
    sound.formatValid = sf_format_check(&info) != 0;
    // Read to the end rather than trusting the frame count, which is only an estimate for MP3.
    std::vector<float> block(4096 * static_cast<size_t>(info.channels));
    sf_count_t frames = 0;
    while ((frames = sf_readf_float(file, block.data(), 4096)) > 0) {
        for (sf_count_t f = 0; f < frames; ++f) {
            float sum = 0.0f;
            for (int c = 0; c < info.channels; ++c)
                sum += block[static_cast<size_t>(f * info.channels + c)];
            sound.samples.push_back(sum / static_cast<float>(info.channels));
        }
    }
    sf_close(file);
    return sound;
}

bool JoinsSeamlessly(const std::vector<float>& loop) {
    // Long enough to take in the loudest steps of a rhythm, such as the engine's firings; the
    // two steps that touch the seam's own samples are left out, as a click would show in them.
    constexpr size_t kNear = 256;
    if (loop.size() < 2 * kNear + 4)
        return false;
    float nearby = 0.0f;
    for (size_t i = 1; i <= kNear; ++i) {
        nearby = std::max(nearby, std::fabs(loop[i + 1] - loop[i]));
        const size_t j = loop.size() - 2 - i;
        nearby = std::max(nearby, std::fabs(loop[j + 1] - loop[j]));
    }
    const float seam = std::fabs(loop.front() - loop.back());
    // A little allowance for the rounding to 16 bits.
    return seam <= 1.5f * nearby + 2.0f / 32768.0f;
}

} // namespace test
