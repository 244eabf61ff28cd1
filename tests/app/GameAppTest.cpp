// The application's frame cycle: the real CGameApp on the offscreen driver, run frame by frame
// from the test's clock.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

#include "app/TrackGeometry.h"
#include "game/GameClock.h"
#include "game/GameFlow.h"
#include "game/GameSession.h"
#include "game/KeyState.h"
#include "game/MainMenu.h"
#include "platform/render/Matrix.h"
#include "tests/app/AppHarness.h"
#include "tests/app/PictureProbe.h"
#include "tests/app/TrackObjects.h"
#include "tests/support/Screenshot.h"

namespace {

class GameApp : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(S_OK, m_harness.Start()); }
    CGameApp& App() { return m_harness.App(); }
    CGameSession* Session() { return App().m_flow->m_session; }
    // Frames until the game is in the state (at most the given time).
    bool RunUntil(int state, double seconds = 10.0) {
        const double end = m_harness.Now() + seconds;
        while (m_harness.Now() < end) {
            m_harness.Frame();
            if (Session() != nullptr && Session()->m_state == state)
                return true;
        }
        return false;
    }

    test::AppHarness m_harness;
};

TEST_F(GameApp, CopiesTheHostsTimesIntoTheGameClock) {
    m_harness.Frame(0.25);
    EXPECT_FLOAT_EQ(0.25f, g_clock->m_now);
    EXPECT_FLOAT_EQ(0.25f, g_clock->m_frameTime);
    m_harness.Frame(0.5);
    EXPECT_FLOAT_EQ(0.75f, g_clock->m_now);
    EXPECT_FLOAT_EQ(0.5f, g_clock->m_frameTime);
    EXPECT_EQ(FlowMenu, App().m_flow->m_mode);
}

TEST_F(GameApp, TheGamesStepSeesTheKeysAndTheTimeOfItsOwnFrame) {
    m_harness.Run(2.0); // past the title's wait: the main menu takes keys
    const CMainMenu& menu = *App().m_flow->m_menu;
    ASSERT_EQ(MenuMain, menu.m_state);
    ASSERT_EQ(0, menu.m_selection);
    m_harness.Key(SDL_SCANCODE_DOWN, true);
    m_harness.Frame(0.5); // long, so that the last frame's time is far from this one's
    EXPECT_EQ(1, menu.m_selection);
    // Deadlines set by the step count from this frame's time.
    EXPECT_FLOAT_EQ(App().m_appSeconds + 0.25f, menu.m_downRepeat);
    EXPECT_FLOAT_EQ(App().m_appSeconds + 5.0f, menu.m_nextPrompt);
}

TEST_F(GameApp, AFrameInWhichNoTimeHasPassedIsSkipped) {
    m_harness.Frame(0.25);
    m_harness.Frame(0.0);
    EXPECT_FLOAT_EQ(0.25f, g_clock->m_now);
    EXPECT_FLOAT_EQ(0.25f, g_clock->m_frameTime);
}

TEST_F(GameApp, PausedTimeIsLeftOutOfTheGameTime) {
    m_harness.Frame(1.0);
    App().SetPaused(true);
    m_harness.Frame(5.0); // no frame while paused
    EXPECT_FLOAT_EQ(1.0f, g_clock->m_now);
    App().SetPaused(false);
    m_harness.Frame(0.5);
    EXPECT_FLOAT_EQ(1.5f, g_clock->m_now);
    EXPECT_FLOAT_EQ(0.5f, g_clock->m_frameTime);
}

TEST_F(GameApp, BuildsTheTrackInTheFirstCountdownFrameInTheLevelsStyle) {
    m_harness.StartGameAt(3);
    ASSERT_TRUE(RunUntil(SessionStartLevel));
    EXPECT_FALSE(g_track->m_built);
    m_harness.Frame();
    ASSERT_EQ(SessionCountdown, Session()->m_state);
    // Level 3: a dim tunnel with the wave, as long as the level.
    EXPECT_TRUE(g_track->m_built);
    EXPECT_EQ(BendWave, g_track->m_bendKind);
    const int steps = static_cast<int>(Session()->m_levelLength) / 20 + 1;
    EXPECT_EQ(10 * steps, g_track->m_quadCount);
    EXPECT_EQ(0xFF646464u, App().m_ambientColour);
    DWORD ambient = 0;
    App().m_device->GetRenderState(D3DRS_AMBIENT, &ambient);
    EXPECT_EQ(0xFF646464u, ambient);
    ASSERT_NE(nullptr, App().m_trackVB);
    EXPECT_EQ(sizeof(LitVertex) * 6 * g_track->m_quadCount, App().m_trackVB->Length());
    EXPECT_FALSE(App().m_trackRebuildPending);
}

