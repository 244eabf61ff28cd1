// The game's keyboard: seven actions on the arrows, Space, Escape and F2, read from every
// keyboard device once per frame into the six key slots of the game.

#include <cstring>

#include "app/GameApp.h"
#include "game/KeyState.h"

namespace {

ActionMapEntry g_inputActions[7] = {
    {InputActionMoveLeft, DIKEYBOARD_LEFT, 0, "Move left", {}, 0, 0},
    {InputActionMoveRight, DIKEYBOARD_RIGHT, 0, "Move right", {}, 0, 0},
    {InputActionMoveUp, DIKEYBOARD_UP, 0, "Move up", {}, 0, 0},
    {InputActionMoveDown, DIKEYBOARD_DOWN, 0, "Move down", {}, 0, 0},
    {InputActionSwitchMode, DIKEYBOARD_SPACE, 0, "Switch Mode", {}, 0, 0},
    {InputActionBackExit, DIKEYBOARD_ESCAPE, 0, "Back/Exit", {}, 0, 0},
    {InputActionConfigureDisplay, DIKEYBOARD_F2, DIA_APPFIXED, "Configure Display", {}, 0, 0},
};

// {ACDF766F-FCF1-42F1-A9B8-A4DD1A483E17}
constexpr Guid g_actionMapGuid = {
    0xACDF766F, 0xFCF1, 0x42F1, {0xA9, 0xB8, 0xA4, 0xDD, 0x1A, 0x48, 0x3E, 0x17}};

constexpr DWORD kGenre = 0x24000000;
constexpr DWORD kRecordsPerPoll = 10;

BOOL* ActionFlag(DeviceInputState& state, uintptr_t action) {
    switch (action) {
    case InputActionMoveLeft:
        return &state.m_moveLeft;
    case InputActionMoveRight:
        return &state.m_moveRight;
    case InputActionMoveUp:
        return &state.m_moveUp;
    case InputActionMoveDown:
        return &state.m_moveDown;
    case InputActionSwitchMode:
        return &state.m_switchMode;
    case InputActionBackExit:
        return &state.m_backExit;
    default:
        return nullptr;
    }
}

} // namespace

HRESULT CGameApp::SetUpInput(SDL_Window* window) {
    m_actionFormat = ActionFormat{};
    m_actionFormat.dwSize = sizeof(ActionFormat);
    m_actionFormat.dwActionSize = sizeof(ActionMapEntry);
    m_actionFormat.dwDataSize = 4 * 7;
    m_actionFormat.dwNumActions = 7;
    m_actionFormat.rgoAction = g_inputActions;
    m_actionFormat.guidActionMap = g_actionMapGuid;
    m_actionFormat.dwGenre = kGenre;
    m_actionFormat.dwBufferSize = 16;
    m_actionFormat.lAxisMin = -100;
    m_actionFormat.lAxisMax = 100;
    std::strncpy(m_actionFormat.tszActionMap, m_title.c_str(),
                 sizeof m_actionFormat.tszActionMap - 1);

    m_inputManager = new HostInputManager;
    const HRESULT hr = m_inputManager->Initialize(window, nullptr, &m_actionFormat,
                                                  &CGameApp::StaticAddInputDevice, this);
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CGameApp::StaticAddInputDevice(HostInputDeviceEntry* entry,
                                       const InputDeviceInstance* instance, void* param) {
    return static_cast<CGameApp*>(param)->AddInputDevice(entry, instance);
}

HRESULT CGameApp::AddInputDevice(HostInputDeviceEntry* entry, const InputDeviceInstance*) {
    PropertyDword deadZone;
    deadZone.diph.dwSize = sizeof(PropertyDword);
    deadZone.diph.dwHeaderSize = sizeof(PropertyHeader);
    deadZone.diph.dwObj = 0;
    deadZone.diph.dwHow = DIPH_DEVICE;
    deadZone.dwData = 500; // 5 % of an axis
    entry->m_device->SetProperty(DeviceProperty::DeadZone, &deadZone);
    entry->m_userData = new DeviceInputState;
    return S_OK;
}

void CGameApp::PollInput(UserInput& requests) {
    if (m_inputManager == nullptr)
        return;
    HostInputDeviceEntry* entries = nullptr;
    int count = 0;
    m_inputManager->GetDevices(&entries, &count);
    DeviceInputState held;
    for (int i = 0; i < count; ++i) {
        InputDevice* device = entries[i].m_device;
        auto& state = *static_cast<DeviceInputState*>(entries[i].m_userData);
        device->Acquire();
        device->Poll();
        DeviceObjectData records[kRecordsPerPoll];
        DWORD read = kRecordsPerPoll;
        if (SUCCEEDED(device->GetDeviceData(sizeof(DeviceObjectData), records, &read, 0))) {
            for (DWORD r = 0; r < read; ++r) {
                const bool pressed = records[r].dwData == kKeyPressed;
                if (BOOL* flag = ActionFlag(state, records[r].uAppData))
                    *flag = pressed ? TRUE : FALSE;
                else if (records[r].uAppData == InputActionConfigureDisplay && pressed)
                    requests.m_configureDisplayRequested = TRUE;
            }
        }
        held.m_moveLeft |= state.m_moveLeft;
        held.m_moveRight |= state.m_moveRight;
        held.m_moveUp |= state.m_moveUp;
        held.m_moveDown |= state.m_moveDown;
        held.m_switchMode |= state.m_switchMode;
        held.m_backExit |= state.m_backExit;
    }
    const auto set = [](int slot, BOOL down) {
        if (down)
            g_keys->SetDown(slot);
        else
            g_keys->SetUp(slot);
    };
    set(KeyLeft, held.m_moveLeft);
    set(KeyRight, held.m_moveRight);
    set(KeyUp, held.m_moveUp);
    set(KeyDown, held.m_moveDown);
    set(KeySpace, held.m_switchMode);
    set(KeyEscape, held.m_backExit);
}

void CGameApp::CleanUpInput() {
    if (m_inputManager == nullptr)
        return;
    HostInputDeviceEntry* entries = nullptr;
    int count = 0;
    m_inputManager->GetDevices(&entries, &count);
    for (int i = 0; i < count; ++i) {
        delete static_cast<DeviceInputState*>(entries[i].m_userData);
        entries[i].m_userData = nullptr;
    }
    delete m_inputManager;
    m_inputManager = nullptr;
}
