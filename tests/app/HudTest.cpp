// The text over the race: what the overlay draws, through the font's draw calls, in each state.
#include "app/Hud.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/GameClock.h"
#include "game/GameFlow.h"
#include "game/GameSession.h"
#include "tests/app/AppHarness.h"
#include "tests/app/DrawnTexts.h"
#include "tests/app/TrackObjects.h"

namespace {

TEST(SpeedColour, TurnsFromRedAtThirtyToYellowAtAHundred) {
    const std::pair<float, D3DCOLOR> cases[] = {
        {0.0f, 0xFFFF0000},  {20.0f, 0xFFFF0000}, {29.9f, 0xFFFF0000}, {30.0f, 0xFFFF0000},
        {31.0f, 0xFFFF0300}, {44.0f, 0xFFFF3300}, {65.0f, 0xFFFF7F00}, {100.0f, 0xFFFFFF00},
    };
    for (const auto& [speed, colour] : cases)
        EXPECT_EQ(colour, SpeedColour(speed)) << speed;
}

TEST(HudRaceTime, ShowsTheTimeOfTheRaceByState) {
    CGameSession s(1);
    s.m_raceStart = 10.0f;
    s.m_pausedTotal = 2.0f;
    s.m_pauseStart = 20.0f;
    s.m_raceEnd = 30.0f;
    struct Case {
        int state;
        int resumeState;
        float shown;
    };
    const Case cases[] = {
        {SessionCountdown, -1, 0.0f},         {SessionPaused, SessionCountdown, 0.0f},
        {SessionPaused, SessionRacing, 8.0f}, // stands at the moment of pausing
        {SessionRacing, -1, 28.0f},           // runs with the clock
        {SessionLevelComplete, -1, 18.0f},    // stays at the race's end
        {SessionEnterInitials, -1, 18.0f},    {SessionGameOver, -1, 18.0f},
    };
    for (const Case& c : cases) {
        s.m_state = c.state;
        s.m_resumeState = c.resumeState;
        EXPECT_FLOAT_EQ(c.shown, HudRaceTime(s, 40.0f)) << c.state;
    }
}

using test::DrawnText;

constexpr D3DCOLOR kOrangeRed = 0xFFFF3200;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kYellow = 0xFFFFFF00;

class Hud : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(S_OK, m_harness.Start()); }

    // The overlay of one frame, as drawn.
    std::vector<DrawnText> Overlay() {
        m_texts.Take();
        RenderDevice* device = m_harness.App().m_device;
        device->BeginScene();
        EXPECT_EQ(S_OK, m_harness.App().RenderHud());
        device->EndScene();
        return m_texts.Take();
    }
    CGameSession& Race() {
        m_harness.StartGameAt(4);
        for (int i = 0; i < 600 && (Session() == nullptr || Session()->m_state != SessionCountdown);
             ++i)
            m_harness.Frame();
        CGameSession& s = *Session();
        s.m_coins = 7;
        s.m_score = 1234;
        s.m_lives = 2;
        s.m_objects[0]->m_data->m_speed = 65.0f;
        return s;
    }
    CGameSession* Session() { return m_harness.App().m_flow->m_session; }

    test::AppHarness m_harness;
    test::TextLog m_texts;
};

std::vector<DrawnText> StatusLines(const char* speed, const char* time, D3DCOLOR speedColour) {
    return {
        {"Coins: 7", -0.95f, 0.8f, 0.1f, kOrangeRed},
        {"Score: 1234", -0.3f, 0.8f, 0.1f, kOrangeRed},
        {"Lives: 2", 0.55f, 0.8f, 0.1f, kOrangeRed},
        {speed, -0.95f, -0.8f, 0.1f, speedColour},
        {time, -0.95f, -0.98f, 0.1f, kOrangeRed},
        {"Level: 4", 0.25f, -0.98f, 0.1f, kOrangeRed},
    };
}

std::vector<DrawnText> Join(std::vector<DrawnText> a, const std::vector<DrawnText>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Hud, DrawsNothingInTheMenuNorWhileNoLevelIsBuilt) {
    m_harness.Frame();
    EXPECT_TRUE(Overlay().empty());
    m_harness.StartGameAt(1);
    m_harness.Frame(); // the game is made
    m_harness.Frame(); // the level file is read
    ASSERT_NE(nullptr, Session());
    EXPECT_EQ(nullptr, Session()->m_objects);
    EXPECT_TRUE(Overlay().empty());
}

TEST_F(Hud, ShowsTheStatusLinesWithTheTimeAtZeroInTheCountdown) {
    Race();
    EXPECT_EQ(Overlay(), StatusLines("Speed: 65", "Time: 0.00", 0xFFFF7F00));
}

