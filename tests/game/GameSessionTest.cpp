#include "game/GameSession.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/GameClock.h"
#include "game/KeyState.h"
#include "game/PlayerCar.h"
#include "platform/mixer/Mixer.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundQueries.h"
#include "platform/speech/Speech.h"
#include "tests/support/GameGlobals.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"

namespace {

namespace query = platform::sound::query;

constexpr float kFrame = 1.0f / 60.0f;

// A level file of the given rows as a segment of class 1 and again of class 2: every level up to
// 4 is that segment repeated until it holds 300 rows, whatever the draws.
std::string LevelFile(const std::vector<std::string>& rows) {
    std::string text;
    for (const char* difficulty : {"1", "2"}) {
        text += std::string("segment only\r\ndifficulty ") + difficulty + "\r\n";
        for (const std::string& row : rows)
            text += "line " + row + "\r\n";
        text += "segment end\r\n";
    }
    return text;
}

const std::vector<std::string> kCoinRows(10, "_ C _");
// An obstacle in every lane at the start of every segment: a car that keeps its lane crashes.
const std::vector<std::string> kWallRows = {"B B B", "_ _ _", "_ _ _", "_ _ _", "_ _ _",
                                            "_ _ _", "_ _ _", "_ _ _", "_ _ _", "_ _ _"};

const std::string kHighScores = "1 AAA. 5000\r\n2 BBB. 4000\r\n3 CCC. 3000\r\n4 DDD. 2000\r\n"
                                "5 EEE. 1000\r\n";

class Session : public testing::Test {
  protected:
    void SetUp() override {
        platform::speech::SetMode(platform::speech::Mode::Silent);
        platform::speech::SetObserver([this](const std::string& text, double) {
            m_spoken.push_back({text, g_clock->m_now, query::PlayLog().size()});
        });
        test::WriteFile("highscores.kvh", kHighScores);
    }

    void TearDown() override { platform::speech::SetObserver({}); }

    void UseLevel(const std::vector<std::string>& rows) {
        test::WriteFile("leveldata.kvl", LevelFile(rows));
    }

    // One frame as the mode manager runs it.
    void Frame(float dt = kFrame) {
        if (m_beforeFrame)
            m_beforeFrame(dt);
        m_globals.Step(dt);
        m_session.Update();
        m_session.MoveObjects();
        m_session.UpdateAudio();
    }

    // Runs frames until the predicate holds; fails after the given simulated time.
    void RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            if (done())
                return;
            Frame();
        }
        FAIL() << "not reached within " << seconds << " s";
    }

    void RunUntilState(int state, float seconds = 120.0f) {
        RunUntil([&] { return m_session.m_state == state; }, seconds);
    }

    void RunFor(float seconds) {
        for (long n = std::lround(seconds / kFrame); n > 0; --n)
            Frame();
    }

    CPlayerCar& Car() { return *static_cast<CPlayerCar*>(m_session.m_objects[0]); }
    float Now() const { return g_clock->m_now; }

    // A text spoken, in the frame of the given time, after that many sounds had started.
    struct Spoken {
        std::string text;
        float at;
        size_t soundsBefore;
    };

    test::InTempDir m_dir;
    test::GameGlobals m_globals;
    CGameSession m_session;
    std::vector<Spoken> m_spoken;
    std::function<void(float dt)> m_beforeFrame;
};

TEST(SessionConstruction, StartsAtItsLevelWithTheInitialValues) {
    CGameSession first;
    CGameSession chosen(20);
    for (auto [session, level] : {std::pair{&first, 1}, std::pair{&chosen, 20}}) {
        EXPECT_EQ(session->m_level, level);
        EXPECT_EQ(session->m_state, SessionLoadLevel);
        EXPECT_EQ(session->m_score, 0);
        EXPECT_EQ(session->m_lives, 3);
        EXPECT_EQ(session->m_coins, 0);
        EXPECT_EQ(session->m_resumeState, -1);
        EXPECT_EQ(session->m_objectCount, -1);
        EXPECT_EQ(session->m_objects, nullptr);
        EXPECT_NE(session->m_levelData, nullptr);
        EXPECT_EQ(session->m_highScores, nullptr);
        EXPECT_EQ(std::string(session->m_initials, 3), "AAA");
        EXPECT_EQ(session->m_currentInitial, 0);
    }
}

