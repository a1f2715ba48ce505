// The results file's faults that only POSIX systems have: other processes (fork), file modes
// as an ordinary account meets them, FIFOs, sockets and devices, a full disk (tmpfs), the
// descriptor limit and fcntl locks. What every system shares is in ResultsFileTest.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "ResultsFileTesting.h"
#include "support/UnixSocket.h"

namespace erudion {

bool resultstest::HeldOpen(const std::string& name) {
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(fd.path(), ec).filename() == name) return true;
    }
    return false;
}

namespace {

namespace fs = std::filesystem;
using namespace resultstest;

// What a child process ends with when an expectation failed inside it: its own report went
// to the output, and WaitChild fails the test, which the child's failure alone cannot.
constexpr int kChildFailedAnExpectation = 253;

// Runs `body` in a child process, which ends with what `body` returns (0..252). With
// `unprivileged`, a child of root first becomes "nobody", so permission bits bind as for a
// teacher's account.
pid_t StartChild(const std::function<int()>& body, bool unprivileged = false) {
    pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(250);
        int code = body();
        _exit(testing::Test::HasFailure() ? kChildFailedAnExpectation : code);
    }
    return pid;
}

// What the child ended with; 251 when a signal ended it.
int WaitChild(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) {
        ADD_FAILURE() << "the child process was ended by signal " << WTERMSIG(status);
        return 251;
    }
    if (WEXITSTATUS(status) == kChildFailedAnExpectation)
        ADD_FAILURE() << "an expectation failed in the child process (reported above)";
    return WEXITSTATUS(status);
}

int InChild(const std::function<int()>& body, bool unprivileged = false) {
    return WaitChild(StartChild(body, unprivileged));
}

// 255 bytes is the limit for one name on Linux's file systems: 247 + "res_" + ".txt". The name
// check (the registration's too) lets exactly that through, counting bytes, not characters.
TEST(SaveResult, LongestNameTheFileSystemTakes) {
    ScratchDir dir;
    EXPECT_EQ(CheckSchoolNumber(std::string(247, '7')), 0);
    EXPECT_EQ(Save(School(std::string(247, '7'))), 0);
    EXPECT_EQ(ReadBytes("res_" + std::string(247, '7') + ".txt").size(), kLine12.size() - 2 + 247);
    // One byte more: refused, nothing created.
    EXPECT_EQ(CheckSchoolNumber(std::string(248, '7')), kInvalidFilename);
    EXPECT_EQ(Save(School(std::string(248, '7'))), kInvalidFilename);
    EXPECT_EQ(dir.Listing(), "res_" + std::string(247, '7') + ".txt;");
    // Two bytes a Russian letter: 123 of them and a digit are 247 bytes, 124 letters 248.
    std::string letters;
    for (int i = 0; i < 123; ++i) letters += "ш";
    EXPECT_EQ(CheckSchoolNumber(letters + "7"), 0);
    EXPECT_EQ(Save(School(letters + "7")), 0);
    EXPECT_EQ(CheckSchoolNumber(letters + "ш"), kInvalidFilename);
}

// The system's own rules for a name, before the results file's: Linux refuses only '/', NUL,
// "." and "..", and more than 255 bytes (the characters Windows refuses are the results file's
// rule, CheckSchoolNumber's).
TEST(FileName, WhatLinuxRefuses) {
    ScratchDir dir;
    const std::string refused[] = {
        "", ".", "..", "a/b", std::string("a\0b", 3), std::string(256, 'a')};
    for (const std::string& name : refused)
        EXPECT_EQ(CheckFileName(name), kInvalidFilename) << name;
    for (const std::string name : {"a\\b", "a:b", "?", "CON", "a.", "..a"})
        EXPECT_EQ(CheckFileName(name), 0) << name;
    EXPECT_EQ(CheckFileName(std::string(255, 'a')), 0);
}

struct NotAFile {
    const char* name;
    std::function<void()> make;  // puts something that is not a regular file at res_27.txt
};

// Named in test output by its row.
void PrintTo(const NotAFile& row, std::ostream* out) { *out << row.name; }

class NotARegularFile : public testing::TestWithParam<NotAFile> {};

// Refused with "File access denied", and at once: a FIFO would otherwise hold the quiz inside
// open() until a reader came (the alarm ends a child that waits).
TEST_P(NotARegularFile, IsRefusedWithoutWaiting) {
    ScratchDir dir;
    GetParam().make();
    EXPECT_EQ(InChild([] {
                  alarm(10);
                  return Save(School("27"));
              }),
              kAccessDenied);
    EXPECT_EQ(dir.Listing(), "res_27.txt;");
}

using testsupport::BindSocket;

INSTANTIATE_TEST_SUITE_P(
    Table, NotARegularFile,
    testing::Values(NotAFile{"Folder", [] { fs::create_directory("res_27.txt"); }},
                    NotAFile{"Fifo", [] { ASSERT_EQ(mkfifo("res_27.txt", 0666), 0); }},
                    NotAFile{"Socket", [] { ASSERT_EQ(BindSocket("res_27.txt"), 0); }},
                    NotAFile{"Device", [] { fs::create_symlink("/dev/full", "res_27.txt"); }}),
    [](const auto& info) { return std::string(info.param.name); });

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

