// Makes every sound file of the game folder: zindrel_sounds <game folder>.

#include <exception>
#include <filesystem>
#include <iostream>

#include "tools/GameSounds.h"
#include "tools/Mp3.h"
#include "tools/Speech.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <game folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder / "sounds");
        std::vector<tools::SoundFile> files;
        {
            tools::SpeechSynth speech;
            files = tools::SpokenPrompts(speech);
        }
        for (tools::SoundFile& file : tools::SynthesisedSounds())
            files.push_back(std::move(file));
        for (const tools::SoundFile& file : files) {
            const std::string path = (folder / file.path).string();
            if (file.format == tools::FileFormat::Mp3)
                tools::WriteMp3(path, file.wave);
            else
                tools::WriteWav(path, file.wave);
        }
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
