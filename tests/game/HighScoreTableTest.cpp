#include "game/HighScoreTable.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/HighScoreFileName.h"
#include "platform/speech/Speech.h"
#include "tests/support/SpeechLog.h"
#include "tests/support/TempDir.h"

namespace {

using Names = std::array<std::string, CHighScoreTable::kEntryCount>;
using Scores = std::array<int32_t, CHighScoreTable::kEntryCount>;

Names NamesOf(const CHighScoreTable& table) {
    Names names;
    std::copy(std::begin(table.m_names), std::end(table.m_names), names.begin());
    return names;
}

Scores ScoresOf(const CHighScoreTable& table) {
    Scores scores;
    std::copy(std::begin(table.m_scores), std::end(table.m_scores), scores.begin());
    return scores;
}

void Fill(CHighScoreTable& table, const Names& names, const Scores& scores) {
    std::copy(names.begin(), names.end(), table.m_names);
    std::copy(scores.begin(), scores.end(), table.m_scores);
}

using Texts = std::vector<std::string>;

Texts Congratulations(const char* score, const char* place) {
    return {"Congratulations! Your score of ", score, "is number ", place,
            "on the High Score List!"};
}

TEST(HighScoreFileName, IsInTheWorkingDirectory) {
    EXPECT_EQ(g_highScoreFileName, "highscores.kvh");
}

struct LoadCase {
    const char* name;
    std::string bytes;
    Names names;
    Scores scores;
};

class HighScoreLoading : public testing::TestWithParam<LoadCase> {
  protected:
    test::TempDir m_dir;
};

TEST_P(HighScoreLoading, ReadsEntriesInFileOrder) {
    const LoadCase& c = GetParam();
    const std::string path = m_dir.File("highscores.kvh");
    test::WriteFile(path, c.bytes);
    const CHighScoreTable table(path);
    EXPECT_EQ(table.m_fileName, path);
    EXPECT_EQ(NamesOf(table), c.names);
    EXPECT_EQ(ScoresOf(table), c.scores);
    EXPECT_EQ(test::ReadFile(path), c.bytes); // loading never writes
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HighScoreLoading,
    testing::Values(
        LoadCase{"FiveLines",
                 "1 A.B.C. 900\r\n2 D.E.F. 700\r\n3 G.H.I. 500\r\n4 J.K.L. 300\r\n5 M.N.O. 100\r\n",
                 {"A.B.C.", "D.E.F.", "G.H.I.", "J.K.L.", "M.N.O."},
                 {900, 700, 500, 300, 100}},
        LoadCase{"FewerLinesLeaveEmptyEntries",
                 "1 A.B.C. 900\n2 D.E.F. 700\n",
                 {"A.B.C.", "D.E.F.", "", "", ""},
                 {900, 700, 0, 0, 0}},
        LoadCase{"ShortAndBlankLinesSkipped",
                 "\r\n1 300\r\n   \r\n2 X 8\r\n3  \t 9\r\n",
                 {"X", "", "", "", ""},
                 {8, 0, 0, 0, 0}},
        LoadCase{"NameWithSpaceDoesNotReadBack", "3 AB CD 500\n", {"AB", "", "", "", ""}, {}},
        LoadCase{"ExtraWordsIgnored", "1 A 10 20 30\n", {"A", "", "", "", ""}, {10, 0, 0, 0, 0}},
        LoadCase{"PlacesNotExamined",
                 "5 E 1\n4 D 2\n1 C 3\n1 B 4\nx A 5\n",
                 {"E", "D", "C", "B", "A"},
                 {1, 2, 3, 4, 5}},
        LoadCase{"OnlyFirstFiveUsableLines",
                 "1 A 6\n2 B 5\n\n3 C 4\n4 D 3\n5 E 2\n6 F 1\n",
                 {"A", "B", "C", "D", "E"},
                 {6, 5, 4, 3, 2}},
        LoadCase{"ScoreWords",
                 "1 A 12abc\n2 B +7\n3 C -40\n4 D abc\n5 E -\n",
                 {"A", "B", "C", "D", "E"},
                 {12, 7, -40, 0, 0}},
        LoadCase{"ScoresBeyond32BitsHeldAtTheEnds",
                 "1 A 99999999999\n2 B -99999999999\n",
                 {"A", "B", "", "", ""},
                 {2147483647, -2147483648, 0, 0, 0}},
        LoadCase{"NoFinalLineEnd", "1 A 5\r\n2 B 4", {"A", "B", "", "", ""}, {5, 4, 0, 0, 0}},
        LoadCase{"EmptyFile", "", {}, {}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

TEST(HighScoreTable, MissingFileGivesEmptyTableWithoutCreatingIt) {
    test::TempDir dir;
    const std::string path = dir.File("highscores.kvh");
    const CHighScoreTable table(path);
    EXPECT_EQ(NamesOf(table), Names{});
    EXPECT_EQ(ScoresOf(table), Scores{});
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(HighScoreTable, SaveAfterMissingFileCreatesIt) {
    test::TempDir dir;
    const std::string path = dir.File("highscores.kvh");
    CHighScoreTable table(path);
    test::SpeechLog speech;
    table.AddScore("A.B.C.", 300);
    EXPECT_EQ(test::ReadFile(path), "1 A.B.C. 300\r\n2  0\r\n3  0\r\n4  0\r\n5  0\r\n");
    EXPECT_EQ(speech.Take(), Congratulations("300", "1"));
}

TEST(HighScoreTableDeathTest, UnreadableFileStopsProgram) {
    test::TempDir dir;
    const std::string path = dir.File("highscores.kvh");
    std::filesystem::create_directory(path);
    EXPECT_EXIT(CHighScoreTable table(path), testing::ExitedWithCode(3), "for reading");
}

TEST(HighScoreTableDeathTest, UnwritableFileStopsProgramOnSave) {
    test::TempDir dir;
    const std::string path = dir.File("highscores.kvh");
    EXPECT_EXIT(
        {
            CHighScoreTable table(path);
            std::filesystem::create_directory(path);
            table.AddScore("A.B.C.", 300);
        },
        testing::ExitedWithCode(3), "for writing");
}

TEST(HighScoreTable, SaveWritesFiveLinesOfPlaceNameScore) {
    test::TempDir dir;
    CHighScoreTable table(dir.File("missing"));
    Fill(table, {"A.B.C.", "", "x y", "D.E.F.", ""}, {2500, 0, 7, -30, -2147483648});
    table.Save(dir.File("out.kvh"));
    EXPECT_EQ(test::ReadFile(dir.File("out.kvh")),
              "1 A.B.C. 2500\r\n2  0\r\n3 x y 7\r\n4 D.E.F. -30\r\n5  -2147483648\r\n");
}

struct RoundTripCase {
    const char* name;
    Names names;
    Scores scores;
    Names loadedNames;
    Scores loadedScores;
};

class HighScoreRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(HighScoreRoundTrip, SavedTableLoadsBack) {
    const RoundTripCase& c = GetParam();
    test::TempDir dir;
    const std::string path = dir.File("highscores.kvh");
    CHighScoreTable saved(path);
    Fill(saved, c.names, c.scores);
    saved.Save(path);
    const CHighScoreTable loaded(path);
    EXPECT_EQ(NamesOf(loaded), c.loadedNames);
    EXPECT_EQ(ScoresOf(loaded), c.loadedScores);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HighScoreRoundTrip,
    testing::Values(RoundTripCase{"Full",
                                  {"A.B.C.", "D.E.F.", "G.H.I.", "J.K.L.", "M.N.O."},
                                  {900, 700, 500, -3, -100},
                                  {"A.B.C.", "D.E.F.", "G.H.I.", "J.K.L.", "M.N.O."},
                                  {900, 700, 500, -3, -100}},
                    RoundTripCase{"EmptyEntriesBelowWithScoreZero",
                                  {"A.B.C.", "D.E.F.", "", "", ""},
                                  {900, 700, 0, 0, 0},
                                  {"A.B.C.", "D.E.F.", "", "", ""},
                                  {900, 700, 0, 0, 0}},
                    RoundTripCase{"EmptyNameAboveOthersIsLost",
                                  {"A.B.C.", "", "G.H.I.", "J.K.L.", "M.N.O."},
                                  {900, 700, 500, 300, 100},
                                  {"A.B.C.", "G.H.I.", "J.K.L.", "M.N.O.", ""},
                                  {900, 500, 300, 100, 0}}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

TEST(HighScoreTable, QualifiesAgainstAllFiveScoresStrictly) {
    test::TempDir dir;
    CHighScoreTable table(dir.File("missing"));
    Fill(table, {"A", "B", "C", "D", "E"}, {500, 400, 300, 200, 100});
    EXPECT_FALSE(table.Qualifies(100));
    EXPECT_TRUE(table.Qualifies(101));
    EXPECT_FALSE(table.Qualifies(-5));

    // Not in order: only the first entry is lower.
    Fill(table, {"A", "B", "C", "D", "E"}, {100, 900, 900, 900, 900});
    EXPECT_TRUE(table.Qualifies(500));
    EXPECT_FALSE(table.Qualifies(100));
}

struct AddCase {
    const char* name;
    int32_t score;
    Names names;
    Scores scores;
    const char* file; // nullptr: the file stays as it was
    Texts spoken;
};

class HighScoreAdding : public testing::TestWithParam<AddCase> {};

TEST_P(HighScoreAdding, InsertsBeforeFirstLowerScoreSavesAndAnnounces) {
    const AddCase& c = GetParam();
    test::TempDir dir;
    const std::string path = dir.File("highscores.kvh");
    const std::string before = "1 A 500\r\n2 B 400\r\n3 C 300\r\n4 D 200\r\n5 E 100\r\n";
    const std::string after = c.file != nullptr ? std::string(c.file) : before;
    test::WriteFile(path, before);
    CHighScoreTable table(path);

    Texts spoken;
    platform::speech::SetMode(platform::speech::Mode::Silent);
    platform::speech::SetObserver([&](const std::string& text, double) {
        spoken.push_back(text);
        EXPECT_EQ(test::ReadFile(path), after) << "the file is whole before anything is said";
    });
    table.AddScore("N.E.W.", c.score);
    platform::speech::SetObserver({});

    EXPECT_EQ(NamesOf(table), c.names);
    EXPECT_EQ(ScoresOf(table), c.scores);
    EXPECT_EQ(test::ReadFile(path), after);
    EXPECT_EQ(spoken, c.spoken);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HighScoreAdding,
    testing::Values(AddCase{"AboveAllPushesEveryEntryDown",
                            900,
                            {"N.E.W.", "A", "B", "C", "D"},
                            {900, 500, 400, 300, 200},
                            "1 N.E.W. 900\r\n2 A 500\r\n3 B 400\r\n4 C 300\r\n5 D 200\r\n",
                            Congratulations("900", "1")},
                    AddCase{"EqualGoesBelowTheOlder",
                            300,
                            {"A", "B", "C", "N.E.W.", "D"},
                            {500, 400, 300, 300, 200},
                            "1 A 500\r\n2 B 400\r\n3 C 300\r\n4 N.E.W. 300\r\n5 D 200\r\n",
                            Congratulations("300", "4")},
                    AddCase{"BeatingOnlyTheLastReplacesIt",
                            101,
                            {"A", "B", "C", "D", "N.E.W."},
                            {500, 400, 300, 200, 101},
                            "1 A 500\r\n2 B 400\r\n3 C 300\r\n4 D 200\r\n5 N.E.W. 101\r\n",
                            Congratulations("101", "5")},
                    AddCase{"EqualToTheLastDoesNotQualify",
                            100,
                            {"A", "B", "C", "D", "E"},
                            {500, 400, 300, 200, 100},
                            nullptr,
                            {"Sorry, your score did not make the High Score List."}}),
    [](const testing::TestParamInfo<AddCase>& info) { return info.param.name; });

TEST(HighScoreTable, SpeaksPlaceNameAndScoreOfEveryEntry) {
    test::TempDir dir;
    test::WriteFile(dir.File("highscores.kvh"), "1 A.B.C. 2500\n2 D.E.F. -7\n");
    const CHighScoreTable table(dir.File("highscores.kvh"));
    test::SpeechLog speech;
    table.SpeakTable();
    EXPECT_EQ(speech.Take(),
              (Texts{"number 1", "A.B.C.", "2500", "number 2", "D.E.F.", "-7", "number 3", "", "0",
                     "number 4", "", "0", "number 5", "", "0"}));
}

TEST(ShippedHighScores, AreFiveBeatableEntriesInTheGamesOwnForm) {
    const std::string path = std::string(ZINDREL_DATA_DIR) + "/highscores.kvh";
    const std::string bytes = test::ReadFile(path);
    const CHighScoreTable table(path);
    for (int k = 0; k < CHighScoreTable::kEntryCount; ++k) {
        const std::string& name = table.m_names[k];
        ASSERT_EQ(name.size(), 6u) << name;
        for (size_t i = 0; i < name.size(); i += 2) {
            EXPECT_TRUE(name[i] >= 'A' && name[i] <= 'Z') << name;
            EXPECT_EQ(name[i + 1], '.') << name;
        }
        EXPECT_GT(table.m_scores[k], 0);
        if (k > 0) {
            EXPECT_LT(table.m_scores[k], table.m_scores[k - 1]);
        }
    }

    // Written exactly as the game would write it.
    test::TempDir dir;
    table.Save(dir.File("copy.kvh"));
    EXPECT_EQ(test::ReadFile(dir.File("copy.kvh")), bytes);
}

} // namespace
