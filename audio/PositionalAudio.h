#pragma once

#include "game/TrackObject.h"

// Plays a positioned one-shot game event; only GameSoundLaneBeep is known.
void PlaySoundAt(const Vec3& position, const Vec3& velocity, int sound);
// Once per level, right after its objects are built.
void StartRaceAudio(CTrackObject** objects, int count);
// Once per frame of the countdown and the race.
void UpdateAudio3D(CTrackObject** objects, int count, const TrackObjectData& player);
void PauseAllSounds();
void ResumeAllSounds();