// The worked example of the level score: 3000 units long, 10 coins.
struct ScoreCase {
    float raceTime;
    float pausedTotal;
    int lives;
    int coins;
    int expected;
};

class LevelScore : public testing::TestWithParam<ScoreCase> {};

TEST_P(LevelScore, MultipliesTheCoinsByTheTimeMargin) {
    const ScoreCase c = GetParam();
    CGameSession session;
    session.m_score = 1000;
    session.m_levelLength = 3000.0f;
    session.m_raceTime = c.raceTime;
    session.m_pausedTotal = c.pausedTotal;
    session.m_lives = c.lives;
    session.m_coins = c.coins;
    session.AddLevelScore();
    EXPECT_EQ(session.m_score, 1000 + c.expected);
}

INSTANTIATE_TEST_SUITE_P(WorkedExample, LevelScore,
                         testing::Values(ScoreCase{50.0f, 0.0f, 2, 10, 307},
                                         ScoreCase{40.0f, 10.0f, 2, 10, 307}, // pauses count
                                         ScoreCase{50.0f, 0.0f, 0, 10, 100},  // dead: base only
                                         ScoreCase{100.0f, 0.0f, 2, 10, 100}, // beyond par
                                         ScoreCase{98.5f, 0.0f, 2, 10, 100},  // exactly par
                                         ScoreCase{28.5f, 0.0f, 2, 10, 400},  // exactly best
                                         ScoreCase{10.0f, 0.0f, 2, 0, 0}));   // no coins

// Records every contact as "active>touched" and can take itself off the track like a coin.
class Probe : public CTrackObject {
  public:
    Probe(const char* name, std::vector<std::string>* log, float radius, Vec3 position,
          bool consumedOnTouch = false)
        : m_name(name), m_log(log), m_consumedOnTouch(consumedOnTouch) {
        m_data = &m_record;
        m_record.m_radius = radius;
        m_record.m_position = position;
        m_record.m_flags = FlagCollidable;
    }
    void Think() override {}
    void Reset() override {}
    void Consume() override {}
    void OnCollide(CTrackObject* other) override {
        m_log->push_back(m_name + ">" + static_cast<Probe*>(other)->m_name);
        if (m_consumedOnTouch)
            m_record.m_flags &= ~FlagCollidable;
    }

    std::string m_name;
    std::vector<std::string>* m_log;
    bool m_consumedOnTouch;
    TrackObjectData m_record;
};

TEST(SessionCollisions, TouchOnlyCloserThanTheSumOfTheRadiiActiveFirst) {
    std::vector<std::string> log;
    // Radii 3 + 2: 5 apart is no contact, a hair closer is.
    Probe car("car", &log, 3.0f, {0.0f, 0.0f, 0.0f});
    Probe atSum("atSum", &log, 2.0f, {3.0f, 0.0f, 4.0f});
    Probe closer("closer", &log, 2.0f, {0.0f, 0.0f, 4.999f});
    Probe inside("inside", &log, 2.0f, {0.0f, -2.0f, 1.0f}, true);
    CTrackObject* objects[] = {&car, &atSum, &closer, &inside};

    CGameSession session;
    session.m_objects = objects;
    session.m_objectCount = 4;
    session.CollideWithAll(&car);
    // The car meets itself too (it is collidable); its own reaction to that is its business.
    EXPECT_EQ(log, (std::vector<std::string>{"car>car", "car>car", "car>closer", "closer>car",
                                             "car>inside", "inside>car"}));

    // Taken off the track by the first contact: not met again.
    log.clear();
    car.m_record.m_flags = 0;
    session.CollideWithAll(&car);
    EXPECT_EQ(log, (std::vector<std::string>{"car>closer", "closer>car"}));
    session.m_objects = nullptr; // not the session's to delete
}

// One deadline of the game's states, tried on a fresh game just before it, exactly at it and just
// after it. Most act only later than their deadline; the countdown's end and the initials' key
// repeats act at it already.
struct DeadlineCase {
    const char* name;
    int state;
    std::vector<int> keys;
    std::function<void(CGameSession&, float deadline)> arm;
    std::function<bool(const CGameSession&)> acted;
    bool actsAtTheDeadline;
};

