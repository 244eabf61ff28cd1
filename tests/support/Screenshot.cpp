/*
 * Copies a device's back buffer into memory, and writes such a copy out as a PNG in a folder fixed
 * at compile time; saving needs no device.
 */
#include "tests/support/Screenshot.h"

#include <filesystem>
#include <stdexcept>

#include "platform/render/RenderDevice.h"
#include "tests/support/Png.h"

namespace test {

Frame ReadFrame(RenderDevice* device) {
    Frame frame;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(device->ReadBackBuffer(&frame.pixels, &width, &height)))
        throw std::runtime_error("cannot read the back buffer");
    frame.width = static_cast<int>(width);
    frame.height = static_cast<int>(height);
    return frame;
}

std::string SaveScreenshot(const Frame& frame, const std::string& name) {
    const std::filesystem::path folder = ZINDREL_SCREENSHOT_DIR;
    // Does nothing when the folder is already there; a second frame of the same name replaces the
    // first.
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    WritePng(path, frame.pixels, frame.width, frame.height);
    return path;
}

} // namespace test
