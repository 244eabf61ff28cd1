#include "audio/PositionalAudio.h"

// Silent until the sound library exists.
void PlaySoundAt(const Vec3&, const Vec3&, int) {}
void StartRaceAudio(CTrackObject**, int) {}
void UpdateAudio3D(CTrackObject**, int, const TrackObjectData&) {}
void PauseAllSounds() {}
void ResumeAllSounds() {}