TEST_F(GameApp, APauseFromTheCountdownRebuildsNothing) {
    m_harness.StartGameAt(1);
    ASSERT_TRUE(RunUntil(SessionCountdown));
    // A mark on the track that a rebuild would wipe out.
    g_track->m_quads[0].m_corners[0].m_position.m_y = 123.0f;
    const VertexBuffer* buffer = App().m_trackVB;
    m_harness.Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(SessionPaused, Session()->m_state);
    m_harness.Tap(SDL_SCANCODE_SPACE);
    ASSERT_EQ(SessionCountdown, Session()->m_state);
    m_harness.Run(0.5);
    EXPECT_EQ(123.0f, g_track->m_quads[0].m_corners[0].m_position.m_y);
    EXPECT_EQ(buffer, App().m_trackVB);
}

TEST_F(GameApp, TheNextLevelGetsItsOwnTrackInItsFirstCountdownFrame) {
    m_harness.StartGameAt(1);
    ASSERT_TRUE(RunUntil(SessionRacing));
    EXPECT_EQ(BendNone, g_track->m_bendKind);
    // The level is passed: the player is past every object.
    Session()->m_objects[0]->m_data->m_position.m_z = Session()->m_levelLength + 1.0f;
    ASSERT_TRUE(RunUntil(SessionLevelComplete));
    m_harness.Run(4.6); // Space is taken from 4.5 s on
    m_harness.Tap(SDL_SCANCODE_SPACE);
    ASSERT_TRUE(RunUntil(SessionCountdown));
    EXPECT_EQ(2, Session()->m_level);
    EXPECT_EQ(0xFF646464u, App().m_ambientColour); // level 2: a dim tunnel
}

TEST_F(GameApp, TheTrackBufferLostWithTheDeviceIsBuiltAgainInTheNextGameFrame) {
    m_harness.StartGameAt(1);
    ASSERT_TRUE(RunUntil(SessionCountdown));
    const std::vector<uint8_t> bytes = App().m_trackVB->Bytes();
    App().m_trackVB->Release();
    App().m_trackVB = nullptr;
    m_harness.Frame();
    ASSERT_NE(nullptr, App().m_trackVB);
    EXPECT_EQ(bytes, App().m_trackVB->Bytes());
}

TEST_F(GameApp, QuittingClosesEverythingInsideTheFrameAndEndsTheLoopWithZero) {
    m_harness.Frame();
    App().m_flow->DeleteMenu();
    App().m_flow->m_mode = FlowExit;
    App().m_userInput.m_configureDisplayRequested = TRUE; // dropped: no window is left
    int dialogs = 0;
    HostApplication::SetSettingsDialogForTests([&dialogs] {
        ++dialogs;
        return SettingsChoice::Cancel;
    });
    // The loop's own clock moves on by a frame at every reading.
    double now = m_harness.Now();
    HostApplication::SetClockForTests([&now] { return now += 1.0 / 60.0; });
    EXPECT_EQ(0, App().RunMessageLoop());
    EXPECT_TRUE(App().HasEnded());
    EXPECT_EQ(nullptr, App().m_window);
    EXPECT_EQ(nullptr, App().m_device);
    EXPECT_EQ(nullptr, App().m_inputManager);
    EXPECT_FALSE(g_track->m_built);
    EXPECT_EQ(0, dialogs);
    EXPECT_EQ(FALSE, App().m_userInput.m_configureDisplayRequested);
    EXPECT_EQ("Height=480\nWidth=640\n", test::ReadFile(m_harness.SettingsFile()));
}