TEST_F(Session, DeadlinesActStrictlyLaterOrAtTheirTime) {
    constexpr float kFar = 1.0e9f;
    constexpr float kDeadline = 100.0f;
    const std::vector<DeadlineCase> cases = {
        {"countdown ends",
         SessionCountdown,
         {},
         [](CGameSession& s, float t) { s.m_countdownEnd = t; },
         [](const CGameSession& s) { return s.m_state == SessionRacing; },
         true},
        {"Escape gives up after 0.5 s of pause",
         SessionPaused,
         {KeyEscape},
         [](CGameSession& s, float t) { s.m_pauseStart = t - 0.5f; },
         [](const CGameSession& s) { return s.m_state != SessionPaused; },
         false},
        {"score spoken after a passed level",
         SessionLevelComplete,
         {},
         [](CGameSession& s, float t) {
             s.m_levelCompleteEntered = true;
             s.m_nextScoreAnnouncement = t;
             s.m_continueAllowedAt = kFar;
         },
         [](const CGameSession& s) { return s.m_nextScoreAnnouncement > kDeadline + 1.0f; },
         false},
        {"Space goes on after a passed level",
         SessionLevelComplete,
         {KeySpace},
         [](CGameSession& s, float t) {
             s.m_levelCompleteEntered = true;
             s.m_nextScoreAnnouncement = kFar;
             s.m_continueAllowedAt = t;
         },
         [](const CGameSession& s) { return s.m_state == SessionStartLevel; },
         false},
        {"initials spoken again",
         SessionEnterInitials,
         {},
         [](CGameSession& s, float t) { s.m_nextInitialsAnnouncement = t; },
         [](const CGameSession& s) { return s.m_nextInitialsAnnouncement > kDeadline + 1.0f; },
         false},
        {"Escape repeats in the initials",
         SessionEnterInitials,
         {KeyEscape},
         [](CGameSession& s, float t) {
             s.m_currentInitial = 2;
             s.m_escapeRepeat = t;
             s.m_nextInitialsAnnouncement = kFar;
         },
         [](const CGameSession& s) { return s.m_currentInitial == 1; },
         true},
        {"Space repeats in the initials",
         SessionEnterInitials,
         {KeySpace},
         [](CGameSession& s, float t) {
             s.m_spaceRepeat = t;
             s.m_nextInitialsAnnouncement = kFar;
         },
         [](const CGameSession& s) { return s.m_currentInitial == 1; },
         true},
        {"Up repeats in the initials",
         SessionEnterInitials,
         {KeyUp},
         [](CGameSession& s, float t) { s.m_upRepeat = t; },
         [](const CGameSession& s) { return s.m_initials[0] == 'Z'; },
         true},
        {"Down repeats in the initials",
         SessionEnterInitials,
         {KeyDown},
         [](CGameSession& s, float t) { s.m_downRepeat = t; },
         [](const CGameSession& s) { return s.m_initials[0] == 'B'; },
         true},
        {"Escape leaves the game over",
         SessionGameOver,
         {KeyEscape},
         [](CGameSession& s, float t) {
             s.m_exitAllowedAt = t;
             s.m_nextCreditsTime = kFar;
         },
         [](const CGameSession& s) { return s.m_state == SessionFinished; },
         false},
        {"credits start again",
         SessionGameOver,
         {},
         [](CGameSession& s, float t) {
             s.m_exitAllowedAt = kFar;
             s.m_nextCreditsTime = t;
         },
         [](const CGameSession& s) { return s.m_nextCreditsTime > kDeadline + 1.0f; },
         false},
    };
    for (const DeadlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (float now :
             {std::nextafter(kDeadline, 0.0f), kDeadline, std::nextafter(kDeadline, kFar)}) {
            CGameSession session;
            session.m_state = c.state;
            c.arm(session, kDeadline);
            m_globals.m_clock.m_now = now;
            m_globals.Hold(c.keys);
            session.Update();
            const bool expected = now > kDeadline || (now == kDeadline && c.actsAtTheDeadline);
            EXPECT_EQ(c.acted(session), expected) << "at " << now - kDeadline << " s";
        }
    }
}

