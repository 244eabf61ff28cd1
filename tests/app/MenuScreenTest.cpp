// The picture behind the spoken menu: the texts of each screen as the game hands them to the
// font, the spinning cubes' angles and places, and the screens that show the picture alone.
#include "app/MenuLayout.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "game/GameClock.h"
#include "game/GameFlow.h"
#include "game/MainMenu.h"
#include "platform/render/Matrix.h"
#include "tests/app/AppHarness.h"
#include "tests/app/CubePlacement.h"
#include "tests/app/DrawnTexts.h"

namespace {

using test::DrawnText;

constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kYellow = 0xFFFFFF00;
constexpr float kPi = 3.1415927f;

// The chooser at each of its ends and where the numbers turn to two digits.
struct ChooserCase {
    int level;
    std::vector<DrawnText> numbers; // in slot order
};
const ChooserCase kChooserCases[] = {
    {1,
     {{"1", -0.05f, 0, 0.1f, kYellow},
      {"2", 0.15f, 0, 0.08f, kRed},
      {"3", 0.35f, 0, 0.07f, kRed},
      {"4", 0.55f, 0, 0.06f, kRed},
      {"5", 0.75f, 0, 0.05f, kRed}}},
    {10,
     {{"6", -0.85f, 0, 0.05f, kRed},
      {"7", -0.65f, 0, 0.06f, kRed},
      {"8", -0.45f, 0, 0.07f, kRed},
      {"9", -0.25f, 0, 0.08f, kRed},
      {"10", -0.1f, 0, 0.1f, kYellow},
      {"11", 0.1f, 0, 0.08f, kRed},
      {"12", 0.3f, 0, 0.07f, kRed},
      {"13", 0.5f, 0, 0.06f, kRed},
      {"14", 0.7f, 0, 0.05f, kRed}}},
    {20,
     {{"16", -0.9f, 0, 0.05f, kRed},
      {"17", -0.7f, 0, 0.06f, kRed},
      {"18", -0.5f, 0, 0.07f, kRed},
      {"19", -0.3f, 0, 0.08f, kRed},
      {"20", -0.1f, 0, 0.1f, kYellow}}},
};

TEST(LevelChooserSlot, ShowsTheLevelsAroundTheChosenOneSmallerFurtherOff) {
    for (const ChooserCase& c : kChooserCases) {
        std::vector<DrawnText> drawn;
        for (int k = 0; k < 9; ++k) {
            const ChooserSlot slot = LevelChooserSlot(c.level, k);
            EXPECT_EQ(c.level + k - 4, slot.level);
            EXPECT_EQ(slot.level >= 1 && slot.level <= 20, slot.drawn) << c.level << " " << k;
            if (slot.drawn)
                drawn.push_back({std::to_string(slot.level), slot.x, 0, slot.scale, slot.colour});
        }
        EXPECT_EQ(c.numbers, drawn) << c.level;
    }
}

TEST(HighScoreRowColour, TurnsFromYellowToOrangeDownTheTable) {
    const D3DCOLOR colours[5] = {0xFFFFFF00, 0xFFFFCC00, 0xFFFF9900, 0xFFFF6600, 0xFFFF3300};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(colours[row], HighScoreRowColour(row)) << row;
}

float Length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

class MenuScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, m_harness.Start());
        m_harness.Frame(); // the menu is made
        ASSERT_NE(nullptr, App().m_flow->m_menu);
    }

    CGameApp& App() { return m_harness.App(); }
    CMainMenu& Menu() { return *App().m_flow->m_menu; }
    RenderDevice* Device() { return App().m_device; }

    // The texts of one frame of the menu screen, dt seconds after the last.
    std::vector<DrawnText> Render(float dt = 0.02f) {
        g_clock->m_frameTime = dt;
        m_texts.Take();
        Device()->ResetStats();
        Device()->BeginScene();
        EXPECT_EQ(S_OK, App().RenderMenu());
        Device()->EndScene();
        return m_texts.Take();
    }
    // The cube last drawn: turned by the menu's angles, its centre at the place, its size the
    // scale, seen from (0, 0, -1) towards the origin, in a material of the alpha.
    void ExpectCube(const Vector3& place, float scale, float alpha) {
        Matrix world, view;
        Device()->GetTransform(D3DTS_WORLD, &world);
        Device()->GetTransform(D3DTS_VIEW, &view);
        test::ExpectCubePlaced(world, App().m_menuCubeAngles, scale, place);
        const Vector3 eye = TransformCoord({0, 0, -1}, view);
        const Vector3 ahead = TransformCoord({0, 0, 0}, view);
        const Vector3 up = TransformCoord({0, 1, -1}, view);
        EXPECT_EQ(0.0f, Length(eye));
        EXPECT_EQ(1.0f, ahead.z);
        EXPECT_EQ(1.0f, up.y);
        Material material;
        Device()->GetMaterial(&material);
        EXPECT_EQ(alpha, material.Diffuse.a);
        EXPECT_EQ(alpha, material.Ambient.a);
        EXPECT_EQ(1.0f, material.Diffuse.r);
    }

    test::AppHarness m_harness;
    test::TextLog m_texts;
};

