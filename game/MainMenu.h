#pragma once

#include <memory>

#include "game/HighScoreTable.h"

enum MenuState : int {
    MenuInit = 0,
    MenuTitle = 1,
    MenuMain = 2,
    MenuChooseLevel = 3,
    MenuHighScores = 4,
    MenuTraining = 5,
    MenuStartGame = 6, // final: a game starts at m_level
    MenuQuit = 7,      // final: the program ends
};

// The spoken main menu: "Training", "Start Game", "High Scores" and "Quit", heard as recorded
// sounds and speech and steered with the arrows, Space and Escape. Stepped once per frame; the
// mode manager reads m_state and m_level after each step.
class CMainMenu {
  public:
    static constexpr int kItemCount = 4;
    static constexpr int kFirstLevel = 1;
    static constexpr int kLastLevel = 20;

    CMainMenu();

    void Update();
    void ReadKeys();
    void UpdateMainMenu();
    void UpdateChooseLevel();
    void UpdateHighScores();
    void UpdateTraining();
    int SelectionSound() const;

    // Times are game times in seconds; every deadline acts in the first frame later than it.
    float m_busyUntil = 0.0f;
    float m_nextPrompt = 0.0f;
    float m_nextLevelAnnouncement = 0.0f;
    float m_highScoreReadoutTime = 0.0f;
    float m_trainingEnd = 0.0f;
    float m_upRepeat = 0.0f;
    float m_downRepeat = 0.0f;
    float m_leftRepeat = 0.0f;
    float m_rightRepeat = 0.0f;
    float m_backRepeat = 0.0f;
    float m_spaceRepeat = 0.0f;
    bool m_upPressed = false;
    bool m_downPressed = false;
    bool m_rightPressed = false;
    bool m_leftPressed = false;
    bool m_escapePressed = false;
    bool m_spacePressed = false;
    int m_level = kFirstLevel;
    int m_state = MenuTitle;
    int m_selection = 0; // 0 "Training", 1 "Start Game", 2 "High Scores", 3 "Quit"
    bool m_trainingStarted = false;
    bool m_instructionsPlayed = false;
    std::unique_ptr<CHighScoreTable> m_highScores; // only while the table is read out

  private:
    void TitleStep();
    void Finish(int finalState);
};
