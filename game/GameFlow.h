#pragma once

class CGameSession;
class CMainMenu;

// Modes of the mode manager.
enum FlowMode : int {
    FlowExit = 0,         // the player has quit; final
    FlowStart = 1,        // create the first menu
    FlowReturnToMenu = 2, // create a new menu after a game
    FlowMenu = 3,         // the menu runs
    FlowStartSession = 4, // create a game at the chosen level
    FlowSession = 5,      // the game runs
};

// The top of the game logic: runs either the spoken menu or one game, never both, and switches
// between them with one frame in which neither runs, the frame that creates the new one.
class CGameFlow {
  public:
    CGameFlow() = default;
    CGameFlow(const CGameFlow&) = delete;
    CGameFlow& operator=(const CGameFlow&) = delete;
    ~CGameFlow();

    // Once per frame, after the keys and the clock have been written.
    void FrameUpdate();
    void Step();

    void CreateMenu();
    void UpdateMenu();
    void DeleteMenu();
    void CreateSession();
    void UpdateSession();
    void DeleteSession();

    CGameSession* m_session = nullptr;
    CMainMenu* m_menu = nullptr;
    int m_mode = FlowStart;
    int m_chosenLevel = -1; // handed over by the menu; -1 when there is none
};
