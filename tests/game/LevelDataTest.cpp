/*
 * Checks how the level file is read into segments and rows, and how their arrays grow. Most cases
 * write a small text file, load it and compare the result with a one-line description, so a
 * failure shows the whole list at once. The loader skips lines it cannot use and keeps a segment
 * only when its closing line is found; a file that is not there ends the program.
 */
#include "game/LevelData.h"

#include <gtest/gtest.h>
#include <string>

#include "game/GameConstants.h"
#include "tests/support/TempDir.h"

namespace {

// Uses the letters of the level file, so expected text reads like the input. A cell value outside
// the three known ones becomes a question mark and fails the comparison.
char CellChar(int cell) {
    switch (cell) {
    case CellEmpty:
        return '_';
    case CellCoin:
        return 'C';
    case CellObstacle:
        return 'B';
    default:
        return '?';
    }
}

// The list as text: each segment as its difficulty and its rows, "3[C_B ___]".
std::string Describe(const CLevelData& data) {
    std::string text;
    for (int i = 0; i < data.m_segmentCount; ++i) {
        const LevelSegment& segment = *data.m_segments[i];
        if (!text.empty())
            text += ' ';
        text += std::to_string(segment.m_difficulty) + '[';
        for (int r = 0; r < segment.m_rowCount; ++r) {
            const LevelRow& row = *segment.m_rows[r];
            if (r > 0)
                text += ' ';
            // Marks a row of another kind, which would otherwise look right if its cells matched.
            if (row.m_kind != RowLine)
                text += '!';
            for (int cell : row.m_cells)
                text += CellChar(cell);
        }
        text += ']';
    }
    return text;
}

struct LoadCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string file;
    std::string segments;
};

class LevelFileLoading : public testing::TestWithParam<LoadCase> {
  protected:
    // g_levelFileName is a bare file name, so writing and loading both depend on the working
    // directory. As a fixture member, this is set up before the test body writes the file.
    test::InTempDir m_dir;
};

