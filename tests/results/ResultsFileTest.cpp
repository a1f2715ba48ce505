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

struct FileBefore {
    const char* name;
    std::string before;
    std::string after;  // followed by the new line
};

// Named in test output by its row, not by its bytes.
void PrintTo(const FileBefore& row, std::ostream* out) { *out << row.name; }

// A last line that was never finished (a crash in the middle of a save, a hand-edited file)
// stays a line of its own, which the standings can report; the new line stays whole.
class LastLine : public testing::TestWithParam<FileBefore> {};

TEST_P(LastLine, NewLineStartsOnALineOfItsOwn) {
    ScratchDir dir;
    WriteBytes("res_27.txt", GetParam().before);
    ASSERT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), GetParam().after + kLine12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LastLine,
    testing::Values(FileBefore{"Empty", "", ""},
                    FileBefore{"Finished", "old line\r\n", "old line\r\n"},
                    FileBefore{"NoLineEnd", "old line without end", "old line without end\r\n"},
                    FileBefore{"OneByte", "x", "x\r\n"},
                    FileBefore{"LineFeedOnly", "old line\n", "old line\n\r\n"},
                    FileBefore{"CarriageReturnOnly", "old line\r", "old line\r\r\n"},
                    FileBefore{"OnlyALineEnd", "\r\n", "\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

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

INSTANTIATE_TEST_SUITE_P(
    Table, InvalidSchoolNumber,
    testing::Values(BadName{"Slash", "sub/27"}, BadName{"Backslash", "sub\\27"},
                    BadName{"ParentFolder", "../27"}, BadName{"Colon", "C:27"},
                    BadName{"Quote", "\"27\""}, BadName{"Star", "2*"}, BadName{"Less", "<27"},
                    BadName{"Greater", "27>"}, BadName{"Question", "27?"}, BadName{"Bar", "2|7"},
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
                            }()},
                    // The name is made from the text the line carries,
                    // where a character Windows-1251 lacks is a "?".
                    BadName{"LetterOutsideTheCodePage", "5ä"},
                    BadName{"EmojiOutsideTheCodePage", "27😀"}, BadName{"BrokenUtf8", "27\xFF"}),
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

TEST(SaveResult, SchoolInTheNameAsInTheLine) {
    ScratchDir dir;
    ASSERT_EQ(Save(School("Лицей №2 «Ёлка» Ї")), 0);
    EXPECT_EQ(dir.Listing(), "res_Лицей №2 «Ёлка» Ї.txt;");
    EXPECT_EQ(SchoolAsWritten("5ä"), "5?");
    EXPECT_EQ(SchoolAsWritten("Лицей №2 «Ёлка» Ї"), "Лицей №2 «Ёлка» Ї");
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

int BindSocket(const char* path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path);
    return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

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

class HeldFile : public testing::TestWithParam<Holder> {};

// Another process holds the file when the save begins: one that lets go within 2 s is waited
// for (two PCs saving at the same instant both go through), one that holds on is refused with
// "I/O error 32" while it still holds, and the file is as it was.
TEST_P(HeldFile, IsWaitedForUpToTwoSeconds) {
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

INSTANTIATE_TEST_SUITE_P(Table, HeldFile,
                         testing::Values(Holder{"ByTheQuizForHalfASecond", F_OFD_SETLK, 500, 0},
                                         Holder{"ByAnotherProgramForHalfASecond", F_SETLK, 500, 0},
                                         Holder{"ForFiveSeconds", F_OFD_SETLK, 5000,
                                                kSharingViolation}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file layer that fails one step with a given code and otherwise is the system's.
class FailingFile : public SystemFile {
  public:
    enum Step { kOpen, kLock, kSize, kReadEnd, kWrite, kFlush, kClose };
    FailingFile(Step step, int code) : step_(step), code_(code) {}

    int Open(const std::string& name) override { return Fail(kOpen, real_->Open(name)); }
    int TryLock() override { return Fail(kLock, real_->TryLock()); }
    int Size(std::uint64_t& size) override { return Fail(kSize, real_->Size(size)); }
    int ReadLastTwo(std::uint64_t size, std::string& last) override {
        return Fail(kReadEnd, real_->ReadLastTwo(size, last));
    }
    // Fails after writing the first half, as a disk that fills up in the middle does.
    int WriteAll(std::string_view bytes) override {
        if (step_ == kWrite)
            return Fail(kWrite, real_->WriteAll(bytes.substr(0, bytes.size() / 2)));
        return real_->WriteAll(bytes);
    }
    int Truncate(std::uint64_t size) override { return real_->Truncate(size); }
    // The bytes are written; only the flush to disk reports a failure.
    int Flush() override { return step_ == kFlush ? code_ : real_->Flush(); }
    int Close() override { return Fail(kClose, real_->Close()); }

  private:
    int Fail(Step step, int result) const { return step == step_ ? code_ : result; }

    std::unique_ptr<SystemFile> real_ = NewSystemFile();
    Step step_;
    int code_;
};

struct StepFailure {
    const char* name;
    FailingFile::Step step;
    int code;
    bool saved;  // the step failed after the line was whole and flushed
};

// Named in test output by its row.
void PrintTo(const StepFailure& row, std::ostream* out) { *out << row.name; }

class FailingStep : public testing::TestWithParam<StepFailure> {};

// A save leaves its one line, whole and flushed, or the file exactly as it was: a retry then
// writes the line once, never behind a fragment and never a second time.
TEST_P(FailingStep, LeavesTheLineWholeOrNothing) {
    ScratchDir dir;
    const std::string before = "old line\r\n";
    WriteBytes("res_27.txt", before);
    FailingFile failing(GetParam().step, GetParam().code);
    int code = 0;
    try {
        SaveResult(School("27"), kLeftOnStage12, failing);
    } catch (const IoFailure& e) {
        code = e.Code();
    }
    if (GetParam().saved) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(ReadBytes("res_27.txt"), before + kLine12);
        return;
    }
    EXPECT_EQ(code, GetParam().code);
    EXPECT_EQ(ReadBytes("res_27.txt"), before);
    EXPECT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), before + kLine12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailingStep,
    testing::Values(StepFailure{"Open", FailingFile::kOpen, kTooManyOpenFiles, false},
                    StepFailure{"Lock", FailingFile::kLock, 37, false},
                    StepFailure{"Length", FailingFile::kSize, kWriteFault, false},
                    StepFailure{"LastBytes", FailingFile::kReadEnd, kWriteFault, false},
                    StepFailure{"WriteHalfway", FailingFile::kWrite, kDiskFull, false},
                    StepFailure{"FlushAfterTheWholeLine", FailingFile::kFlush, kWriteFault, false},
                    StepFailure{"CloseAfterTheFlush", FailingFile::kClose, kWriteFault, true}),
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
    // Each writer saves kLines lines as fast as it can. The other writer holds the file for a
    // moment at a time, which is waited for: no save is refused.
    auto writer = [](char id) {
        return [id] {
            for (int i = 0; i < kLines; ++i) {
                Registration who{std::string(1, id) + " участник " + std::to_string(i),
                                 std::string(200, id), "27"};
                if (int code = Save(who)) return code;
            }
            return 0;
        };
    };
    pid_t a = StartChild(writer('A'));
    pid_t b = StartChild(writer('B'));
    ASSERT_EQ(WaitChild(a), 0);
    ASSERT_EQ(WaitChild(b), 0);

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
