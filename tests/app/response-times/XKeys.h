#pragma once

namespace response_times {

// Key presses that the X server takes as a keyboard's (the XTest extension, as xdotool sends
// them), timed to the moment the server has them. libX11 and libXtst are opened at run time,
// so that the build needs neither.
class XKeys {
  public:
    XKeys();
    XKeys(const XKeys&) = delete;
    XKeys& operator=(const XKeys&) = delete;
    ~XKeys();

    bool Ready() const { return m_display != nullptr; }
    // Presses or releases the key of the X key symbol (XK_Left 0xFF51, XK_Right 0xFF53); returns
    // when the server has taken it, with the time the call began: the key is no earlier, and a
    // program may well see it before the call has returned.
    double Send(unsigned long keysym, bool pressed);

  private:
    void* m_x11 = nullptr;
    void* m_xtst = nullptr;
    void* m_display = nullptr;
    void* (*m_open)(const char*) = nullptr;
    int (*m_close)(void*) = nullptr;
    unsigned char (*m_keycode)(void*, unsigned long) = nullptr;
    int (*m_sync)(void*, int) = nullptr;
    int (*m_fake)(void*, unsigned int, int, unsigned long) = nullptr;
};

constexpr unsigned long kXKeyLeft = 0xFF51;
constexpr unsigned long kXKeyRight = 0xFF53;

} // namespace response_times
