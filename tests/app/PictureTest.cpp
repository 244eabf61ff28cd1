// The pictures a sighted player sees: the real application drawing its frames at 640 by 480 with
// the game's own generated files, each checked at the places where something must be, and
// written into build/screenshots/ to look at.
#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "app/TrackStyle.h"
#include "game/GameClock.h"
#include "game/GameFlow.h"
#include "game/GameSession.h"
#include "game/MainMenu.h"
#include "tests/app/AppHarness.h"
#include "tests/app/PictureProbe.h"
#include "tests/support/Screenshot.h"

namespace {

using test::Blue;
using test::Box;
using test::Count;
using test::Green;
using test::IsGold;
using test::IsRed;
using test::IsWarm;
using test::IsYellow;
using test::Near;
using test::Red;
using test::TextBox;

constexpr int kWidth = test::kPictureWidth;
constexpr int kHeight = test::kPictureHeight;

// The mine cube: its steel, its black and its warning stripes, no sky nor floor.
bool IsMine(uint32_t p) {
    const bool grey = std::abs(Red(p) - Green(p)) < 25 && std::abs(Green(p) - Blue(p)) < 25;
    return (grey && Red(p) < 150) || IsYellow(p);
}

// The screen position of a point of the menu's cubes, seen from (0, 0, -1) with a 45 degree view.
Box AroundMenuPoint(float x, float y, float z, int radius) {
    const float depth = (z + 1.0f) * std::tan(3.1415927f / 8.0f);
    const int px = static_cast<int>(kWidth / 2 * (1.0f + x / (depth * kWidth / kHeight)));
    const int py = static_cast<int>(kHeight / 2 * (1.0f - y / depth));
    return {px - radius, py - radius, px + radius, py + radius};
}

class Picture : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(S_OK, m_harness.Start()); }

    CGameApp& App() { return m_harness.App(); }
    CMainMenu& Menu() { return *App().m_flow->m_menu; }
    CGameSession& Session() { return *App().m_flow->m_session; }

    // The frame as the application draws it now, before it is shown.
    test::Frame Shot(const std::string& name) {
        App().RenderFrame();
        test::Frame frame = test::ReadFrame(App().m_device);
        test::SaveScreenshot(frame, "Picture." + name);
        return frame;
    }
    // The main menu, its title and instructions over.
    void ToMainMenu() {
        m_harness.Run(0.5);
        ASSERT_EQ(FlowMenu, App().m_flow->m_mode);
        Menu().m_state = MenuMain;
        Menu().m_busyUntil = 0.0f;
    }
    // A game at the level, run into the state.
    void PlayUntil(int level, int state) {
        m_harness.StartGameAt(level);
        for (int i = 0; i < 1200; ++i) {
            m_harness.Frame();
            if (App().m_flow->m_session != nullptr && Session().m_state == state)
                return;
        }
        FAIL() << "the game never reached state " << state;
    }

    test::AppHarness m_harness;
};

constexpr float kItemY[4] = {-0.2f, 0.0f, 0.2f, 0.4f};
constexpr float kCubeY[4] = {1.3f, -0.5f, -2.2f, -4.0f};

TEST_F(Picture, MainMenuShowsTheSelectedItemYellowWithTheCoinBesideIt) {
    ToMainMenu();
    for (int selected = 0; selected < 4; ++selected) {
        Menu().m_selection = selected;
        m_harness.Frame();
        const test::Frame frame = Shot("MainMenu." + std::to_string(selected));
        for (int item = 0; item < 4; ++item) {
            const Box text = TextBox(0.2f, kItemY[item], 0.08f, 130);
            const Box cube = AroundMenuPoint(1.0f, kCubeY[item], 20.5f, 8);
            if (item == selected) {
                EXPECT_GT(Count(frame, text, IsYellow), 150) << selected << " " << item;
                EXPECT_EQ(Count(frame, text, IsRed), 0) << selected << " " << item;
                EXPECT_GT(Count(frame, cube, IsGold), 60) << selected << " " << item;
            } else {
                EXPECT_GT(Count(frame, text, IsRed), 150) << selected << " " << item;
                EXPECT_EQ(Count(frame, text, IsYellow), 0) << selected << " " << item;
                EXPECT_LT(Count(frame, cube, IsGold), 5) << selected << " " << item;
            }
        }
    }
}