TEST_P(LevelFileLoading, AppendsCompleteSegments) {
    const LoadCase& c = GetParam();
    test::WriteFile(g_levelFileName, c.file);
    CLevelData data;
    data.Load();
    EXPECT_EQ(Describe(data), c.segments);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LevelFileLoading,
    testing::Values(
        LoadCase{"Example",
                 "segment chicane\ndifficulty 3\nline C _ _\nline _ B _\nline _ _ _\n"
                 "line B C B\nsegment end\n",
                 "3[C__ _B_ ___ BCB]"},
        LoadCase{"StatementsOutsideSegmentIgnored",
                 "segment end\ndifficulty 4\nline C C C\nsegment a\nline C _ B\nsegment end\n",
                 "0[C_B]"},
        LoadCase{"LoneSegmentWordIgnored", "segment\nsegment a\nsegment\nline B _ _\nsegment end\n",
                 "0[B__]"},
        LoadCase{"OtherSegmentLineInsideIgnored",
                 "segment a\nline _ _ _\nsegment other\nline C C C\nsegment end extra\n",
                 "0[___ CCC]"},
        LoadCase{"InvalidDifficultiesIgnored",
                 "segment a\ndifficulty 10\ndifficulty 0\ndifficulty 03\ndifficulty 3.0\n"
                 "difficulty\nsegment end\n",
                 "0[]"},
        LoadCase{"LastDifficultyCounts",
                 "segment a\ndifficulty 3\nline B _ _\ndifficulty 7\nsegment end\n"
                 "segment b\ndifficulty 3 x\nsegment end\n",
                 "7[B__] 3[]"},
        LoadCase{"WordsAreCaseSensitive",
                 "Segment a\nsegment a\nLine C C C\nSEGMENT end\nDifficulty 2\n"
                 "line B B B\nsegment End\nsegment end\n",
                 "0[BBB]"},
        LoadCase{"CellsAndExtraWords", "segment a\nline _ _ _\nline B C B extra\nsegment end\n",
                 "0[___ BCB]"},
        LoadCase{"UnknownAndMissingCellsAreEmpty",
                 "segment a\nline X c b\nline C\nline\nsegment end\n", "0[___ C__ ___]"},
        LoadCase{"BlankAndOtherLinesIgnored",
                 "\n  \nrows follow\nsegment a\n\n\tline  C\t_  B \nnote\nsegment end\n", "0[C_B]"},
        LoadCase{"CrLfLineEnds", "segment a\r\ndifficulty 9\r\nline B _ C\r\nsegment end\r\n",
                 "9[B_C]"},
        LoadCase{"ClosingLineWithoutFinalLineEnd", "segment a\ndifficulty 2\nsegment end", "2[]"},
        LoadCase{"LastSegmentNotClosed",
                 "segment a\nline C _ _\nsegment end\nsegment b\nline B B B\n", "0[C__]"},
        LoadCase{"EmptyFile", "", ""}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(LevelData, StartsEmptyWithRoomForFifteenSegmentsOfFiveRows) {
    const CLevelData data;
    EXPECT_EQ(data.m_segmentCount, 0);
    EXPECT_EQ(data.m_segmentCapacity, 15);
    EXPECT_EQ(data.GetObjectCount(), 0);
    EXPECT_EQ(data.GetLength(), 0.0f);
    const LevelSegment segment;
    EXPECT_EQ(segment.m_difficulty, 0);
    EXPECT_EQ(segment.m_rowCount, 0);
    EXPECT_EQ(segment.m_rowCapacity, 5);
}

TEST(LevelData, GrowsArraysInStepsAndKeepsFileOrder) {
    const test::InTempDir dir;
    std::string file;
    // Difficulties run from 1 to 9 twice, so a lost or swapped segment shows. With the long one
    // there are 19 segments, which takes the array past 15 to 30.
    for (int i = 0; i < 18; ++i)
        file += "segment s\ndifficulty " + std::to_string(i % 9 + 1) + "\nsegment end\n";
    file += "segment long\n";
    // Coins in the first cell alternate with obstacles in the third, so the check covers row order
    // and cell order together. Twelve rows need two growth steps, from 5 to 10 to 15.
    for (int i = 0; i < 12; ++i)
        file += i % 2 == 0 ? "line C _ _\n" : "line _ _ B\n";
    file += "segment end\n";
    test::WriteFile(g_levelFileName, file);
    CLevelData data;
    data.Load();
    ASSERT_EQ(data.m_segmentCount, 19);
    EXPECT_EQ(data.m_segmentCapacity, 30);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(data.m_segments[i]->m_difficulty, i % 9 + 1) << i;
    const LevelSegment& longest = *data.m_segments[18];
    ASSERT_EQ(longest.m_rowCount, 12);
    EXPECT_EQ(longest.m_rowCapacity, 15);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(longest.m_rows[i]->m_cells[i % 2 == 0 ? 0 : 2],
                  i % 2 == 0 ? CellCoin : CellObstacle)
            << i;
}

// An array that is just full does not grow yet: the fifth row leaves the capacity at 5, the sixth
// makes it 10 and the eleventh 15.
TEST(LevelData, GrowsRowsOnlyWhenFull) {
    LevelSegment segment;
    const int capacities[] = {5, 5, 5, 5, 5, 10, 10, 10, 10, 10, 15};
    for (int expected : capacities) {
        segment.AddRow(new LevelRow);
        EXPECT_EQ(segment.m_rowCapacity, expected) << segment.m_rowCount << " rows";
    }
}

TEST(LevelDataDeathTest, MissingFileEndsProgram) {
    const test::InTempDir dir;
    // The block runs in a child process, so the exit does not end the test run. The child must
    // leave with code 3 and name the file on its error output.
    EXPECT_EXIT(
        {
            CLevelData data;
            data.Load();
        },
        testing::ExitedWithCode(3), "leveldata.kvl");
}

// The level builder tests use the 10 and the 20 as plain numbers in their expected positions, so a
// change to either constant means working those out again.
TEST(GameConstants, HoldRowSpacingGapAndFileNames) {
    EXPECT_EQ(kRowSpacing, 10.0f);
    EXPECT_EQ(g_segmentGap, 20.0f);
    EXPECT_EQ(g_levelFileName, "leveldata.kvl");
    EXPECT_EQ(g_highScoreFileName, "highscores.kvh");
}

} // namespace
