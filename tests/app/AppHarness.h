#pragma once

#include <SDL2/SDL_scancode.h>
#include <SDL2/SDL_video.h>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SpeechLog.h"
#include "tests/support/TempDir.h"

namespace test {

// The real application, whose frame render can keep a copy of the picture it drew, read before
// the host presents it.
class PicturedApp : public CGameApp {
  public:
    HRESULT RenderFrame() override;

    bool m_keepPicture = false;
    Frame m_picture;
};

// The real application on SDL's offscreen video driver, run frame by frame from a clock of the
// test's own, in a game folder of its own (the game's sounds as tones, the shipped level file)
// with its settings in that folder too. Sounds play on the loopback mixer, rendered along with
// the clock; speech is silent and takes no time.
class AppHarness : public InTempDir {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    // extraKeyboards: keyboards beside the program's own that take only injected keys.
    explicit AppHarness(int extraKeyboards = 0);
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;
    // Closes the window if the program has not ended.
    ~AppHarness();

    // Startup, with the window given the keyboard focus.
    HRESULT Start();
    // The next Start finds no graphics device that can be made.
    void MakeNoDevice();
    // One pass of the host's loop, dt seconds after the last.
    void Frame(double dt = kFrame);
    void Run(double seconds);
    // One pass like Frame, and the picture that its frame drew; empty when nothing was drawn.
    test::Frame PicturedFrame(double dt = kFrame);
    // SDL key events for the window, as the keyboard would send them.
    void Key(SDL_Scancode key, bool pressed, bool repeat = false);
    void Tap(SDL_Scancode key); // pressed in one frame, released in the next
    // Pressed and released with Alt held, as the window's accelerators are.
    void AltKey(SDL_Scancode key);
    // An SDL window event for the window, as the window system would send it.
    void WindowEvent(SDL_WindowEventID event);
    void Focus(bool focused);
    // The game made to start a game at the level in the coming frames, as the menu would.
    void StartGameAt(int level);
    std::string SettingsFile() const;

    CGameApp& App() { return *m_app; }
    double Now() const { return m_now; }

  private:
    double m_now = 0.0;
    SpeechLog m_speech;
    std::unique_ptr<PicturedApp> m_app;
};

} // namespace test
