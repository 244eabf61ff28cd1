#include "host/HostApplication.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstring>

#include "host/FrameWait.h"
#include "platform/mixer/Mixer.h"

namespace {

constexpr const char* kWindowDataKey = "HostApplication";
constexpr double kTimerFrameSeconds = 1.0 / 60.0;

HostTimer::Clock g_testClock;
std::function<SettingsChoice()> g_testDialog;

// Whether a message box can be shown: a real display, not a driver without one.
bool HasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 &&
           std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "evdev") != 0;
}

// Whether SDL_VIDEODRIVER (as an environment variable or a hint) names the driver, alone or in its
// list of names.
bool VideoDriverNamed(const char* driver) {
    const char* names = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (names == nullptr || driver == nullptr)
        return false;
    const size_t length = std::strlen(driver);
    for (const char* name = names; *name != '\0';) {
        const char* end = std::strchr(name, ',');
        const size_t nameLength =
            end != nullptr ? static_cast<size_t>(end - name) : std::strlen(name);
        if (nameLength == length && SDL_strncasecmp(name, driver, length) == 0)
            return true;
        name += nameLength + (end != nullptr ? 1 : 0);
    }
    return false;
}

struct SizeChoice {
    SettingsChoice choice;
    const char* label;
    int width;
    int height;
};

constexpr SizeChoice kSizes[] = {
    {SettingsChoice::Size640x480, "640 by 480", 640, 480},
    {SettingsChoice::Size800x600, "800 by 600", 800, 600},
    {SettingsChoice::Size1024x768, "1024 by 768", 1024, 768},
};

} // namespace

LRESULT SendMessageA(SDL_Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == nullptr)
        return 0;
    auto* host = static_cast<HostApplication*>(SDL_GetWindowData(window, kWindowDataKey));
    return host != nullptr ? host->HandleMessage(window, message, wParam, lParam) : 0;
}

HostApplication::HostApplication()
    : m_timer([] { return g_testClock ? g_testClock() : HostTimer::SteadySeconds(); }) {}

RenderDevice* HostApplication::DeviceOfWindow(SDL_Window* window) {
    if (window == nullptr)
        return nullptr;
    auto* host = static_cast<HostApplication*>(SDL_GetWindowData(window, kWindowDataKey));
    return host != nullptr ? host->m_device : nullptr;
}

HostApplication::~HostApplication() {
    if (m_window != nullptr) {
        SDL_SetWindowData(m_window, kWindowDataKey, nullptr);
        SDL_DestroyWindow(m_window);
    }
    if (m_device != nullptr)
        m_device->Release();
}

void HostApplication::SetClockForTests(HostTimer::Clock clock) {
    g_testClock = std::move(clock);
}

void HostApplication::SetSettingsDialogForTests(std::function<SettingsChoice()> dialog) {
    g_testDialog = std::move(dialog);
}

