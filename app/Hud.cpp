#include "app/GameApp.h"

// The text over the race: drawn once the font is there (the picture comes next).
HRESULT CGameApp::RenderHud() {
    return S_OK;
}
