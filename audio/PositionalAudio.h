#pragma once

#include "game/TrackObject.h"

// Plays a positioned one-shot game event; only GameSoundLaneBeep is known.
void PlaySoundAt(const Vec3& position, const Vec3& velocity, int sound);
// Once per level, right after its objects are built.
void StartRaceAudio(CTrackObject** objects, int count);
// Once per frame of the countdown and the race.
void UpdateAudio3D(CTrackObject** objects, int count, const TrackObjectData& player);
// Plays "pause.wav" from the working directory, loaded anew, and pauses every channel.
void PauseAllSounds();
void ResumeAllSounds();
// Releases the samples that PauseAllSounds loaded, stopping them where they are still held
// paused. Run when a game's sounds are freed: nothing resumes the sounds a game ended with.
void FreePauseSounds();