HRESULT HostApplication::Startup() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        DisplayErrorMessage(AppErrorNoWindow, SDL_GetError());
        return AppErrorNoWindow;
    }
    // Without a display SDL falls back to a driver that shows nothing, where the game would run
    // on unseen and out of reach of every key; only a driver asked for by name is taken so.
    if (!HasDisplay() && !VideoDriverNamed(SDL_GetCurrentVideoDriver())) {
        DisplayErrorMessage(AppErrorNoWindow, std::string("no display: SDL found only its \"") +
                                                  SDL_GetCurrentVideoDriver() +
                                                  "\" video driver, which shows nothing");
        return AppErrorNoWindow;
    }
    // The sound output opens beside the window and the pictures, so the title is heard sooner.
    platform::mixer::StartInBackground();
    RenderDevice::RequestContext(m_enumeration.m_needsDepthBuffer);
    // Hidden until the device is made, so a failure never flashes an empty window.
    m_window = SDL_CreateWindow(m_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                m_initialWidth, m_initialHeight,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (m_window == nullptr) {
        DisplayErrorMessage(AppErrorNoWindow, SDL_GetError());
        return AppErrorNoWindow;
    }
    SDL_SetWindowData(m_window, kWindowDataKey, this);
    // A start that fails from here on still saves the window's size when it closes.
    UpdateClientArea();

    HRESULT hr = RenderDevice::Create(m_window, &m_device);
    if (FAILED(hr)) {
        const std::string reason = RenderDevice::LastCreateError();
        Close();
        DisplayErrorMessage(AppErrorNoDevice, reason);
        return AppErrorNoDevice;
    }
    hr = AcceptDeviceCaps(DeviceCaps{m_device->RendererName()});
    if (FAILED(hr)) {
        Close();
        DisplayErrorMessage(AppErrorNoDevice, "the graphics device cannot draw the game");
        return AppErrorNoDevice;
    }
    m_presentWaitsForRefresh = m_device->SetPresentInterval(1);
    SDL_ShowWindow(m_window);
    UpdateClientArea();
    m_backBufferInfo = {m_device->BackBufferWidth(), m_device->BackBufferHeight()};
    if (m_fullscreenAtStart)
        ApplyWindowMode(true);
    m_timer.Reset();

    // Each failure below closes the window, which runs the application's Shutdown.
    const auto fail = [this](HRESULT failure) {
        Close();
        DisplayErrorMessage(failure);
        return failure;
    };
    hr = InitOnce();
    if (FAILED(hr))
        return fail(hr);
    hr = CreateDeviceResources();
    m_resourcesCreated = true;
    if (FAILED(hr))
        return fail(hr);
    hr = RestoreDeviceResources();
    if (FAILED(hr))
        return fail(hr);
    m_resourcesRestored = true;
    // A player who cannot see is told at once that nothing will be heard.
    const std::string noSound = platform::mixer::NoDeviceReason();
    if (!noSound.empty())
        Report("no sound device could be opened (" + noSound + "); the game plays silently.");
    SetPaused(false);
    return S_OK;
}

int HostApplication::RunMessageLoop() {
    while (StepFrame()) {
    }
    return m_exitCode;
}

bool HostApplication::StepFrame() {
    SDL_Event event;
    // While paused (minimised, hidden) nothing is drawn: wait for the next event instead.
    if (!m_ended && m_pauseCount > 0 && !g_testClock && SDL_WaitEventTimeout(&event, 100) != 0)
        HandleEvent(event);
    while (!m_ended && SDL_PollEvent(&event) != 0)
        HandleEvent(event);
    if (!m_ended && m_pauseCount == 0)
        RunFrame();
    return !m_ended;
}

void HostApplication::RunFrame() {
    const double frameStart = m_timer.Now();
    const double now = m_timer.AppSeconds();
    const double elapsed = now - m_lastFrameTime;
    if (elapsed <= 0.0)
        return;
    m_lastFrameTime = now;
    m_appSeconds = static_cast<float>(now);
    m_frameSeconds = static_cast<float>(elapsed);

    HRESULT hr = UpdateFrame();
    if (SUCCEEDED(hr))
        hr = RenderFrame();
    if (SUCCEEDED(hr) && m_device != nullptr)
        hr = m_device->Present();
    if (FAILED(hr)) {
        SendMessageA(m_window, WM_CLOSE, 0, 0);
        return;
    }
    RefreshStatistics();
    PaceFrame(frameStart);
}

void HostApplication::PaceFrame(double frameStart) {
    // Present waits for the display's refresh where the driver honours it; elsewhere the frame
    // waits out the rest of a 60 Hz period, so the game never spins a core. A key ends the wait:
    // the frame that reads it runs at once, instead of up to a period later.
    if (m_presentWaitsForRefresh || g_testClock)
        return;
    WaitForFrameDue([this] { return m_timer.Now(); }, frameStart + kTimerFrameSeconds,
                    [this](const SDL_Event& event) {
                        HandleEvent(event);
                        return !m_ended;
                    });
}

HRESULT HostApplication::RefreshStatistics() {
    ++m_statisticsFrames;
    const double now = m_timer.AppSeconds();
    if (now - m_statisticsStart >= 1.0) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f fps (%ux%u)",
                      m_statisticsFrames / (now - m_statisticsStart), m_backBufferInfo.Width,
                      m_backBufferInfo.Height);
        m_frameStatistics = text;
        m_statisticsStart = now;
        m_statisticsFrames = 0;
    }
    return S_OK;
}

