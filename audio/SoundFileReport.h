#pragma once

// After a sound file gave an empty handle: says on standard error which file and why, once per
// file for the whole run, since the menu and every game load their sounds anew. The game goes on
// without the sound; a player who misses it can learn why. Says nothing while the sound library
// is not started, when nothing at all is heard.
void ReportSoundFile(const char* file);