TEST_F(Picture, LevelChooserShowsTheChosenLevelLargeAndYellowAmongItsNeighbours) {
    ToMainMenu();
    Menu().m_state = MenuChooseLevel;
    struct Case {
        int level;
        float x;    // of the chosen number
        bool left;  // numbers to its left
        bool right; // numbers to its right
    };
    for (const Case& c : {Case{1, -0.05f, false, true}, Case{10, -0.1f, true, true},
                          Case{20, -0.1f, true, false}}) {
        Menu().m_level = c.level;
        m_harness.Frame();
        const test::Frame frame = Shot("LevelChooser." + std::to_string(c.level));
        EXPECT_GT(Count(frame, TextBox(-0.23f, -0.2f, 0.08f, 190), IsRed), 200) << c.level;
        const Box chosen = TextBox(c.x, 0.0f, 0.1f, c.level > 9 ? 44 : 24);
        EXPECT_GT(Count(frame, chosen, IsYellow), 120) << c.level;
        const Box leftSide{0, kHeight / 2, TextBox(c.x, 0, 0, 0).x0 - 8, kHeight / 2 + 40};
        const Box rightSide{chosen.x1 + 8, kHeight / 2, kWidth, kHeight / 2 + 40};
        EXPECT_EQ(c.left, Count(frame, leftSide, IsRed) > 50) << c.level;
        EXPECT_EQ(c.right, Count(frame, rightSide, IsRed) > 50) << c.level;
        // The obstacle cube below the numbers.
        EXPECT_GT(Count(frame, AroundMenuPoint(0.0f, -4.0f, 20.5f, 12), IsMine), 80) << c.level;
    }
}

TEST_F(Picture, HighScoreScreenShowsTheFiveRowsFromYellowToOrange) {
    ToMainMenu();
    Menu().m_state = MenuHighScores;
    Menu().m_highScoreReadoutTime = g_clock->m_now + 100.0f;
    m_harness.Frame();
    ASSERT_NE(nullptr, Menu().m_highScores);
    const test::Frame frame = Shot("HighScores");
    const uint32_t colours[5] = {0xFFFFFF00, 0xFFFFCC00, 0xFFFF9900, 0xFFFF6600, 0xFFFF3300};
    for (int row = 0; row < 5; ++row) {
        const float y = -0.2f + 0.2f * static_cast<float>(row);
        EXPECT_GT(Count(frame, TextBox(-0.25f, y, 0.08f, 90), Near(colours[row], 30)), 80)
            << "name of row " << row;
        EXPECT_GT(Count(frame, TextBox(0.25f, y, 0.08f, 80), Near(colours[row], 30)), 60)
            << "score of row " << row;
    }
}

TEST_F(Picture, EveryTrackStyleShowsTheTrackAheadInTheCountdown) {
    for (int level = 1; level <= 11; ++level) {
        PlayUntil(level, SessionCountdown);
        m_harness.Run(2.5); // the intro camera closes on the start
        const test::Frame frame = Shot("Countdown.level" + std::to_string(level));
        const int floor = Count(frame, {160, 300, 480, 420}, IsWarm);
        EXPECT_GT(floor, 320 * 120 / 3) << "level " << level;
        // Back to the menu for the next level.
        App().m_flow->DeleteSession();
        App().m_flow->m_mode = FlowReturnToMenu;
        m_harness.Frame();
    }
}

