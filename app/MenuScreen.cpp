#include <cstdio>

#include "app/CubeWorld.h"
#include "app/GameApp.h"
#include "app/MenuLayout.h"
#include "game/GameClock.h"
#include "game/GameFlow.h"
#include "game/MainMenu.h"
#include "host/HostFont.h"
#include "host/HostMaterial.h"
#include "platform/render/Matrix.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kYellow = 0xFFFFFF00;
constexpr size_t kTextSize = 260;
constexpr float kItemScale = 0.08f;

struct MenuItem {
    const char* text;
    float y;
    Vector3 cube; // where the coin cube stands while the item is selected
};
constexpr MenuItem kItems[CMainMenu::kItemCount] = {
    {"Training", -0.2f, {1.0f, 1.3f, 20.5f}},
    {"Start Game", 0.0f, {1.0f, -0.5f, 20.5f}},
    {"High Scores", 0.2f, {1.0f, -2.2f, 20.5f}},
    {"Quit", 0.4f, {1.0f, -4.0f, 20.5f}},
};
constexpr float kItemX = 0.2f;

constexpr float kChooserScales[5] = {0.1f, 0.08f, 0.07f, 0.06f, 0.05f};
constexpr Vector3 kChooserCube = {0.0f, -4.0f, 20.5f};

void DrawText(HostFont* font, float x, float y, float scale, D3DCOLOR colour, const char* text) {
    font->DrawScaledText(x, y, 0.0f, scale, scale, colour, text, 0);
}

} // namespace

ChooserSlot LevelChooserSlot(int chosenLevel, int k) {
    ChooserSlot slot;
    slot.level = chosenLevel + k - 4;
    slot.drawn = slot.level >= 1 && slot.level <= 20;
    const int distance = k < 4 ? 4 - k : k - 4;
    slot.x = static_cast<float>(k - 4) * 0.2f - 0.05f;
    if (slot.level > 9)
        slot.x -= 0.05f;
    slot.scale = kChooserScales[distance];
    slot.colour = distance == 0 ? kYellow : kRed;
    return slot;
}

D3DCOLOR HighScoreRowColour(int row) {
    return 0xFFFF0000u | (static_cast<D3DCOLOR>(0xFF - 0x33 * row) << 8);
}

HRESULT CGameApp::RenderMenu() {
    const CMainMenu& menu = *m_flow->m_menu;

    // The picture writes no depth, so the cube drawn later is never hidden by it.
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetTexture(0, m_menuTexture);
    m_device->SetFVF(kScreenVertexFormat);
    m_device->SetStreamSource(0, m_screenQuadVB, 0, sizeof(ScreenVertex));
    m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);

    char text[kTextSize];
    const float dt = g_clock->m_frameTime;
    VertexBuffer* cubeBuffer = nullptr;
    Texture* cubeTexture = nullptr;
    float alpha = 1.0f;
    float scale = 1.0f;
    Vector3 position;
    switch (menu.m_state) {
    case MenuMain:
        for (int i = 0; i < CMainMenu::kItemCount; ++i) {
            std::snprintf(text, sizeof text, "%s", kItems[i].text);
            DrawText(m_font, kItemX, kItems[i].y, kItemScale,
                     i == menu.m_selection ? kYellow : kRed, text);
        }
        m_menuCubeAngles.x += dt * kPi;
        m_menuCubeAngles.y += dt * kPi * 0.33f;
        m_menuCubeAngles.z += dt * kPi * 0.66f;
        cubeBuffer = m_coinCubeVB;
        cubeTexture = m_coinTexture;
        alpha = 0.8f;
        scale = 0.5f;
        position = kItems[menu.m_selection].cube;
        break;
    case MenuChooseLevel:
        std::snprintf(text, sizeof text, "%s", "Choose Level:");
        DrawText(m_font, -0.23f, -0.2f, kItemScale, kRed, text);
        for (int k = 0; k < 9; ++k) {
            const ChooserSlot slot = LevelChooserSlot(menu.m_level, k);
            if (!slot.drawn)
                continue;
            std::snprintf(text, sizeof text, "%i", slot.level);
            DrawText(m_font, slot.x, 0.0f, slot.scale, slot.colour, text);
        }
        m_menuCubeAngles.x += dt * kPi * 0.66f;
        m_menuCubeAngles.y = kPi * 0.25f;
        m_menuCubeAngles.z = kPi * 0.25f;
        cubeBuffer = m_obstacleCubeVB;
        cubeTexture = m_obstacleTexture;
        position = kChooserCube;
        break;
    case MenuHighScores:
        if (menu.m_highScores != nullptr) {
            for (int r = 0; r < CHighScoreTable::kEntryCount; ++r) {
                const float y = -0.2f + 0.2f * static_cast<float>(r);
                const D3DCOLOR colour = HighScoreRowColour(r);
                // A name longer than the buffer is cut to fit it.
                std::snprintf(text, sizeof text, "%s", menu.m_highScores->m_names[r].c_str());
                DrawText(m_font, -0.25f, y, kItemScale, colour, text);
                std::snprintf(text, sizeof text, "%i", menu.m_highScores->m_scores[r]);
                DrawText(m_font, 0.25f, y, kItemScale, colour, text);
            }
        }
        return S_OK;
    default:
        return S_OK;
    }

    const Matrix world = CubeWorld(m_menuCubeAngles, scale, position);
    Matrix view;
    const Vector3 eye{0.0f, 0.0f, -1.0f};
    const Vector3 at{0.0f, 0.0f, 0.0f};
    const Vector3 up{0.0f, 1.0f, 0.0f};
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    m_device->SetTransform(D3DTS_VIEW, &view);
    m_device->SetTransform(D3DTS_WORLD, &world);
    m_device->SetStreamSource(0, cubeBuffer, 0, sizeof(LitVertex));
    Material material;
    HostInitMaterial(material, 1.0f, 1.0f, 1.0f, alpha);
    m_device->SetMaterial(&material);
    m_device->SetTexture(0, cubeTexture);
    m_device->SetFVF(kLitVertexFormat);
    m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 12);
    return S_OK;
}
