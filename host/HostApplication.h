#pragma once

#include <functional>
#include <string>

#include "host/HostTimer.h"
#include "host/WindowMessages.h"
#include "platform/render/RenderDevice.h"

struct SDL_Window;
union SDL_Event;

// Failures the host knows by name for its error box.
constexpr HRESULT AppErrorNoWindow = static_cast<HRESULT>(0x82000001u);
constexpr HRESULT AppErrorNoDevice = static_cast<HRESULT>(0x82000002u);
constexpr HRESULT AppErrorMediaNotFound = static_cast<HRESULT>(0x8200000Bu);

struct ClientArea {
    int left = 0;
    int top = 0;
    int right = 0; // the width, as left is 0
    int bottom = 0;
};

struct BackBufferInfo {
    UINT Width = 0;
    UINT Height = 0;
};

// What the application asks of the device it is given.
struct DeviceEnumeration {
    bool m_needsDepthBuffer = false;
};

// What the host knows of a device before it makes it.
struct DeviceCaps {
    std::string renderer;
};

// The window-size choices of the settings dialog, and its answers.
enum class SettingsChoice {
    Cancel,
    Size640x480,
    Size800x600,
    Size1024x768,
    FullScreen,
};

// The host of the game's application: one window with an OpenGL device (the render device),
// the frame timer, a nesting pause count, the message loop, the device-settings dialog and the
// error box. The application derives from it and is called back through the virtual
// operations; the host starts paused, and Startup ends by resuming it.
class HostApplication {
  public:
    HostApplication();
    HostApplication(const HostApplication&) = delete;
    HostApplication& operator=(const HostApplication&) = delete;

    // The host's own, which the application may keep.
    virtual HRESULT ApplyWindowMode(bool fullscreen);
    virtual HRESULT RefreshStatistics();
    virtual HRESULT AcceptDeviceCaps(const DeviceCaps& caps);
    // The application's.
    virtual HRESULT InitOnce() { return S_OK; }
    virtual HRESULT CreateDeviceResources() { return S_OK; }
    virtual HRESULT RestoreDeviceResources() { return S_OK; }
    virtual HRESULT UpdateFrame() { return S_OK; }
    virtual HRESULT RenderFrame() { return S_OK; }
    virtual HRESULT InvalidateDeviceResources() { return S_OK; }
    virtual HRESULT DestroyDeviceResources() { return S_OK; }
    virtual HRESULT Shutdown() { return S_OK; }
    // The host's.
    // The window (client area m_initialWidth x m_initialHeight, caption m_title, resizable), the
    // device, the timer, InitOnce, CreateDeviceResources and RestoreDeviceResources, then the
    // host resumes. A failure shows the error box, closes the window and is returned.
    virtual HRESULT Startup();
    // Runs frames until the window has closed; returns the quit code.
    virtual int RunMessageLoop();
    virtual LRESULT HandleMessage(SDL_Window* window, UINT message, WPARAM wParam, LPARAM lParam);
    // Pauses nest: the timer stands and no frame runs while the count is above 0.
    virtual void SetPaused(bool pause);
    virtual ~HostApplication();

    // The settings dialog: window sizes and full screen; a change goes through the reset path.
    HRESULT ChooseNewDevice();

    // One pass of the loop: the waiting events, then one frame unless paused. False once the
    // program has ended.
    bool StepFrame();
    bool HasEnded() const { return m_ended; }
    int PauseCount() const { return m_pauseCount; }
    bool IsFullscreen() const { return m_fullscreen; }
    const std::string& FrameStatistics() const { return m_frameStatistics; }

    // The device of a window of the host, for painting outside the frames; null when none.
    static RenderDevice* DeviceOfWindow(SDL_Window* window);

    // The error box: the reason on standard error and, where a display is there, a message box
    // with the caption m_title.
    void DisplayErrorMessage(HRESULT hr, const std::string& detail = {});
    static std::string ErrorText(HRESULT hr);

    // For tests: the host's clock (seconds) in place of the real one, frames unpaced, until
    // cleared with {}; and the settings dialog's answer in place of the dialog.
    static void SetClockForTests(HostTimer::Clock clock);
    static void SetSettingsDialogForTests(std::function<SettingsChoice()> dialog);

  protected:
    // One line on standard error after the title, as every message of the program has it.
    void Report(const std::string& text) const;

    // Settings that the application gives in its constructor.
    int m_initialWidth = 640;
    int m_initialHeight = 480;
    std::string m_title;
    DeviceEnumeration m_enumeration;
    bool m_fullscreenAtStart = false;
    bool m_cursorInFullscreen = false;

    SDL_Window* m_window = nullptr;
    RenderDevice* m_device = nullptr; // null when there is none
    BackBufferInfo m_backBufferInfo;
    ClientArea m_clientArea;
    float m_appSeconds = 0.0f;   // since start-up, pauses left out
    float m_frameSeconds = 0.0f; // since the last frame

  private:
    void HandleEvent(const SDL_Event& event);
    void RunFrame();
    void PaceFrame(double frameStart);
    // The window's new size or mode: the device's resources invalidated and restored around it.
    HRESULT ResetDevice();
    void UpdateClientArea();
    // Everything released: resources, device, Shutdown, window; the loop ends with code 0.
    void Close();
    SettingsChoice ShowSettingsDialog() const;
    HRESULT ApplySettings(SettingsChoice choice);

    HostTimer m_timer;
    int m_pauseCount = 1;
    bool m_minimised = false;
    bool m_fullscreen = false;
    int m_windowedWidth = 0; // the window's size before it went to full screen
    int m_windowedHeight = 0;
    bool m_presentWaitsForRefresh = false;
    bool m_resourcesCreated = false;
    bool m_resourcesRestored = false;
    bool m_ended = false;
    int m_exitCode = 0;
    double m_lastFrameTime = 0.0;
    double m_statisticsStart = 0.0;
    int m_statisticsFrames = 0;
    std::string m_frameStatistics;
};