HRESULT HostApplication::AcceptDeviceCaps(const DeviceCaps&) {
    return S_OK;
}

void HostApplication::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        SendMessageA(m_window, WM_CLOSE, 0, 0);
        return;
    case SDL_KEYDOWN:
        // The host's own commands, caught before the game's keys.
        if (event.key.repeat == 0 && (event.key.keysym.mod & KMOD_ALT) != 0) {
            if (event.key.keysym.scancode == SDL_SCANCODE_RETURN ||
                event.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)
                SendMessageA(m_window, WM_COMMAND, CommandToggleFullscreen, 0);
            else if (event.key.keysym.scancode == SDL_SCANCODE_X)
                SendMessageA(m_window, WM_COMMAND, CommandExit, 0);
        }
        return;
    case SDL_WINDOWEVENT:
        break;
    default:
        return;
    }
    if (m_window == nullptr || event.window.windowID != SDL_GetWindowID(m_window))
        return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        SendMessageA(m_window, WM_PAINT, 0, 0);
        return;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        if (!m_minimised) {
            m_minimised = true;
            SetPaused(true);
        }
        return;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (m_minimised) {
            m_minimised = false;
            SetPaused(false);
        }
        return;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        ResetDevice();
        return;
    case SDL_WINDOWEVENT_CLOSE:
        SendMessageA(m_window, WM_CLOSE, 0, 0);
        return;
    default:
        return;
    }
}

LRESULT HostApplication::HandleMessage(SDL_Window*, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        Close();
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case CommandToggleFullscreen:
            ApplyWindowMode(!m_fullscreen);
            return 0;
        case CommandExit:
            SendMessageA(m_window, WM_CLOSE, 0, 0);
            return 0;
        case CommandConfigureDisplay:
            SetPaused(true);
            ChooseNewDevice();
            SetPaused(false);
            return 0;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

void HostApplication::SetPaused(bool pause) {
    if (pause) {
        if (++m_pauseCount == 1)
            m_timer.Stop();
        return;
    }
    // A resume without its pause changes nothing.
    if (m_pauseCount == 0)
        return;
    if (--m_pauseCount == 0)
        m_timer.Start();
}

void HostApplication::UpdateClientArea() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    m_clientArea = ClientArea{0, 0, width, height};
}

HRESULT HostApplication::ResetDevice() {
    if (m_window == nullptr || m_device == nullptr)
        return E_FAIL;
    UpdateClientArea();
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    if (width <= 0 || height <= 0)
        return S_FALSE; // minimised: the next size brings it back
    if (static_cast<UINT>(width) == m_backBufferInfo.Width &&
        static_cast<UINT>(height) == m_backBufferInfo.Height)
        return S_OK;
    if (m_resourcesRestored) {
        InvalidateDeviceResources();
        m_resourcesRestored = false;
    }
    HRESULT hr = m_device->Reset(static_cast<UINT>(width), static_cast<UINT>(height));
    m_backBufferInfo = {m_device->BackBufferWidth(), m_device->BackBufferHeight()};
    if (SUCCEEDED(hr) && m_resourcesCreated) {
        hr = RestoreDeviceResources();
        m_resourcesRestored = SUCCEEDED(hr);
    }
    return hr;
}

HRESULT HostApplication::ApplyWindowMode(bool fullscreen) {
    if (m_window == nullptr)
        return E_FAIL;
    if (fullscreen && !m_fullscreen)
        SDL_GetWindowSize(m_window, &m_windowedWidth, &m_windowedHeight);
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        // The window stays as it was.
        Report(std::string("cannot switch to ") + (fullscreen ? "full screen" : "a window") + ": " +
               SDL_GetError());
        return E_FAIL;
    }
    // Without a window manager (and on SDL's offscreen driver) the window keeps the desktop's
    // size when it leaves full screen.
    if (!fullscreen && m_fullscreen && m_windowedWidth > 0)
        SDL_SetWindowSize(m_window, m_windowedWidth, m_windowedHeight);
    m_fullscreen = fullscreen;
    SDL_ShowCursor(fullscreen && !m_cursorInFullscreen ? SDL_DISABLE : SDL_ENABLE);
    return ResetDevice();
}

