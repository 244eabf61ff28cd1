// A whole run of the program, from its first frame to Quit, with scripted keys: the title, the
// menu, the level chooser, a game at level 1 with a pause, four crashes, the initials, game over
// and a new menu.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "game/GameSession.h"
#include "game/KeyState.h"
#include "game/MainMenu.h"
#include "game/PlayerCar.h"
#include "platform/sound/SoundQueries.h"
#include "tests/whole/WholeGame.h"

namespace {

namespace query = platform::sound::query;

const std::string kScores = "1 ANN. 5000\r\n2 BOB. 4000\r\n3 CAT. 3000\r\n4 DAN. 2000\r\n"
                            "5 EVE. 0\r\n";

// The cues that mark the course of a run, in the order in which they start; lane loops, lane
// names, beeps and coins come and go with the steering.
std::vector<std::string> Cues() {
    static const std::set<std::string> cues = {"sounds/zindrel.wav",
                                               "sounds/music.wav",
                                               "sounds/menuinstructions.wav",
                                               "sounds/startgame.wav",
                                               "sounds/chooselevel.wav",
                                               "sounds/engine.wav",
                                               "sounds/levelstart.wav",
                                               "pause.wav",
                                               "sounds/pause.wav",
                                               "sounds/hitobstacle.wav",
                                               "sounds/death.wav",
                                               "sounds/firstinitial.wav",
                                               "sounds/secondinitial.wav",
                                               "sounds/thirdinitial.wav",
                                               "sounds/credits.mp3",
                                               "sounds/levelend.wav"};
    std::vector<std::string> played;
    for (const query::PlayRecord& record : query::PlayLog())
        if (cues.count(record.file) != 0)
            played.push_back(record.file);
    return played;
}

// Keys that steer the car into the nearest coin or obstacle ahead, at full speed.
std::vector<int> SteerIntoObjects(const CGameSession& session) {
    const TrackObjectData& car = *session.m_objects[0]->m_data;
    const TrackObjectData* target = nullptr;
    for (int i = 2; i < session.m_objectCount; ++i) {
        const TrackObjectData& d = *session.m_objects[i]->m_data;
        if ((d.m_flags & FlagCollidable) != 0 && d.m_position.m_z > car.m_position.m_z + 3.0f &&
            (target == nullptr || d.m_position.m_z < target->m_position.m_z))
            target = &d;
    }
    std::vector<int> keys = {KeyUp};
    if (target != nullptr && target->m_position.m_x > car.m_position.m_x)
        keys.push_back(KeyRight);
    if (target != nullptr && target->m_position.m_x < car.m_position.m_x)
        keys.push_back(KeyLeft);
    return keys;
}

TEST(ScriptedGame, RunsFromTheTitleThroughAGameToQuit) {
    test::WholeGame game(kScores);
    CGameFlow& flow = game.m_flow;

    // Title: the menu is made in the first frame and plays the title and the music in the next.
    game.Frame();
    ASSERT_EQ(flow.m_mode, FlowMenu);
    game.Frame();
    EXPECT_EQ(flow.m_menu->m_state, MenuMain);
    EXPECT_EQ(Cues(), (std::vector<std::string>{"sounds/zindrel.wav", "sounds/music.wav"}));

    // Main menu: the instructions after the title's 1.6 s, then Down names "Start Game".
    game.Run(1.65f);
    EXPECT_TRUE(flow.m_menu->m_instructionsPlayed);
    game.Press({KeyDown});
    EXPECT_EQ(flow.m_menu->m_selection, 1);
    EXPECT_EQ(query::Channel(0).file, "sounds/startgame.wav");

    // Level chooser: it says the level at once after its 1 s wait; Space starts level 1.
    game.Press({KeySpace});
    EXPECT_EQ(flow.m_menu->m_state, MenuChooseLevel);
    game.Run(1.05f);
    EXPECT_EQ(game.m_spoken, (std::vector<std::string>{"1"}));
    game.Frame({KeySpace});
    EXPECT_EQ(flow.m_mode, FlowStartSession);
    EXPECT_EQ(flow.m_menu, nullptr);
    EXPECT_EQ(flow.m_chosenLevel, 1);
    game.Frame();
    ASSERT_EQ(flow.m_mode, FlowSession);
    CGameSession& session = *flow.m_session;
    EXPECT_EQ(session.m_level, 1);
    EXPECT_EQ(session.m_state, SessionLoadLevel);

    // The game: load, announce "Level 1", build, count down 3 s from the announcing frame.
    game.Frame();
    EXPECT_EQ(session.m_state, SessionStartLevel);
    game.Frame();
    EXPECT_EQ(session.m_state, SessionCountdown);
    EXPECT_EQ(game.m_spoken.back(), "Level 1");
    const float countdownEnd = session.m_countdownEnd;
    while (session.m_state == SessionCountdown)
        game.Frame();
    EXPECT_EQ(session.m_state, SessionRacing);
    EXPECT_GE(game.Now(), countdownEnd);
    game.Run(1.0f, {KeyUp});

    // Pause and resume: everything stops, the engine included, and goes on with Space.
    game.Frame({KeyEscape});
    ASSERT_EQ(session.m_state, SessionPaused);
    EXPECT_TRUE(query::Channel(0).paused);
    const float z = session.m_objects[0]->m_data->m_position.m_z;
    game.Run(1.0f);
    EXPECT_EQ(session.m_objects[0]->m_data->m_position.m_z, z);
    game.Frame({KeySpace});
    EXPECT_EQ(session.m_state, SessionRacing);
    EXPECT_FALSE(query::Channel(0).paused);
    EXPECT_GT(session.m_pausedTotal, 1.0f);

    // Four crashes: three lives lost, and the fourth ends the game with a score for the table.
    for (float t = 0.0f; session.m_state == SessionRacing && t < 300.0f;
         t += test::WholeGame::kFrame)
        game.Frame(SteerIntoObjects(session));
    ASSERT_EQ(session.m_state, SessionEnterInitials);
    EXPECT_EQ(session.m_lives, 0);
    const int score = session.m_score;
    ASSERT_GT(score, 0) << "some coins were taken on the way";

    // Initials: Up turns A into Z, Space goes on, Down turns A into B, Space twice submits.
    game.Frame();
    game.Press({KeyUp});
    game.Press({KeySpace});
    EXPECT_EQ(session.m_currentInitial, 1);
    game.Run(0.4f);
    game.Press({KeyDown});
    game.Press({KeySpace});
    EXPECT_EQ(session.m_currentInitial, 2);
    game.Run(0.4f);
    game.Frame({KeySpace});
    EXPECT_EQ(session.m_state, SessionGameOver);
    EXPECT_EQ(test::ReadFile("highscores.kvh"),
              "1 ANN. 5000\r\n2 BOB. 4000\r\n3 CAT. 3000\r\n4 DAN. 2000\r\n5 Z.B.A. " +
                  std::to_string(score) + "\r\n");

    // Game over: the credits, then Space after 2 s returns to a new menu.
    game.Run(2.1f);
    game.Frame({KeySpace});
    EXPECT_EQ(flow.m_mode, FlowReturnToMenu);
    EXPECT_EQ(flow.m_session, nullptr);
    game.Frame();
    ASSERT_EQ(flow.m_mode, FlowMenu);
    EXPECT_EQ(flow.m_menu->m_state, MenuTitle);
    game.Frame();
    game.Run(1.65f);

    // Quit: Escape in the main menu ends the program.
    game.Frame({KeyEscape});
    EXPECT_EQ(flow.m_mode, FlowExit);
    EXPECT_EQ(flow.m_menu, nullptr);
    EXPECT_EQ(flow.m_session, nullptr);

    EXPECT_EQ(game.m_spoken,
              (std::vector<std::string>{"1", "Level 1", "A.A.A.", "Z.A.A.", "Z.B.A.",
                                        "Congratulations! Your score of ", std::to_string(score),
                                        "is number ", "5", "on the High Score List!"}));
    const std::vector<std::string> crash(4, "sounds/hitobstacle.wav");
    std::vector<std::string> expected = {"sounds/zindrel.wav",
                                         "sounds/music.wav",
                                         "sounds/menuinstructions.wav",
                                         "sounds/startgame.wav",
                                         "sounds/chooselevel.wav",
                                         "sounds/engine.wav",
                                         "sounds/levelstart.wav",
                                         "pause.wav",
                                         "sounds/pause.wav"};
    expected.insert(expected.end(), crash.begin(), crash.end());
    for (const char* cue : {"pause.wav", "sounds/death.wav", "pause.wav", "sounds/firstinitial.wav",
                            "sounds/secondinitial.wav", "sounds/thirdinitial.wav",
                            "sounds/death.wav", "sounds/credits.mp3", "sounds/zindrel.wav",
                            "sounds/music.wav", "sounds/menuinstructions.wav"})
        expected.push_back(cue);
    EXPECT_EQ(Cues(), expected);
}

} // namespace
