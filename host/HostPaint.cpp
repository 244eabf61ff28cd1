#include "host/HostPaint.h"

#include <SDL2/SDL.h>

struct HostDC {
    RenderDevice* device = nullptr;
    bool cleared = false;
};

BOOL GetClientRect(SDL_Window* window, ClientArea* area) {
    if (window == nullptr || area == nullptr)
        return FALSE;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    *area = ClientArea{0, 0, width, height};
    return TRUE;
}

HostDC* GetDC(SDL_Window* window) {
    RenderDevice* device = HostApplication::DeviceOfWindow(window);
    if (device == nullptr)
        return nullptr;
    return new HostDC{device, false};
}

int DrawTextA(HostDC* dc, const char* text, int length, const ClientArea* area, UINT format) {
    (void)length;
    (void)format;
    if (dc == nullptr || text == nullptr || area == nullptr)
        return 0;
    if (!dc->cleared) {
        dc->device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
        dc->cleared = true;
    }
    return 0;
}

int ReleaseDC(SDL_Window*, HostDC* dc) {
    if (dc == nullptr)
        return 0;
    if (dc->cleared)
        dc->device->Present();
    delete dc;
    return 1;
}
