/*
 * Drives CMainMenu one Update at a time with a clock, held keys, a sound log and a speech log that
 * the tests control, then checks the state, timers, sounds and speech that result. Each step keeps
 * one order: hold the keys, advance the clock, update the menu. Frame moves by 1/60 s plus the
 * time taken by speech, while FrameAt lands on an exact time, so that a test can step onto a
 * deadline and then just past it. Played reports each sound once, so a bare call discards what
 * came before the part under test.
 */
#include "game/MainMenu.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "audio/SoundBank.h"
#include "game/HighScoreFileName.h"
#include "platform/mixer/Mixer.h"
#include "platform/sound/SoundQueries.h"
#include "platform/speech/Speech.h"
#include "tests/support/GameGlobals.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/SpeechLog.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Gives the next float above the time. The menu's deadlines are strict, so a test steps onto the
// deadline, where nothing may happen yet, and then to this value, the earliest time at which it
// must.
float JustAfter(float time) {
    return std::nextafter(time, std::numeric_limits<float>::infinity());
}

namespace sound = platform::sound::query;

// What the menu leaves loaded when it ends: the three samples that FreeMenuSounds keeps.
constexpr int kKeptMenuSounds = 3;

// The menu in a folder with the game's sound files as small tones, heard through the sound
// library on the loopback output, and its speech recorded.
class MainMenuTest : public testing::Test {
  protected:
    // The members are already built when this body runs, so the files go into the folder m_dir has
    // set up. They must be there before the first step, because the title plays two of them at
    // once.
    MainMenuTest() {
        test::WriteGameSounds(".");
        platform::mixer::StartLoopback();
    }

    // "file@channel" of every sound started since the last call.
    std::vector<std::string> Played() {
        std::vector<std::string> played;
        const auto& log = sound::PlayLog();
        // The position in the log is a member and moves past what is returned, so a second call
        // without a step in between gives an empty list.
        for (; m_logSeen < log.size(); ++m_logSeen)
            played.push_back(log[m_logSeen].file + "@" + std::to_string(log[m_logSeen].index));
        return played;
    }

    // One frame of 1/60 s with exactly these keys held, after whatever the last frame said.
    void Frame(std::vector<int> keys = {}) {
        m_globals.Hold(std::move(keys));
        // Speech of the last frame counts as time that passed before this one begins, so a spoken
        // text makes this step longer than 1/60 s.
        m_globals.Step(kFrame + m_speech.TakeSeconds());
        m_menu.Update();
    }

    // One frame at exactly this time, for deadlines.
    void FrameAt(float time, std::vector<int> keys = {}) {
        m_globals.Hold(std::move(keys));
        m_globals.Step(time - Now());
        // Now() + (time - Now()) can round to a neighbouring float. The clock is therefore also
        // set outright, because a test of a strict deadline fails when it is one float off.
        m_globals.m_clock.m_now = time;
        m_menu.Update();
    }

    // Frames with the keys held until the condition holds; fails after a minute of game time.
    template <typename Condition> void FramesUntil(Condition done, std::vector<int> keys = {}) {
        // 3600 frames of 1/60 s make the minute. The condition is tested before each frame, so if
        // it holds already no frame runs.
        for (int frame = 0; frame < 3600 && !done(); ++frame)
            Frame(keys);
        // ASSERT_TRUE returns from this helper only; after a failure the calling test goes on.
        ASSERT_TRUE(done());
    }

    float Now() const { return m_globals.m_clock.m_now; }

    // The sounds loaded beside the menu's own, which earlier tests in the same process may have
    // left; leaves the menu set as a freed menu leaves it, so only the kept samples stay.
    int LoadedBesideMenu() {
        // Loading and then freeing the set brings it to a known state whatever ran before, so
        // subtracting the three kept samples leaves the foreign ones.
        LoadMenuSounds();
        FreeMenuSounds();
        return sound::LoadedCount() - kKeptMenuSounds;
    }

    // Through the title and its wait, until the main menu has played its instructions.
    void ToMainMenu() {
        FramesUntil([this] { return m_menu.m_instructionsPlayed; });
    }