TEST_F(MenuScreen, MainMenuShowsTheSelectedItemYellowWithTheCoinCubeBesideIt) {
    Menu().m_state = MenuMain;
    const float cubeY[4] = {1.3f, -0.5f, -2.2f, -4.0f};
    for (int selected = 0; selected < 4; ++selected) {
        Menu().m_selection = selected;
        const auto colour = [selected](int item) { return item == selected ? kYellow : kRed; };
        const std::vector<DrawnText> expected = {
            {"Training", 0.2f, -0.2f, 0.08f, colour(0)},
            {"Start Game", 0.2f, 0.0f, 0.08f, colour(1)},
            {"High Scores", 0.2f, 0.2f, 0.08f, colour(2)},
            {"Quit", 0.2f, 0.4f, 0.08f, colour(3)},
        };
        // Long frames: the cube turns far enough for the order of its turns to show.
        EXPECT_EQ(expected, Render(0.4f)) << selected;
        ExpectCube({1.0f, cubeY[selected], 20.5f}, 0.5f, 0.8f);
    }
    // Left behind for what is drawn next.
    for (D3DRENDERSTATETYPE state : {D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_ALPHABLENDENABLE}) {
        DWORD value = 0;
        Device()->GetRenderState(state, &value);
        EXPECT_EQ(TRUE, value) << state;
    }
}

TEST_F(MenuScreen, LevelChooserShowsItsHeadingThenTheLevelsWithTheMineCubeBelow) {
    Menu().m_state = MenuChooseLevel;
    for (const ChooserCase& c : kChooserCases) {
        Menu().m_level = c.level;
        std::vector<DrawnText> expected = {{"Choose Level:", -0.23f, -0.2f, 0.08f, kRed}};
        expected.insert(expected.end(), c.numbers.begin(), c.numbers.end());
        EXPECT_EQ(expected, Render(0.4f)) << c.level;
        ExpectCube({0.0f, -4.0f, 20.5f}, 1.0f, 1.0f);
    }
}

