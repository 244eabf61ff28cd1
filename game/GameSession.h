#pragma once

#include "game/TrackObject.h"

class CLevelData;
class CHighScoreTable;

// States of one game, stepped once per frame by CGameSession::Update.
enum SessionState : int {
    SessionLoadLevel = 0,     // read the level file and load the game sounds
    SessionStartLevel = 1,    // announce the level, build it, start the race audio
    SessionCountdown = 2,     // 3 s while the intro camera flies in
    SessionRacing = 3,        // the race
    SessionPaused = 4,        // paused from the countdown or the race
    SessionLevelComplete = 5, // level passed; the score is announced
    SessionEnterInitials = 6, // three initials for the high-score table
    SessionGameOver = 7,      // game over; credits
    SessionFinished = 8,      // everything released; the mode manager deletes the game
};

// One game: level after level from the level chosen in the menu until the player dies or gives
// up, then the initials for the high-score table and the game-over screen. It owns its level
// data, the current level's objects with their records and, while it holds one, a high-score
// table; all three are released before it reaches SessionFinished.
class CGameSession {
  public:
    CGameSession();
    explicit CGameSession(int level);
    CGameSession(const CGameSession&) = delete;
    CGameSession& operator=(const CGameSession&) = delete;
    // Releases whatever a game deleted before its end still holds.
    ~CGameSession();

    // The per-frame step of the current state.
    void Update();

    void LoadLevelFile();
    void BuildLevel();
    // Only while racing: every object's Move, in array order.
    void MoveObjects();
    // Only during the countdown and the race: the positional audio around the player car.
    void UpdateAudio();
    void CollideWithAll(CTrackObject* active);
    void AddLevelScore();
    void DestroyObjects();
    void DestroyLevelData();

    // Times are game times in seconds from g_clock.
    float m_raceStart = 0.0f;
    float m_raceEnd = 0.0f;
    float m_pauseStart = 0.0f;
    float m_pausedTotal = 0.0f;
    float m_raceTime = 0.0f;
    float m_countdownEnd = 0.0f;
    float m_nextScoreAnnouncement = 0.0f;
    float m_continueAllowedAt = 0.0f;
    float m_nextCreditsTime = 0.0f;
    float m_exitAllowedAt = 0.0f;
    bool m_levelCompleteEntered = false;
    int m_level = 1;
    int m_score = 0;
    int m_coins = 0; // of the current level; 0 once it has been scored
    int m_lives = 3;
    int m_resumeState = -1; // SessionCountdown or SessionRacing while paused
    float m_levelLength = 0.0f;
    CLevelData* m_levelData = nullptr;
    int m_state = SessionLoadLevel;
    int m_objectCount = -1;
    // [0] player car, [1] intro camera, then coins and obstacles.
    CTrackObject** m_objects = nullptr;
    CHighScoreTable* m_highScores = nullptr;
    char m_initials[3] = {'A', 'A', 'A'};
    float m_nextInitialsAnnouncement = 0.0f;
    float m_escapeRepeat = 0.0f;
    float m_spaceRepeat = 0.0f;
    float m_upRepeat = 0.0f;
    float m_downRepeat = 0.0f;
    int m_currentInitial = 0;

  private:
    void StartLevel();
    void AnnounceLevel();
    void UpdateCountdown();
    void UpdateRace();
    void UpdatePaused();
    void UpdateLevelComplete();
    void UpdateInitials();
    void UpdateGameOver();

    void EndRace(float now);
    void MakeHighScoreTable();
    void ReleaseHighScoreTable();
    void EnterGameOver(float now);
};