    // From the main menu: Down to the item, then Space, each held for one frame.
    void Choose(int item) {
        // The frame without keys clears the repeat timer, so the next Down acts at once and not
        // after 0.25 s. The selection runs through 0 to 3 and wraps, so any other item would keep
        // this loop going for ever.
        while (m_menu.m_selection != item) {
            Frame({KeyDown});
            Frame();
        }
        Frame({KeySpace});
    }

    // Members are built in this order and destroyed in reverse, so the folder exists before the
    // menu does and outlives it.
    test::InTempDir m_dir;
    test::GameGlobals m_globals;
    test::SpeechLog m_speech;
    CMainMenu m_menu;
    size_t m_logSeen = 0;
};

using Texts = std::vector<std::string>;
using Sounds = std::vector<std::string>;

TEST_F(MainMenuTest, StartsAtTitleWithEverythingCleared) {
    EXPECT_EQ(m_menu.m_state, MenuTitle);
    EXPECT_EQ(m_menu.m_level, 1);
    EXPECT_EQ(m_menu.m_selection, 0);
    EXPECT_EQ(m_menu.m_busyUntil, 0.0f);
    EXPECT_EQ(m_menu.m_nextPrompt, 0.0f);
    EXPECT_EQ(m_menu.m_nextLevelAnnouncement, 0.0f);
    EXPECT_EQ(m_menu.m_upRepeat + m_menu.m_spaceRepeat + m_menu.m_backRepeat, 0.0f);
    EXPECT_FALSE(m_menu.m_trainingStarted);
    EXPECT_FALSE(m_menu.m_instructionsPlayed);
    EXPECT_EQ(m_menu.m_highScores, nullptr);
}

// A new menu starts in MenuTitle, so MenuInit has to be set by hand to see the step that leaves
// it.
TEST_F(MainMenuTest, InitGoesToTitle) {
    m_menu.m_state = MenuInit;
    Frame();
    EXPECT_EQ(m_menu.m_state, MenuTitle);
}

// The title lasts one step: at 1.0 s it starts its sound on channel 0 and the music on channel 1,
// and the state is already MenuMain. The wait runs to 2.6 s; a step at exactly that time stays
// silent, and the next float starts the instructions.
TEST_F(MainMenuTest, TitleWaitsStrictlyBeforeInstructions) {
    FrameAt(1.0f);
    EXPECT_EQ(m_menu.m_state, MenuMain);
    EXPECT_EQ(Played(), (Sounds{"sounds/zindrel.wav@0", "sounds/music.wav@1"}));
    // Written as the same float sum that the menu forms, so that exact equality holds.
    EXPECT_EQ(m_menu.m_busyUntil, 1.0f + 1.6f);

    FrameAt(m_menu.m_busyUntil);
    EXPECT_EQ(Played(), Sounds{});
    EXPECT_FALSE(m_menu.m_instructionsPlayed);

    FrameAt(JustAfter(m_menu.m_busyUntil));
    EXPECT_EQ(Played(), Sounds{"sounds/menuinstructions.wav@0"});
    EXPECT_TRUE(m_menu.m_instructionsPlayed);
    EXPECT_EQ(m_menu.m_nextPrompt, Now() + 7.1f);
    EXPECT_EQ(sound::Channel(1).file, "sounds/music.wav"); // the music goes on beside it
}

// Keys that would quit, choose or move in the main menu are held here, so an unchanged state and
// selection show that these states ignore input. The raw values 8 and -1 must be left alone in the
// same way.
TEST_F(MainMenuTest, FinalStatesDoNothing) {
    for (int state : {int{MenuStartGame}, int{MenuQuit}, 8, -1}) {
        m_menu.m_state = state;
        Frame({KeySpace, KeyEscape, KeyDown});
        EXPECT_EQ(m_menu.m_state, state);
        EXPECT_EQ(m_menu.m_selection, 0);
        EXPECT_EQ(m_menu.m_level, 1);
    }
}

struct RepeatCase {
    const char* name;
    int slot;
    float interval;
    // Pointers to members let one test body reach a different flag and timer for each key.
    bool CMainMenu::*pressed;
    float CMainMenu::*timer;
};