TEST_F(MenuScreen, HighScoresShowEachRowsNameThenItsScore) {
    Menu().m_state = MenuHighScores;
    Menu().m_highScores = std::make_unique<CHighScoreTable>("highscores.kvh");
    CHighScoreTable& table = *Menu().m_highScores;
    // A name longer than the text buffer is cut to fit it.
    const std::string longName(300, 'W');
    const std::string names[5] = {"ZED", "", longName, "A B", "Q"};
    const int scores[5] = {90210, 0, 450, -12, 7};
    for (int r = 0; r < 5; ++r) {
        table.m_names[r] = names[r];
        table.m_scores[r] = scores[r];
    }
    const std::vector<DrawnText> expected = {
        {"ZED", -0.25f, -0.2f, 0.08f, 0xFFFFFF00},
        {"90210", 0.25f, -0.2f, 0.08f, 0xFFFFFF00},
        {"", -0.25f, 0.0f, 0.08f, 0xFFFFCC00}, // an empty name draws nothing at its place
        {"0", 0.25f, 0.0f, 0.08f, 0xFFFFCC00},
        {longName.substr(0, 259), -0.25f, 0.2f, 0.08f, 0xFFFF9900},
        {"450", 0.25f, 0.2f, 0.08f, 0xFFFF9900},
        {"A B", -0.25f, 0.4f, 0.08f, 0xFFFF6600},
        {"-12", 0.25f, 0.4f, 0.08f, 0xFFFF6600},
        {"Q", -0.25f, 0.6f, 0.08f, 0xFFFF3300},
        {"7", 0.25f, 0.6f, 0.08f, 0xFFFF3300},
    };
    Matrix view;
    D3DXMatrixTranslation(&view, 1.0f, 2.0f, 3.0f);
    Device()->SetTransform(D3DTS_VIEW, &view);
    EXPECT_EQ(expected, Render());
    // No cube, so no view of its own.
    Matrix left;
    Device()->GetTransform(D3DTS_VIEW, &left);
    EXPECT_EQ(3.0f, left.m[3][2]);
}

TEST_F(MenuScreen, EveryOtherScreenShowsThePictureAlone) {
    struct Case {
        int state;
        bool table;
    };
    const Case cases[] = {
        {MenuInit, false},      {MenuTitle, false},      {MenuTraining, false},
        {MenuStartGame, false}, {MenuQuit, false},       {MenuTitle, true},
        {MenuTraining, true},   {MenuHighScores, false}, // before the table is loaded, and once it
                                                         // is dropped
    };
    for (const Case& c : cases) {
        Menu().m_state = c.state;
        if (c.table)
            Menu().m_highScores = std::make_unique<CHighScoreTable>("highscores.kvh");
        else
            Menu().m_highScores.reset();
        EXPECT_TRUE(Render(1.0f).empty()) << c.state;
        EXPECT_EQ(1, Device()->Stats().gameDraws) << c.state;
        EXPECT_EQ(0.0f, App().m_menuCubeAngles.x) << c.state;
    }
}

TEST_F(MenuScreen, TheCubesTurnWithTheFrameTimeAndTheChoosersHoldsTwoOfItsAngles) {
    const Vector3& angles = App().m_menuCubeAngles;
    Menu().m_state = MenuTitle;
    Render(1.0f);
    EXPECT_EQ(0.0f, Length(angles)); // only while a cube is drawn

    Menu().m_state = MenuMain;
    Render(0.5f);
    EXPECT_FLOAT_EQ(0.5f * kPi, angles.x);
    EXPECT_FLOAT_EQ(0.5f * kPi * 0.33f, angles.y);
    EXPECT_FLOAT_EQ(0.5f * kPi * 0.66f, angles.z);

    Menu().m_state = MenuChooseLevel;
    for (int frame = 0; frame < 40; ++frame) {
        Render(0.25f);
        ASSERT_EQ(kPi * 0.25f, angles.y) << frame;
        ASSERT_EQ(kPi * 0.25f, angles.z) << frame;
    }
    EXPECT_NEAR(0.5f * kPi + 40 * 0.25f * kPi * 0.66f, angles.x, 1e-4f);

    // Back in the main menu the held angles go on from where they stood.
    const float x = angles.x;
    Menu().m_state = MenuMain;
    Render(0.5f);
    EXPECT_FLOAT_EQ(x + 0.5f * kPi, angles.x);
    EXPECT_FLOAT_EQ(kPi * 0.25f + 0.5f * kPi * 0.33f, angles.y);
    EXPECT_FLOAT_EQ(kPi * 0.25f + 0.5f * kPi * 0.66f, angles.z);
}

} // namespace
