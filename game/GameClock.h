#pragma once

// The time of the current frame, written once per frame by the frame update and read by the
// whole game. It does not change within a frame, not even across a speech that blocks it.
struct GameClock {
    float m_now = 0.0f;       // game time of this frame in seconds
    float m_frameTime = 0.0f; // seconds since the previous frame
};

extern GameClock* g_clock;