TEST_F(Hud, AddsTheTextsOfEachStateAfterTheStatusLines) {
    CGameSession& s = Race();
    s.m_raceStart = g_clock->m_now - 12.5f;
    s.m_pausedTotal = 0.25f;
    s.m_raceEnd = s.m_raceStart + 40.0f;
    s.m_pauseStart = s.m_raceStart + 3.0f;
    s.m_resumeState = SessionRacing;

    s.m_state = SessionRacing;
    EXPECT_EQ(Overlay(), StatusLines("Speed: 65", "Time: 12.25", 0xFFFF7F00));

    s.m_state = SessionPaused;
    EXPECT_EQ(Overlay(), Join(StatusLines("Speed: 65", "Time: 2.75", 0xFFFF7F00),
                              {{"PAUSED", -0.35f, -0.3f, 0.2f, kRed},
                               {"Press Space to continue...", -0.6f, 0.1f, 0.1f, kYellow},
                               {"Press Escape to exit...", -0.5f, 0.3f, 0.1f, kYellow}}));

    s.m_state = SessionEnterInitials;
    s.m_initials[0] = 'Z';
    s.m_initials[1] = 'B';
    s.m_currentInitial = 1;
    EXPECT_EQ(Overlay(), Join(StatusLines("Speed: 65", "Time: 39.75", 0xFFFF7F00),
                              {{"You got a high score!", -0.4f, -0.3f, 0.1f, kYellow},
                               {"Z", -0.3f, -0.1f, 0.2f, kRed},
                               {"B", -0.1f, -0.1f, 0.2f, kYellow},
                               {"A", 0.1f, -0.1f, 0.2f, kRed}}));

    s.m_state = SessionLevelComplete;
    EXPECT_EQ(Overlay(), Join(StatusLines("Speed: 65", "Time: 39.75", 0xFFFF7F00),
                              {{"LEVEL SUCCESS!!!", -0.4f, -0.3f, 0.1f, kYellow},
                               {"Score: 1234", -0.4f, 0.0f, 0.15f, kRed}}));

    s.m_state = SessionGameOver;
    s.m_objects[0]->m_data->m_speed = 29.9f;
    EXPECT_EQ(Overlay(), Join(StatusLines("Speed: 30", "Time: 39.75", kRed),
                              {{"GAME OVER", -0.4f, -0.3f, 0.15f, kRed},
                               {"Press Space or Escape to go back to the menu.", -0.5f, 0.0f, 0.05f,
                                kYellow}}));
}

TEST_F(Hud, TheInitialBeingEditedIsTheYellowOne) {
    CGameSession& s = Race();
    s.m_state = SessionEnterInitials;
    s.m_initials[0] = 'K';
    s.m_initials[1] = 'V';
    s.m_initials[2] = 'L';
    const char letters[3] = {'K', 'V', 'L'};
    const float x[3] = {-0.3f, -0.1f, 0.1f};
    for (int edited = 0; edited < 3; ++edited) {
        s.m_currentInitial = edited;
        std::vector<DrawnText> expected = {{"You got a high score!", -0.4f, -0.3f, 0.1f, kYellow}};
        for (int i = 0; i < 3; ++i)
            expected.push_back(
                {std::string(1, letters[i]), x[i], -0.1f, 0.2f, i == edited ? kYellow : kRed});
        const std::vector<DrawnText> drawn = Overlay();
        ASSERT_EQ(10u, drawn.size()) << edited;
        EXPECT_EQ(expected, std::vector<DrawnText>(drawn.begin() + 6, drawn.end())) << edited;
    }
}

TEST_F(Hud, TheStatusLinesAreThePlayerCarsAndWithoutOneNothingIsDrawn) {
    CGameSession& s = Race();
    s.m_state = SessionRacing;
    s.m_raceStart = g_clock->m_now - 1.0f;
    s.m_pausedTotal = 0.0f;
    TrackObjectData car = test::Record(KindPlayer, {});
    car.m_speed = 44.0f;
    TrackObjectData secondCar = test::Record(KindPlayer, {});
    secondCar.m_speed = 100.0f;
    const TrackObjectData camera = test::Record(KindCamera, {});
    const TrackObjectData coin = test::Record(KindCoin, {0, 0, 50});
    const TrackObjectData obstacle = test::Record(KindObstacle, {0, 0, 60});
    struct Case {
        const char* name;
        std::vector<TrackObjectData> objects;
        bool drawn; // the status lines with the speed of the first car
    };
    const Case cases[] = {
        {"no car among the objects", {camera, coin, obstacle}, false},
        {"no objects at all", {}, false},
        {"the car after the others", {camera, coin, car}, true},
        {"the first of two cars", {car, secondCar}, true},
    };
    for (const Case& c : cases) {
        test::GiveObjects(s, c.objects);
        const std::vector<DrawnText> expected =
            c.drawn ? StatusLines("Speed: 44", "Time: 1.00", 0xFFFF3300) : std::vector<DrawnText>{};
        EXPECT_EQ(expected, Overlay()) << c.name;
    }
}

} // namespace
