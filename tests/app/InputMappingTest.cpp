// The game's keys as the keyboard gives them: SDL key events for the window, through the host's
// keyboard device, read by the application once per frame into the six key slots.
#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "game/KeyState.h"
#include "tests/app/AppHarness.h"

namespace {

class InputMapping : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, m_harness.Start());
        Poll(); // the first read takes the keyboard, which keeps changes from then on
    }

    // One frame's read of the keyboard.
    void Poll() { App().PollInput(App().m_userInput); }
    CGameApp& App() { return m_harness.App(); }
    static bool Down(int slot) { return g_keys->IsDown(slot) != 0; }
    static std::vector<int> Held() {
        std::vector<int> held;
        for (int slot = KeyUp; slot <= KeySpace; ++slot)
            if (Down(slot))
                held.push_back(slot);
        return held;
    }

    test::AppHarness m_harness;
};

TEST_F(InputMapping, EachKeyHoldsItsSlotFromItsPressToItsRelease) {
    const std::pair<SDL_Scancode, int> keys[] = {
        {SDL_SCANCODE_LEFT, KeyLeft},   {SDL_SCANCODE_RIGHT, KeyRight},
        {SDL_SCANCODE_UP, KeyUp},       {SDL_SCANCODE_DOWN, KeyDown},
        {SDL_SCANCODE_SPACE, KeySpace}, {SDL_SCANCODE_ESCAPE, KeyEscape},
    };
    for (const auto& [key, slot] : keys) {
        m_harness.Key(key, true);
        Poll();
        EXPECT_EQ(Held(), std::vector<int>{slot}) << slot;
        Poll(); // no change: still held
        EXPECT_EQ(Held(), std::vector<int>{slot}) << slot;
        m_harness.Key(key, false);
        Poll();
        EXPECT_TRUE(Held().empty()) << slot;
    }
}

TEST_F(InputMapping, KeysOutsideTheMapAndRepeatsChangeNothing) {
    m_harness.Key(SDL_SCANCODE_A, true);
    m_harness.Key(SDL_SCANCODE_RETURN, true);
    // A repeat after the release is not a new press.
    m_harness.Key(SDL_SCANCODE_UP, true);
    m_harness.Key(SDL_SCANCODE_UP, false);
    m_harness.Key(SDL_SCANCODE_UP, true, true);
    Poll();
    EXPECT_TRUE(Held().empty());
}

TEST_F(InputMapping, LeftAndRightTogetherHoldBoth) {
    m_harness.Key(SDL_SCANCODE_LEFT, true);
    m_harness.Key(SDL_SCANCODE_RIGHT, true);
    Poll();
    EXPECT_EQ(Held(), (std::vector<int>{KeyRight, KeyLeft}));
}

TEST_F(InputMapping, APressAndReleaseBetweenTwoReadsIsNotSeen) {
    m_harness.Key(SDL_SCANCODE_SPACE, true);
    m_harness.Key(SDL_SCANCODE_SPACE, false);
    Poll();
    EXPECT_FALSE(Down(KeySpace));
}

TEST_F(InputMapping, TenChangesAreReadPerFrameAndTheRestInTheNext) {
    const SDL_Scancode keys[] = {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP,
                                 SDL_SCANCODE_DOWN, SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE};
    for (SDL_Scancode key : keys)
        m_harness.Key(key, true);
    for (SDL_Scancode key : keys)
        m_harness.Key(key, false);
    Poll(); // six presses, then the first four releases
    EXPECT_EQ(Held(), (std::vector<int>{KeyEscape, KeySpace}));
    Poll();
    EXPECT_TRUE(Held().empty());
}

TEST_F(InputMapping, F2AsksForTheSettingsOncePerPress) {
    m_harness.Key(SDL_SCANCODE_F2, true);
    Poll();
    EXPECT_EQ(TRUE, App().m_userInput.m_configureDisplayRequested);
    App().m_userInput.m_configureDisplayRequested = FALSE;
    Poll(); // still held
    EXPECT_EQ(FALSE, App().m_userInput.m_configureDisplayRequested);
    m_harness.Key(SDL_SCANCODE_F2, false);
    Poll();
    EXPECT_EQ(FALSE, App().m_userInput.m_configureDisplayRequested);
    m_harness.Key(SDL_SCANCODE_F2, true);
    Poll();
    EXPECT_EQ(TRUE, App().m_userInput.m_configureDisplayRequested);
    EXPECT_TRUE(Held().empty());
}

TEST_F(InputMapping, AKeyHeldAcrossAPauseReadsReleasedUntilPressedAgain) {
    m_harness.Key(SDL_SCANCODE_RIGHT, true);
    Poll();
    ASSERT_TRUE(Down(KeyRight));
    App().SetPaused(true);
    App().SetPaused(false);
    Poll();
    EXPECT_FALSE(Down(KeyRight));
    m_harness.Key(SDL_SCANCODE_RIGHT, false);
    m_harness.Key(SDL_SCANCODE_RIGHT, true);
    Poll();
    EXPECT_TRUE(Down(KeyRight));
}