class MainMenuKeyRepeat : public MainMenuTest, public testing::WithParamInterface<RepeatCase> {};

// Traced for Up with its 0.25 s: held at 10.0 it acts and sets the timer to 10.25, at exactly
// 10.25 it does not act, and one float later it acts again. A frame without the key sets the timer
// to 0, so the following press needs no wait.
TEST_P(MainMenuKeyRepeat, ActsWhenFirstHeldAndAfterEachInterval) {
    const RepeatCase& c = GetParam();
    m_menu.m_busyUntil = 1000.0f; // keys are read also while the menu is busy
    const bool CMainMenu::*flags[] = {&CMainMenu::m_upPressed,     &CMainMenu::m_downPressed,
                                      &CMainMenu::m_rightPressed,  &CMainMenu::m_leftPressed,
                                      &CMainMenu::m_escapePressed, &CMainMenu::m_spacePressed};
    const auto pressedFlags = [&] {
        std::vector<bool> set;
        for (auto flag : flags)
            set.push_back(m_menu.*flag);
        return set;
    };
    // Builds the expected pattern in the order of flags, true just for the key under test.
    // Comparing all six also catches a key that sets a neighbour's flag.
    const auto onlyThis = [&] {
        std::vector<bool> set;
        for (auto flag : flags)
            set.push_back(flag == c.pressed);
        return set;
    };
    // The size has to match the number of entries in flags.
    const std::vector<bool> none(6, false);

    FrameAt(10.0f, {c.slot});
    EXPECT_EQ(pressedFlags(), onlyThis());
    EXPECT_EQ(m_menu.*c.timer, 10.0f + c.interval);

    FrameAt(10.0f + c.interval, {c.slot});
    EXPECT_EQ(pressedFlags(), none);

    FrameAt(JustAfter(10.0f + c.interval), {c.slot});
    EXPECT_EQ(pressedFlags(), onlyThis());

    FrameAt(11.0f);
    EXPECT_EQ(m_menu.*c.timer, 0.0f);
    FrameAt(11.0f + kFrame, {c.slot}); // released for one frame: acts again at once
    EXPECT_EQ(pressedFlags(), onlyThis());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MainMenuKeyRepeat,
    testing::Values(
        RepeatCase{"Up", KeyUp, 0.25f, &CMainMenu::m_upPressed, &CMainMenu::m_upRepeat},
        RepeatCase{"Down", KeyDown, 0.25f, &CMainMenu::m_downPressed, &CMainMenu::m_downRepeat},
        RepeatCase{"Left", KeyLeft, 0.25f, &CMainMenu::m_leftPressed, &CMainMenu::m_leftRepeat},
        RepeatCase{"Right", KeyRight, 0.25f, &CMainMenu::m_rightPressed, &CMainMenu::m_rightRepeat},
        RepeatCase{"Escape", KeyEscape, 0.5f, &CMainMenu::m_escapePressed,
                   &CMainMenu::m_backRepeat},
        RepeatCase{"Space", KeySpace, 0.5f, &CMainMenu::m_spacePressed, &CMainMenu::m_spaceRepeat}),
    [](const testing::TestParamInfo<RepeatCase>& info) { return info.param.name; });

// 70 frames last about 1.17 s. Moves come at about 0, 0.25, 0.5, 0.75 and 1.0 s after the first,
// which gives five, and the sixth would fall beyond the loop. The fourth move wraps from 3 to 0.
TEST_F(MainMenuTest, HeldDownAdvancesSelectionEveryQuarterSecondAndWraps) {
    ToMainMenu();
    // Drops the title and instruction sounds, so that each frame below can be checked for exactly
    // one sound or none.
    Played();
    std::vector<int> selections;
    Sounds said;
    float lastMove = 0.0f;
    for (int frame = 0; frame < 70; ++frame) {
        const int before = m_menu.m_selection;
        Frame({KeyDown});
        const bool moved = m_menu.m_selection != before;
        // A move in the first frame, then in the first frame later than 0.25 s after the last.
        EXPECT_EQ(moved, selections.empty() || Now() > lastMove + 0.25f) << "frame " << frame;
        const Sounds played = Played();
        EXPECT_EQ(played.size(), moved ? 1u : 0u) << "frame " << frame;
        said.insert(said.end(), played.begin(), played.end());
        if (moved) {
            selections.push_back(m_menu.m_selection);
            lastMove = Now();
        }
    }
    EXPECT_EQ(selections, (std::vector<int>{1, 2, 3, 0, 1}));
    // Each new item is said at once, cutting off the instructions or the item before.
    EXPECT_EQ(said,
              (Sounds{"sounds/startgame.wav@0", "sounds/highscores.wav@0", "sounds/quit.wav@0",
                      "sounds/training.wav@0", "sounds/startgame.wav@0"}));
    EXPECT_EQ(sound::Channel(0).file, "sounds/startgame.wav");
}

