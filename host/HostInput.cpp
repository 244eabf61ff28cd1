#include "host/HostInput.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int g_extraKeyboards = 0;

// The keys of keyboard semantics: the genre bits, then the key's code in the low byte.
constexpr DWORD kKeyboardGenre = 0x81000400;

struct KeyCode {
    DWORD code;
    SDL_Scancode key;
};

// Key codes as keyboard semantics number them, for the keys a game's map may name.
constexpr KeyCode kKeyCodes[] = {
    {0x01, SDL_SCANCODE_ESCAPE}, {0x02, SDL_SCANCODE_1},        {0x03, SDL_SCANCODE_2},
    {0x04, SDL_SCANCODE_3},      {0x05, SDL_SCANCODE_4},        {0x06, SDL_SCANCODE_5},
    {0x07, SDL_SCANCODE_6},      {0x08, SDL_SCANCODE_7},        {0x09, SDL_SCANCODE_8},
    {0x0A, SDL_SCANCODE_9},      {0x0B, SDL_SCANCODE_0},        {0x0E, SDL_SCANCODE_BACKSPACE},
    {0x0F, SDL_SCANCODE_TAB},    {0x1C, SDL_SCANCODE_RETURN},   {0x39, SDL_SCANCODE_SPACE},
    {0x3B, SDL_SCANCODE_F1},     {0x3C, SDL_SCANCODE_F2},       {0x3D, SDL_SCANCODE_F3},
    {0x3E, SDL_SCANCODE_F4},     {0x3F, SDL_SCANCODE_F5},       {0x40, SDL_SCANCODE_F6},
    {0x41, SDL_SCANCODE_F7},     {0x42, SDL_SCANCODE_F8},       {0x43, SDL_SCANCODE_F9},
    {0x44, SDL_SCANCODE_F10},    {0x57, SDL_SCANCODE_F11},      {0x58, SDL_SCANCODE_F12},
    {0xC8, SDL_SCANCODE_UP},     {0xCB, SDL_SCANCODE_LEFT},     {0xCD, SDL_SCANCODE_RIGHT},
    {0xD0, SDL_SCANCODE_DOWN},   {0xC7, SDL_SCANCODE_HOME},     {0xCF, SDL_SCANCODE_END},
    {0xC9, SDL_SCANCODE_PAGEUP}, {0xD1, SDL_SCANCODE_PAGEDOWN},
};

bool KeyOfSemantic(DWORD semantic, SDL_Scancode* key) {
    if ((semantic & 0xFFFFFF00u) != kKeyboardGenre)
        return false;
    for (const KeyCode& code : kKeyCodes) {
        if (code.code == (semantic & 0xFFu)) {
            *key = code.key;
            return true;
        }
    }
    return false;
}

} // namespace

InputDevice::InputDevice(Source source) : m_source(source) {
    m_instance.name = source == Source::SdlKeyboard ? "Keyboard" : "Test keyboard";
    const char* debug = std::getenv("ZINDREL_KEYBOARD_DEBUG");
    m_debug = debug != nullptr && *debug != '\0' && std::strcmp(debug, "0") != 0;
    SDL_AddEventWatch(&InputDevice::WatchEvents, this);
}

InputDevice::~InputDevice() {
    SDL_DelEventWatch(&InputDevice::WatchEvents, this);
}

HRESULT InputDevice::SetCooperativeLevel(SDL_Window* window, DWORD flags) {
    if (window == nullptr || (flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE)) == 0 ||
        (flags & (DISCL_FOREGROUND | DISCL_BACKGROUND)) == 0)
        return E_INVALIDARG;
    m_window = window;
    m_cooperation = flags;
    m_focused = SDL_GetKeyboardFocus() == window;
    return S_OK;
}

HRESULT InputDevice::SetProperty(DeviceProperty property, const PropertyDword* value) {
    if (value == nullptr || property != DeviceProperty::DeadZone || value->dwData > 10000)
        return E_INVALIDARG;
    m_deadZone = value->dwData;
    return S_OK;
}

HRESULT InputDevice::BuildActionMap(ActionFormat* format, const char*, DWORD) {
    if (format == nullptr || (format->dwNumActions > 0 && format->rgoAction == nullptr))
        return E_INVALIDARG;
    for (DWORD i = 0; i < format->dwNumActions; ++i) {
        ActionMapEntry& action = format->rgoAction[i];
        SDL_Scancode key{};
        action.dwHow = KeyOfSemantic(action.dwSemantic, &key) ? 1 : 0;
        action.dwObjID = action.dwHow != 0 ? static_cast<DWORD>(key) : 0;
    }
    return S_OK;
}

HRESULT InputDevice::SetActionMap(ActionFormat* format, const char*, DWORD) {
    if (format == nullptr || (format->dwNumActions > 0 && format->rgoAction == nullptr))
        return E_INVALIDARG;
    m_keys.clear();
    for (DWORD i = 0; i < format->dwNumActions; ++i) {
        const ActionMapEntry& action = format->rgoAction[i];
        SDL_Scancode key{};
        if (KeyOfSemantic(action.dwSemantic, &key))
            m_keys.push_back({key, i * 4, action.uAppData,
                              action.lptszActionName != nullptr ? action.lptszActionName : ""});
    }
    m_bufferSize = format->dwBufferSize;
    m_buffer.clear();
    return S_OK;
}

bool InputDevice::HasFocus() const {
    return (m_cooperation & DISCL_BACKGROUND) != 0 || m_focused;
}

