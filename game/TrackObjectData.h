#pragma once

#include <cstdint>

#include "game/Vec3.h"

enum ObjectKind : int32_t {
    KindPlayer = 1,
    KindCoin = 2,
    KindObstacle = 3,
    KindCamera = 4,
};

enum ObjectFlag : uint32_t {
    FlagCollidable = 0x1,
    FlagAudible = 0x2,
    FlagVisible = 0x4,
    FlagMoves = 0x8,
    FlagActiveCollider = 0x10,
    FlagPlayerMarker = 0x20,
    FlagConsumed = 0x40,
};

// The plain record of one track object: everything the audio and the renderer read.
// Created zeroed, except that no audio channel is held yet.
struct TrackObjectData {
    Vec3 m_position;
    Vec3 m_orientation;
    float m_speed = 0.0f;
    Vec3 m_direction;
    Vec3 m_spin;
    float m_radius = 0.0f;
    uint32_t m_flags = 0;
    int32_t m_kind = 0;
    int32_t m_state = 0;
    int32_t m_laneChange = 0;
    int32_t m_soundChannel = -1;
    bool m_soundPlaying = false;
    float m_nextThink = 0.0f;
};
