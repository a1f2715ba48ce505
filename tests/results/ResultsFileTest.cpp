#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <numeric>
#include <sstream>

#include "results/IoError.h"
#include "results/ResultsFile.h"
#include "support/TempDir.h"

namespace erudion {
namespace {

namespace fs = std::filesystem;
using testsupport::ExpectedCp1251;
using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

const RunState kLeftOnStage12{"12", "00:41:07", "   досрочно"};

Registration School(std::string school) { return {"Петров Илья, Орлова Вера", "8", school}; }

// The error code SaveResult fails with, or 0.
int Save(const Registration& who, const RunState& run = kLeftOnStage12) {
    try {
        SaveResult(who, run);
        return 0;
    } catch (const IoFailure& e) {
        EXPECT_EQ(e.what(), IoErrorText(e.Code()));
        return e.Code();
    }
}

// Runs `body` in a child process and returns what it returns (0..255). With `unprivileged`,
// a child of root first becomes "nobody", so permission bits bind as for a teacher's account.
int InChild(const std::function<int()>& body, bool unprivileged = false) {
    pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(250);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 251;
}

std::string Line(const std::string& utf8) { return ExpectedCp1251(utf8) + "\r\n"; }

const std::string kLine12 =
    Line("Петров Илья, Орлова Вера  8  27  Этап №12  Время:00:41:07   досрочно");

TEST(SaveResult, CreatesTheFileWithOneLine) {
    ScratchDir dir;
    ASSERT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), kLine12);
}

TEST(SaveResult, AppendsRunsInOrder) {
    ScratchDir dir;
    ASSERT_EQ(Save(School("27")), 0);
    ASSERT_EQ(Save(School("27"), {"0", "", ""}), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"),
              kLine12 + Line("Петров Илья, Орлова Вера  8  27 - Эрудион не начат"));
}

TEST(SaveResult, ContinuesAnUnfinishedLastLine) {
    ScratchDir dir;
    WriteBytes("res_27.txt", "old line without end");
    ASSERT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), "old line without end" + kLine12);
}

TEST(SaveResult, SchoolNumbersNameDifferentFiles) {
    ScratchDir dir;
    for (const char* school : {"", "27", " 27", "27 ", "027", "Школа 5"})
        ASSERT_EQ(Save(School(school)), 0) << school;
    EXPECT_EQ(dir.Listing(),
              "res_ 27.txt;res_.txt;res_027.txt;res_27 .txt;res_27.txt;"
              "res_Школа 5.txt;");
}

struct BadName {
    const char* name;
    std::string school;
};

// Named in test output by its row, not by its bytes.
void PrintTo(const BadName& row, std::ostream* out) { *out << row.name; }

class InvalidSchoolNumber : public testing::TestWithParam<BadName> {};

TEST_P(InvalidSchoolNumber, FailsBeforeAnythingIsOpened) {
    ScratchDir dir;
    fs::create_directory("sub");
    EXPECT_EQ(Save(School(GetParam().school)), kInvalidFilename);
    EXPECT_EQ(dir.Listing(), "sub;");
    EXPECT_TRUE(fs::is_empty("sub"));
}

