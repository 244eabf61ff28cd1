#include "app/GameApp.h"

// The race scene: drawn once the render device draws (the picture comes next).
HRESULT CGameApp::SetUpCamera() {
    return S_OK;
}
HRESULT CGameApp::RenderTrack() {
    return S_OK;
}
HRESULT CGameApp::RenderObjects() {
    return S_OK;
}
HRESULT CGameApp::RenderSkyBox() {
    return S_OK;
}