TEST_F(Session, LoadsBuildsCountsDownThreeSecondsAndRaces) {
    UseLevel(kCoinRows);
    Frame();
    EXPECT_EQ(m_session.m_state, SessionStartLevel);
    m_session.m_lives = 2;
    Frame();
    const float levelStart = Now();
    ASSERT_EQ(m_session.m_state, SessionCountdown);
    EXPECT_FLOAT_EQ(m_session.m_countdownEnd, levelStart + 3.0f);
    // 300 coins in the centre lane; segments of 10 rows start every 120 units from z = 20, so the
    // last coin stands at 20 + 29 * 120 + 90.
    EXPECT_EQ(m_session.m_objectCount, 302);
    EXPECT_FLOAT_EQ(m_session.m_levelLength, 3590.0f + 30.0f);
    ASSERT_TRUE(m_session.m_objects[0]->IsPlayer());
    EXPECT_EQ(Car().m_lives, 2);

    // Only the camera thinks during the countdown, and nothing moves by MoveObjects.
    const Vec3 cameraStart = m_session.m_objects[1]->m_data->m_position;
    Car().m_data->m_speed = 50.0f;
    Frame();
    EXPECT_EQ(Car().m_data->m_position.m_z, 0.0f);
    EXPECT_NE(m_session.m_objects[1]->m_data->m_position.m_z, cameraStart.m_z);
    Car().m_data->m_speed = 0.0f;

    RunUntilState(SessionRacing, 4.0f);
    EXPECT_GE(Now(), m_session.m_countdownEnd);
    EXPECT_LT(Now() - kFrame, m_session.m_countdownEnd);
    EXPECT_EQ(m_session.m_raceStart, Now());
    // The car's first think, in the next frame, rolls it off.
    EXPECT_EQ(Car().m_data->m_speed, 0.0f);
    Frame();
    EXPECT_GT(Car().m_data->m_speed, 0.0f);
    EXPECT_GT(Car().m_data->m_position.m_z, 0.0f);
}

TEST_F(Session, PassedLevelIsScoredThenTheNextCarriesTheLives) {
    UseLevel(kCoinRows);
    m_globals.Hold({KeyUp});
    RunUntilState(SessionRacing);
    RunUntilState(SessionLevelComplete);
    const float passedAt = Now();
    EXPECT_GT(Car().m_data->m_position.m_z, m_session.m_levelLength);
    EXPECT_EQ(m_session.m_raceEnd, passedAt);
    EXPECT_FLOAT_EQ(m_session.m_raceTime, passedAt - m_session.m_raceStart);
    EXPECT_EQ(m_session.m_coins, 0);
    // All 300 coins, well under par: more than the coins alone.
    EXPECT_GT(m_session.m_score, 3000);
    EXPECT_LT(m_session.m_score, 12000);
    EXPECT_EQ(m_session.m_lives, 3);

    // Space held from the moment the level is passed goes on after 4.5 s of the screen.
    m_globals.Hold({KeySpace});
    m_session.m_lives = 2;
    RunUntilState(SessionStartLevel, 6.0f);
    EXPECT_GT(Now(), passedAt + kFrame + 4.5f);
    EXPECT_LT(Now(), passedAt + kFrame + 4.5f + 2 * kFrame);
    EXPECT_EQ(m_session.m_level, 2);
    EXPECT_EQ(m_session.m_objects, nullptr);
    EXPECT_FALSE(m_session.m_levelCompleteEntered);
    Frame();
    ASSERT_EQ(m_session.m_state, SessionCountdown);
    EXPECT_EQ(Car().m_lives, 2);
}

TEST_F(Session, EscapeHeldFromTheLevelEndPausesTheNextCountdownThenGivesUp) {
    UseLevel(kCoinRows);
    m_globals.Hold({KeyUp});
    RunUntilState(SessionLevelComplete);
    const int score = m_session.m_score;
    m_globals.Hold({KeyEscape});
    RunUntilState(SessionStartLevel, 6.0f);
    Frame();
    EXPECT_EQ(m_session.m_state, SessionCountdown);
    Frame();
    EXPECT_EQ(m_session.m_state, SessionPaused);
    EXPECT_EQ(m_session.m_resumeState, SessionCountdown);
    const float pausedAt = Now();
    // The first level's score beats place 1, so giving up leads to the initials.
    RunUntilState(SessionEnterInitials, 1.0f);
    EXPECT_GT(Now() - pausedAt, 0.5f);
    EXPECT_EQ(m_session.m_score, score);
    EXPECT_EQ(m_session.m_level, 2);
}