INSTANTIATE_TEST_SUITE_P(Table, InvalidSchoolNumber,
                         testing::Values(BadName{"Slash", "sub/27"},
                                         BadName{"Backslash", "sub\\27"},
                                         BadName{"ParentFolder", "../27"}, BadName{"Colon", "C:27"},
                                         BadName{"Quote", "\"27\""}, BadName{"Star", "2*"},
                                         BadName{"Less", "<27"}, BadName{"Greater", "27>"},
                                         BadName{"Question", "27?"}, BadName{"Bar", "2|7"},
                                         BadName{"Tab", "2\t7"}, BadName{"LineFeed", "2\n7"},
                                         BadName{"Nul", std::string("2\0"
                                                                    "7",
                                                                    3)},
                                         BadName{"Unit31",
                                                 "2\x1F"
                                                 "7"},
                                         BadName{"NameOf260Characters", std::string(252, '7')},
                                         BadName{"NameOf260CyrillicCharacters",
                                                 [] {
                                                     std::string s;
                                                     for (int i = 0; i < 252; ++i) s += "ш";
                                                     return s;
                                                 }()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveResult, NameOf259CharactersPassesTheNameCheck) {
    std::string school;
    for (int i = 0; i < 251; ++i) school += "ш";  // 502 bytes, 251 characters
    EXPECT_EQ(CheckSchoolNumber(school), 0);
    EXPECT_EQ(CheckSchoolNumber(std::string(251, '7')), 0);
}

TEST(SaveResult, LongestNameTheFileSystemTakes) {
    ScratchDir dir;
    // 255 bytes is this file system's limit for one name: 247 + "res_" + ".txt".
    EXPECT_EQ(Save(School(std::string(247, '7'))), 0);
    EXPECT_EQ(ReadBytes("res_" + std::string(247, '7') + ".txt").size(), kLine12.size() - 2 + 247);
    // Within 259 characters but over the file system's limit: refused, nothing created.
    EXPECT_EQ(Save(School(std::string(248, '7'))), kInvalidFilename);
    EXPECT_EQ(dir.Listing(), "res_" + std::string(247, '7') + ".txt;");
}

TEST(SaveResult, FolderNamedLikeTheFileIsRefused) {
    ScratchDir dir;
    fs::create_directory("res_27.txt");
    EXPECT_EQ(Save(School("27")), kAccessDenied);
    EXPECT_TRUE(fs::is_directory("res_27.txt"));
}

TEST(SaveResult, ReadOnlyFileThenWritableAgain) {
    ScratchDir dir;
    fs::permissions(dir.Path(), fs::perms::all);
    WriteBytes("res_27.txt", "");
    fs::permissions("res_27.txt",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(InChild([] { return Save(School("27")); }, true), kAccessDenied);
    EXPECT_EQ(ReadBytes("res_27.txt"), "");
    fs::permissions("res_27.txt", fs::perms::all);
    EXPECT_EQ(InChild([] { return Save(School("27")); }, true), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), kLine12);
}

TEST(SaveResult, ReadOnlyFolderCreatesNothing) {
    ScratchDir dir;
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(InChild([] { return Save(School("27")); }, true), kAccessDenied);
    EXPECT_EQ(dir.Listing(), "");
}

TEST(SaveResult, DiskFull) {
    ScratchDir dir;
    fs::create_symlink("/dev/full", "res_27.txt");
    EXPECT_EQ(Save(School("27")), kDiskFull);
    EXPECT_EQ(IoErrorText(kDiskFull), "I/O error 112");
}

TEST(SaveResult, TooManyOpenFiles) {
    ScratchDir dir;
    int code = InChild([] {
        Save(School("warm-up"));  // the converter is opened once, before the limit
        rlimit limit{3, 3};
        setrlimit(RLIMIT_NOFILE, &limit);
        return Save(School("27"));
    });
    EXPECT_EQ(code, kTooManyOpenFiles);
    EXPECT_FALSE(fs::exists("res_27.txt"));
}

TEST(SaveResult, AnotherWriterHoldingTheFileIsRefusedAtOnce) {
    ScratchDir dir;
    int fd = open("res_27.txt", O_WRONLY | O_CREAT, 0666);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
    EXPECT_EQ(Save(School("27")), kSharingViolation);
    close(fd);
    EXPECT_EQ(ReadBytes("res_27.txt"), "");
    // Released: the retry goes through, and only its line is there.
    EXPECT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), kLine12);
}

TEST(SaveResult, FailureLeavesNothingOpen) {
    ScratchDir dir;
    fs::create_directory("res_27.txt");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Save(School("27")), kAccessDenied);
    fs::remove("res_27.txt");
    EXPECT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), kLine12);
    EXPECT_EQ(fs::directory_iterator("/proc/self/fd") != fs::directory_iterator(), true);
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        EXPECT_EQ(fs::read_symlink(fd.path(), ec).filename().string().find("res_27"),
                  std::string::npos);
    }
}

TEST(SaveResult, TwoProcessesNeverMixLines) {
    ScratchDir dir;
    constexpr int kLines = 150;
    // Each writer saves kLines lines, retrying a refused save as a participant would; a save
    // may only ever fail with the sharing violation.
    auto writer = [](char id) {
        return [id] {
            int refused = 0;
            for (int i = 0; i < kLines;) {
                Registration who{std::string(1, id) + " участник " + std::to_string(i),
                                 std::string(200, id), "27"};
                int code = Save(who);
                if (code == 0) {
                    ++i;
                } else if (code == kSharingViolation && ++refused < 1000000) {
                    usleep(100);
                } else {
                    return 255;
                }
            }
            std::ofstream(std::string("refused_") + id) << refused;
            return 0;
        };
    };
    pid_t a = fork();
    if (a == 0) _exit(writer('A')());
    int b = InChild(writer('B'));
    int status = 0;
    waitpid(a, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(b, 0);

    std::map<char, std::vector<int>> numbers;
    std::istringstream lines(ReadBytes("res_27.txt"));
    std::string line;
    while (std::getline(lines, line, '\n')) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        char id = line[0];
        std::string head = ExpectedCp1251(std::string(1, id) + " участник ");
        std::string tail = "  " + std::string(200, id) +
                           ExpectedCp1251("  27  Этап №12  Время:00:41:07   досрочно") + "\r";
        ASSERT_EQ(line.compare(0, head.size(), head), 0) << line;
        ASSERT_EQ(line.substr(line.size() - tail.size()), tail) << line;
        numbers[id].push_back(std::stoi(line.substr(head.size())));
    }
    std::vector<int> inOrder(kLines);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(numbers['A'], inOrder);
    EXPECT_EQ(numbers['B'], inOrder);
}

TEST(IoErrorText, PlatformTexts) {
    EXPECT_EQ(IoErrorText(2), "File not found");
    EXPECT_EQ(IoErrorText(3), "Invalid filename");
    EXPECT_EQ(IoErrorText(4), "Too many open files");
    EXPECT_EQ(IoErrorText(5), "File access denied");
    EXPECT_EQ(IoErrorText(32), "I/O error 32");
}

}  // namespace
}  // namespace erudion
