// The game played by ear: a driver that hears only what a player hears steers through the first
// two levels of the shipped level file at the slow speed, and through a level chosen in the menu
// at full speed.
#include <gtest/gtest.h>
#include <tuple>

#include "game/GameSession.h"
#include "game/KeyState.h"
#include "tests/whole/EarDriver.h"
#include "tests/whole/WholeGame.h"

namespace {

const char* const kScores = "1 ANN. 5000\r\n2 BOB. 4000\r\n3 CAT. 3000\r\n4 DAN. 2000\r\n"
                            "5 EVE. 1000\r\n";

// Goes through the menu to a game at the level (Down to "Start Game", Space, Right until the
// level is reached, Space), and lets the driver play until it has heard the end of that many
// levels or the game has ended. Null if no game started.
const CGameSession* PlayByEar(test::WholeGame& game, test::EarDriver& driver, int level,
                              int levels) {
    game.Frame();
    game.Run(1.7f);
    game.Press({KeyDown});
    game.Press({KeySpace});
    game.Run(1.05f);
    for (int i = 1; i < level; ++i)
        game.Press({KeyRight});
    game.Frame({KeySpace});
    game.Frame();
    if (game.m_flow.m_mode != FlowSession)
        return nullptr;
    const CGameSession& session = *game.m_flow.m_session;
    const float start = game.Now();
    while (driver.m_levelsPassed < levels && game.Now() < start + 600.0f &&
           session.m_state != SessionGameOver && session.m_state != SessionEnterInitials)
        game.Frame(driver.Keys());
    return &session;
}

// Each tick count draws other levels from the same file.
class PlayedByEar : public testing::TestWithParam<int32_t> {};

TEST_P(PlayedByEar, PassesLevelsOneAndTwoWithLivesLeft) {
    test::WholeGame game(kScores, GetParam());
    test::EarDriver driver(KeyDown);
    const CGameSession* session = PlayByEar(game, driver, 1, 2);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(driver.m_levelsPassed, 2);
    EXPECT_EQ(session->m_state, SessionLevelComplete);
    EXPECT_EQ(session->m_level, 2);
    EXPECT_GT(session->m_lives, 0);
    EXPECT_GT(session->m_score, 0);
    RecordProperty("lives", session->m_lives);
    RecordProperty("score", session->m_score);
}

INSTANTIATE_TEST_SUITE_P(Draws, PlayedByEar, testing::Values(1000, 4242, 77777, 123456789));

// A player who chooses a level and holds Up all the way, for the time bonus.
class PlayedByEarAtFullSpeed : public testing::TestWithParam<std::tuple<int, int32_t>> {};

TEST_P(PlayedByEarAtFullSpeed, PassesTheChosenLevelWithEveryLife) {
    const auto [level, tickCount] = GetParam();
    test::WholeGame game(kScores, tickCount);
    test::EarDriver driver(KeyUp);
    const CGameSession* session = PlayByEar(game, driver, level, 1);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(driver.m_levelsPassed, 1);
    EXPECT_EQ(session->m_state, SessionLevelComplete);
    EXPECT_EQ(session->m_level, level);
    EXPECT_EQ(session->m_lives, 3);
    // At 100 units per second from the end of the speed ramp, which costs about 2 s.
    EXPECT_LT(session->m_raceTime, session->m_levelLength / 100.0f + 3.0f);
    RecordProperty("score", session->m_score);
}

INSTANTIATE_TEST_SUITE_P(LevelsAndDraws, PlayedByEarAtFullSpeed,
                         testing::Combine(testing::Values(5, 10, 15, 20),
                                          testing::Values(1000, 4242, 77777, 123456789)));

} // namespace
