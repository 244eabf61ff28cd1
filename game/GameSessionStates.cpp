// The frame-by-frame course of a game: level announcement, countdown, race, pause, level
// completion, initials entry and game over.
#include <string>

#include "audio/PositionalAudio.h"
#include "audio/SoundBank.h"
#include "audio/Speech.h"
#include "game/GameClock.h"
#include "game/GameSession.h"
#include "game/HighScoreFileName.h"
#include "game/HighScoreTable.h"
#include "game/KeyState.h"
#include "game/PlayerCar.h"

namespace {

bool Held(int slot) {
    return g_keys->IsDown(slot);
}

} // namespace

void CGameSession::Update() {
    switch (m_state) {
    case SessionLoadLevel:
        LoadLevelFile();
        LoadGameSounds();
        break;
    case SessionStartLevel:
        StartLevel();
        break;
    case SessionCountdown:
        UpdateCountdown();
        break;
    case SessionRacing:
        UpdateRace();
        break;
    case SessionPaused:
        UpdatePaused();
        break;
    case SessionLevelComplete:
        UpdateLevelComplete();
        break;
    case SessionEnterInitials:
        UpdateInitials();
        break;
    case SessionGameOver:
        UpdateGameOver();
        break;
    default:
        break;
    }
}

void CGameSession::AnnounceLevel() {
    Speak("Level " + std::to_string(m_level));
}

void CGameSession::StartLevel() {
    AnnounceLevel();
    BuildLevel();
    m_pausedTotal = 0.0f;
    m_pauseStart = 0.0f;
    StartRaceAudio(m_objects, m_objectCount);
    PlayGameSound(GameSoundLevelStart);
}

void CGameSession::UpdateCountdown() {
    const float now = g_clock->m_now;
    if (Held(KeyEscape)) {
        // The pause sound is frozen with the rest and heard when the game resumes.
        m_pauseStart = now;
        m_state = SessionPaused;
        PlayGameSound(GameSoundPause);
        PauseAllSounds();
        m_resumeState = SessionCountdown;
        return;
    }
    if (now >= m_countdownEnd) {
        m_state = SessionRacing;
        m_raceStart = now;
        m_pausedTotal = 0.0f;
        m_pauseStart = 0.0f;
    }
    for (int i = 0; i < m_objectCount; ++i) {
        CTrackObject* object = m_objects[i];
        if (object->m_data->m_kind == KindCamera && object->m_data->m_nextThink < now)
            object->Think();
    }
}

void CGameSession::UpdateRace() {
    const float now = g_clock->m_now;
    if (Held(KeyEscape)) {
        // Paused first, so the pause sound is heard at once.
        m_pauseStart = now;
        m_state = SessionPaused;
        PauseAllSounds();
        PlayGameSound(GameSoundPause);
        m_resumeState = SessionRacing;
        return;
    }
    // A level end or a death does not end the pass: the other objects still take their turn.
    for (int i = 0; i < m_objectCount; ++i) {
        CTrackObject* object = m_objects[i];
        if ((object->m_data->m_flags & FlagActiveCollider) != 0)
            CollideWithAll(object);
        if (object->IsPlayer()) {
            auto* car = static_cast<CPlayerCar*>(object);
            car->HandleInput();
            car->UpdateLaneChange();
        }
        if (!(now > object->m_data->m_nextThink))
            continue;
        object->Think();
        if (!object->IsPlayer())
            continue;
        auto* car = static_cast<CPlayerCar*>(object);
        m_coins = car->m_coins;
        m_lives = car->m_lives;
        car->m_level = m_level;
        if (car->m_data->m_position.m_z > m_levelLength) {
            PlayGameSound(GameSoundLevelEnd);
            m_state = SessionLevelComplete;
            EndRace(now);
        }
        if (car->m_data->m_state == PlayerDead) {
            PauseAllSounds();
            PlayGameSound(GameSoundDeath);
            m_state = SessionGameOver;
            EndRace(now);
            MakeHighScoreTable();
            if (m_highScores->Qualifies(m_score)) {
                m_state = SessionEnterInitials;
                // Also pauses the death sound just started.
                PauseAllSounds();
                PlayGameSound(GameSoundFirstInitial);
            }
        }
    }
}

void CGameSession::EndRace(float now) {
    m_raceEnd = now;
    m_raceTime = now - m_raceStart - m_pausedTotal;
    AddLevelScore();
    m_coins = 0;
}

