/*
 * Runs the menu as a state machine: each Update turns held keys into presses, then lets the
 * handler of the current m_state act on them unless m_busyUntil is still ahead. Handlers move on
 * by setting m_state, and a screen that needs a pause sets m_busyUntil as well. The title step
 * loads the sounds that the later screens play, and Finish frees them.
 */
#include "game/MainMenu.h"

#include <string>

#include "audio/SoundBank.h"
#include "audio/Speech.h"
#include "game/GameClock.h"
#include "game/HighScoreFileName.h"
#include "game/KeyState.h"

namespace {

constexpr float kTitleWait = 1.6f;
constexpr float kFirstPromptDelay = 7.1f;
constexpr float kPromptInterval = 5.0f;
constexpr float kArrowRepeat = 0.25f;
constexpr float kButtonRepeat = 0.5f; // Escape and Space
constexpr float kScreenChangeWait = 1.0f;
constexpr float kHighScoreReadoutDelay = 1.25f;
constexpr float kTrainingLength = 72.0f;
constexpr float kLevelAnnouncementDelay = 0.3f;
constexpr float kLevelAnnouncementInterval = 5.0f;

// A held key acts when first seen and again each time its repeat interval has passed.
void ReadKey(int slot, float interval, float& repeat, bool& pressed) {
    const float now = g_clock->m_now;
    // Release clears the timer, so a fresh press acts at once however soon it follows. A key held
    // from 10.0 with an interval of 0.25 acts at 10.0 and again in the first frame after 10.25.
    if (!g_keys->IsDown(slot)) {
        repeat = 0.0f;
        return;
    }
    if (repeat < now) {
        pressed = true;
        repeat = now + interval;
    }
}

} // namespace

CMainMenu::CMainMenu() = default;

void CMainMenu::Update() {
    ReadKeys();
    // Keys are read before this check, so a press during a wait is used up and lost; a key still
    // held acts again once its repeat falls due after the wait.
    if (!(m_busyUntil < g_clock->m_now))
        return;
    switch (m_state) {
    case MenuInit:
        m_state = MenuTitle;
        break;
    case MenuTitle:
        TitleStep();
        break;
    case MenuMain:
        UpdateMainMenu();
        break;
    case MenuChooseLevel:
        UpdateChooseLevel();
        break;
    case MenuHighScores:
        UpdateHighScores();
        break;
    case MenuTraining:
        UpdateTraining();
        break;
    default:
        break;
    }
}

void CMainMenu::ReadKeys() {
    m_upPressed = m_downPressed = m_rightPressed = m_leftPressed = false;
    m_escapePressed = m_spacePressed = false;
    ReadKey(KeyUp, kArrowRepeat, m_upRepeat, m_upPressed);
    ReadKey(KeyDown, kArrowRepeat, m_downRepeat, m_downPressed);
    ReadKey(KeyLeft, kArrowRepeat, m_leftRepeat, m_leftPressed);
    ReadKey(KeyRight, kArrowRepeat, m_rightRepeat, m_rightPressed);
    ReadKey(KeyEscape, kButtonRepeat, m_backRepeat, m_escapePressed);
    ReadKey(KeySpace, kButtonRepeat, m_spaceRepeat, m_spacePressed);
}

void CMainMenu::TitleStep() {
    LoadMenuSounds();
    PlayMenuSound(MenuSoundTitle);
    PlayMenuSound(MenuSoundMusic);
    m_state = MenuMain;
    m_busyUntil = g_clock->m_now + kTitleWait;
}

void CMainMenu::Finish(int finalState) {
    // Update has no case for either final state, so later frames only read the keys.
    m_state = finalState;
    FreeMenuSounds();
}