// The held keys are cleared when the pause begins and again when it ends: what the keyboard
// reported before either moment reads as released until the key is pressed again.
TEST_F(InputMapping, APauseAndItsEndBothClearTheHeldKeys) {
    struct Case {
        const char* name;
        bool heldBefore;
        bool pressedWhilePaused;
        bool readWhilePaused;
        bool heldWhilePaused; // as read during the pause
        bool heldAfter;       // as read after it
    };
    const Case cases[] = {
        {"held across, read while paused", true, false, true, false, false},
        {"pressed and read while paused", false, true, true, true, false},
        // Its press comes after both clearings.
        {"pressed while paused, read after", false, true, false, false, true},
    };
    for (const Case& c : cases) {
        m_harness.Key(SDL_SCANCODE_RIGHT, c.heldBefore);
        Poll();
        ASSERT_EQ(c.heldBefore, Down(KeyRight)) << c.name;
        App().SetPaused(true);
        if (c.pressedWhilePaused)
            m_harness.Key(SDL_SCANCODE_RIGHT, true);
        if (c.readWhilePaused) {
            Poll();
            EXPECT_EQ(c.heldWhilePaused, Down(KeyRight)) << c.name;
        }
        App().SetPaused(false);
        Poll();
        EXPECT_EQ(c.heldAfter, Down(KeyRight)) << c.name;
        m_harness.Key(SDL_SCANCODE_RIGHT, false);
        Poll();
    }
}

TEST_F(InputMapping, WithoutTheFocusNothingIsReadAndHeldKeysStayAsTheyWere) {
    m_harness.Key(SDL_SCANCODE_UP, true);
    Poll();
    m_harness.Focus(false);
    m_harness.Key(SDL_SCANCODE_UP, false);
    m_harness.Key(SDL_SCANCODE_SPACE, true);
    Poll();
    EXPECT_EQ(Held(), std::vector<int>{KeyUp});
    // Back in the foreground the keyboard reports changes again, from the next read on.
    m_harness.Focus(true);
    Poll();
    m_harness.Key(SDL_SCANCODE_UP, false);
    Poll();
    EXPECT_TRUE(Held().empty());
}

TEST_F(InputMapping, BeforeSetUpAndAfterCleanUpTheSlotsStayAsTheyAre) {
    m_harness.Key(SDL_SCANCODE_DOWN, true);
    Poll();
    App().CleanUpInput();
    EXPECT_EQ(nullptr, App().m_inputManager);
    g_keys->SetDown(KeySpace);
    Poll();
    EXPECT_EQ(Held(), (std::vector<int>{KeyDown, KeySpace}));
    // Without a manager a pause is only the host's, and the slots stay as they are.
    App().SetPaused(true);
    EXPECT_EQ(1, App().PauseCount());
    App().SetPaused(false);
    EXPECT_EQ(0, App().PauseCount());
    EXPECT_EQ(Held(), (std::vector<int>{KeyDown, KeySpace}));
    Poll();
    EXPECT_EQ(Held(), (std::vector<int>{KeyDown, KeySpace}));
}

// Two keyboards: a key is held while it is held on either.
class TwoKeyboards : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, m_harness.Start());
        Poll();
        HostInputDeviceEntry* entries = nullptr;
        int count = 0;
        App().m_inputManager->GetDevices(&entries, &count);
        ASSERT_EQ(2, count);
        m_second = entries[1].m_device;
    }
    void Poll() { App().PollInput(App().m_userInput); }
    CGameApp& App() { return m_harness.App(); }

    test::AppHarness m_harness{1};
    InputDevice* m_second = nullptr;
};

TEST_F(TwoKeyboards, SpaceOnEitherHoldsItUntilReleasedOnBoth) {
    m_second->InjectKey(SDL_SCANCODE_SPACE, true, 0);
    Poll();
    EXPECT_TRUE(g_keys->IsDown(KeySpace));
    m_harness.Key(SDL_SCANCODE_SPACE, true);
    m_second->InjectKey(SDL_SCANCODE_SPACE, false, 0);
    Poll();
    EXPECT_TRUE(g_keys->IsDown(KeySpace));
    m_harness.Key(SDL_SCANCODE_SPACE, false);
    Poll();
    EXPECT_FALSE(g_keys->IsDown(KeySpace));
}

// What the keyboard writes on standard error with ZINDREL_KEYBOARD_DEBUG set to the value (null:
// unset) while Down is pressed and released over two reads and Space pressed without the focus;
// the times of the reads as N.
std::string KeyboardLines(const char* value) {
    if (value != nullptr)
        setenv("ZINDREL_KEYBOARD_DEBUG", value, 1);
    else
        unsetenv("ZINDREL_KEYBOARD_DEBUG");
    test::AppHarness harness;
    EXPECT_EQ(S_OK, harness.Start());
    unsetenv("ZINDREL_KEYBOARD_DEBUG");
    CGameApp& app = harness.App();
    app.PollInput(app.m_userInput);
    testing::internal::CaptureStderr();
    harness.Key(SDL_SCANCODE_DOWN, true);
    app.PollInput(app.m_userInput);
    harness.Key(SDL_SCANCODE_DOWN, false);
    app.PollInput(app.m_userInput);
    harness.Focus(false);
    harness.Key(SDL_SCANCODE_SPACE, true);
    app.PollInput(app.m_userInput);
    return std::regex_replace(testing::internal::GetCapturedStderr(), std::regex("[0-9]+ ms"),
                              "N ms");
}

// Each value of the switch is a test of its own, so a process of its own: the application that
// each makes keeps its globals to the end.
struct DebugSwitch {
    const char* name;
    const char* value;
    bool on;
};

class KeyboardDebug : public ::testing::TestWithParam<DebugSwitch> {};

TEST_P(KeyboardDebug, WhenAskedForItSaysWhichChangeOfWhichActionWasReadOrLost) {
    const std::string lines =
        GetParam().on
            ? "keyboard: Down pressed (Move down), read at N ms\n"
              "keyboard: Down released (Move down), read at N ms\n"
              "keyboard: Space pressed (Switch Mode), lost: the keyboard is not acquired\n"
            : "";
    EXPECT_EQ(lines, KeyboardLines(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(Switch, KeyboardDebug,
                         ::testing::Values(DebugSwitch{"One", "1", true},
                                           DebugSwitch{"Unset", nullptr, false},
                                           DebugSwitch{"Empty", "", false},
                                           DebugSwitch{"Zero", "0", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