TEST_F(Picture, RaceShowsACoinAndAnObstacleAheadInTheirLanes) {
    PlayUntil(11, SessionRacing); // a plain, straight track in bright light
    CGameSession& s = Session();
    const TrackObjectData& car = *s.m_objects[0]->m_data;
    ASSERT_EQ(0.0f, car.m_position.m_x);
    // Everything ahead moved out of sight, but one coin on the right and one obstacle on the
    // left, 30 units ahead.
    TrackObjectData* coin = nullptr;
    TrackObjectData* obstacle = nullptr;
    for (int i = 2; i < s.m_objectCount; ++i) {
        TrackObjectData& d = *s.m_objects[i]->m_data;
        if (d.m_kind == KindCoin && coin == nullptr)
            coin = &d;
        else if (d.m_kind == KindObstacle && obstacle == nullptr)
            obstacle = &d;
        else
            d.m_flags &= ~FlagVisible;
    }
    ASSERT_NE(nullptr, coin);
    ASSERT_NE(nullptr, obstacle);
    coin->m_position = Vec3{10.0f, 0.0f, car.m_position.m_z + 30.0f};
    obstacle->m_position = Vec3{-10.0f, 0.0f, car.m_position.m_z + 30.0f};
    const test::Frame frame = Shot("Race");
    // Seen from the car at 30 units, a lane is about 190 pixels from the middle.
    EXPECT_GT(Count(frame, {503, 230, 523, 250}, IsGold), 250);
    EXPECT_GT(Count(frame, {117, 230, 137, 250}, IsMine), 250);
    EXPECT_LT(Count(frame, {117, 230, 137, 250}, IsGold), 50);
    // The floor ahead, and the overlay's status lines.
    EXPECT_GT(Count(frame, {200, 330, 440, 420}, IsGold), 5000);
    EXPECT_GT(Count(frame, TextBox(-0.95f, -0.98f, 0.1f, 150), Near(0xFFFF3200, 40)), 200);
}

TEST_F(Picture, PauseShowsPausedInRed) {
    PlayUntil(1, SessionRacing);
    m_harness.Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(SessionPaused, Session().m_state);
    const test::Frame frame = Shot("Pause");
    EXPECT_GT(Count(frame, TextBox(-0.35f, -0.3f, 0.2f, 190), IsRed), 1500);
    EXPECT_GT(Count(frame, TextBox(-0.6f, 0.1f, 0.1f, 320), IsYellow), 600);
}

TEST_F(Picture, TheEndsOfALevelAndOfAGameShowTheirTexts) {
    PlayUntil(1, SessionRacing);
    CGameSession& s = Session();
    s.m_objects[0]->m_data->m_position.m_z = s.m_levelLength + 1.0f;
    for (int i = 0; i < 60 && s.m_state != SessionLevelComplete; ++i)
        m_harness.Frame();
    ASSERT_EQ(SessionLevelComplete, s.m_state);
    test::Frame frame = Shot("LevelComplete");
    EXPECT_GT(Count(frame, TextBox(-0.4f, -0.3f, 0.1f, 250), IsYellow), 600);

    // The initials, the second being edited: only it is yellow.
    s.m_state = SessionEnterInitials;
    s.m_currentInitial = 1;
    frame = Shot("EnterInitials");
    EXPECT_GT(Count(frame, TextBox(-0.4f, -0.3f, 0.1f, 250), IsYellow), 600);
    const float initialX[3] = {-0.3f, -0.1f, 0.1f};
    for (int i = 0; i < 3; ++i) {
        const Box letter = TextBox(initialX[i], -0.1f, 0.2f, 50);
        EXPECT_GT(Count(frame, letter, i == 1 ? IsYellow : IsRed), 400) << i;
        EXPECT_EQ(Count(frame, letter, i == 1 ? IsRed : IsYellow), 0) << i;
    }

    s.m_state = SessionGameOver;
    frame = Shot("GameOver");
    EXPECT_GT(Count(frame, TextBox(-0.4f, -0.3f, 0.15f, 250), IsRed), 1500);
}

} // namespace