HRESULT HostApplication::ChooseNewDevice() {
    if (m_window == nullptr || m_device == nullptr)
        return E_FAIL;
    const SettingsChoice choice = g_testDialog ? g_testDialog() : ShowSettingsDialog();
    return ApplySettings(choice);
}

SettingsChoice HostApplication::ShowSettingsDialog() const {
    if (!HasDisplay())
        return SettingsChoice::Cancel;
    // Enter keeps what is there and Escape cancels, so a player who cannot see the dialog
    // leaves it with either.
    std::vector<SDL_MessageBoxButtonData> buttons;
    const int width = m_clientArea.right;
    const int height = m_clientArea.bottom;
    for (const SizeChoice& size : kSizes) {
        const bool current = !m_fullscreen && size.width == width && size.height == height;
        buttons.push_back({current ? Uint32{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT} : 0u,
                           static_cast<int>(size.choice), size.label});
    }
    buttons.push_back({m_fullscreen ? Uint32{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT} : 0u,
                       static_cast<int>(SettingsChoice::FullScreen), "Full screen"});
    buttons.push_back({Uint32{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT},
                       static_cast<int>(SettingsChoice::Cancel), "Cancel"});
    char message[128];
    std::snprintf(message, sizeof message,
                  "Display: %s, %d by %d. Choose a window size or full screen.",
                  m_fullscreen ? "full screen" : "window", width, height);
    const SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION,
                                  m_window,
                                  "Display settings",
                                  message,
                                  static_cast<int>(buttons.size()),
                                  buttons.data(),
                                  nullptr};
    int pressed = static_cast<int>(SettingsChoice::Cancel);
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0)
        return SettingsChoice::Cancel;
    return static_cast<SettingsChoice>(pressed);
}

HRESULT HostApplication::ApplySettings(SettingsChoice choice) {
    if (choice == SettingsChoice::Cancel)
        return S_FALSE;
    if (choice == SettingsChoice::FullScreen)
        return m_fullscreen ? S_OK : ApplyWindowMode(true);
    for (const SizeChoice& size : kSizes) {
        if (size.choice != choice)
            continue;
        if (m_fullscreen && FAILED(ApplyWindowMode(false)))
            return E_FAIL;
        SDL_SetWindowSize(m_window, size.width, size.height);
        return ResetDevice();
    }
    return E_INVALIDARG;
}

void HostApplication::Close() {
    if (m_window == nullptr)
        return;
    if (m_resourcesRestored) {
        InvalidateDeviceResources();
        m_resourcesRestored = false;
    }
    if (m_resourcesCreated) {
        DestroyDeviceResources();
        m_resourcesCreated = false;
    }
    if (m_device != nullptr) {
        m_device->Release();
        m_device = nullptr;
    }
    Shutdown();
    SDL_SetWindowData(m_window, kWindowDataKey, nullptr);
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_ended = true;
    m_exitCode = 0;
}

std::string HostApplication::ErrorText(HRESULT hr) {
    switch (hr) {
    case AppErrorMediaNotFound:
    case E_FILENOTFOUND:
        return "Could not load required media.";
    case AppErrorNoWindow:
        return "Could not create the window.";
    case AppErrorNoDevice:
        return "Could not create the graphics device (OpenGL 3.3 is needed).";
    case E_OUTOFMEMORY:
        return "Not enough memory.";
    case D3DXERR_INVALIDDATA:
        return "A graphics file of the game could not be read.";
    default: {
        char text[80];
        std::snprintf(text, sizeof text, "The game could not start (error 0x%08X).",
                      static_cast<unsigned>(hr));
        return text;
    }
    }
}

void HostApplication::DisplayErrorMessage(HRESULT hr, const std::string& detail) {
    std::string text = ErrorText(hr);
    if (!detail.empty())
        text += " (" + detail + ")";
    Report(text);
    if (HasDisplay())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, m_title.c_str(), text.c_str(), m_window);
}

void HostApplication::Report(const std::string& text) const {
    std::fprintf(stderr, "%s: %s\n", m_title.c_str(), text.c_str());
}