// A small file system of its own (tmpfs), mounted in a scratch folder that is the working
// directory. Needs the right to mount (root, as in CI); skipped without it.
class SmallDisk : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory("disk");
        if (mount("erudion-test", "disk", "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
            GTEST_SKIP() << "mounting a small tmpfs is not permitted here (" << std::strerror(errno)
                         << "): the full disk is tested where it is (as root)";
        mounted_ = true;
        fs::current_path("disk");
    }
    void TearDown() override {
        fs::current_path(dir_.Path());
        if (mounted_) umount2("disk", MNT_DETACH);
    }
    // Writes a file until the disk is full.
    static void FillUp(const char* name) {
        int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        std::string block(512, 'x');
        while (write(fd, block.data(), block.size()) > 0) {
        }
        while (write(fd, "x", 1) > 0) {
        }
        close(fd);
    }

    ScratchDir dir_;
    bool mounted_ = false;
};

// The disk fills up in the middle of the line: 34 bytes of it fit into the last page the file
// already has. The save fails and the file is as it was; once there is room, the retry leaves
// exactly one line, not behind a fragment of the first.
TEST_F(SmallDisk, DiskFullLeavesNoFragment) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const std::string before = std::string(page - 34 - 2, 'a') + "\r\n";
    WriteBytes("res_27.txt", before);
    FillUp("filler");
    EXPECT_EQ(Save(School("27")), kDiskFull);
    EXPECT_EQ(IoErrorText(kDiskFull), "I/O error 112");
    EXPECT_EQ(ReadBytes("res_27.txt"), before);
    fs::remove("filler");
    EXPECT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), before + kLine12);
}

// With no room for even a new file's first page, nothing is written anywhere.
TEST_F(SmallDisk, DiskFullBeforeTheFirstLine) {
    FillUp("filler");
    EXPECT_EQ(Save(School("27")), kDiskFull);
    EXPECT_EQ(ReadBytes("res_27.txt"), "");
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

struct Holder {
    const char* name;
    int lockCommand;  // F_OFD_SETLK, as another copy of the quiz; F_SETLK, as another program
    int holdMs;
    int code;  // what the save comes to
};

// Named in test output by its row.
void PrintTo(const Holder& row, std::ostream* out) { *out << row.name; }

class HeldByAnotherProcess : public testing::TestWithParam<Holder> {};

// Another process holds the file when the save begins: one that lets go within 2 s is waited
// for (two PCs saving at the same instant both go through), one that holds on is refused with
// "I/O error 32" while it still holds, and the file is as it was.
TEST_P(HeldByAnotherProcess, IsWaitedForUpToTwoSeconds) {
    ScratchDir dir;
    WriteBytes("res_27.txt", "old line\r\n");
    int locked[2];
    ASSERT_EQ(pipe(locked), 0);
    const Holder row = GetParam();
    pid_t holder = StartChild([&] {
        int fd = open("res_27.txt", O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        if (fcntl(fd, row.lockCommand, &lock) != 0) return 1;
        if (write(locked[1], "L", 1) != 1) return 2;
        usleep(row.holdMs * 1000);
        return 0;
    });
    char signal = 0;
    ASSERT_EQ(read(locked[0], &signal, 1), 1);
    EXPECT_EQ(Save(School("27")), row.code);
    if (row.code == 0) {
        EXPECT_EQ(ReadBytes("res_27.txt"), "old line\r\n" + kLine12);
        EXPECT_EQ(WaitChild(holder), 0);
    } else {
        EXPECT_EQ(waitpid(holder, nullptr, WNOHANG), 0) << "refused only once the holder let go";
        EXPECT_EQ(ReadBytes("res_27.txt"), "old line\r\n");
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        // Released: the retry goes through, and only its line is added.
        EXPECT_EQ(Save(School("27")), 0);
        EXPECT_EQ(ReadBytes("res_27.txt"), "old line\r\n" + kLine12);
    }
    close(locked[0]);
    close(locked[1]);
}

INSTANTIATE_TEST_SUITE_P(Table, HeldByAnotherProcess,
                         testing::Values(Holder{"ByTheQuizForHalfASecond", F_OFD_SETLK, 500, 0},
                                         Holder{"ByAnotherProgramForHalfASecond", F_SETLK, 500, 0},
                                         Holder{"ForFiveSeconds", F_OFD_SETLK, 5000,
                                                kSharingViolation}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file this account may append to but not read is appended to as before, unread.
TEST(SaveResult, FileThatMayOnlyBeAppendedTo) {
    ScratchDir dir;
    fs::permissions(dir.Path(), fs::perms::all);
    WriteBytes("res_27.txt", "old line\r\n");
    fs::permissions("res_27.txt",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
    EXPECT_EQ(InChild([] { return Save(School("27")); }, true), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), "old line\r\n" + kLine12);
}

TEST(SaveResult, TwoProcessesNeverMixLines) {
    ScratchDir dir;
    constexpr int kLines = 150;
    // Each writer saves kLines lines as fast as it can. The other writer holds the file for a
    // moment at a time, which is waited for: no save is refused.
    auto writer = [](char id) {
        return [id] {
            for (int i = 0; i < kLines; ++i)
                if (int code = Save(WriterRun(id, i))) return code;
            return 0;
        };
    };
    pid_t a = StartChild(writer('A'));
    pid_t b = StartChild(writer('B'));
    ASSERT_EQ(WaitChild(a), 0);
    ASSERT_EQ(WaitChild(b), 0);

    ExpectWholeLinesInOrder(ReadBytes("res_27.txt"), kLines);
}

}  // namespace
}  // namespace erudion