// Up from item 0 wraps to 3, the opposite end from Down.
TEST_F(MainMenuTest, UpFromTrainingGoesToQuit) {
    ToMainMenu();
    Played();
    Frame({KeyUp});
    EXPECT_EQ(m_menu.m_selection, 3);
    EXPECT_EQ(Played(), Sounds{"sounds/quit.wav@0"});
}

// Items outside 0 to 3 give -1 and not the sound of a neighbouring item.
TEST_F(MainMenuTest, SelectionSoundNamesTheItem) {
    const std::vector<std::pair<int, int>> cases = {{0, MenuSoundTraining},
                                                    {1, MenuSoundStartGame},
                                                    {2, MenuSoundHighScores},
                                                    {3, MenuSoundQuit},
                                                    {4, -1},
                                                    {-1, -1}};
    for (const auto& [selection, sound] : cases) {
        m_menu.m_selection = selection;
        EXPECT_EQ(m_menu.SelectionSound(), sound) << selection;
    }
}

// The step at 3.0 is the first past the title's wait at 2.6, so the instructions start there and
// the first prompt is due at 10.1. Each later prompt is timed from the frame that played the last
// one, not from its deadline, so a late frame shifts those that follow.
TEST_F(MainMenuTest, PromptComesStrictlyAfterInstructionsAndThenEveryFiveSeconds) {
    FrameAt(1.0f);
    FrameAt(3.0f);
    ASSERT_TRUE(m_menu.m_instructionsPlayed);
    const float firstPrompt = 3.0f + 7.1f;
    EXPECT_EQ(m_menu.m_nextPrompt, firstPrompt);

    Played();

    FrameAt(firstPrompt);
    EXPECT_EQ(Played(), Sounds{});
    FrameAt(JustAfter(firstPrompt));
    EXPECT_EQ(Played(), Sounds{"sounds/training.wav@0"});
    EXPECT_EQ(m_menu.m_nextPrompt, Now() + 5.0f);
    const float second = m_menu.m_nextPrompt;
    FrameAt(second);
    EXPECT_EQ(Played(), Sounds{});
    FrameAt(JustAfter(second));
    EXPECT_EQ(Played(), Sounds{"sounds/training.wav@0"});
    EXPECT_EQ(m_menu.m_nextPrompt, Now() + 5.0f);
}

struct QuitCase {
    const char* name;
    int selection;
    std::vector<int> keys;
};

class MainMenuQuit : public MainMenuTest, public testing::WithParamInterface<QuitCase> {};

TEST_P(MainMenuQuit, QuitsAtOnce) {
    // Has to be measured before the menu runs, because it loads and frees the menu's sounds
    // itself.
    const int beside = LoadedBesideMenu();
    ToMainMenu();
    Played();
    m_menu.m_selection = GetParam().selection;
    m_menu.m_nextPrompt = 0.0f; // a prompt is due, but the step ends first
    Frame(GetParam().keys);
    EXPECT_EQ(m_menu.m_state, MenuQuit);
    // An unchanged selection shows that Down, held in the same frame in some cases, was no longer
    // handled.
    EXPECT_EQ(m_menu.m_selection, GetParam().selection);
    EXPECT_EQ(Played(), Sounds{});
    // The menu set is freed: the music stops, three samples stay loaded.
    EXPECT_FALSE(sound::Channel(1).playing);
    EXPECT_EQ(sound::LoadedCount(), beside + kKeptMenuSounds);
}

