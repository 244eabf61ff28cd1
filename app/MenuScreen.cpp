#include "app/GameApp.h"

// The picture of the spoken menu: drawn once the textures are there (the picture comes next).
HRESULT CGameApp::RenderMenu() {
    return S_OK;
}
