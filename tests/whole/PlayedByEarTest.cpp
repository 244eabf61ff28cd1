// The game played by ear: a driver that hears only what a player hears steers through the first
// two levels of the shipped level file.
#include <gtest/gtest.h>

#include "game/GameSession.h"
#include "game/KeyState.h"
#include "tests/whole/EarDriver.h"
#include "tests/whole/WholeGame.h"

namespace {

// Each tick count draws other levels from the same file.
class PlayedByEar : public testing::TestWithParam<int32_t> {};

TEST_P(PlayedByEar, PassesLevelsOneAndTwoWithLivesLeft) {
    test::WholeGame game("1 ANN. 5000\r\n2 BOB. 4000\r\n3 CAT. 3000\r\n4 DAN. 2000\r\n"
                         "5 EVE. 1000\r\n",
                         GetParam());
    // Through the menu to a game at level 1: Down to "Start Game", Space, Space.
    game.Frame();
    game.Run(1.7f);
    game.Press({KeyDown});
    game.Press({KeySpace});
    game.Run(1.05f);
    game.Frame({KeySpace});
    game.Frame();
    ASSERT_EQ(game.m_flow.m_mode, FlowSession);
    const CGameSession& session = *game.m_flow.m_session;

    test::EarDriver driver;
    const float start = game.Now();
    while (driver.m_levelsPassed < 2 && game.Now() < start + 600.0f &&
           session.m_state != SessionGameOver && session.m_state != SessionEnterInitials)
        game.Frame(driver.Keys());

    EXPECT_EQ(driver.m_levelsPassed, 2);
    EXPECT_EQ(session.m_state, SessionLevelComplete);
    EXPECT_EQ(session.m_level, 2);
    EXPECT_GT(session.m_lives, 0);
    EXPECT_GT(session.m_score, 0);
    RecordProperty("lives", session.m_lives);
    RecordProperty("score", session.m_score);
}

INSTANTIATE_TEST_SUITE_P(Draws, PlayedByEar, testing::Values(1000, 4242, 77777, 123456789));

} // namespace
