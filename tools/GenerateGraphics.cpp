// Makes every picture of the game folder and the sky-box mesh: zindrel_graphics <game folder>.

#include <exception>
#include <filesystem>
#include <iostream>

#include "tools/Bmp.h"
#include "tools/FileBytes.h"
#include "tools/GameGraphics.h"
#include "tools/Jpeg.h"

namespace {

// High enough that the lettering of the menu and the soft gradients of the sky show no blocks.
constexpr int kJpegQuality = 92;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <game folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder / "graphics");
        std::vector<tools::GraphicsFile> files = tools::TrackTextures();
        for (tools::GraphicsFile& file : tools::CubeTextures())
            files.push_back(std::move(file));
        files.push_back(tools::MenuPicture());
        for (tools::GraphicsFile& file : tools::SkyTextures())
            files.push_back(std::move(file));
        for (const tools::GraphicsFile& file : files) {
            const std::string path = (folder / file.path).string();
            if (file.format == tools::ImageFormat::Jpeg)
                tools::WriteJpeg(path, file.picture, kJpegQuality);
            else
                tools::WriteBmp(path, file.picture);
        }
        tools::WriteFile((folder / "graphics/skybox2kv.x").string(), tools::SkyBoxMesh());
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
