#include "game/TextFile.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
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

const std::string kLongestWord(CTextFileReader::kLongestLine, 'x');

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
        ReadCase{"LongestLine", kLongestWord + "\n", {{kLongestWord}, {}}, {false, true}},
        ReadCase{"OverLongLinePassedOver",
                 "a\n" + kLongestWord + "y z\nb\n",
                 {{"a"}, {}, {"b"}, {}},
                 {false, false, false, true}},
        ReadCase{"OverLongLastLine", kLongestWord + " y", {{}}, {true}},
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

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TextFileWriter, CreatesMissingFileAndLeavesNoTemporaryBehind) {
    test::TempDir dir;
    CTextFileWriter writer(dir.File("new.kvh"));
    writer.WriteLine("a");
    writer.Close();
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"new.kvh"});
}

void SaveNew(const std::string& path) {
    CTextFileWriter writer(path);
    writer.WriteLine("1 NEW. 999");
    writer.WriteLine("2 NEW. 998");
    writer.Close();
}

const std::string kOld = "1 OLD. 100\r\n2 OLD. 50\r\n";
const std::string kNew = "1 NEW. 999\r\n2 NEW. 998\r\n";

TEST(TextFileWriterDeathTest, SavesCutShortLeaveOldContentAndNoPileOfFiles) {
    test::TempDir dir;
    const std::string path = dir.File("highscores.kvh");
    test::WriteFile(path, kOld);
    for (int kill = 0; kill < 3; ++kill) {
        EXPECT_EXIT(
            {
                CTextFileWriter writer(path);
                writer.WriteLine("1 NEW. 999");
                std::raise(SIGKILL);
            },
            testing::KilledBySignal(SIGKILL), "");
        EXPECT_EQ(test::ReadFile(path), kOld);
        EXPECT_LE(NamesIn(dir.Path()).size(), 2u) << "after kill " << kill;
    }
    SaveNew(path);
    EXPECT_EQ(test::ReadFile(path), kNew);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"highscores.kvh"});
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
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"highscores.kvh"});
}