TEST_F(GameApp, TheSizeWrittenAtExitIsTheWindowsLast) {
    SDL_SetWindowSize(App().m_window, 800, 600);
    m_harness.Frame();
    EXPECT_EQ(800u, App().m_backBufferInfo.Width);
    EXPECT_EQ(600u, App().m_backBufferInfo.Height);
    SendMessageA(App().m_window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(App().HasEnded());
    EXPECT_EQ("Height=600\nWidth=800\n", test::ReadFile(m_harness.SettingsFile()));
}

TEST_F(GameApp, F2OpensTheSettingsInItsFrameAndTheMenuCommandInTheNext) {
    int dialogs = 0;
    int pausedWhileOpen = 0;
    HostApplication::SetSettingsDialogForTests([&] {
        ++dialogs;
        pausedWhileOpen = App().PauseCount();
        return SettingsChoice::Cancel;
    });
    m_harness.Frame();
    m_harness.Key(SDL_SCANCODE_F2, true);
    m_harness.Frame();
    EXPECT_EQ(1, dialogs);
    EXPECT_EQ(1, pausedWhileOpen);
    EXPECT_EQ(0, App().PauseCount());

    EXPECT_EQ(0, SendMessageA(App().m_window, WM_COMMAND, CommandConfigureDisplay, 0));
    EXPECT_EQ(1, dialogs); // not from the message itself
    m_harness.Frame();
    EXPECT_EQ(2, dialogs);
    m_harness.Frame();
    EXPECT_EQ(2, dialogs);
}

TEST_F(GameApp, AKeyHeldAcrossTheSettingsReadsReleasedUntilPressedAgain) {
    int dialogs = 0;
    HostApplication::SetSettingsDialogForTests([&dialogs] {
        ++dialogs;
        return SettingsChoice::Cancel;
    });
    m_harness.Frame();
    m_harness.Key(SDL_SCANCODE_RIGHT, true);
    m_harness.Frame();
    ASSERT_TRUE(g_keys->IsDown(KeyRight));
    m_harness.Key(SDL_SCANCODE_F2, true);
    m_harness.Frame();
    ASSERT_EQ(1, dialogs);
    EXPECT_TRUE(g_keys->IsDown(KeyRight)); // the frame's own read came before the settings
    m_harness.Frame();
    EXPECT_FALSE(g_keys->IsDown(KeyRight));
    m_harness.Key(SDL_SCANCODE_RIGHT, false);
    m_harness.Key(SDL_SCANCODE_RIGHT, true);
    m_harness.Frame();
    EXPECT_TRUE(g_keys->IsDown(KeyRight));
}

TEST_F(GameApp, ASizeChosenInTheSettingsResetsTheDevice) {
    HostApplication::SetSettingsDialogForTests([] { return SettingsChoice::Size1024x768; });
    SendMessageA(App().m_window, WM_COMMAND, CommandConfigureDisplay, 0);
    m_harness.Frame();
    EXPECT_EQ(1024u, App().m_backBufferInfo.Width);
    EXPECT_EQ(768u, App().m_backBufferInfo.Height);
    Viewport viewport;
    App().m_device->GetViewport(&viewport);
    EXPECT_EQ(1024u, viewport.Width);
    EXPECT_EQ(1024, App().m_clientArea.right);
}

TEST(GameAppStart, AStartWithoutADeviceStillWritesTheWindowsSize) {
    test::AppHarness harness;
    harness.MakeNoDevice();
    EXPECT_EQ(AppErrorNoDevice, harness.Start());
    EXPECT_TRUE(harness.App().HasEnded());
    EXPECT_EQ(nullptr, harness.App().m_window);
    EXPECT_EQ("Height=480\nWidth=640\n", test::ReadFile(harness.SettingsFile()));
}

// The ways the player closes the window.
struct CloseWay {
    const char* name;
    void (*close)(test::AppHarness&);
};

void PrintTo(const CloseWay& way, std::ostream* out) {
    *out << way.name;
}

class GameAppClose : public GameApp, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(GameAppClose, ClosesWhateverTheGameIsDoingAndSavesTheSize) {
    m_harness.StartGameAt(1);
    ASSERT_TRUE(RunUntil(SessionRacing));
    m_harness.Tap(SDL_SCANCODE_X); // X alone is no command
    ASSERT_FALSE(App().HasEnded());
    GetParam().close(m_harness);
    m_harness.Frame();
    EXPECT_TRUE(App().HasEnded());
    EXPECT_EQ(FlowSession, App().m_flow->m_mode); // the game itself is not ended
    EXPECT_EQ("Height=480\nWidth=640\n", test::ReadFile(m_harness.SettingsFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GameAppClose,
    ::testing::Values(CloseWay{"CloseBox",
                               [](test::AppHarness& h) { h.WindowEvent(SDL_WINDOWEVENT_CLOSE); }},
                      CloseWay{"AltX", [](test::AppHarness& h) { h.AltKey(SDL_SCANCODE_X); }}),
    [](const ::testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

// The window going away and coming back.
struct AwayAndBack {
    const char* name;
    SDL_WindowEventID away;
    SDL_WindowEventID back;
};

void PrintTo(const AwayAndBack& way, std::ostream* out) {
    *out << way.name;
}

class GameAppAway : public GameApp, public ::testing::WithParamInterface<AwayAndBack> {};

TEST_P(GameAppAway, TheGameStandsStillAndLetsGoOfHeldKeys) {
    m_harness.Run(1.0);
    m_harness.Key(SDL_SCANCODE_RIGHT, true);
    m_harness.Frame();
    ASSERT_TRUE(g_keys->IsDown(KeyRight));
    const float before = g_clock->m_now;
    m_harness.WindowEvent(GetParam().away);
    m_harness.Frame(); // seen in this pass, before its frame
    m_harness.Run(3.0);
    EXPECT_EQ(1, App().PauseCount());
    EXPECT_EQ(before, g_clock->m_now); // no frame ran
    m_harness.WindowEvent(GetParam().back);
    m_harness.Frame();
    EXPECT_EQ(0, App().PauseCount());
    // The game goes on one frame after it stopped: the time away is left out.
    EXPECT_NEAR(before + test::AppHarness::kFrame, g_clock->m_now, 1e-4);
    EXPECT_NEAR(test::AppHarness::kFrame, g_clock->m_frameTime, 1e-4);
    EXPECT_FALSE(g_keys->IsDown(KeyRight));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GameAppAway,
    ::testing::Values(AwayAndBack{"Minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                      AwayAndBack{"Hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}),
    [](const ::testing::TestParamInfo<AwayAndBack>& info) { return std::string(info.param.name); });

TEST_F(GameApp, AltEnterGoesToFullScreenAndBackToTheWindow) {
    m_harness.Frame();
    m_harness.AltKey(SDL_SCANCODE_RETURN);
    m_harness.Frame();
    ASSERT_TRUE(App().IsFullscreen());
    // Whatever size full screen gives the window, the device follows it.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(App().m_window, &width, &height);
    EXPECT_EQ(static_cast<UINT>(width), App().m_backBufferInfo.Width);
    EXPECT_EQ(static_cast<UINT>(height), App().m_backBufferInfo.Height);
    EXPECT_EQ(width, App().m_clientArea.right);

    m_harness.AltKey(SDL_SCANCODE_RETURN);
    m_harness.Frame();
    EXPECT_FALSE(App().IsFullscreen());
    SDL_GetWindowSize(App().m_window, &width, &height);
    EXPECT_EQ(640, width);
    EXPECT_EQ(480, height);
    EXPECT_EQ(640u, App().m_backBufferInfo.Width);
    EXPECT_EQ(480u, App().m_backBufferInfo.Height);
    Viewport viewport;
    App().m_device->GetViewport(&viewport);
    EXPECT_EQ(640u, viewport.Width);
    EXPECT_EQ(480u, viewport.Height);
    m_harness.Frame();
    EXPECT_FALSE(App().HasEnded()); // the frames draw on
    SendMessageA(App().m_window, WM_CLOSE, 0, 0);
    EXPECT_EQ("Height=480\nWidth=640\n", test::ReadFile(m_harness.SettingsFile()));
}

TEST_F(GameApp, TheSceneIsDrawnInEveryStateOfARaceAndNowhereElse) {
    m_harness.StartGameAt(11); // a plain, straight track in bright light
    ASSERT_TRUE(RunUntil(SessionRacing));
    CGameSession& s = *Session();
    // The car and the intro camera at one place, and a coin ahead of them above the track.
    const Vec3 eye{0.0f, 0.0f, 100.0f};
    test::GiveObjects(s, {test::Record(KindPlayer, eye), test::Record(KindCamera, eye),
                          test::Record(KindCoin, {0.0f, 6.0f, 130.0f})});
    // Where the sky, the floor and the coin are seen from there, clear of the overlay's texts.
    const test::Box sky{440, 100, 600, 160};
    const test::Box floor{220, 365, 420, 425};
    const test::Box coin{312, 116, 328, 132};
    struct Case {
        const char* name;
        int mode;
        int state;
        int resumeState;
        bool scene;
    };
    const Case cases[] = {
        {"countdown", FlowSession, SessionCountdown, -1, true},
        {"race", FlowSession, SessionRacing, -1, true},
        {"paused from the race", FlowSession, SessionPaused, SessionRacing, true},
        {"paused from the countdown", FlowSession, SessionPaused, SessionCountdown, true},
        {"level complete", FlowSession, SessionLevelComplete, -1, true},
        {"initials", FlowSession, SessionEnterInitials, -1, true},
        {"game over", FlowSession, SessionGameOver, -1, true},
        {"loading", FlowSession, SessionLoadLevel, -1, false},
        {"announcing", FlowSession, SessionStartLevel, -1, false},
        {"finished", FlowSession, SessionFinished, -1, false},
        {"first menu to come", FlowStart, SessionRacing, -1, false},
        {"menu to come", FlowReturnToMenu, SessionRacing, -1, false},
        {"game to come", FlowStartSession, SessionRacing, -1, false},
    };
    App().m_skyBoxCentre = Vector3{eye.m_x, eye.m_y, eye.m_z};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App().m_flow->m_mode = c.mode;
        s.m_state = c.state;
        s.m_resumeState = c.resumeState;
        // The last camera pass was from the eye, along +z; the recorded eye is spoilt so that
        // this frame's pass shows.
        const Vector3 at{eye.m_x, eye.m_y, eye.m_z + 1.0f};
        const Vector3 up{0.0f, 1.0f, 0.0f};
        Matrix view;
        D3DXMatrixLookAtLH(&view, &App().m_skyBoxCentre, &at, &up);
        App().m_device->SetTransform(D3DTS_VIEW, &view);
        App().m_eyePosition = Vector3{0.0f, 0.0f, -500.0f};

        EXPECT_EQ(S_OK, App().RenderFrame());
        const test::Frame frame = test::ReadFrame(App().m_device);
        if (c.state == SessionEnterInitials || c.state == SessionStartLevel)
            test::SaveScreenshot(frame, std::string("GameApp.Scene.") + c.name);
        EXPECT_EQ(c.scene, App().m_eyePosition.z == eye.m_z) << "the camera pass";
        if (c.scene) {
            EXPECT_EQ(0, test::Count(frame, sky, test::IsBlack));
            EXPECT_GT(test::Count(frame, floor, test::IsWarm), test::Area(floor) * 3 / 4);
            EXPECT_GT(test::Count(frame, coin, test::IsGold), test::Area(coin) * 3 / 4);
        } else {
            for (const test::Box& box : {sky, floor, coin})
                EXPECT_EQ(test::Area(box), test::Count(frame, box, test::IsBlack));
        }
    }
    App().m_flow->m_mode = FlowSession;
}

TEST_F(GameApp, TheFirstFrameOfANewGameHasTheSkyBoxAroundTheLastGamesEye) {
    // A game left with its car far down the track.
    m_harness.StartGameAt(11);
    ASSERT_TRUE(RunUntil(SessionRacing));
    Session()->m_objects[0]->m_data->m_position.m_z = 2500.0f;
    m_harness.Frame();
    const Vector3 lastEye = App().m_eyePosition;
    ASSERT_GT(lastEye.z, 2500.0f);
    // The main menu, whose spinning cube leaves a view of its own.
    App().m_flow->DeleteSession();
    App().m_flow->m_mode = FlowReturnToMenu;
    m_harness.Run(0.5);
    ASSERT_EQ(FlowMenu, App().m_flow->m_mode);
    App().m_flow->m_menu->m_state = MenuMain;
    m_harness.Frame();

    // A new game: its first drawn frame is the first of the countdown.
    m_harness.StartGameAt(11);
    ASSERT_TRUE(RunUntil(SessionStartLevel));
    test::Frame first;
    for (int i = 0; i < 600 && Session()->m_state != SessionCountdown; ++i)
        first = m_harness.PicturedFrame();
    ASSERT_EQ(SessionCountdown, Session()->m_state);
    const Vector3 eye = App().m_eyePosition;
    ASSERT_LT(eye.z, 500.0f);
    const test::Frame second = m_harness.PicturedFrame();
    ASSERT_FALSE(first.pixels.empty());
    ASSERT_FALSE(second.pixels.empty());
    test::SaveScreenshot(first, "GameApp.NewGame.FirstFrame");
    test::SaveScreenshot(second, "GameApp.NewGame.SecondFrame");
    // The box stands around the last game's eye, seen with the view that was set last, the
    // menu's: far ahead, the sky on either side of it, above the track, stays black. A frame
    // later the box stands around the new eye.
    for (const test::Box& side : {test::Box{20, 100, 130, 160}, test::Box{510, 100, 620, 160}}) {
        EXPECT_EQ(test::Area(side), test::Count(first, side, test::IsBlack));
        EXPECT_EQ(0, test::Count(second, side, test::IsBlack));
    }
}

TEST_F(GameApp, RendersNothingOnceTheGameHasEnded) {
    m_harness.Frame();
    EXPECT_EQ(S_OK, App().RenderFrame());
    App().m_flow->m_mode = FlowExit;
    EXPECT_EQ(E_FAIL, App().RenderFrame());
}

} // namespace