HRESULT InputDevice::Acquire() {
    if (m_window == nullptr)
        return DIERR_NOTACQUIRED;
    if (m_acquired)
        return S_FALSE;
    if (!HasFocus())
        return DIERR_OTHERAPPHASPRIO;
    m_acquired = true;
    return S_OK;
}

HRESULT InputDevice::Unacquire() {
    if (!m_acquired)
        return S_FALSE;
    m_acquired = false;
    m_buffer.clear();
    return S_OK;
}

HRESULT InputDevice::Poll() {
    return m_acquired ? S_FALSE : DIERR_NOTACQUIRED;
}

HRESULT InputDevice::GetDeviceData(DWORD recordSize, DeviceObjectData* records, DWORD* count,
                                   DWORD) {
    if (count == nullptr || recordSize != sizeof(DeviceObjectData) ||
        (records == nullptr && *count > 0))
        return E_INVALIDARG;
    if (!m_acquired) {
        *count = 0;
        return DIERR_NOTACQUIRED;
    }
    const HRESULT result = m_overflowed ? DI_BUFFEROVERFLOW : S_OK;
    DWORD taken = 0;
    while (taken < *count && !m_buffer.empty()) {
        const DeviceObjectData& record = m_buffer.front();
        if (m_debug) {
            const auto mapped =
                std::find_if(m_keys.begin(), m_keys.end(),
                             [&record](const MappedKey& k) { return k.offset == record.dwOfs; });
            if (mapped != m_keys.end())
                Log(*mapped, record.dwData == kKeyPressed,
                    "read at " + std::to_string(SDL_GetTicks()) + " ms");
        }
        records[taken++] = record;
        m_buffer.pop_front();
    }
    *count = taken;
    m_overflowed = false;
    return result;
}

void InputDevice::InjectKey(SDL_Scancode key, bool pressed, uint32_t timestamp) {
    const auto mapped = std::find_if(m_keys.begin(), m_keys.end(),
                                     [key](const MappedKey& k) { return k.key == key; });
    if (mapped == m_keys.end())
        return;
    if (!m_acquired) {
        Log(*mapped, pressed, "lost: the keyboard is not acquired");
        return;
    }
    if (m_buffer.size() >= m_bufferSize) {
        Log(*mapped, pressed, "lost: the buffer is full");
        m_overflowed = true;
        return;
    }
    DeviceObjectData record;
    record.dwOfs = mapped->offset;
    record.dwData = pressed ? kKeyPressed : 0;
    record.dwTimeStamp = timestamp;
    record.dwSequence = ++m_sequence;
    record.uAppData = mapped->appData;
    m_buffer.push_back(record);
}

void InputDevice::Log(const MappedKey& key, bool pressed, const std::string& what) const {
    if (m_debug)
        std::fprintf(stderr, "keyboard: %s %s (%s), %s\n", SDL_GetScancodeName(key.key),
                     pressed ? "pressed" : "released", key.action.c_str(), what.c_str());
}

int InputDevice::WatchEvents(void* self, SDL_Event* event) {
    static_cast<InputDevice*>(self)->OnEvent(*event);
    return 0;
}

void InputDevice::OnEvent(const SDL_Event& event) {
    if (m_window == nullptr)
        return;
    const Uint32 windowId = SDL_GetWindowID(m_window);
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.windowID != windowId)
            return;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            m_focused = true;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            m_focused = false;
            if ((m_cooperation & DISCL_FOREGROUND) != 0)
                Unacquire();
        }
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A held key is one press: SDL's repeats are not changes.
        if (m_source != Source::SdlKeyboard || event.key.windowID != windowId ||
            event.key.repeat != 0)
            return;
        InjectKey(event.key.keysym.scancode, event.type == SDL_KEYDOWN, event.key.timestamp);
        return;
    default:
        return;
    }
}

HostInputManager::HostInputManager() = default;

HostInputManager::~HostInputManager() {
    for (auto& device : m_devices)
        device->Unacquire();
}

void HostInputManager::SetExtraKeyboardsForTests(int count) {
    g_extraKeyboards = count;
}

HRESULT HostInputManager::Initialize(SDL_Window* window, const char* userName, ActionFormat* format,
                                     HostAddDeviceCallback callback, void* param) {
    if (window == nullptr || format == nullptr || callback == nullptr)
        return E_INVALIDARG;
    for (int i = 0; i <= g_extraKeyboards; ++i) {
        auto device = std::make_unique<InputDevice>(i == 0 ? InputDevice::Source::SdlKeyboard
                                                           : InputDevice::Source::Injected);
        if (FAILED(device->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND)))
            continue;
        HostInputDeviceEntry entry;
        entry.m_device = device.get();
        entry.m_instance = device->Instance();
        if (FAILED(callback(&entry, &entry.m_instance, param)))
            continue;
        if (FAILED(device->BuildActionMap(format, userName, 0)) ||
            FAILED(device->SetActionMap(format, userName, 0)))
            continue;
        m_entries.push_back(entry);
        m_devices.push_back(std::move(device));
    }
    return m_devices.empty() ? E_FAIL : S_OK;
}

HRESULT HostInputManager::GetDevices(HostInputDeviceEntry** entries, int* count) {
    if (entries == nullptr || count == nullptr)
        return E_INVALIDARG;
    *entries = m_entries.empty() ? nullptr : m_entries.data();
    *count = static_cast<int>(m_entries.size());
    return S_OK;
}
