#include "game/GameSession.h"

#include "audio/PositionalAudio.h"
#include "game/Collision.h"
#include "game/GameClock.h"
#include "game/GameConstants.h"
#include "game/HighScoreTable.h"
#include "game/LevelData.h"
#include "game/PlayerCar.h"
#include "platform/system/AbnormalExit.h"

CGameSession::CGameSession() : CGameSession(1) {}

CGameSession::CGameSession(int level) : m_level(level), m_levelData(new CLevelData) {}

CGameSession::~CGameSession() {
    DestroyObjects();
    DestroyLevelData();
    ReleaseHighScoreTable();
}

void CGameSession::LoadLevelFile() {
    m_levelData->Load();
    // Without a single segment the level would have no car and never end: only Escape would
    // lead out of it. Such a file ends the program as one that cannot be opened does.
    if (m_levelData->m_segmentCount == 0)
        platform::AbnormalExit("\"" + g_levelFileName + "\" holds no level segment");
    m_state = SessionStartLevel;
}

void CGameSession::BuildLevel() {
    m_objects = m_levelData->BuildObjects(m_level);
    m_objectCount = m_levelData->GetObjectCount();
    m_levelLength = m_levelData->GetLength();
    for (int i = 0; i < m_objectCount; ++i) {
        if (m_objects[i]->IsPlayer()) {
            static_cast<CPlayerCar*>(m_objects[i])->m_lives = m_lives;
            break;
        }
    }
    m_state = SessionCountdown;
    m_countdownEnd = g_clock->m_now + 3.0f;
}

void CGameSession::MoveObjects() {
    if (m_state != SessionRacing)
        return;
    for (int i = 0; i < m_objectCount; ++i)
        m_objects[i]->Move();
}

void CGameSession::UpdateAudio() {
    if (m_state != SessionCountdown && m_state != SessionRacing)
        return;
    for (int i = 0; i < m_objectCount; ++i) {
        if (m_objects[i]->IsPlayer()) {
            UpdateAudio3D(m_objects, m_objectCount, *m_objects[i]->m_data);
            return;
        }
    }
}

void CGameSession::CollideWithAll(CTrackObject* active) {
    ::CollideWithAll(active, m_objects, m_objectCount);
}

void CGameSession::AddLevelScore() {
    const float k = 3.0f * 0.5f;
    const int base = m_coins * 10;
    const float par = m_levelLength / 30.0f - k;
    const float best = m_levelLength / 100.0f - k;
    // m_raceTime already leaves the pauses out; taking them off again makes paused time count
    // against the margin just as racing time does.
    const float margin = par - m_raceTime - m_pausedTotal;
    if (margin > 0.0f && m_lives > 0)
        m_score += static_cast<int>(((margin / (par - best)) * 3.0f + 1.0f) * base);
    else
        m_score += base;
}

void CGameSession::DestroyObjects() {
    if (m_objects == nullptr)
        return;
    for (int i = 0; i < m_objectCount; ++i) {
        delete m_objects[i]->m_data;
        delete m_objects[i];
    }
    delete[] m_objects;
    m_objects = nullptr;
}

void CGameSession::DestroyLevelData() {
    delete m_levelData;
    m_levelData = nullptr;
}
