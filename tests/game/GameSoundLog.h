#pragma once

#include <string>
#include <vector>

#include "audio/SoundBank.h"
#include "game/Vec3.h"
#include "platform/mixer/Mixer.h"
#include "platform/sound/SoundQueries.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

namespace test {

// The game's sounds, made as tones in a temporary working folder and loaded through the sound
// library on a loopback output, so that a test hears which file each event started.
class GameSoundLog {
  public:
    GameSoundLog() {
        WriteGameSounds(".");
        m_started = platform::mixer::StartLoopback();
        LoadMenuSounds();
        LoadGameSounds();
        platform::sound::query::ClearPlayLog();
    }

    bool Started() const { return m_started; }

    // The files started since the last call, in order.
    std::vector<std::string> Played() {
        std::vector<std::string> files;
        for (const auto& record : platform::sound::query::PlayLog())
            files.push_back(record.file);
        platform::sound::query::ClearPlayLog();
        return files;
    }

    // Where the n-th sound since the last Played() was placed, in the game's coordinates.
    Vec3 PositionOf(size_t n) const {
        const auto& log = platform::sound::query::PlayLog();
        if (n >= log.size())
            return {};
        const auto channel = platform::sound::query::Channel(log[n].channel);
        return {channel.position[0], channel.position[1], -channel.position[2]};
    }

  private:
    InTempDir m_dir;
    bool m_started = false;
};

} // namespace test
