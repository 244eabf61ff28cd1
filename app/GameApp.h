#pragma once

#include "app/TrackStyle.h"
#include "host/HostApplication.h"
#include "host/HostInput.h"

class CGameFlow;
class HostFont;
class HostMesh;

// Requests raised by the keyboard and by the window's commands, acted on by the frame update.
struct UserInput {
    BOOL m_configureDisplayRequested = FALSE;
};

// The application values of the game's seven keyboard actions.
enum InputAction : int {
    InputActionMoveLeft = 1,
    InputActionMoveRight = 2,
    InputActionMoveUp = 3,
    InputActionMoveDown = 4,
    InputActionSwitchMode = 5,
    InputActionBackExit = 6,
    InputActionConfigureDisplay = 7,
};

// Which actions are held on one input device.
struct DeviceInputState {
    BOOL m_moveLeft = FALSE;
    BOOL m_moveRight = FALSE;
    BOOL m_moveUp = FALSE;
    BOOL m_moveDown = FALSE;
    BOOL m_switchMode = FALSE;
    BOOL m_backExit = FALSE;
};

// The program's one application object: it owns what lives for the whole run (the clock, the
// keys, the track, the font, the mode manager), drives the game once per frame from the
// keyboard and the host's timer, and draws it.
class CGameApp : public HostApplication {
  public:
    CGameApp();
    // Deletes the mode manager; a menu or game it still holds is not ended.
    ~CGameApp() override;

    HRESULT InitOnce() override;
    HRESULT CreateDeviceResources() override;
    HRESULT RestoreDeviceResources() override;
    HRESULT UpdateFrame() override;
    HRESULT RenderFrame() override;
    HRESULT InvalidateDeviceResources() override;
    HRESULT DestroyDeviceResources() override;
    HRESULT Shutdown() override;
    LRESULT HandleMessage(SDL_Window* window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void SetPaused(bool pause) override;

    void SaveSettings();

    // Keyboard input.
    HRESULT SetUpInput(SDL_Window* window);
    static HRESULT StaticAddInputDevice(HostInputDeviceEntry* entry,
                                        const InputDeviceInstance* instance, void* param);
    HRESULT AddInputDevice(HostInputDeviceEntry* entry, const InputDeviceInstance* instance);
    void PollInput(UserInput& requests);
    void CleanUpInput();

    // Device resources.
    HRESULT BuildTrackVertexBuffer();
    HRESULT BuildCubeVertexBuffers();

    // Rendering.
    HRESULT SetUpCamera();
    HRESULT RenderTrack();
    HRESULT RenderObjects();
    HRESULT RenderSkyBox();
    HRESULT RenderHud();
    HRESULT RenderMenu();

    BOOL m_loading = TRUE;
    HostInputManager* m_inputManager = nullptr;
    ActionFormat m_actionFormat;
    UserInput m_userInput;
    Vector3 m_skyBoxCentre;
    Vector3 m_menuCubeAngles;
    Vector3 m_viewDirection;
    Vector3 m_eyePosition;
    HostMesh* m_skyBox = nullptr;
    HostFont* m_font = nullptr;
    VertexBuffer* m_obstacleCubeVB = nullptr;
    VertexBuffer* m_coinCubeVB = nullptr;
    VertexBuffer* m_trackVB = nullptr;
    VertexBuffer* m_screenQuadVB = nullptr;
    Texture* m_obstacleTexture = nullptr;
    Texture* m_coinTexture = nullptr;
    Texture* m_trackTextures[6] = {};
    Texture* m_menuTexture = nullptr;
    CGameFlow* m_flow = nullptr;
    bool m_trackRebuildPending = false;
    D3DCOLOR m_ambientColour = 0xFFFFFFFF;

    // The host's, readable by the game's tests.
    using HostApplication::m_appSeconds;
    using HostApplication::m_backBufferInfo;
    using HostApplication::m_clientArea;
    using HostApplication::m_device;
    using HostApplication::m_frameSeconds;
    using HostApplication::m_window;

  private:
    void RebuildTrack(int level, float levelLength);
};