TEST_F(Session, FourthCrashWithoutAQualifyingScoreEndsTheGame) {
    UseLevel(kWallRows);
    RunUntilState(SessionRacing);
    RunUntil([&] { return m_session.m_state != SessionRacing; }, 60.0f);
    EXPECT_EQ(m_session.m_state, SessionGameOver);
    EXPECT_EQ(m_session.m_lives, 0);
    EXPECT_EQ(Car().m_data->m_state, PlayerDead);
    EXPECT_EQ(m_session.m_raceEnd, Now());
    EXPECT_EQ(m_session.m_score, 0);
    ASSERT_NE(m_session.m_highScores, nullptr);
    // A death sets no exit time: Space leaves at once and everything is released.
    m_globals.Hold({KeySpace});
    Frame();
    EXPECT_EQ(m_session.m_state, SessionFinished);
    EXPECT_EQ(m_session.m_objects, nullptr);
    EXPECT_EQ(m_session.m_levelData, nullptr);
    EXPECT_EQ(m_session.m_highScores, nullptr);
    EXPECT_EQ(test::ReadFile("highscores.kvh"), kHighScores);
}

class SessionInitials : public Session {
  protected:
    // A death with a score that beats place 5.
    void DieWithScore(int score) {
        UseLevel(kWallRows);
        RunUntilState(SessionRacing);
        m_session.m_score = score;
        RunUntilState(SessionEnterInitials, 60.0f);
    }

    // Holds the keys for one frame, then releases them for one.
    void Press(std::vector<int> keys) {
        m_globals.Hold(std::move(keys));
        Frame();
        m_globals.Hold({});
        Frame();
    }
};

TEST_F(SessionInitials, AreEnteredAndSubmittedIntoTheRewrittenFile) {
    DieWithScore(1500);
    EXPECT_EQ(m_session.m_currentInitial, 0);

    // Up held steps back one letter every 0.15 s, from A round to Z and on.
    m_globals.Hold({KeyUp});
    Frame();
    EXPECT_EQ(m_session.m_initials[0], 'Z');
    RunFor(8 * kFrame);
    EXPECT_EQ(m_session.m_initials[0], 'Z');
    RunFor(2 * kFrame);
    EXPECT_EQ(m_session.m_initials[0], 'Y');
    m_globals.Hold({});
    Frame();

    Press({KeySpace});
    EXPECT_EQ(m_session.m_currentInitial, 1);
    RunFor(0.4f);
    Press({KeyDown});
    EXPECT_EQ(m_session.m_initials[1], 'B');
    Press({KeySpace});
    EXPECT_EQ(m_session.m_currentInitial, 2);
    // Left and Right change nothing here.
    RunFor(0.4f);
    Press({KeyLeft, KeyRight});
    EXPECT_EQ(std::string(m_session.m_initials, 3), "YBA");

    m_globals.Hold({KeySpace});
    Frame();
    EXPECT_EQ(m_session.m_state, SessionGameOver);
    EXPECT_EQ(m_session.m_highScores, nullptr);
    EXPECT_FLOAT_EQ(m_session.m_exitAllowedAt, Now() + 2.0f);
    EXPECT_EQ(test::ReadFile("highscores.kvh"), "1 AAA. 5000\r\n2 BBB. 4000\r\n3 CCC. 3000\r\n"
                                                "4 DDD. 2000\r\n5 Y.B.A. 1500\r\n");

    // Space still held leaves only after the 2 s.
    RunFor(1.9f);
    EXPECT_EQ(m_session.m_state, SessionGameOver);
    RunUntilState(SessionFinished, 0.2f);
}

TEST_F(SessionInitials, AreSpokenAtOnceEveryFiveSecondsAndAfterEachChange) {
    DieWithScore(1500);
    m_spoken.clear();
    Frame();
    const float enteredAt = Now();
    RunUntil([&] { return m_spoken.size() == 2; }, 6.0f);
    ASSERT_EQ(m_spoken.size(), 2u);
    EXPECT_EQ(m_spoken[0].text, "A.A.A.");
    EXPECT_EQ(m_spoken[0].at, enteredAt);
    EXPECT_EQ(m_spoken[1].text, "A.A.A.");
    EXPECT_GT(m_spoken[1].at, enteredAt + 5.0f);
    EXPECT_LE(m_spoken[1].at - kFrame, enteredAt + 5.0f);

    Press({KeyDown});
    Press({KeySpace});
    Press({KeyUp});
    ASSERT_EQ(m_spoken.size(), 4u);
    EXPECT_EQ(m_spoken[2].text, "B.A.A.");
    EXPECT_EQ(m_spoken[3].text, "B.Z.A.");
}

