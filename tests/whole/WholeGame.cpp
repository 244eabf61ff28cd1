#include "tests/whole/WholeGame.h"

#include <cmath>
#include <filesystem>

#include "platform/mixer/Mixer.h"
#include "platform/sound/SoundQueries.h"
#include "platform/speech/Speech.h"
#include "tests/support/SoundFiles.h"

namespace test {

namespace speech = platform::speech;

WholeGame::WholeGame(const std::string& highScores, int32_t tickCount, Sounds sounds)
    : m_globals(tickCount) {
    platform::mixer::StartLoopback();
    platform::sound::query::ClearPlayLog();
    if (sounds == Sounds::Tones) {
        WriteGameSounds(Path());
    } else {
        std::filesystem::create_directory(File("sounds"));
        for (const SoundFile& f : GameSoundFiles())
            std::filesystem::copy_file(ZINDREL_GAME_DIR "/" + f.file, File(f.file));
    }
    std::filesystem::copy_file(ZINDREL_DATA_DIR "/leveldata.kvl", File("leveldata.kvl"));
    WriteFile(File("highscores.kvh"), highScores);
    speech::SetMode(speech::Mode::MeasureOnly);
    speech::SetObserver([this](const std::string& text, double seconds) {
        m_spoken.push_back(text);
        m_speechSeconds += seconds;
    });
}

WholeGame::~WholeGame() {
    speech::SetObserver({});
}

void WholeGame::Frame(std::vector<int> keys) {
    const float dt = kFrame + static_cast<float>(m_speechSeconds);
    m_speechSeconds = 0.0;
    // The mix goes on in real time, through the speech as well.
    std::vector<float> mix(2 * static_cast<size_t>(std::lround(dt * platform::mixer::kSampleRate)));
    platform::mixer::Render(mix.data(), static_cast<int>(mix.size() / 2));
    m_globals.Hold(std::move(keys));
    m_globals.Step(dt);
    m_flow.FrameUpdate();
}

void WholeGame::Run(float seconds, std::vector<int> keys) {
    const float end = Now() + seconds;
    while (Now() < end)
        Frame(keys);
}

void WholeGame::Press(std::vector<int> keys) {
    Frame(std::move(keys));
    Frame();
}

} // namespace test
