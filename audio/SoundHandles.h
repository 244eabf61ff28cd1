#pragma once

// The sound bank's handles, one per sound file; empty (null) when not loaded. The positional
// audio plays the lane loops, the engine and the lane beep through them.
struct FSOUND_SAMPLE;
struct FSOUND_STREAM;

// Menu set.
extern FSOUND_SAMPLE* g_soundTraining;
extern FSOUND_SAMPLE* g_soundStartGame;
extern FSOUND_SAMPLE* g_soundHighScores;
extern FSOUND_SAMPLE* g_soundQuit;
extern FSOUND_SAMPLE* g_soundTitle;
extern FSOUND_SAMPLE* g_soundMenuInstructions;
extern FSOUND_SAMPLE* g_soundMenuBeep;
extern FSOUND_SAMPLE* g_soundChooseLevel;
extern FSOUND_STREAM* g_streamMusic;
extern FSOUND_STREAM* g_streamTraining;

// Game set.
extern FSOUND_SAMPLE* g_soundCoin1;
extern FSOUND_SAMPLE* g_soundCoin2;
extern FSOUND_SAMPLE* g_soundCoin3;
extern FSOUND_SAMPLE* g_soundObstacle1;
extern FSOUND_SAMPLE* g_soundObstacle2;
extern FSOUND_SAMPLE* g_soundObstacle3;
extern FSOUND_SAMPLE* g_soundHitObstacle;
extern FSOUND_SAMPLE* g_soundHitCoin;
extern FSOUND_SAMPLE* g_soundDeath;
extern FSOUND_SAMPLE* g_soundLevelEnd;
extern FSOUND_SAMPLE* g_soundLevelStart;
extern FSOUND_SAMPLE* g_soundPause;
extern FSOUND_SAMPLE* g_soundUnpause;
extern FSOUND_SAMPLE* g_soundBeep1;
extern FSOUND_SAMPLE* g_soundLaneBeep;
extern FSOUND_SAMPLE* g_soundLeftLane;
extern FSOUND_SAMPLE* g_soundCenterLane;
extern FSOUND_SAMPLE* g_soundRightLane;
extern FSOUND_SAMPLE* g_soundBeep2;
extern FSOUND_SAMPLE* g_soundEngine;
extern FSOUND_SAMPLE* g_soundFirstInitial;
extern FSOUND_SAMPLE* g_soundSecondInitial;
extern FSOUND_SAMPLE* g_soundThirdInitial;
extern FSOUND_SAMPLE* g_soundGotHighScore;
extern FSOUND_SAMPLE* g_soundReturnToMenu;
extern FSOUND_SAMPLE* g_soundStartNext;
extern FSOUND_STREAM* g_streamCredits;