TEST_F(SessionInitials, EscapeStepsBackAndAtTheFirstInitialGivesUp) {
    DieWithScore(1500);
    Press({KeySpace});
    RunFor(0.4f);
    Press({KeySpace});
    EXPECT_EQ(m_session.m_currentInitial, 2);
    // Escape steps back one initial every 0.15 s while held, then gives the entry up.
    m_globals.Hold({KeyEscape});
    Frame();
    EXPECT_EQ(m_session.m_currentInitial, 1);
    RunFor(0.16f);
    EXPECT_EQ(m_session.m_currentInitial, 0);
    EXPECT_EQ(m_session.m_state, SessionEnterInitials);
    RunFor(0.16f);
    EXPECT_EQ(m_session.m_state, SessionGameOver);
    EXPECT_EQ(m_session.m_highScores, nullptr);
    EXPECT_EQ(test::ReadFile("highscores.kvh"), kHighScores);
}

TEST_F(Session, PausesAddUpInTheRaceAndResumeWithSpace) {
    UseLevel(kCoinRows);
    RunUntilState(SessionRacing);
    for (int pause = 1; pause <= 2; ++pause) {
        m_globals.Hold({KeyEscape});
        Frame();
        ASSERT_EQ(m_session.m_state, SessionPaused);
        EXPECT_EQ(m_session.m_resumeState, SessionRacing);
        EXPECT_EQ(m_session.m_pauseStart, Now());
        const float z = Car().m_data->m_position.m_z;
        // Escape still held within the first 0.5 s does not give up.
        RunFor(0.45f);
        EXPECT_EQ(m_session.m_state, SessionPaused);
        EXPECT_EQ(Car().m_data->m_position.m_z, z) << "nothing moves while paused";
        m_globals.Hold({KeySpace});
        Frame();
        EXPECT_EQ(m_session.m_state, SessionRacing);
        EXPECT_EQ(m_session.m_pauseStart, 0.0f);
        m_globals.Hold({});
        Frame();
    }
    EXPECT_NEAR(m_session.m_pausedTotal, 2 * (0.45f + kFrame), 1e-3f);
}

TEST_F(Session, PauseFromTheCountdownOutlastingItGoesStraightIntoTheRace) {
    UseLevel(kCoinRows);
    RunUntilState(SessionCountdown);
    m_globals.Hold({KeyEscape});
    Frame();
    ASSERT_EQ(m_session.m_state, SessionPaused);
    EXPECT_EQ(m_session.m_resumeState, SessionCountdown);
    m_globals.Hold({});
    RunFor(5.0f);
    m_globals.Hold({KeySpace});
    Frame();
    EXPECT_EQ(m_session.m_state, SessionCountdown);
    EXPECT_GT(m_session.m_pausedTotal, 5.0f);
    Frame();
    EXPECT_EQ(m_session.m_state, SessionRacing);
    EXPECT_EQ(m_session.m_pausedTotal, 0.0f);
}

TEST_F(Session, GivingUpFromThePauseLeavesTheLevelUnscored) {
    UseLevel(kCoinRows);
    RunUntilState(SessionRacing);
    RunFor(3.0f);
    ASSERT_GT(m_session.m_coins, 0);
    m_globals.Hold({KeyEscape});
    Frame();
    const float pausedAt = Now();
    RunUntil([&] { return m_session.m_state != SessionPaused; }, 1.0f);
    EXPECT_GT(Now() - pausedAt, 0.5f);
    EXPECT_LT(Now() - pausedAt, 0.5f + 2 * kFrame);
    EXPECT_EQ(m_session.m_state, SessionGameOver);
    EXPECT_EQ(m_session.m_score, 0);
    EXPECT_EQ(m_session.m_raceEnd, pausedAt);
    EXPECT_FLOAT_EQ(m_session.m_exitAllowedAt, Now() + 2.0f);
    EXPECT_FLOAT_EQ(m_session.m_nextCreditsTime, Now() + 2.0f);
}

