#pragma once

#include <SDL2/SDL_scancode.h>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Result.h"

struct SDL_Window;

// The keyboard as the game reads it: devices that report the changes of the keys named in an
// action map as buffered records, which the game takes once per frame.

// Keyboard semantics of an action map: the keyboard genre bits and the key's code.
constexpr DWORD DIKEYBOARD_ESCAPE = 0x81000401;
constexpr DWORD DIKEYBOARD_RETURN = 0x8100041C;
constexpr DWORD DIKEYBOARD_SPACE = 0x81000439;
constexpr DWORD DIKEYBOARD_F1 = 0x8100043B;
constexpr DWORD DIKEYBOARD_F2 = 0x8100043C;
constexpr DWORD DIKEYBOARD_UP = 0x810004C8;
constexpr DWORD DIKEYBOARD_LEFT = 0x810004CB;
constexpr DWORD DIKEYBOARD_RIGHT = 0x810004CD;
constexpr DWORD DIKEYBOARD_DOWN = 0x810004D0;

// An action the player may not map to another key.
constexpr DWORD DIA_APPFIXED = 0x10;

// Cooperative levels: shared with other programs, and only while the window has the keyboard
// focus.
constexpr DWORD DISCL_EXCLUSIVE = 0x1;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
constexpr DWORD DISCL_FOREGROUND = 0x4;
constexpr DWORD DISCL_BACKGROUND = 0x8;

constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DI_BUFFEROVERFLOW = 1;

// The pressed value of a key's record; a release records 0.
constexpr DWORD kKeyPressed = 0x80;

struct Guid {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
};

// One action of an action map.
struct ActionMapEntry {
    uintptr_t uAppData = 0; // the game's value, handed back in every record of the action
    DWORD dwSemantic = 0;   // which key
    DWORD dwFlags = 0;
    const char* lptszActionName = nullptr;
    Guid guidInstance;
    DWORD dwObjID = 0;
    DWORD dwHow = 0;
};

// A whole action map: the game's actions and how the devices keep their records.
struct ActionFormat {
    DWORD dwSize = 0;
    DWORD dwActionSize = 0;
    DWORD dwDataSize = 0;
    DWORD dwNumActions = 0;
    ActionMapEntry* rgoAction = nullptr;
    Guid guidActionMap;
    DWORD dwGenre = 0;
    DWORD dwBufferSize = 0; // records kept per device between reads
    int32_t lAxisMin = 0;
    int32_t lAxisMax = 0;
    char tszActionMap[260] = {}; // the map's name
};

// One change of one action: dwData is kKeyPressed for a press and 0 for a release.
struct DeviceObjectData {
    DWORD dwOfs = 0;
    DWORD dwData = 0;
    DWORD dwTimeStamp = 0; // milliseconds, SDL's event time
    DWORD dwSequence = 0;
    uintptr_t uAppData = 0;
};

// A device's own settings: only the dead zone, kept but meaningless for keys.
enum class DeviceProperty { DeadZone };
constexpr DWORD DIPH_DEVICE = 0;
struct PropertyHeader {
    DWORD dwSize = 0;
    DWORD dwHeaderSize = 0;
    DWORD dwObj = 0;
    DWORD dwHow = DIPH_DEVICE;
};
struct PropertyDword {
    PropertyHeader diph;
    DWORD dwData = 0;
};

struct InputDeviceInstance {
    std::string name;
};

// A keyboard. The program's keyboard takes SDL's key events for its window (a held key is one
// press: SDL's repeats are not changes); others, for tests, take only the keys they are given.
// Both follow the window's keyboard focus. With ZINDREL_KEYBOARD_DEBUG set (to anything but 0)
// when the device is made, it says on standard error which change of which action the game takes,
// and which changes it loses, one line each.
class InputDevice {
  public:
    enum class Source { SdlKeyboard, Injected };

    explicit InputDevice(Source source);
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;
    ~InputDevice();

    HRESULT SetCooperativeLevel(SDL_Window* window, DWORD flags);
    HRESULT SetProperty(DeviceProperty property, const PropertyDword* value);
    // Maps every action whose semantic names a key of this keyboard.
    HRESULT BuildActionMap(ActionFormat* format, const char* userName, DWORD flags);
    HRESULT SetActionMap(ActionFormat* format, const char* userName, DWORD flags);
    // Foreground devices are acquired only while their window has the keyboard focus; they lose
    // the acquisition, and what they had buffered, when it goes.
    HRESULT Acquire();
    HRESULT Unacquire();
    HRESULT Poll();
    // Takes up to *count of the oldest records out of the buffer (*count becomes the number
    // taken). Fails with DIERR_NOTACQUIRED while not acquired.
    HRESULT GetDeviceData(DWORD recordSize, DeviceObjectData* records, DWORD* count, DWORD flags);

    const InputDeviceInstance& Instance() const { return m_instance; }
    // Keys given by a test to an injected device, or an SDL event seen by the program's keyboard.
    void InjectKey(SDL_Scancode key, bool pressed, uint32_t timestamp);
    bool IsAcquired() const { return m_acquired; }
    // The buffer is full: changes are lost until records are taken.
    bool Overflowed() const { return m_overflowed; }

  private:
    static int WatchEvents(void* self, union SDL_Event* event);
    void OnEvent(const union SDL_Event& event);
    bool HasFocus() const;

    Source m_source;
    InputDeviceInstance m_instance;
    SDL_Window* m_window = nullptr;
    DWORD m_cooperation = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
    DWORD m_deadZone = 0;
    struct MappedKey {
        SDL_Scancode key;
        DWORD offset;
        uintptr_t appData;
        std::string action;
    };
    void Log(const MappedKey& key, bool pressed, const std::string& what) const;
    std::vector<MappedKey> m_keys;
    DWORD m_bufferSize = 0;
    std::deque<DeviceObjectData> m_buffer;
    DWORD m_sequence = 0;
    bool m_acquired = false;
    bool m_focused = false;
    bool m_overflowed = false;
    bool m_debug = false;
};

struct HostInputDeviceEntry {
    InputDevice* m_device = nullptr;
    InputDeviceInstance m_instance;
    void* m_userData = nullptr; // the game's, for its own state of the device
};

using HostAddDeviceCallback = HRESULT (*)(HostInputDeviceEntry* entry,
                                          const InputDeviceInstance* instance, void* param);

// Opens every keyboard that can serve an action map and hands each to the game.
class HostInputManager {
  public:
    HostInputManager();
    HostInputManager(const HostInputManager&) = delete;
    HostInputManager& operator=(const HostInputManager&) = delete;
    // Unacquires and frees every device.
    ~HostInputManager();

    // For every device: the cooperative level (non-exclusive, foreground), the callback, then the
    // action map built and set. A device whose callback fails is left out.
    HRESULT Initialize(SDL_Window* window, const char* userName, ActionFormat* format,
                       HostAddDeviceCallback callback, void* param);
    HRESULT GetDevices(HostInputDeviceEntry** entries, int* count);

    // For tests: the next Initialize also opens this many keyboards that take only injected
    // keys, after the program's own.
    static void SetExtraKeyboardsForTests(int count);

  private:
    std::vector<std::unique_ptr<InputDevice>> m_devices;
    std::vector<HostInputDeviceEntry> m_entries;
};
