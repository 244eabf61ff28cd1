#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/SoundFiles.h"
#include "tests/support/TempDir.h"
#include "tests/tools/GameFiles.h"

namespace {

namespace fs = std::filesystem;

void Generate(const char* generator, const std::string& folder) {
    const std::string command = std::string("'") + generator + "' '" + folder + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

bool FailsWithAFileWhereItsFolderShouldBe(const char* generator, const char* folder) {
    test::TempDir dir;
    test::WriteFile(dir.File(folder), "a file where the folder should be");
    const std::string command = std::string("'") + generator + "' '" + dir.Path() + "' 2>/dev/null";
    return std::system(command.c_str()) != 0;
}

// Every file below the folder, relative to it, in order.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(SoundGenerator, MakesExactlyTheGamesFilesWithTheSameBytesEveryTime) {
    test::TempDir first;
    test::TempDir second;
    Generate(ZINDREL_SOUND_GENERATOR, first.Path());
    Generate(ZINDREL_SOUND_GENERATOR, second.Path());

    std::vector<std::string> expected;
    for (const test::SoundFile& sound : test::GameSoundFiles())
        expected.push_back(sound.file);
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(FilesIn(first.Path()), expected);
    ASSERT_EQ(FilesIn(second.Path()), expected);
    for (const std::string& file : expected) {
        SCOPED_TRACE(file);
        const std::string bytes = test::ReadFile(first.File(file));
        EXPECT_EQ(bytes, test::ReadFile(second.File(file)));
        // The build's own copy came from the same generator.
        EXPECT_EQ(bytes, test::ReadFile(test::GameFolder() + "/" + file));
    }
}

TEST(SoundGenerator, FailsWithoutAWritableFolder) {
    EXPECT_TRUE(FailsWithAFileWhereItsFolderShouldBe(ZINDREL_SOUND_GENERATOR, "sounds"));
}

// One run here and the build's own run make two: the same bytes both times.
TEST(GraphicsGenerator, MakesExactlyTheGamesFilesWithTheSameBytesAsTheBuild) {
    test::TempDir dir;
    Generate(ZINDREL_GRAPHICS_GENERATOR, dir.Path());
    std::vector<std::string> expected = test::GameGraphicsFiles();
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(FilesIn(dir.Path()), expected);
    for (const std::string& file : expected) {
        SCOPED_TRACE(file);
        EXPECT_EQ(test::ReadFile(dir.File(file)), test::ReadFile(test::GameFolder() + "/" + file));
    }
}

TEST(GraphicsGenerator, FailsWithoutAWritableFolder) {
    EXPECT_TRUE(FailsWithAFileWhereItsFolderShouldBe(ZINDREL_GRAPHICS_GENERATOR, "graphics"));
}

} // namespace
