#include "app/GameApp.h"

#include "app/TrackGeometry.h"
#include "game/GameClock.h"
#include "game/GameFlow.h"
#include "game/GameSession.h"
#include "game/KeyState.h"
#include "host/HostFont.h"
#include "host/HostMesh.h"
#include "host/HostPaint.h"
#include "host/HostRegistry.h"

CGameApp::CGameApp() {
    m_initialWidth = 640;
    m_initialHeight = 480;
    m_title = "Zindrel";
    m_enumeration.m_needsDepthBuffer = true;
    m_fullscreenAtStart = false;
    m_cursorInFullscreen = false;

    m_font = new HostFont("Impact", 48, FontItalic);
    g_clock = new GameClock;
    g_keys = new CKeyState;
    g_track = new CTrackGeometry;
    m_flow = new CGameFlow;
}

CGameApp::~CGameApp() {
    delete m_flow;
}

HRESULT CGameApp::InitOnce() {
    SendMessageA(m_window, WM_PAINT, 0, 0);
    SetUpInput(m_window);
    m_loading = FALSE;
    return S_OK;
}

HRESULT CGameApp::UpdateFrame() {
    PollInput(m_userInput);
    g_clock->m_now = m_appSeconds;
    g_clock->m_frameTime = m_frameSeconds;
    m_flow->FrameUpdate();

    if (m_flow->m_mode == FlowSession) {
        const CGameSession* session = m_flow->m_session;
        // The buffer went with the device that made it.
        if (g_track->m_built && m_trackVB == nullptr)
            BuildTrackVertexBuffer();
        if (session->m_state == SessionStartLevel)
            m_trackRebuildPending = true;
        if (session->m_state == SessionCountdown && m_trackRebuildPending)
            RebuildTrack(session->m_level, session->m_levelLength);
    }

    if (m_flow->m_mode == FlowExit)
        SendMessageA(m_window, WM_CLOSE, 0, 0);

    if (m_userInput.m_configureDisplayRequested) {
        m_userInput.m_configureDisplayRequested = FALSE;
        // Once the window has closed there is nothing to configure.
        if (m_window != nullptr) {
            SetPaused(true);
            ChooseNewDevice();
            SetPaused(false);
        }
    }
    return S_OK;
}

void CGameApp::RebuildTrack(int level, float levelLength) {
    const TrackStyle& style = TrackStyleOfLevel(level);
    m_ambientColour = style.m_ambientColour;
    if (g_track->m_built)
        g_track->FreeQuads();
    const int length = static_cast<int>(levelLength);
    if (style.m_variant == TrackPlain)
        g_track->BuildPlain(length);
    else
        g_track->BuildTunnel(length);
    g_track->ApplyBend(kBendAmplitude, kBendFrequency, style.m_bendKind);
    BuildTrackVertexBuffer();
    if (m_device != nullptr)
        m_device->SetRenderState(D3DRS_AMBIENT, m_ambientColour);
    m_trackRebuildPending = false;
}

HRESULT CGameApp::RenderFrame() {
    if (m_flow == nullptr || m_flow->m_mode == FlowExit || m_device == nullptr)
        return E_FAIL;
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
    if (FAILED(m_device->BeginScene()))
        return S_OK;
    if (m_flow->m_mode == FlowMenu)
        RenderMenu();
    if (m_flow->m_mode == FlowSession) {
        switch (m_flow->m_session->m_state) {
        case SessionCountdown:
        case SessionRacing:
        case SessionPaused:
        case SessionLevelComplete:
        case SessionEnterInitials:
        case SessionGameOver:
            RenderSkyBox();
            SetUpCamera();
            RenderTrack();
            RenderObjects();
            break;
        default:
            break;
        }
    }
    RenderHud();
    m_device->EndScene();
    return S_OK;
}

LRESULT CGameApp::HandleMessage(SDL_Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && m_loading) {
        HostDC* dc = GetDC(window);
        ClientArea area;
        GetClientRect(window, &area);
        DrawTextA(dc, "Loading... Please wait", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ReleaseDC(window, dc);
        return HostApplication::HandleMessage(window, message, wParam, lParam);
    }
    if (message == WM_COMMAND && LOWORD(wParam) == CommandConfigureDisplay) {
        m_userInput.m_configureDisplayRequested = TRUE;
        return 0;
    }
    return HostApplication::HandleMessage(window, message, wParam, lParam);
}

void CGameApp::SetPaused(bool pause) {
    if (m_inputManager != nullptr) {
        HostInputDeviceEntry* entries = nullptr;
        int count = 0;
        m_inputManager->GetDevices(&entries, &count);
        for (int i = 0; i < count; ++i) {
            if (entries[i].m_userData != nullptr)
                *static_cast<DeviceInputState*>(entries[i].m_userData) = DeviceInputState{};
        }
    }
    HostApplication::SetPaused(pause);
}

HRESULT CGameApp::Shutdown() {
    delete m_font;
    m_font = nullptr;
    delete m_skyBox;
    m_skyBox = nullptr;
    if (g_track->m_built)
        g_track->FreeQuads();
    g_track->m_built = false;
    CleanUpInput();
    SaveSettings();
    return S_OK;
}

void CGameApp::SaveSettings() {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Brellwick\\Zindrel", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    HostWriteRegistryDword(key, "Width", static_cast<DWORD>(m_clientArea.right));
    HostWriteRegistryDword(key, "Height", static_cast<DWORD>(m_clientArea.bottom));
    RegCloseKey(key);
}