TEST_F(Session, GivingUpFromThePauseWithAQualifyingScoreEntersInitials) {
    UseLevel(kCoinRows);
    RunUntilState(SessionRacing);
    m_session.m_score = 1500;
    m_globals.Hold({KeyEscape});
    RunUntilState(SessionEnterInitials, 1.0f);
    const float enteredAt = Now();
    EXPECT_FLOAT_EQ(m_session.m_escapeRepeat, enteredAt + 0.15f);
    // Escape still held gives the entry up once its 0.15 s have passed.
    RunUntilState(SessionGameOver, 0.3f);
    EXPECT_GE(Now(), enteredAt + 0.15f);
}

struct SegmentlessFile {
    const char* name;
    std::string bytes;
};

class SessionDeathTest : public Session, public testing::WithParamInterface<SegmentlessFile> {};

// A file without a single segment would start a level without a car that never ends.
TEST_P(SessionDeathTest, LevelFileWithoutASegmentEndsTheProgramBeforeTheLevel) {
    test::WriteFile("leveldata.kvl", GetParam().bytes);
    EXPECT_EXIT(
        {
            RunUntilState(SessionStartLevel, 1.0f);
            std::exit(0);
        },
        testing::ExitedWithCode(3),
        "\"leveldata.kvl\" holds no level segment\n.*the program has ended abnormally");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionDeathTest,
    testing::Values(SegmentlessFile{"Empty", ""},
                    SegmentlessFile{"RandomBytes",
                                    std::string("\x93\0\xff\x1bqz\n\x7f\x80 \xc3", 11)},
                    SegmentlessFile{"OnlyASegmentThatIsNeverClosed",
                                    "segment open\r\ndifficulty 1\r\nline C C C\r\n"}),
    [](const testing::TestParamInfo<SegmentlessFile>& info) { return info.param.name; });

TEST_F(Session, LevelOfSegmentsWithoutDifficultyEndsAtOnce) {
    test::WriteFile("leveldata.kvl", "segment wall\r\nline B B B\r\nsegment end\r\n");
    RunUntilState(SessionRacing);
    EXPECT_EQ(m_session.m_objectCount, 2);
    EXPECT_EQ(m_session.m_levelLength, 30.0f);
    RunUntilState(SessionLevelComplete, 5.0f);
    EXPECT_EQ(m_session.m_lives, 3);
}

// With the game's sounds, on the loopback output.
class SessionHeard : public Session {
  protected:
    void SetUp() override {
        Session::SetUp();
        platform::mixer::StartLoopback();
        FSOUND_Init(44100, 32, 0);
        test::WriteGameSounds(m_dir.Path());
    }

    // The channel of the last start of the file.
    static query::ChannelState LastStarted(const std::string& file) {
        const std::vector<query::PlayRecord>& log = query::PlayLog();
        for (auto record = log.rbegin(); record != log.rend(); ++record)
            if (record->file == file)
                return query::Channel(record->channel);
        ADD_FAILURE() << file << " never started";
        return {};
    }

    // Mixes along with the simulated clock, so that sounds end and free their channels.
    void MixAlong() {
        m_beforeFrame = [](float dt) {
            std::vector<float> mix(
                2 * static_cast<size_t>(std::lround(dt * platform::mixer::kSampleRate)));
            platform::mixer::Render(mix.data(), static_cast<int>(mix.size() / 2));
        };
    }

    static int Starts(const std::string& file) {
        int n = 0;
        for (const query::PlayRecord& record : query::PlayLog())
            n += record.file == file ? 1 : 0;
        return n;
    }
};

TEST_F(SessionHeard, PauseCueIsHeldFromTheCountdownAndHeardAtOnceInTheRace) {
    UseLevel(kCoinRows);
    RunUntilState(SessionCountdown);
    m_globals.Hold({KeyEscape});
    Frame();
    EXPECT_TRUE(LastStarted("sounds/pause.wav").paused);
    EXPECT_TRUE(query::Channel(0).paused) << "the engine";
    m_globals.Hold({KeySpace});
    Frame();
    EXPECT_FALSE(LastStarted("sounds/pause.wav").paused);
    EXPECT_FALSE(query::Channel(0).paused);

    m_globals.Hold({});
    RunUntilState(SessionRacing);
    m_globals.Hold({KeyEscape});
    Frame();
    const query::ChannelState cue = LastStarted("sounds/pause.wav");
    EXPECT_TRUE(cue.playing);
    EXPECT_FALSE(cue.paused);
    EXPECT_TRUE(query::Channel(0).paused);
}