// The mixed cases fix the order of the keys. With item 1 selected, Space would open the level
// chooser, so ending in MenuQuit means Escape was handled first; on item 3, Space ends the step
// before Down can wrap the selection to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainMenuQuit,
    testing::Values(QuitCase{"Escape", 1, {KeyEscape}},
                    QuitCase{"EscapeBeforeSpaceAndDown", 1, {KeyEscape, KeySpace, KeyDown}},
                    QuitCase{"SpaceOnQuit", 3, {KeySpace}},
                    QuitCase{"SpaceOnQuitBeforeDown", 3, {KeySpace, KeyDown}}),
    [](const testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

// Unlike quitting, starting the training does not end the step: Down is still handled and says its
// item. The training's end is fixed here, 72 s from this frame, although the narration starts one
// step later.
TEST_F(MainMenuTest, SpaceOnTrainingStartsItAndTheStepGoesOn) {
    ToMainMenu();
    Played();
    Frame({KeySpace, KeyDown});
    EXPECT_EQ(m_menu.m_state, MenuTraining);
    EXPECT_EQ(m_menu.m_trainingEnd, Now() + 72.0f);
    EXPECT_EQ(m_menu.m_selection, 1); // Down in the same frame still moved and is said
    EXPECT_EQ(Played(), Sounds{"sounds/startgame.wav@0"});
    // This is still the wait set by the title in the first frame, at 1/60 s; starting the training
    // adds none.
    EXPECT_EQ(m_menu.m_busyUntil, 1.0f / 60 + 1.6f);

    Frame(); // the narration replaces the music
    EXPECT_EQ(Played(), Sounds{"sounds/training.mp3@1"});
    EXPECT_EQ(sound::Channel(1).file, "sounds/training.mp3");
}

TEST_F(MainMenuTest, SpaceOnStartGameOpensTheChooserAfterAWait) {
    ToMainMenu();
    Played();
    // Setting the selection directly avoids the Down presses and the item sounds they would play.
    m_menu.m_selection = 1;
    Frame({KeySpace});
    EXPECT_EQ(m_menu.m_state, MenuChooseLevel);
    EXPECT_EQ(Played(), Sounds{"sounds/chooselevel.wav@0"});
    EXPECT_EQ(m_menu.m_busyUntil, Now() + 1.0f);
    EXPECT_EQ(m_menu.m_level, 1);
}

// Space sets two deadlines, 1.0 s for loading the table and 1.25 s for reading it out. Nothing is
// loaded in the frame of the key press.
TEST_F(MainMenuTest, SpaceOnHighScoresWaitsBeforeLoadingTheTable) {
    ToMainMenu();
    m_menu.m_selection = 2;
    Frame({KeySpace});
    EXPECT_EQ(m_menu.m_state, MenuHighScores);
    EXPECT_EQ(m_menu.m_busyUntil, Now() + 1.0f);
    EXPECT_EQ(m_menu.m_highScoreReadoutTime, Now() + 1.25f);
    EXPECT_EQ(m_menu.m_highScores, nullptr);
}

struct LevelCase {
    const char* name;
    int level;
    std::vector<int> keys;
    int expected;
    int beeps;
};

class MainMenuChooseLevel : public MainMenuTest, public testing::WithParamInterface<LevelCase> {};

// With no announcement due yet, the first step speaks the level and sets the next one to 10.0.
// Keys at 6.0 bring it forward to 6.3, also where the level stays at its limit, so the player
// hears the level shortly after the press.
TEST_P(MainMenuChooseLevel, ChangesLevelWithinOneToTwenty) {
    const LevelCase& c = GetParam();
    FrameAt(1.0f); // the title loads the menu sounds
    m_menu.m_state = MenuChooseLevel;
    m_menu.m_level = c.level;
    FrameAt(5.0f);
    EXPECT_EQ(m_speech.Take(), Texts{std::to_string(c.level)}); // first step: spoken at once
    EXPECT_EQ(m_menu.m_nextLevelAnnouncement, 5.0f + 5.0f);

    Played();
    FrameAt(6.0f, c.keys);
    // The round brackets matter: this is the vector of c.beeps copies, empty for 0.
    EXPECT_EQ(Played(), Sounds(c.beeps, "sounds/beep4.wav@0"));
    EXPECT_EQ(m_menu.m_level, c.expected);
    EXPECT_EQ(m_menu.m_state, MenuChooseLevel);
    const float announcement = 6.0f + 0.3f;
    EXPECT_EQ(m_menu.m_nextLevelAnnouncement, announcement);

    FrameAt(announcement);
    EXPECT_EQ(m_speech.Take(), Texts{});
    FrameAt(JustAfter(announcement));
    EXPECT_EQ(m_speech.Take(), Texts{std::to_string(c.expected)});
    EXPECT_EQ(m_menu.m_nextLevelAnnouncement, Now() + 5.0f);
}

// Right is handled before Left, and a beep sounds only for a change that is made. At 20, Right is
// refused and Left gives 19, with one beep; at 1, Right gives 2 and Left goes back to 1, with two
// beeps. Right and Down together count as a single step up.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainMenuChooseLevel,
    testing::Values(LevelCase{"Right", 5, {KeyRight}, 6, 1}, LevelCase{"Down", 5, {KeyDown}, 6, 1},
                    LevelCase{"Left", 5, {KeyLeft}, 4, 1}, LevelCase{"Up", 5, {KeyUp}, 4, 1},
                    LevelCase{"RightAtTwenty", 20, {KeyRight}, 20, 0},
                    LevelCase{"LeftAtOne", 1, {KeyLeft}, 1, 0},
                    LevelCase{"RightAndDownCountOnce", 5, {KeyRight, KeyDown}, 6, 1},
                    LevelCase{"RightAndLeft", 5, {KeyRight, KeyLeft}, 5, 2},
                    LevelCase{"RightAndLeftAtTwenty", 20, {KeyRight, KeyLeft}, 19, 1},
                    LevelCase{"RightAndLeftAtOne", 1, {KeyRight, KeyLeft}, 1, 2}),
    [](const testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

TEST_F(MainMenuTest, LevelIsKeptWhenLeavingTheChooserAndCountsWithSpace) {
    const int beside = LoadedBesideMenu();
    ToMainMenu();
    Choose(1);
    EXPECT_EQ(m_menu.m_state, MenuChooseLevel);
    FramesUntil([this] { return m_menu.m_level == 4; }, {KeyRight});
    Frame();
    Frame({KeyEscape});
    EXPECT_EQ(m_menu.m_state, MenuMain);

    // Waits until the clock is strictly past the wait, as the menu itself requires. The selection
    // is still on item 1, so Space alone opens the chooser again.
    FramesUntil([this] { return m_menu.m_busyUntil < Now(); });
    Frame({KeySpace});
    EXPECT_EQ(m_menu.m_state, MenuChooseLevel);
    EXPECT_EQ(m_menu.m_level, 4);

    FramesUntil([this] { return m_menu.m_busyUntil < Now(); });
    Played();
    // Both keys count in one frame: Space starts the game and Right still raises the level from 4
    // to 5.
    Frame({KeySpace, KeyRight});
    EXPECT_EQ(m_menu.m_state, MenuStartGame);
    EXPECT_EQ(m_menu.m_level, 5);
    // The menu set is freed first, but the beep stays loaded and is heard.
    EXPECT_EQ(Played(), Sounds{"sounds/beep4.wav@0"});
    EXPECT_EQ(sound::LoadedCount(), beside + kKeptMenuSounds);
    EXPECT_FALSE(sound::Channel(1).playing);
}

TEST_F(MainMenuTest, LevelRepeatIsTimedFromTheStartOfTheFrameThatSpokeIt) {
    platform::speech::SetMode(platform::speech::Mode::MeasureOnly);
    m_menu.m_state = MenuChooseLevel;
    m_menu.m_level = 17;
    Frame();
    ASSERT_EQ(m_speech.Take(), Texts{"17"});
    const float spokenAt = Now();
    Frame(); // begins only when "17" has been said
    // The step was 1/60 s plus the length of the speech, so taking the frame off leaves the
    // speech.
    const float speechLength = Now() - spokenAt - kFrame;
    // The last check tells the two ways of timing apart only if the speech is clearly longer than
    // a frame of about 0.017 s.
    ASSERT_GT(speechLength, 0.2f);

    float previous = Now();
    Texts spoken;
    while (spoken.empty() && Now() < spokenAt + 10.0f) {
        previous = Now();
        Frame();
        spoken = m_speech.Take();
    }
    EXPECT_EQ(spoken, Texts{"17"});
    // The frame before the repeat was not yet past the deadline and the repeating frame was, which
    // pins the repeat to the first frame after 5 s.
    EXPECT_LE(previous, spokenAt + 5.0f);
    EXPECT_GT(Now(), spokenAt + 5.0f);
    EXPECT_LT(Now(), spokenAt + 5.0f + speechLength); // not 5 s after the speech ended
}

// Escape repeats every 0.5 s while held. The repeat after half a second falls into the wait and
// must not quit; the one after a second does.
TEST_F(MainMenuTest, EscapeHeldInChooserReturnsThenQuitsAboutASecondLater) {
    ToMainMenu();
    Choose(1);
    FramesUntil([this] { return m_menu.m_busyUntil < Now(); });
    Frame({KeyEscape});
    ASSERT_EQ(m_menu.m_state, MenuMain);
    const float returned = Now();
    FramesUntil([this] { return m_menu.m_state == MenuQuit; }, {KeyEscape});
    EXPECT_GT(Now() - returned, 1.0f);
    // Each of the two repeats can come up to one frame late; the extra half frame leaves room for
    // rounding.
    EXPECT_LT(Now() - returned, 1.0f + 2.5f * kFrame);
}

// Space at 10.0 makes the menu busy until 11.0. The table appears one float after that, and the
// readout comes one float after 11.25. The file has two entries, so places 3 to 5 are read as an
// empty name and 0. The table is gone again once it has been read.
TEST_F(MainMenuTest, HighScoresAreLoadedAfterTheWaitAndReadOutAfterAQuarterMore) {
    test::WriteFile(g_highScoreFileName, "1 A.B.C. 900\r\n2 D.E.F. 700\r\n");
    ToMainMenu();
    m_menu.m_selection = 2;
    FrameAt(10.0f, {KeySpace});
    ASSERT_EQ(m_menu.m_state, MenuHighScores);
    const float busyUntil = m_menu.m_busyUntil;

    FrameAt(busyUntil);
    EXPECT_EQ(m_menu.m_highScores, nullptr);
    FrameAt(JustAfter(busyUntil));
    ASSERT_NE(m_menu.m_highScores, nullptr);
    EXPECT_EQ(m_menu.m_highScores->m_names[1], "D.E.F.");

    FrameAt(10.0f + 1.25f);
    EXPECT_EQ(m_menu.m_state, MenuHighScores);
    EXPECT_EQ(m_speech.Take(), Texts{});
    FrameAt(JustAfter(10.0f + 1.25f));
    EXPECT_EQ(m_speech.Take(),
              (Texts{"number 1", "A.B.C.", "900", "number 2", "D.E.F.", "700", "number 3", "", "0",
                     "number 4", "", "0", "number 5", "", "0"}));
    EXPECT_EQ(m_menu.m_state, MenuMain);
    EXPECT_EQ(m_menu.m_highScores, nullptr);
    EXPECT_EQ(m_menu.m_busyUntil, busyUntil); // the main menu goes on without a wait
}

// A missing file is no error: all five places are read out empty, and reading must not create the
// file.
TEST_F(MainMenuTest, MissingHighScoreFileReadsOutAnEmptyTable) {
    ToMainMenu();
    Choose(2);
    FramesUntil([this] { return m_menu.m_state == MenuMain; });
    EXPECT_EQ(m_speech.Take(), (Texts{"number 1", "", "0", "number 2", "", "0", "number 3", "", "0",
                                      "number 4", "", "0", "number 5", "", "0"}));
    EXPECT_FALSE(std::filesystem::exists(g_highScoreFileName));
}

// A folder with the file's name exists but cannot be read as a file, which is treated differently
// from a missing one.
TEST_F(MainMenuTest, UnreadableHighScoreFileStopsProgram) {
    std::filesystem::create_directory(g_highScoreFileName);
    ToMainMenu();
    Choose(2);
    // The frames run in a child process, which must exit with code 3 and name the file on its
    // error output, so the test program itself survives.
    EXPECT_EXIT(FramesUntil([this] { return m_menu.m_highScores != nullptr; }),
                testing::ExitedWithCode(3), "highscores.kvh");
}

// Started at 20.0, the training is still on at exactly 92.0 and ends one float later.
TEST_F(MainMenuTest, TrainingEndsByItselfAfterSeventyTwoSeconds) {
    ToMainMenu();
    FrameAt(20.0f, {KeySpace});
    ASSERT_EQ(m_menu.m_state, MenuTraining);
    Frame();
    EXPECT_TRUE(m_menu.m_trainingStarted);

    FrameAt(20.0f + 72.0f);
    EXPECT_EQ(m_menu.m_state, MenuTraining);
    // Drops the narration's start, so that only the music is left to be found below.
    Played();
    FrameAt(JustAfter(20.0f + 72.0f));
    EXPECT_EQ(m_menu.m_state, MenuMain);
    EXPECT_FALSE(m_menu.m_trainingStarted);
    EXPECT_EQ(m_menu.m_busyUntil, Now() + 1.0f);
    EXPECT_EQ(Played(), Sounds{"sounds/music.wav@1"}); // the music starts again
}

TEST_F(MainMenuTest, EscapeEndsTrainingButNotInItsFirstStep) {
    ToMainMenu();
    Frame({KeySpace});
    Frame({KeyEscape});
    EXPECT_EQ(m_menu.m_state, MenuTraining); // this step only starts the narration
    EXPECT_TRUE(m_menu.m_trainingStarted);
    Played();
    // Escape was already read in the narration's first step, so when held on it acts at its next
    // repeat, about 0.5 s later and long before the 72 s are over.
    FramesUntil([this] { return m_menu.m_state == MenuMain; }, {KeyEscape});
    EXPECT_FALSE(m_menu.m_trainingStarted);
    EXPECT_EQ(m_menu.m_busyUntil, Now() + 1.0f);
    EXPECT_EQ(Played(), Sounds{"sounds/music.wav@1"});
    EXPECT_EQ(sound::Channel(1).file, "sounds/music.wav");
}

// Key presses are not stored. Space and Down act on their flags at 1.5 and 2.5, inside the wait,
// and are released at 2.55, so at 2.7 nothing is left to start or move.
TEST_F(MainMenuTest, KeysDuringAWaitCountOnlyIfStillHeldAfterIt) {
    FrameAt(1.0f); // the title: busy until 2.6
    FrameAt(1.5f, {KeySpace, KeyDown});
    FrameAt(2.5f, {KeySpace, KeyDown});
    FrameAt(2.55f);
    FrameAt(2.7f);
    EXPECT_EQ(m_menu.m_state, MenuMain);
    EXPECT_EQ(m_menu.m_selection, 0);

    // Held on past the wait, Space acts at its next repeat.
    FrameAt(3.0f, {KeySpace});
    EXPECT_EQ(m_menu.m_state, MenuTraining);
}

// Pressed at 1.5, Space repeats at about 2.0 and 2.5, both inside the wait until 2.6, and then at
// about 3.0, which starts the training.
TEST_F(MainMenuTest, SpaceHeldThroughTheTitleWaitActsAtItsFirstRepeatAfterIt) {
    FrameAt(1.0f);
    FrameAt(1.5f, {KeySpace});
    FramesUntil([this] { return m_menu.m_state != MenuMain; }, {KeySpace});
    EXPECT_EQ(m_menu.m_state, MenuTraining);
    EXPECT_GT(Now(), 2.6f);
    EXPECT_EQ(m_menu.m_spaceRepeat, Now() + 0.5f); // in a frame in which Space repeated
    // At worst the wait ends just after a repeat, so a full 0.5 s interval and the rounding up to
    // whole frames have to fit.
    EXPECT_LT(Now(), 2.6f + 0.5f + 2 * kFrame);
}

} // namespace
