#include "audio/SoundBank.h"

// Silent until the sound library exists.
void LoadMenuSounds() {}
void LoadGameSounds() {}
void PlayMenuSound(int) {}
void PlayGameSound(int) {}
void FreeMenuSounds() {}
void FreeGameSounds() {}
