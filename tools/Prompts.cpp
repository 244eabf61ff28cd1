#include <utility>

#include "tools/GameSounds.h"
#include "tools/Synth.h"

namespace tools {

namespace {

constexpr int kNormalRate = 175; // the engine's own default, words per minute
constexpr double kSpeechPeak = 0.9;

// The game starts its next cue on fixed clocks; each prompt must be over before it. The limits
// below keep a small margin under those clocks.
constexpr double kItemSeconds = 0.95;        // an item is said again at once on Up or Down
constexpr double kTitleSeconds = 1.45;       // the menu waits 1.6 s after the title
constexpr double kInstructionsSeconds = 6.8; // the first item follows 7.1 s after
constexpr double kLaneSeconds = 0.48;        // lane changes follow each other every 0.25 s
constexpr double kNarrationSeconds = 67.0;   // the training ends by itself after 72 s
constexpr double kCreditsSeconds = 6.3;      // the credits start again every 7 s
constexpr double kChooserSeconds = 1.6;      // the level is spoken 1 s after, over its end
constexpr double kTitleSpeechStart = 0.28;   // the sting opens the title

const char* const kInstructions = "Use the up and down arrows to move through the menu. "
                                  "Press space to choose, and escape to leave.";

const char* const kChooseLevel = "Choose level. The arrows change it.";

const char* const kNarration =
    "Welcome to Zindrel training. "
    "Your car races along a track with three lanes: left, centre and right. "
    "Ahead of you lie coins and obstacles, and each one you are coming up to plays a sound in its "
    "lane, so listen to the left, the middle and the right. "
    "Coins ring brightly. Drive into them to collect them. "
    "Obstacles hum low and rough. Keep out of their lane. "
    "Each lane has a sound of its own: low and slow on the left, high and quick on the right. "
    "Press the left and right arrows to change lane. A beep sounds from the lane you move to, "
    "and a second beep when you arrive; on the first levels the lane is also named. "
    "Hold up to go faster and down to slow down. The engine rises in pitch with your speed. "
    "Hitting an obstacle costs a life. You start with three, and a crash with none left ends the "
    "game. "
    "Press escape to pause, then space to drive on, or escape again to give up. "
    "Each level is scored when you pass it: ten points a coin, and up to four times as many if you "
    "finish fast. "
    "With one of the five best scores you enter three initials: up and down change the letter, "
    "space goes to the next. "
    "Good luck.";

const char* const kCredits = "Zindrel. Made by the Zindrel team. Thank you for playing.";

Wave Spoken(Wave wave) {
    Normalize(wave, kSpeechPeak);
    return wave;
}

// A quick rising chord that opens the title.
Wave TitleSting() {
    Wave sting;
    const double notes[] = {440.0, 554.37, 659.26, 880.0};
    for (int i = 0; i < 4; ++i)
        MixAt(sting, Pluck(notes[i], 0.9 - 0.06 * i, 0.25), 0.06 * i, 0.3);
    return sting;
}

Wave Title(SpeechSynth& speech) {
    Wave title = TitleSting();
    const Wave name =
        Spoken(speech.SayWithin("Zindrel", kNormalRate, kTitleSeconds - kTitleSpeechStart - 0.02));
    MixAt(title, name, kTitleSpeechStart);
    const auto limit = static_cast<size_t>(kTitleSeconds * title.rate);
    if (title.samples.size() > limit)
        title.samples.resize(limit);
    Normalize(title, kSpeechPeak);
    FadeEdges(title, 0.02);
    return title;
}

} // namespace

std::vector<SoundFile> SpokenPrompts(SpeechSynth& speech) {
    auto say = [&](const char* text, int rate, double maxSeconds) {
        return Spoken(speech.SayWithin(text, rate, maxSeconds));
    };
    auto wav = [](std::string path, Wave wave) {
        return SoundFile{std::move(path), std::move(wave), FileFormat::Wav};
    };
    constexpr double kFree = 60.0; // prompts that no clock cuts short

    std::vector<SoundFile> files;
    files.push_back(wav("sounds/training.wav", say("Training", kNormalRate, kItemSeconds)));
    files.push_back(wav("sounds/startgame.wav", say("Start Game", kNormalRate, kItemSeconds)));
    files.push_back(wav("sounds/highscores.wav", say("High Scores", kNormalRate, kItemSeconds)));
    files.push_back(wav("sounds/quit.wav", say("Quit", kNormalRate, kItemSeconds)));
    files.push_back(wav("sounds/zindrel.wav", Title(speech)));
    files.push_back(
        wav("sounds/menuinstructions.wav", say(kInstructions, kNormalRate, kInstructionsSeconds)));
    files.push_back(wav("sounds/chooselevel.wav", say(kChooseLevel, 200, kChooserSeconds)));
    files.push_back(wav("sounds/leftlane.wav", say("Left", 260, kLaneSeconds)));
    files.push_back(wav("sounds/centerlane.wav", say("Centre", 260, kLaneSeconds)));
    files.push_back(wav("sounds/rightlane.wav", say("Right", 260, kLaneSeconds)));
    files.push_back(wav("sounds/firstinitial.wav", say("First initial", 200, kFree)));
    files.push_back(wav("sounds/secondinitial.wav", say("Second initial", 200, kFree)));
    files.push_back(wav("sounds/thirdinitial.wav", say("Third initial", 200, kFree)));
    files.push_back(
        wav("sounds/gothighscore.wav", say("You have a high score!", kNormalRate, kFree)));
    files.push_back(wav("sounds/returntomenu.wav",
                        say("Press space to return to the menu.", kNormalRate, kFree)));
    files.push_back(wav("sounds/startnext.wav",
                        say("Press space to start the next level.", kNormalRate, kFree)));
    files.push_back(
        {"sounds/training.mp3", say(kNarration, kNormalRate, kNarrationSeconds), FileFormat::Mp3});
    files.push_back(
        {"sounds/credits.mp3", say(kCredits, kNormalRate, kCreditsSeconds), FileFormat::Mp3});
    return files;
}

} // namespace tools
