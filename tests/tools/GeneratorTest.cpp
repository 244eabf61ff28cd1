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

void Generate(const std::string& folder) {
    const std::string command = std::string("'") + ZINDREL_SOUND_GENERATOR + "' '" + folder + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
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
    Generate(first.Path());
    Generate(second.Path());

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
    test::TempDir dir;
    test::WriteFile(dir.File("sounds"), "a file where the folder should be");
    const std::string command =
        std::string("'") + ZINDREL_SOUND_GENERATOR + "' '" + dir.Path() + "' 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

} // namespace
