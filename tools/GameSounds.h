#pragma once

#include <string>
#include <vector>

#include "tools/Speech.h"
#include "tools/Wave.h"

namespace tools {

enum class FileFormat { Wav, Mp3 };

// One file of the game folder, by its path relative to that folder.
struct SoundFile {
    std::string path;
    Wave wave;
    FileFormat format = FileFormat::Wav;
};

// The recorded prompts: the menu's, the lanes', the high-score entry's, the training narration
// and the credits.
std::vector<SoundFile> SpokenPrompts(SpeechSynth& speech);

// Everything else: the lane loops, the engine, beeps, hits, level and pause cues, the music.
std::vector<SoundFile> SynthesisedSounds();

} // namespace tools
