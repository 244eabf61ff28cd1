#include "game/TextFile.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

using Lines = std::vector<std::vector<std::string>>;

// Every list ReadWords hands over while AtEnd() is false, and AtEnd() after each.
struct ReadResult {
    Lines lines;
    std::vector<bool> atEnd;
};

ReadResult ReadAll(const std::string& path) {
    ReadResult result;
    CTextFileReader reader(path);
    EXPECT_FALSE(reader.AtEnd());
    while (!reader.AtEnd()) {
        result.lines.push_back(reader.ReadWords());
        result.atEnd.push_back(reader.AtEnd());
    }
    return result;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    Lines lines;
    std::vector<bool> atEnd;
};

class TextFileReading : public testing::TestWithParam<ReadCase> {
  protected:
    test::TempDir m_dir;
};

TEST_P(TextFileReading, GivesWordsOfEachLine) {
    const ReadCase& c = GetParam();
    const std::string path = m_dir.File("file.txt");
    test::WriteFile(path, c.bytes);
    const ReadResult result = ReadAll(path);
    EXPECT_EQ(result.lines, c.lines);
    EXPECT_EQ(result.atEnd, c.atEnd);
}

const std::string kLongWord(100000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileReading,
    testing::Values(
        ReadCase{"Empty", "", {{}}, {true}},
        ReadCase{"BlanksOnly", " \t \n", {{}, {}}, {false, true}},
        ReadCase{"WordsAmongBlanks",
                 "  \tSegment  5 \t\tA.B.C.  \n",
                 {{"Segment", "5", "A.B.C."}, {}},
                 {false, true}},
        ReadCase{"LfEnds", "a b\nc\n", {{"a", "b"}, {"c"}, {}}, {false, false, true}},
        ReadCase{"CrLfEnds", "a b\r\nc\r\n", {{"a", "b"}, {"c"}, {}}, {false, false, true}},
        ReadCase{"NoFinalLineEnd", "a b\nc d", {{"a", "b"}, {"c", "d"}}, {false, true}},
        ReadCase{"CaseKept", "Row row ROW\n", {{"Row", "row", "ROW"}, {}}, {false, true}},
        ReadCase{"VerticalTabAndFormFeed", "a\vb\fc\rd", {{"a", "b", "c", "d"}}, {true}},
        ReadCase{
            "NulInsideWord", std::string("a\0b c", 5), {{std::string("a\0b", 3), "c"}}, {true}},
        ReadCase{"LongLine", kLongWord + " y\n", {{kLongWord, "y"}, {}}, {false, true}},
        ReadCase{"HighBytes", "\xff\xfe \x80\n", {{"\xff\xfe", "\x80"}, {}}, {false, true}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(TextFileReader, ReadsNothingMoreOnceAtEnd) {
    test::TempDir dir;
    test::WriteFile(dir.File("f"), "only\n");
    CTextFileReader reader;
    reader.Open(dir.File("f"));
    EXPECT_EQ(reader.ReadWords(), std::vector<std::string>{"only"});
    EXPECT_TRUE(reader.ReadWords().empty());
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(reader.ReadWords().empty());
    EXPECT_TRUE(reader.AtEnd());
    reader.Close();
}

TEST(TextFileWriter, WritesCrLfLinesAndReplacesWholeContent) {
    test::TempDir dir;
    const std::string path = dir.File("highscores.kvh");
    test::WriteFile(path, "old content that is longer than the new one\n");
    {
        CTextFileWriter writer(path);
        writer.WriteLine("1 A.B.C. 2500");
        writer.WriteLine("");
        writer.WriteLine("two\nlines\n");
    } // destroyed without Close
    EXPECT_EQ(test::ReadFile(path), "1 A.B.C. 2500\r\n\r\ntwo\r\nlines\r\n\r\n");

    CTextFileWriter writer(path);
    writer.WriteLine("x");
    writer.Close();
    writer.Close(); // a second close changes nothing
    EXPECT_EQ(test::ReadFile(path), "x\r\n");
    EXPECT_EQ(ReadAll(path).lines, (Lines{{"x"}, {}}));
}

TEST(TextFileWriter, CreatesMissingFileAndLeavesNoTemporaryBehind) {
    test::TempDir dir;
    CTextFileWriter writer(dir.File("new.kvh"));
    writer.WriteLine("a");
    writer.Close();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"new.kvh"});
}

TEST(TextFileWriterDeathTest, KilledMidSaveLeavesOldContentWhole) {
    test::TempDir dir;
    const std::string path = dir.File("highscores.kvh");
    test::WriteFile(path, "1 OLD. 100\r\n2 OLD. 50\r\n");
    EXPECT_EXIT(
        {
            CTextFileWriter writer(path);
            writer.WriteLine("1 NEW. 999");
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(test::ReadFile(path), "1 OLD. 100\r\n2 OLD. 50\r\n");
}

void LimitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(TextFileWriterDeathTest, FailedWriteLeavesOldFileAndNoTemporary) {
    test::TempDir dir;
    const std::string path = dir.File("highscores.kvh");
    test::WriteFile(path, "1 OLD. 100\r\n");
    // In a child whose files may not grow past 4 bytes, as on a full disk.
    EXPECT_EXIT(
        {
            LimitFileSize(4);
            CTextFileWriter writer(path);
            writer.WriteLine("1 NEW. 999");
            writer.Close();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(test::ReadFile(path), "1 OLD. 100\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

struct OpenFailure {
    const char* name;
    bool forWriting;
    std::string (*path)(const test::TempDir&);
    const char* message;
};

class TextFileOpenDeathTest : public testing::TestWithParam<OpenFailure> {};

TEST_P(TextFileOpenDeathTest, StopsProgramWithExitCodeThree) {
    const OpenFailure& c = GetParam();
    test::TempDir dir;
    const std::string path = c.path(dir);
    if (c.forWriting)
        EXPECT_EXIT(CTextFileWriter writer(path), testing::ExitedWithCode(3), c.message);
    else
        EXPECT_EXIT(CTextFileReader reader(path), testing::ExitedWithCode(3), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileOpenDeathTest,
    testing::Values(
        OpenFailure{"MissingForReading", false,
                    [](const test::TempDir& d) { return d.File("leveldata.kvl"); },
                    "cannot open \".*leveldata.kvl\" for reading: No such file or directory\n"
                    ".*ended abnormally"},
        OpenFailure{"FolderForReading", false, [](const test::TempDir& d) { return d.Path(); },
                    "for reading: Is a directory"},
        OpenFailure{"FolderForWriting", true, [](const test::TempDir& d) { return d.Path(); },
                    "for writing: Is a directory"},
        OpenFailure{"MissingFolderForWriting", true,
                    [](const test::TempDir& d) { return d.File("no/such/highscores.kvh"); },
                    "for writing: No such file or directory"}),
    [](const testing::TestParamInfo<OpenFailure>& info) { return info.param.name; });

TEST(TextFileReaderDeathTest, OpeningTwiceIsAFailedOpen) {
    test::TempDir dir;
    test::WriteFile(dir.File("f"), "x\n");
    EXPECT_EXIT(
        {
            CTextFileReader reader(dir.File("f"));
            reader.Open(dir.File("f"));
        },
        testing::ExitedWithCode(3), "for reading");
}

} // namespace