// On a small disk of its own, in a child with a mount table of its own, filled up: a copy of
// the file has no room, but the lines fit where the old ones were.
TEST(TextFileWriter, FullDiskStillGetsTheLinesWhereTheOldOnesWere) {
    test::TempDir dir;
    const std::string disk = dir.File("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
            std::_Exit(77);
        const std::string path = disk + "/highscores.kvh";
        test::WriteFile(path, kOld);
        FILE* filler = std::fopen((disk + "/filler").c_str(), "w");
        while (filler != nullptr && std::fputc('x', filler) != EOF && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        SaveNew(path);
        const bool saved = test::ReadFile(path) == kNew &&
                           NamesIn(disk) == std::vector<std::string>{"filler", "highscores.kvh"};
        std::_Exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "the system lets the test make no disk of its own";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(TextFileWriter, TwoSavesAtOnceLeaveTheLastClosedWhole) {
    test::TempDir dir;
    const std::string path = dir.File("highscores.kvh");
    test::WriteFile(path, kOld);
    CTextFileWriter first(path);
    {
        CTextFileWriter second(path);
        second.WriteLine("1 SECOND. 5");
    }
    first.WriteLine("1 FIRST. 7");
    first.Close();
    EXPECT_EQ(test::ReadFile(path), "1 FIRST. 7\r\n");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"highscores.kvh"});
}

// Saves by a player beside files of other users. Only root can make such files; the saves then
// run in a child process that has become the player.
constexpr uid_t kRoot = 0;
constexpr uid_t kPlayer = 4001; // with a group of the same number
constexpr gid_t kCrew = 4002;   // a further group of the player
constexpr gid_t kGames = 4003;  // the group of a setgid program, not one of the player's

// Gives up the child's root for the player's ids; effectiveGroup is the player's own group, or
// kGames as a setgid program runs it.
void BecomePlayer(gid_t effectiveGroup = kPlayer) {
    const gid_t groups[] = {kPlayer, kCrew};
    if (setgroups(2, groups) != 0 || setresgid(kPlayer, effectiveGroup, effectiveGroup) != 0 ||
        setresuid(kPlayer, kPlayer, kPlayer) != 0)
        std::_Exit(99);
}

// A folder of the given owner and mode inside a temporary folder that everybody may enter.
class PlayerFolder : public test::TempDir {
  public:
    PlayerFolder(uid_t owner, mode_t mode) {
        chmod(Path().c_str(), 0755);
        m_folder = File("scores");
        mkdir(m_folder.c_str(), 0755);
        Set(m_folder, owner, owner, mode);
    }
    ~PlayerFolder() { chmod(m_folder.c_str(), 0755); }

    static void Set(const std::string& path, uid_t owner, gid_t group, mode_t mode) {
        if (chown(path.c_str(), owner, group) != 0 || chmod(path.c_str(), mode) != 0)
            ADD_FAILURE() << "cannot set up " << path;
    }

    std::string m_folder;
};

struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

struct KeepCase {
    const char* name;
    uid_t folderOwner;
    mode_t folderMode;
    uid_t fileOwner;
    gid_t fileGroup;
    mode_t fileMode;
    bool secondName;      // a hard link to the file beside it
    gid_t effectiveGroup; // the player's, or kGames as a setgid program runs
};

class TextFileWriterKeepsDeathTest : public testing::TestWithParam<KeepCase> {};

// The new lines land, and the file keeps its owner, group, mode and every name.
TEST_P(TextFileWriterKeepsDeathTest, SavesAndKeepsWhatTheFileHas) {
    if (geteuid() != kRoot)
        GTEST_SKIP() << "only root can make files of other users";
    const KeepCase& c = GetParam();
    PlayerFolder dir(c.folderOwner, 0755);
    const std::string path = dir.m_folder + "/highscores.kvh";
    const std::string link = dir.m_folder + "/link.kvh";
    test::WriteFile(path, kOld);
    PlayerFolder::Set(path, c.fileOwner, c.fileGroup, c.fileMode);
    if (c.secondName) {
        ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    }
    chmod(dir.m_folder.c_str(), c.folderMode);
    const struct stat before = StatOf(path);

    EXPECT_EXIT(
        {
            BecomePlayer(c.effectiveGroup);
            SaveNew(path);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");

    EXPECT_EQ(test::ReadFile(path), kNew);
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    std::vector<std::string> names = {"highscores.kvh"};
    if (c.secondName) {
        EXPECT_EQ(test::ReadFile(link), kNew);
        names.push_back("link.kvh");
    }
    EXPECT_EQ(NamesIn(dir.m_folder), names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileWriterKeepsDeathTest,
    testing::Values(
        KeepCase{"OwnFileInOwnFolder", kPlayer, 0755, kPlayer, kPlayer, 0600, false, kPlayer},
        KeepCase{"OwnFileOfFurtherGroup", kPlayer, 0755, kPlayer, kCrew, 0640, false, kPlayer},
        KeepCase{"OwnFileInFolderOfAnother", kRoot, 0755, kPlayer, kPlayer, 0644, false, kPlayer},
        KeepCase{"SharedThroughSetgidGroup", kRoot, 0755, kRoot, kGames, 0664, false, kGames},
        KeepCase{"FileOfAnotherInStickyFolder", kRoot, 01777, kRoot, kRoot, 0666, false, kPlayer},
        KeepCase{"FileOfAnotherInOpenFolder", kRoot, 0777, kRoot, kRoot, 0666, false, kPlayer},
        KeepCase{"FileWithSecondName", kPlayer, 0755, kPlayer, kPlayer, 0644, true, kPlayer}),
    [](const testing::TestParamInfo<KeepCase>& info) { return info.param.name; });

TEST(TextFileWriterDeathTest, FolderMadeReadOnlyDuringSaveStillGetsTheLines) {
    if (geteuid() != kRoot)
        GTEST_SKIP() << "root does not feel a read-only folder; the save runs as a player";
    PlayerFolder dir(kPlayer, 0755);
    const std::string path = dir.m_folder + "/highscores.kvh";
    test::WriteFile(path, kOld);
    PlayerFolder::Set(path, kPlayer, kPlayer, 0644);
    EXPECT_EXIT(
        {
            BecomePlayer();
            CTextFileWriter writer(path);
            writer.WriteLine("1 NEW. 999");
            chmod(dir.m_folder.c_str(), 0555);
            writer.WriteLine("2 NEW. 998");
            writer.Close();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(test::ReadFile(path), kNew);

    // What the folder kept of the replace goes with the next save.
    chmod(dir.m_folder.c_str(), 0755);
    EXPECT_EXIT(
        {
            BecomePlayer();
            SaveNew(path);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(test::ReadFile(path), kNew);
    EXPECT_EQ(NamesIn(dir.m_folder), std::vector<std::string>{"highscores.kvh"});
}

struct OpenFailure {
    const char* name;
    bool forWriting;
    std::string (*path)(const test::TempDir&);
    const char* message;
    bool asPlayer = false; // as kPlayer, for whom permissions count
};

class TextFileOpenDeathTest : public testing::TestWithParam<OpenFailure> {};

TEST_P(TextFileOpenDeathTest, StopsProgramWithExitCodeThree) {
    const OpenFailure& c = GetParam();
    if (c.asPlayer && geteuid() != kRoot)
        GTEST_SKIP() << "only root can become the player";
    test::TempDir dir;
    const std::string path = c.path(dir);
    if (c.asPlayer)
        EXPECT_EXIT(
            {
                BecomePlayer();
                CTextFileWriter writer(path);
            },
            testing::ExitedWithCode(3), c.message);
    else if (c.forWriting)
        EXPECT_EXIT(CTextFileWriter writer(path), testing::ExitedWithCode(3), c.message);
    else
        EXPECT_EXIT(
            {
                alarm(10); // an open that waits for ever fails the test instead
                CTextFileReader reader(path);
            },
            testing::ExitedWithCode(3), c.message);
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
        OpenFailure{"FifoForReading", false,
                    [](const test::TempDir& d) {
                        mkfifo(d.File("highscores.kvh").c_str(), 0644);
                        return d.File("highscores.kvh");
                    },
                    "for reading: not a regular file"},
        OpenFailure{"EndlessDeviceForReading", false,
                    [](const test::TempDir& d) {
                        symlink("/dev/zero", d.File("leveldata.kvl").c_str());
                        return d.File("leveldata.kvl");
                    },
                    "cannot open \".*leveldata.kvl\" for reading: not a regular file"},
        OpenFailure{"FolderForWriting", true, [](const test::TempDir& d) { return d.Path(); },
                    "for writing: Is a directory"},
        OpenFailure{"MissingFolderForWriting", true,
                    [](const test::TempDir& d) { return d.File("no/such/highscores.kvh"); },
                    "for writing: No such file or directory"},
        OpenFailure{"ReadOnlyFileForWriting", true,
                    [](const test::TempDir& d) {
                        chmod(d.Path().c_str(), 0755);
                        test::WriteFile(d.File("highscores.kvh"), kOld);
                        PlayerFolder::Set(d.File("highscores.kvh"), kPlayer, kPlayer, 0444);
                        return d.File("highscores.kvh");
                    },
                    "for writing: Permission denied", true}),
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
