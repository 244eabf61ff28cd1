#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Lays out the data files as every build does, from `data` into `game`.
void CopyGameData(const std::string& data, const std::string& game) {
    const std::string command = std::string("'") + ZINDREL_CMAKE + "' -DDATA_DIR='" + data +
                                "' -DGAME_DIR='" + game + "' -P '" + ZINDREL_COPY_GAME_DATA + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(GameFolder, DataFilesAreCopiedButPlayersScoresAreKept) {
    struct Case {
        const char* name;
        bool levelInSources;
        bool scoresInSources;
        const char* scoresInFolder; // null: the folder has no score file yet
        const char* expectedLevel;  // null: no level file in the folder
        const char* expectedScores; // null: no score file in the folder
    };
    const Case cases[] = {
        {"first build", true, true, nullptr, "level v2", "scores from the sources"},
        {"players have scores", true, true, "the players' scores", "level v2",
         "the players' scores"},
        {"no data files yet", false, false, nullptr, nullptr, nullptr},
        {"only the level file yet", true, false, nullptr, "level v2", nullptr},
        {"only the score file yet", false, true, nullptr, nullptr, "scores from the sources"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir data;
        test::TempDir folder;
        const std::string game = folder.File("game");
        fs::create_directories(game);
        test::WriteFile(game + "/leveldata.kvl", "level v1");
        if (c.scoresInFolder)
            test::WriteFile(game + "/highscores.kvh", c.scoresInFolder);
        if (c.levelInSources)
            test::WriteFile(data.File("leveldata.kvl"), "level v2");
        if (c.scoresInSources)
            test::WriteFile(data.File("highscores.kvh"), "scores from the sources");
        if (!c.levelInSources)
            fs::remove(game + "/leveldata.kvl");

        CopyGameData(data.Path(), game);

        EXPECT_EQ(fs::exists(game + "/leveldata.kvl"), c.expectedLevel != nullptr);
        if (c.expectedLevel) {
            EXPECT_EQ(test::ReadFile(game + "/leveldata.kvl"), c.expectedLevel);
        }
        EXPECT_EQ(fs::exists(game + "/highscores.kvh"), c.expectedScores != nullptr);
        if (c.expectedScores) {
            EXPECT_EQ(test::ReadFile(game + "/highscores.kvh"), c.expectedScores);
        }
    }
}

TEST(GameFolder, MakesTheFolderWhenItIsMissing) {
    test::TempDir data;
    test::TempDir folder;
    test::WriteFile(data.File("highscores.kvh"), "scores");
    const std::string game = folder.File("new/game");
    CopyGameData(data.Path(), game);
    EXPECT_EQ(test::ReadFile(game + "/highscores.kvh"), "scores");
}

} // namespace
