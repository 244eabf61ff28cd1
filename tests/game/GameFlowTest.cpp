#include "game/GameFlow.h"

#include <gtest/gtest.h>

#include "game/GameSession.h"
#include "game/KeyState.h"
#include "game/MainMenu.h"
#include "platform/speech/Speech.h"
#include "tests/support/GameGlobals.h"
#include "tests/support/TempDir.h"

namespace {

class Flow : public testing::Test {
  protected:
    void SetUp() override {
        platform::speech::SetMode(platform::speech::Mode::Silent);
        test::WriteFile("leveldata.kvl",
                        "segment a\r\ndifficulty 1\r\nline _ C _\r\nsegment end\r\n");
        test::WriteFile("highscores.kvh",
                        "1 A. 50\r\n2 B. 40\r\n3 C. 30\r\n4 D. 20\r\n5 E. 10\r\n");
    }

    void Frame() {
        m_globals.Step(1.0f / 60.0f);
        m_flow.FrameUpdate();
    }

    // The running menu ends in the next frame with the given state and level.
    void EndMenu(int state, int level = 1) {
        ASSERT_EQ(m_flow.m_mode, FlowMenu);
        m_flow.m_menu->m_state = state;
        m_flow.m_menu->m_level = level;
        Frame();
    }

    test::InTempDir m_dir;
    test::GameGlobals m_globals;
    CGameFlow m_flow;
};

TEST_F(Flow, StartsEmptyAndCreatesTheMenuInTheFirstFrameWithoutUpdatingIt) {
    EXPECT_EQ(m_flow.m_mode, FlowStart);
    EXPECT_EQ(m_flow.m_menu, nullptr);
    EXPECT_EQ(m_flow.m_session, nullptr);
    EXPECT_EQ(m_flow.m_chosenLevel, -1);
    Frame();
    EXPECT_EQ(m_flow.m_mode, FlowMenu);
    ASSERT_NE(m_flow.m_menu, nullptr);
    EXPECT_EQ(m_flow.m_menu->m_state, MenuTitle);
    Frame();
    EXPECT_EQ(m_flow.m_menu->m_state, MenuMain);
}

TEST_F(Flow, HandsTheChosenLevelToANewGameOneFrameLater) {
    struct Case {
        int chosen;
        int started;
    };
    for (Case c : {Case{20, 20}, Case{1, 1}, Case{0, 0}, Case{-1, 1}, Case{21, 1}}) {
        SCOPED_TRACE(c.chosen);
        CGameFlow flow;
        flow.m_mode = FlowMenu;
        flow.m_menu = new CMainMenu;
        flow.m_menu->m_state = MenuStartGame;
        flow.m_menu->m_level = c.chosen;
        flow.FrameUpdate();
        EXPECT_EQ(flow.m_mode, FlowStartSession);
        EXPECT_EQ(flow.m_menu, nullptr);
        EXPECT_EQ(flow.m_chosenLevel, c.chosen);
        flow.FrameUpdate();
        EXPECT_EQ(flow.m_mode, FlowSession);
        ASSERT_NE(flow.m_session, nullptr);
        EXPECT_EQ(flow.m_session->m_level, c.started);
        EXPECT_EQ(flow.m_session->m_state, SessionLoadLevel) << "not updated when created";
    }
}

TEST_F(Flow, MovesTheGameAfterItsUpdateInTheSameFrame) {
    Frame();
    EndMenu(MenuStartGame);
    while (m_flow.m_mode != FlowSession || m_flow.m_session->m_state != SessionRacing)
        Frame();
    const TrackObjectData& car = *m_flow.m_session->m_objects[0]->m_data;
    EXPECT_EQ(car.m_position.m_z, 0.0f);
    // The car's first think gives it speed in the game's update; the move follows at once.
    Frame();
    EXPECT_GT(car.m_speed, 0.0f);
    EXPECT_GT(car.m_position.m_z, 0.0f);
}

TEST_F(Flow, FinishedGameReturnsToANewMenuAndQuitEndsWithNothingLeft) {
    Frame();
    EndMenu(MenuStartGame, 3);
    Frame();
    ASSERT_EQ(m_flow.m_mode, FlowSession);
    m_flow.m_session->m_state = SessionGameOver;
    m_globals.Hold({KeySpace});
    Frame();
    EXPECT_EQ(m_flow.m_mode, FlowReturnToMenu);
    EXPECT_EQ(m_flow.m_session, nullptr);
    EXPECT_EQ(m_flow.m_chosenLevel, -1);
    m_globals.Hold({});
    Frame();
    EXPECT_EQ(m_flow.m_mode, FlowMenu);
    ASSERT_NE(m_flow.m_menu, nullptr);
    EXPECT_EQ(m_flow.m_menu->m_state, MenuTitle) << "a new menu starts from its title";

    EndMenu(MenuQuit);
    EXPECT_EQ(m_flow.m_mode, FlowExit);
    EXPECT_EQ(m_flow.m_menu, nullptr);
    EXPECT_EQ(m_flow.m_session, nullptr);
    Frame();
    EXPECT_EQ(m_flow.m_mode, FlowExit);
    EXPECT_EQ(m_flow.m_menu, nullptr);
}

} // namespace