void CGameSession::UpdatePaused() {
    const float now = g_clock->m_now;
    if (now - m_pauseStart > 0.5f && Held(KeyEscape)) {
        // The player gives up; the interrupted level is not scored.
        MakeHighScoreTable();
        if (m_highScores->Qualifies(m_score)) {
            m_state = SessionEnterInitials;
            PauseAllSounds();
            m_escapeRepeat = now + 0.15f;
            PlayGameSound(GameSoundFirstInitial);
            return;
        }
        m_raceEnd = m_pauseStart;
        EnterGameOver(now);
        return;
    }
    if (Held(KeySpace)) {
        m_state = m_resumeState;
        m_pausedTotal += now - m_pauseStart;
        m_pauseStart = 0.0f;
        ResumeAllSounds();
    }
}

void CGameSession::UpdateLevelComplete() {
    const float now = g_clock->m_now;
    if (!m_levelCompleteEntered) {
        PlayGameSound(GameSoundLevelEnd);
        m_levelCompleteEntered = true;
        m_nextScoreAnnouncement = now + 3.5f;
        m_continueAllowedAt = now + 4.5f;
    }
    if (now > m_nextScoreAnnouncement) {
        Speak(std::to_string(m_score));
        m_nextScoreAnnouncement = now + 10.0f;
        PlayGameSound(GameSoundStartNext);
    }
    if ((Held(KeySpace) || Held(KeyEscape)) && m_continueAllowedAt < now) {
        m_state = SessionStartLevel;
        DestroyObjects();
        ++m_level;
        m_levelCompleteEntered = false;
    }
}

namespace {

// The initials as entered and spoken: each letter followed by a full stop.
std::string InitialsText(const char (&initials)[3]) {
    std::string text;
    for (char c : initials) {
        text += c;
        text += '.';
    }
    return text;
}

} // namespace

void CGameSession::UpdateInitials() {
    const float now = g_clock->m_now;
    if (Held(KeyEscape) && now >= m_escapeRepeat) {
        switch (m_currentInitial) {
        case 0:
            ReleaseHighScoreTable();
            EnterGameOver(now);
            return;
        case 1:
            m_currentInitial = 0;
            PlayGameSound(GameSoundFirstInitial);
            break;
        case 2:
            m_currentInitial = 1;
            PlayGameSound(GameSoundSecondInitial);
            break;
        default:
            break;
        }
        m_escapeRepeat = now + 0.15f;
    }
    if (Held(KeySpace) && now >= m_spaceRepeat) {
        switch (m_currentInitial) {
        case 0:
            PlayGameSound(GameSoundSecondInitial);
            m_currentInitial = 1;
            break;
        case 1:
            PlayGameSound(GameSoundThirdInitial);
            m_currentInitial = 2;
            break;
        case 2:
            // Rewrites the file and speaks the result before the game goes on.
            m_highScores->AddScore(InitialsText(m_initials), m_score);
            ReleaseHighScoreTable();
            EnterGameOver(now);
            break;
        default:
            break;
        }
        m_spaceRepeat = now + 0.4f;
    }
    char& initial = m_initials[m_currentInitial];
    if (Held(KeyUp) && now >= m_upRepeat) {
        initial = initial == 'A' ? 'Z' : static_cast<char>(initial - 1);
        m_nextInitialsAnnouncement = 0.0f;
        m_upRepeat = now + 0.15f;
    }
    if (Held(KeyDown) && now >= m_downRepeat) {
        initial = initial == 'Z' ? 'A' : static_cast<char>(initial + 1);
        m_nextInitialsAnnouncement = 0.0f;
        m_downRepeat = now + 0.15f;
    }
    if (now > m_nextInitialsAnnouncement) {
        Speak(InitialsText(m_initials));
        m_nextInitialsAnnouncement = now + 5.0f;
    }
}

void CGameSession::EnterGameOver(float now) {
    m_state = SessionGameOver;
    m_exitAllowedAt = m_nextCreditsTime = now + 2.0f;
    PlayGameSound(GameSoundDeath);
}

void CGameSession::UpdateGameOver() {
    const float now = g_clock->m_now;
    if ((Held(KeyEscape) || Held(KeySpace)) && m_exitAllowedAt < now) {
        m_state = SessionFinished;
        FreeGameSounds();
        DestroyObjects();
        DestroyLevelData();
        ReleaseHighScoreTable();
    }
    if (m_nextCreditsTime < now) {
        PlayGameSound(GameSoundCredits);
        m_nextCreditsTime = now + 7.0f;
    }
}

void CGameSession::MakeHighScoreTable() {
    if (m_highScores == nullptr)
        m_highScores = new CHighScoreTable(g_highScoreFileName);
}

void CGameSession::ReleaseHighScoreTable() {
    delete m_highScores;
    m_highScores = nullptr;
}
