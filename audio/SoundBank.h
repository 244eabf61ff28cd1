#pragma once

// Events of the main menu: 20..27 are samples on channel 0, 30 and 32 streams on channel 1.
enum MenuSound : int {
    MenuSoundTraining = 20,
    MenuSoundStartGame = 21,
    MenuSoundHighScores = 22,
    MenuSoundQuit = 23,
    MenuSoundTitle = 24,
    MenuSoundInstructions = 25,
    MenuSoundBeep = 26,
    MenuSoundChooseLevel = 27,
    MenuSoundTrainingNarration = 30,
    MenuSoundMusic = 32,
};

// Events of a game, each played once on a free channel. There is no event 11.
enum GameSound : int {
    GameSoundHitObstacle = 0,
    GameSoundHitCoin = 1,
    GameSoundDeath = 2,
    GameSoundLevelStart = 3,
    GameSoundLevelEnd = 4,
    GameSoundPause = 5,
    GameSoundBeep1 = 6,
    GameSoundBeep2 = 7,
    GameSoundLeftLane = 8,
    GameSoundCenterLane = 9,
    GameSoundRightLane = 10,
    GameSoundFirstInitial = 12,
    GameSoundSecondInitial = 13,
    GameSoundThirdInitial = 14,
    GameSoundGotHighScore = 15,
    GameSoundReturnToMenu = 16,
    GameSoundStartNext = 17,
    GameSoundCredits = 31,
    GameSoundLaneBeep = 40, // positioned, through PlaySoundAt
};

void LoadMenuSounds();
void LoadGameSounds();
void PlayMenuSound(int sound);
void PlayGameSound(int sound);
void FreeMenuSounds();
void FreeGameSounds();
