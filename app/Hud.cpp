#include "app/Hud.h"

#include <cstdarg>
#include <cstdio>

#include "app/GameApp.h"
#include "game/GameClock.h"
#include "game/GameFlow.h"
#include "game/GameSession.h"
#include "host/HostFont.h"

namespace {

constexpr D3DCOLOR kOrangeRed = 0xFFFF3200;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kYellow = 0xFFFFFF00;
constexpr size_t kTextSize = 260;

constexpr float kInitialX[3] = {-0.3f, -0.1f, 0.1f};

// One line of the overlay: its text formatted into a buffer of the overlay's size.
__attribute__((format(printf, 6, 7))) void DrawLine(HostFont* font, float x, float y, float scale,
                                                    D3DCOLOR colour, const char* format, ...) {
    char text[kTextSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    font->DrawScaledText(x, y, 0.0f, scale, scale, colour, text, 0);
}

} // namespace

D3DCOLOR SpeedColour(float speed) {
    int green = 0;
    if (!(speed < 30.0f))
        green = static_cast<int>((speed - 30.0) * 255.0 / (100.0 - 30.0));
    return 0xFFFF0000u + ((static_cast<D3DCOLOR>(green) & 0xFFu) << 8);
}

float HudRaceTime(const CGameSession& s, float now) {
    switch (s.m_state) {
    case SessionPaused:
        if (s.m_resumeState == SessionCountdown)
            return 0.0f;
        return s.m_pauseStart - s.m_raceStart - s.m_pausedTotal;
    case SessionCountdown:
        return 0.0f;
    case SessionLevelComplete:
    case SessionEnterInitials:
    case SessionGameOver:
        return s.m_raceEnd - s.m_raceStart - s.m_pausedTotal;
    default:
        return now - s.m_raceStart - s.m_pausedTotal;
    }
}

HRESULT CGameApp::RenderHud() {
    if (m_flow->m_mode != FlowSession)
        return S_OK;
    const CGameSession& s = *m_flow->m_session;
    if (s.m_objects == nullptr)
        return S_OK;
    const TrackObjectData* car = nullptr;
    for (int i = 0; i < s.m_objectCount && car == nullptr; ++i) {
        if (s.m_objects[i]->IsPlayer())
            car = s.m_objects[i]->m_data;
    }
    if (car == nullptr)
        return S_OK;

    DrawLine(m_font, -0.95f, 0.8f, 0.1f, kOrangeRed, "Coins: %i", s.m_coins);
    DrawLine(m_font, -0.3f, 0.8f, 0.1f, kOrangeRed, "Score: %i", s.m_score);
    DrawLine(m_font, 0.55f, 0.8f, 0.1f, kOrangeRed, "Lives: %i", s.m_lives);
    DrawLine(m_font, -0.95f, -0.8f, 0.1f, SpeedColour(car->m_speed), "Speed: %0.0f",
             static_cast<double>(car->m_speed));
    DrawLine(m_font, -0.95f, -0.98f, 0.1f, kOrangeRed, "Time: %0.2f",
             static_cast<double>(HudRaceTime(s, g_clock->m_now)));
    DrawLine(m_font, 0.25f, -0.98f, 0.1f, kOrangeRed, "Level: %i", s.m_level);

    switch (s.m_state) {
    case SessionPaused:
        DrawLine(m_font, -0.35f, -0.3f, 0.2f, kRed, "%s", "PAUSED");
        DrawLine(m_font, -0.6f, 0.1f, 0.1f, kYellow, "%s", "Press Space to continue...");
        DrawLine(m_font, -0.5f, 0.3f, 0.1f, kYellow, "%s", "Press Escape to exit...");
        break;
    case SessionEnterInitials:
        DrawLine(m_font, -0.4f, -0.3f, 0.1f, kYellow, "%s", "You got a high score!");
        for (int i = 0; i < 3; ++i) {
            DrawLine(m_font, kInitialX[i], -0.1f, 0.2f, s.m_currentInitial == i ? kYellow : kRed,
                     "%c", s.m_initials[i]);
        }
        break;
    case SessionLevelComplete:
        DrawLine(m_font, -0.4f, -0.3f, 0.1f, kYellow, "%s", "LEVEL SUCCESS!!!");
        DrawLine(m_font, -0.4f, 0.0f, 0.15f, kRed, "Score: %i", s.m_score);
        break;
    case SessionGameOver:
        DrawLine(m_font, -0.4f, -0.3f, 0.15f, kRed, "%s", "GAME OVER");
        DrawLine(m_font, -0.5f, 0.0f, 0.05f, kYellow, "%s",
                 "Press Space or Escape to go back to the menu.");
        break;
    default:
        break;
    }
    return S_OK;
}
