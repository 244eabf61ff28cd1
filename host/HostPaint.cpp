#include "host/HostPaint.h"

#include <SDL2/SDL.h>
#include <string>

#include "host/HostFont.h"

namespace {

// The window's default look.
constexpr D3DCOLOR kBackground = 0xFFFFFFFF;
constexpr D3DCOLOR kText = 0xFF000000;
constexpr int kTextHeight = 16;

} // namespace

struct HostDC {
    RenderDevice* device = nullptr;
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
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    return new HostDC{device};
}

int DrawTextA(HostDC* dc, const char* text, int length, const ClientArea* area, UINT format) {
    if (dc == nullptr || text == nullptr || area == nullptr)
        return 0;
    const std::string line = length < 0 ? std::string(text) : std::string(text, length);
    HostFont font("Sans", kTextHeight, 0);
    if (FAILED(font.CreateDeviceResources(dc->device)) || FAILED(font.RestoreDeviceResources()))
        return 0;
    int width = 0;
    int height = 0;
    font.GetTextExtent(line.c_str(), &width, &height);
    Viewport viewport;
    dc->device->GetViewport(&viewport);
    const float areaWidth = static_cast<float>(area->right - area->left);
    const float areaHeight = static_cast<float>(area->bottom - area->top);
    float left = static_cast<float>(area->left);
    float top = static_cast<float>(area->top);
    if ((format & DT_CENTER) != 0)
        left += (areaWidth - static_cast<float>(width)) / 2.0f;
    if ((format & DT_VCENTER) != 0 && (format & DT_SINGLELINE) != 0)
        top += (areaHeight - static_cast<float>(height)) / 2.0f;
    const float vw = static_cast<float>(viewport.Width);
    const float vh = static_cast<float>(viewport.Height);
    const float scale = static_cast<float>(kTextHeight) / vh;
    if (SUCCEEDED(dc->device->BeginScene())) {
        font.DrawScaledText(2.0f * left / vw - 1.0f, 2.0f * top / vh - 1.0f, 0.0f, scale, scale,
                            kText, line.c_str(), 0);
        dc->device->EndScene();
    }
    font.DestroyDeviceResources();
    return height;
}

int ReleaseDC(SDL_Window*, HostDC* dc) {
    if (dc == nullptr)
        return 0;
    dc->device->Present();
    delete dc;
    return 1;
}