TEST_F(SessionHeard, PassedLevelCuesTwiceThenSpeaksTheScoreBeforeTheNextPrompt) {
    MixAlong();
    UseLevel(kCoinRows);
    m_globals.Hold({KeyUp});
    RunUntilState(SessionLevelComplete);
    EXPECT_EQ(Starts("sounds/levelend.wav"), 1);
    m_spoken.clear();
    Frame();
    EXPECT_EQ(Starts("sounds/levelend.wav"), 2) << "again as the screen begins";
    const float enteredAt = Now();

    RunFor(15.0f);
    ASSERT_EQ(m_spoken.size(), 2u);
    for (const Spoken& spoken : m_spoken)
        EXPECT_EQ(spoken.text, std::to_string(m_session.m_score));
    EXPECT_GT(m_spoken[0].at, enteredAt + 3.5f);
    EXPECT_LE(m_spoken[0].at - kFrame, enteredAt + 3.5f);
    EXPECT_GT(m_spoken[1].at, m_spoken[0].at + 10.0f);
    EXPECT_LE(m_spoken[1].at - kFrame, m_spoken[0].at + 10.0f);
    // Each prompt to go on starts after its score has been said.
    const std::vector<query::PlayRecord>& log = query::PlayLog();
    std::vector<size_t> prompts;
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].file == "sounds/startnext.wav")
            prompts.push_back(i);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_GE(prompts[0], m_spoken[0].soundsBefore);
    EXPECT_LT(prompts[0], m_spoken[1].soundsBefore);
    EXPECT_GE(prompts[1], m_spoken[1].soundsBefore);
    EXPECT_EQ(m_session.m_state, SessionLevelComplete) << "neither Space nor Escape held";
}

// Every way a race ends in the initials or game over.
struct RaceEndCase {
    const char* name;
    bool crash; // or give up from the pause
    int score;
    const char* heard; // the cue that follows, heard at once over the paused race
    const char* held;  // a cue held paused with the race, or none
};

class RaceEnd : public SessionHeard, public testing::WithParamInterface<RaceEndCase> {};

TEST_P(RaceEnd, TheCueThatFollowsIsHeardAtOnce) {
    const RaceEndCase c = GetParam();
    UseLevel(c.crash ? kWallRows : kCoinRows);
    RunUntilState(SessionRacing);
    m_session.m_score = c.score;
    if (!c.crash)
        m_globals.Hold({KeyEscape});
    RunUntil([&] { return m_session.m_state > SessionPaused; }, 60.0f);
    const query::ChannelState heard = LastStarted(c.heard);
    EXPECT_TRUE(heard.playing);
    EXPECT_FALSE(heard.paused);
    if (c.held != nullptr) {
        EXPECT_TRUE(LastStarted(c.held).paused);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RaceEnd,
    testing::Values(
        RaceEndCase{"DeathQualifying", true, 1500, "sounds/firstinitial.wav", "sounds/death.wav"},
        RaceEndCase{"Death", true, 0, "sounds/death.wav", nullptr},
        RaceEndCase{"GivenUpQualifying", false, 1500, "sounds/firstinitial.wav", nullptr},
        RaceEndCase{"GivenUp", false, 0, "sounds/death.wav", nullptr}),
    [](const testing::TestParamInfo<RaceEndCase>& info) { return info.param.name; });

TEST_F(SessionHeard, DeathWithoutAQualifyingScoreStartsTheCreditsAtOnce) {
    UseLevel(kWallRows);
    RunUntilState(SessionRacing);
    RunUntilState(SessionGameOver, 60.0f);
    EXPECT_EQ(Starts("sounds/hitobstacle.wav"), 4);
    EXPECT_EQ(Starts("sounds/death.wav"), 1);
    EXPECT_EQ(Starts("sounds/credits.mp3"), 0);
    Frame();
    EXPECT_EQ(Starts("sounds/credits.mp3"), 1);
    RunFor(6.9f);
    EXPECT_EQ(Starts("sounds/credits.mp3"), 1);
    RunFor(0.2f);
    EXPECT_EQ(Starts("sounds/credits.mp3"), 2);
}

} // namespace
