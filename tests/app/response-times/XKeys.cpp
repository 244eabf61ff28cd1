#include "XKeys.h"

#include <dlfcn.h>

#include "Child.h"

namespace response_times {

namespace {

template <typename F> void Find(void* library, const char* name, F& into) {
    into = library != nullptr ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

} // namespace

XKeys::XKeys() {
    m_x11 = dlopen("libX11.so.6", RTLD_NOW);
    m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
    Find(m_x11, "XOpenDisplay", m_open);
    Find(m_x11, "XCloseDisplay", m_close);
    Find(m_x11, "XKeysymToKeycode", m_keycode);
    Find(m_x11, "XSync", m_sync);
    Find(m_xtst, "XTestFakeKeyEvent", m_fake);
    if (m_open != nullptr && m_close != nullptr && m_keycode != nullptr && m_sync != nullptr &&
        m_fake != nullptr)
        m_display = m_open(nullptr);
}

XKeys::~XKeys() {
    if (m_display != nullptr)
        m_close(m_display);
    if (m_xtst != nullptr)
        dlclose(m_xtst);
    if (m_x11 != nullptr)
        dlclose(m_x11);
}

double XKeys::Send(unsigned long keysym, bool pressed) {
    if (m_display == nullptr)
        return 0.0;
    const unsigned int code = m_keycode(m_display, keysym);
    const double before = Now();
    m_fake(m_display, code, pressed ? 1 : 0, 0);
    m_sync(m_display, 0);
    return before;
}

} // namespace response_times
