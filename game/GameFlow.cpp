#include "game/GameFlow.h"

#include "game/GameSession.h"
#include "game/MainMenu.h"

CGameFlow::~CGameFlow() {
    // Only when the program closes in the middle of a menu or a game.
    delete m_menu;
    delete m_session;
}

void CGameFlow::FrameUpdate() {
    Step();
    if (m_mode == FlowSession) {
        m_session->MoveObjects();
        m_session->UpdateAudio();
    }
}

void CGameFlow::Step() {
    switch (m_mode) {
    case FlowStart:
    case FlowReturnToMenu:
        CreateMenu();
        break;
    case FlowMenu:
        UpdateMenu();
        break;
    case FlowStartSession:
        CreateSession();
        break;
    case FlowSession:
        UpdateSession();
        break;
    default:
        break;
    }
}

void CGameFlow::CreateMenu() {
    m_menu = new CMainMenu;
    m_mode = FlowMenu;
}

void CGameFlow::UpdateMenu() {
    m_menu->Update();
    if (m_menu->m_state == MenuQuit) {
        m_mode = FlowExit;
        DeleteMenu();
    } else if (m_menu->m_state == MenuStartGame) {
        m_chosenLevel = m_menu->m_level;
        m_mode = FlowStartSession;
        DeleteMenu();
    }
}

void CGameFlow::DeleteMenu() {
    delete m_menu;
    m_menu = nullptr;
}

void CGameFlow::CreateSession() {
    if (m_chosenLevel >= 0 && m_chosenLevel <= 20)
        m_session = new CGameSession(m_chosenLevel);
    else
        m_session = new CGameSession;
    m_mode = FlowSession;
}

void CGameFlow::UpdateSession() {
    m_session->Update();
    if (m_session->m_state == SessionFinished) {
        m_mode = FlowReturnToMenu;
        DeleteSession();
    }
}

void CGameFlow::DeleteSession() {
    delete m_session;
    m_session = nullptr;
    m_chosenLevel = -1;
}
