#include "tests/app/AppHarness.h"

#include <SDL2/SDL.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "game/GameFlow.h"
#include "platform/mixer/Mixer.h"
#include "platform/sound/SoundQueries.h"
#include "platform/system/RuntimeRandom.h"
#include "platform/system/TickCount.h"
#include "tests/support/OffscreenVideo.h"
#include "tests/support/SoundFiles.h"

namespace test {

HRESULT PicturedApp::RenderFrame() {
    const HRESULT hr = CGameApp::RenderFrame();
    if (m_keepPicture && SUCCEEDED(hr))
        m_picture = ReadFrame(m_device);
    m_keepPicture = false;
    return hr;
}

AppHarness::AppHarness(int extraKeyboards) {
    UseOffscreenVideo();
    platform::mixer::StartLoopback();
    platform::sound::query::ClearPlayLog();
    platform::ResetRuntimeRand();
    platform::SetTickCountHook([] { return 1000; });
    WriteGameSounds(Path());
    std::filesystem::copy_file(ZINDREL_DATA_DIR "/leveldata.kvl", File("leveldata.kvl"));
    std::filesystem::copy_file(ZINDREL_DATA_DIR "/highscores.kvh", File("highscores.kvh"));
    std::filesystem::copy(ZINDREL_GAME_DIR "/graphics", File("graphics"));
    setenv("XDG_CONFIG_HOME", File("config").c_str(), 1);
    HostInputManager::SetExtraKeyboardsForTests(extraKeyboards);
    HostApplication::SetClockForTests([this] { return m_now; });
    m_app = std::make_unique<PicturedApp>();
}

AppHarness::~AppHarness() {
    if (!m_app->HasEnded())
        SendMessageA(m_app->m_window, WM_CLOSE, 0, 0);
    m_app.reset();
    HostApplication::SetClockForTests({});
    HostApplication::SetSettingsDialogForTests({});
    HostInputManager::SetExtraKeyboardsForTests(0);
    RenderDevice::SetContextVersionForTests(0, 0);
    platform::SetTickCountHook({});
}

HRESULT AppHarness::Start() {
    const HRESULT hr = m_app->Startup();
    if (SUCCEEDED(hr))
        Focus(true);
    return hr;
}

void AppHarness::MakeNoDevice() {
    RenderDevice::SetContextVersionForTests(9, 9); // no driver offers it
}

void AppHarness::Frame(double dt) {
    // The frame blocked by speech lasts as long as the speech.
    m_now += dt + m_speech.TakeSeconds();
    std::vector<float> mix(2 * static_cast<size_t>(std::lround(dt * platform::mixer::kSampleRate)));
    platform::mixer::Render(mix.data(), static_cast<int>(mix.size() / 2));
    m_app->StepFrame();
}

Frame AppHarness::PicturedFrame(double dt) {
    m_app->m_picture = {};
    m_app->m_keepPicture = true;
    Frame(dt);
    m_app->m_keepPicture = false;
    return std::move(m_app->m_picture);
}

void AppHarness::Run(double seconds) {
    const double end = m_now + seconds;
    while (m_now < end && !m_app->HasEnded())
        Frame();
}

namespace {

void PushKey(SDL_Window* window, SDL_Scancode key, bool pressed, bool repeat, Uint16 modifiers) {
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(window);
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    event.key.keysym.mod = modifiers;
    event.key.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

} // namespace

void AppHarness::Key(SDL_Scancode key, bool pressed, bool repeat) {
    PushKey(m_app->m_window, key, pressed, repeat, KMOD_NONE);
}

void AppHarness::AltKey(SDL_Scancode key) {
    PushKey(m_app->m_window, key, true, false, KMOD_LALT);
    PushKey(m_app->m_window, key, false, false, KMOD_LALT);
}

void AppHarness::Tap(SDL_Scancode key) {
    Key(key, true);
    Frame();
    Key(key, false);
    Frame();
}

void AppHarness::WindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(m_app->m_window);
    event.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&event);
}

void AppHarness::Focus(bool focused) {
    WindowEvent(focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

void AppHarness::StartGameAt(int level) {
    CGameFlow& flow = *m_app->m_flow;
    flow.DeleteMenu();
    flow.m_chosenLevel = level;
    flow.m_mode = FlowStartSession;
}

std::string AppHarness::SettingsFile() const {
    return File("config/Brellwick/Zindrel.conf");
}

} // namespace test