void CMainMenu::UpdateMainMenu() {
    const float now = g_clock->m_now;
    if (!m_instructionsPlayed) {
        PlayMenuSound(MenuSoundInstructions);
        m_instructionsPlayed = true;
        m_nextPrompt = now + kFirstPromptDelay;
    }
    if (m_escapePressed) {
        Finish(MenuQuit);
        return;
    }
    if (m_spacePressed) {
        switch (m_selection) {
        case 0:
            m_state = MenuTraining;
            m_trainingEnd = now + kTrainingLength;
            break;
        case 1:
            PlayMenuSound(MenuSoundChooseLevel);
            m_state = MenuChooseLevel;
            m_busyUntil = now + kScreenChangeWait;
            break;
        case 2:
            m_state = MenuHighScores;
            m_busyUntil = now + kScreenChangeWait;
            m_highScoreReadoutTime = now + kHighScoreReadoutDelay;
            break;
        case 3:
            Finish(MenuQuit);
            return;
        default:
            break;
        }
    }
    if (m_downPressed) {
        // A deadline of 0 is already past, so the new item is heard in this same frame.
        m_nextPrompt = 0.0f;
        m_selection = (m_selection + 1) % kItemCount;
    }
    if (m_upPressed) {
        m_nextPrompt = 0.0f;
        // Adding kItemCount - 1 steps back without a negative remainder: from item 0, (0 + 3) % 4
        // gives 3, the last item.
        m_selection = (m_selection + kItemCount - 1) % kItemCount;
    }
    if (m_nextPrompt < now) {
        PlayMenuSound(SelectionSound());
        m_nextPrompt = now + kPromptInterval;
    }
}

void CMainMenu::UpdateChooseLevel() {
    const float now = g_clock->m_now;
    if (m_escapePressed) {
        m_state = MenuMain;
        m_busyUntil = now + kScreenChangeWait;
    }
    if (m_spacePressed)
        Finish(MenuStartGame);
    if (m_rightPressed || m_downPressed) {
        // Each step puts the spoken number off by 0.3 s, longer than the 0.25 s repeat, so at
        // short frame times a held arrow keeps the level unspoken until it is released.
        m_nextLevelAnnouncement = now + kLevelAnnouncementDelay;
        if (++m_level > kLastLevel)
            m_level = kLastLevel;
        else
            PlayMenuSound(MenuSoundBeep);
    }
    if (m_leftPressed || m_upPressed) {
        m_nextLevelAnnouncement = now + kLevelAnnouncementDelay;
        if (--m_level < kFirstLevel)
            m_level = kFirstLevel;
        else
            PlayMenuSound(MenuSoundBeep);
    }
    if (now > m_nextLevelAnnouncement) {
        Speak(std::to_string(m_level));
        m_nextLevelAnnouncement = now + kLevelAnnouncementInterval;
    }
}

void CMainMenu::UpdateHighScores() {
    // A table made anew on each visit reads the file again, so scores saved since the last visit
    // are heard.
    if (m_highScores == nullptr)
        m_highScores = std::make_unique<CHighScoreTable>(g_highScoreFileName);
    if (m_highScoreReadoutTime < g_clock->m_now) {
        m_highScores->SpeakTable();
        m_state = MenuMain;
        m_highScores.reset();
    }
}

void CMainMenu::UpdateTraining() {
    const float now = g_clock->m_now;
    // The first frame only starts the narration and does not act on Escape; the flag is cleared on
    // leaving so that the next visit starts it again.
    if (!m_trainingStarted) {
        PlayMenuSound(MenuSoundTrainingNarration);
        m_trainingStarted = true;
        return;
    }
    if (m_trainingEnd < now || m_escapePressed) {
        m_state = MenuMain;
        m_trainingStarted = false;
        m_busyUntil = now + kScreenChangeWait;
        PlayMenuSound(MenuSoundMusic);
    }
}

int CMainMenu::SelectionSound() const {
    // Counts on the item sounds following MenuSoundTraining in the order of the selections: 2, the
    // high scores, gives MenuSoundTraining + 2.
    return m_selection >= 0 && m_selection < kItemCount ? MenuSoundTraining + m_selection : -1;
}
