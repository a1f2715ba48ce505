// The one error map on POSIX: errno to the program's codes, as a table, and through real calls
// of both its callers, the run journal's files (sys/Files.h) and the results file
// (sys/SystemFile.h). An EIO comes from /proc/self/mem, a regular file to stat whose reads and
// writes at an address this process has not mapped (0) fail with EIO; a name planted in the
// results folder may lead there as well as anywhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>

#include "ErrorMapTesting.h"
#include "support/TempDir.h"
#include "sys/ExamSetting.h"
#include "sys/Files.h"
#include "sys/IoError.h"
#include "sys/SystemFile.h"

namespace erudion {

void errormaptest::SetLastSystemError(unsigned long error) { errno = static_cast<int>(error); }

namespace {

using errormaptest::ErrorMap;
using errormaptest::Mapped;
using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

INSTANTIATE_TEST_SUITE_P(
    Errno, ErrorMap,
    testing::Values(
        Mapped{"NoSuchFile", ENOENT, kFileNotFound},
        Mapped{"NameTooLong", ENAMETOOLONG, kInvalidFilename},
        Mapped{"NoDescriptorsLeftInTheProcess", EMFILE, kTooManyOpenFiles},
        Mapped{"NoDescriptorsLeftInTheSystem", ENFILE, kTooManyOpenFiles},
        Mapped{"NoPermission", EACCES, kAccessDenied}, Mapped{"NotAllowed", EPERM, kAccessDenied},
        Mapped{"ReadOnlyFileSystem", EROFS, kAccessDenied},
        Mapped{"NameThatMustBeNewIsTaken", EEXIST, kAccessDenied},
        Mapped{"Folder", EISDIR, kAccessDenied}, Mapped{"FifoWithNoReader", ENXIO, kAccessDenied},
        Mapped{"DeviceWithNoDriver", ENODEV, kAccessDenied},
        Mapped{"InputOutputError", EIO, kWriteFault},
        Mapped{"HeldByAnotherLock", EAGAIN, kSharingViolation},
        Mapped{"ProgramBeingRun", ETXTBSY, kSharingViolation}, Mapped{"NoSpace", ENOSPC, kDiskFull},
        Mapped{"QuotaExceeded", EDQUOT, kDiskFull},
        Mapped{"FileTooLargeForTheFileSystem", EFBIG, kDiskFull},
        // Faults the program has no code of its own for: their own number.
        Mapped{"LinkLoop", ELOOP, ELOOP}, Mapped{"NotAFolder", ENOTDIR, ENOTDIR},
        Mapped{"StaleNetworkFile", ESTALE, ESTALE},
        // Numbers that are the program's codes, which would read as those faults
        // ("Invalid filename", "Too many open files", "Sharing violation", "Disk
        // full").
        Mapped{"NoSuchProcess", ESRCH, kWriteFault}, Mapped{"Interrupted", EINTR, kWriteFault},
        Mapped{"SeekOnAPipe", ESPIPE, kWriteFault}, Mapped{"BrokenPipe", EPIPE, kWriteFault},
        Mapped{"HostDown", EHOSTDOWN, kWriteFault}),
    errormaptest::CaseName);

// A name in the results folder that leads to /proc/self/mem.
void PlantLinkToMemory(const char* name) {
    ASSERT_EQ(symlink("/proc/self/mem", name), 0) << std::strerror(errno);
}

struct RealCall {
    const char* name;
    std::function<int()> call;
};

std::ostream& operator<<(std::ostream& out, const RealCall& c) { return out << c.name; }

class InputOutputError : public testing::TestWithParam<RealCall> {};

// EIO is a write fault whichever file meets it, the journal's or the results file.
TEST_P(InputOutputError, ReadsAsAWriteFault) {
    ScratchDir dir;
    PlantLinkToMemory(".erudion-pc1-7.run.tmp");
    PlantLinkToMemory(".erudion-pc1-7.run");
    PlantLinkToMemory("res_27.txt");
    EXPECT_EQ(GetParam().call(), kWriteFault);
    EXPECT_EQ(IoErrorText(kWriteFault), "I/O error 29");
}

INSTANTIATE_TEST_SUITE_P(
    JournalAndResultsFile, InputOutputError,
    testing::Values(RealCall{"JournalRead",
                             [] {
                                 std::string bytes;
                                 return ReadFileFrom(".erudion-pc1-7.run", 0, &bytes);
                             }},
                    RealCall{"JournalReadByTheBoard",
                             [] {
                                 std::string bytes;
                                 return ReadSmallFile(".erudion-pc1-7.run", 1 << 20, &bytes);
                             }},
                    RealCall{"ResultsFileReadByTheStandings",
                             [] {
                                 std::string piece(64, '\0');
                                 return ReadFileInPieces("res_27.txt", piece,
                                                         [](std::string_view) {});
                             }},
                    RealCall{"ResultsFileAppended",
                             [] {
                                 auto file = NewSystemFile();
                                 int failure = file->Open("res_27.txt");
                                 if (failure == 0) failure = file->WriteAll("line\r\n");
                                 file->Close();
                                 return failure;
                             }},
                    RealCall{"ResultsFileLastBytes",
                             [] {
                                 auto file = NewSystemFile();
                                 std::string last;
                                 int failure = file->Open("res_27.txt");
                                 if (failure == 0) failure = file->ReadLastTwo(2, last);
                                 file->Close();
                                 return failure;
                             }}),
    [](const testing::TestParamInfo<RealCall>& info) { return std::string(info.param.name); });

// A link planted at the journal's temporary name is never written through: the link goes and
// the journal is a file of its own; the memory the link leads to is not touched.
TEST(InputOutputErrorOnReplace, APlantedLinkIsReplacedNotWrittenThrough) {
    ScratchDir dir;
    PlantLinkToMemory("journal.tmp");
    EXPECT_EQ(ReplaceFileAtomically("journal", "journal.tmp", "bytes"), 0);
    EXPECT_FALSE(FileExists("journal.tmp"));
    EXPECT_EQ(ReadBytes("journal"), "bytes");
}

// A failed replace leaves no temporary file behind: here the planted name goes, and so does the
// new file that could not be written whole (a file-size limit of 2 bytes).
TEST(FailureOnReplace, TheTemporaryNameIsRemoved) {
    ScratchDir dir;
    PlantLinkToMemory("journal.tmp");
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{2, 2};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(ReplaceFileAtomically("journal", "journal.tmp", "bytes"));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kDiskFull);
    EXPECT_FALSE(FileExists("journal.tmp"));
    EXPECT_FALSE(FileExists("journal"));
}

// A name longer than the file system takes is an invalid name for both, where the journal's
// files once gave ENAMETOOLONG's own number.
TEST(NameTooLong, IsAnInvalidFilenameForTheJournalAndTheResultsFile) {
    ScratchDir dir;
    const std::string name(300, 'a');
    FileLock lock;
    EXPECT_EQ(LockFile(name, &lock), kInvalidFilename);
    EXPECT_FALSE(lock.Held());
    std::string bytes;
    EXPECT_EQ(ReadFileFrom(name, 0, &bytes), kInvalidFilename);
    auto file = NewSystemFile();
    EXPECT_EQ(file->Open(name), kInvalidFilename);
    file->Close();
}

// `call` in a child process that may open no more files: its code.
int WithNoDescriptorsLeft(const std::function<int()>& call) {
    const pid_t pid = fork();
    if (pid == 0) {
        rlimit limit{3, 3};
        setrlimit(RLIMIT_NOFILE, &limit);
        _exit(call());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(NoDescriptorsLeft, IsTooManyOpenFilesForTheJournalAndTheResultsFile) {
    ScratchDir dir;
    EXPECT_EQ(WithNoDescriptorsLeft([] {
                  FileLock lock;
                  return LockFile(".erudion-pc1-7.lock", &lock);
              }),
              kTooManyOpenFiles);
    EXPECT_EQ(WithNoDescriptorsLeft([] {
                  auto file = NewSystemFile();
                  const int failure = file->Open("res_27.txt");
                  file->Close();
                  return failure;
              }),
              kTooManyOpenFiles);
}

TEST(FileModifiedTime, TellsTheSecondsAndTheirPart) {
    ScratchDir dir;
    WriteBytes("journal", "bytes");
    const timespec times[2] = {{1767225600, 0}, {1767225601, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, "journal", times, 0), 0);
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = -1;
    ASSERT_EQ(FileModifiedTime("journal", &seconds, &nanoseconds), 0);
    EXPECT_EQ(seconds, 1767225601);
    EXPECT_EQ(nanoseconds, 123456789);
    seconds = 0;
    ASSERT_EQ(FileModifiedTime("journal", &seconds), 0);
    EXPECT_EQ(seconds, 1767225601);
}

// Names planted where a file is written: a symlink or a hard link to the results file, or a FIFO,
// at the file's own name or at the temporary name beside it. The results file keeps every byte,
// the new content is a file of its own at the name, and no open waits on the FIFO.
struct PlantedCase {
    const char* Name;
    const char* Planted;  // the name the plant gets: "page" or "page.tmp"
    int (*Plant)(const char* name);
};

const PlantedCase kPlantedCases[] = {
    {"symlink_at_the_name", "page", [](const char* n) { return symlink("res_27.txt", n); }},
    {"symlink_at_the_temporary", "page.tmp",
     [](const char* n) { return symlink("res_27.txt", n); }},
    {"hard_link_at_the_name", "page", [](const char* n) { return link("res_27.txt", n); }},
    {"hard_link_at_the_temporary", "page.tmp", [](const char* n) { return link("res_27.txt", n); }},
    {"fifo_at_the_name", "page", [](const char* n) { return mkfifo(n, 0666); }},
    {"fifo_at_the_temporary", "page.tmp", [](const char* n) { return mkfifo(n, 0666); }},
};

class PlantedName : public testing::TestWithParam<PlantedCase> {
  protected:
    void ExpectWrittenOverThePlant(const std::function<int()>& write) {
        ScratchDir dir;
        const std::string line = "Петров  8  27  Этап №12  Время:00:41:07   досрочно\r\n";
        WriteBytes("res_27.txt", line);
        ASSERT_EQ(GetParam().Plant(GetParam().Planted), 0) << std::strerror(errno);
        EXPECT_EQ(write(), 0);
        EXPECT_EQ(ReadBytes("res_27.txt"), line);
        struct stat info {};
        ASSERT_EQ(lstat("page", &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_nlink, 1u);
        EXPECT_EQ(ReadBytes("page"), "new");
    }
};

TEST_P(PlantedName, WholeFileIsWrittenBesideIt) {
    ExpectWrittenOverThePlant([] { return WriteWholeFile("page", std::string_view("new")); });
}

TEST_P(PlantedName, ReplacedFileIsWrittenBesideIt) {
    ExpectWrittenOverThePlant([] { return ReplaceFileAtomically("page", "page.tmp", "new"); });
}

INSTANTIATE_TEST_SUITE_P(Files, PlantedName, testing::ValuesIn(kPlantedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A whole file that cannot be written leaves no temporary file and the name as it was.
TEST(WriteWholeFile, FailureLeavesNothingBehind) {
    ScratchDir dir;
    WriteBytes("page", "old");
    EXPECT_EQ(WriteWholeFile("page",
                             [](const auto& put) {
                                 put("half");
                                 return int{kWriteFault};
                             }),
              kWriteFault);
    EXPECT_EQ(ReadBytes("page"), "old");
    EXPECT_EQ(ListFolder(".").size(), 1u);
}

// A device is written into, never replaced.
TEST(WriteWholeFile, DeviceIsWrittenIntoAsItIs) {
    EXPECT_EQ(WriteWholeFile("/dev/full", std::string_view("bytes")), kDiskFull);
    struct stat info {};
    ASSERT_EQ(lstat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// Exam mode's setting on Linux: any name at the setting's path switches it on (root alone can
// put one in /etc/erudion); none, or a link that leads nowhere, leaves it off.
struct ExamSettingCase {
    const char* name;
    std::function<void()> plant;  // in the scratch folder, at "exam"
    bool on;
};

void PrintTo(const ExamSettingCase& row, std::ostream* out) { *out << row.name; }

class ExamSetting : public testing::TestWithParam<ExamSettingCase> {};

TEST_P(ExamSetting, IsOnWhenTheNameIsThere) {
    ScratchDir dir;
    GetParam().plant();
    EXPECT_EQ(ExamSettingOn("exam"), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ExamSetting,
    testing::Values(ExamSettingCase{"None", [] {}, false},
                    ExamSettingCase{"EmptyFile", [] { WriteBytes("exam", ""); }, true},
                    ExamSettingCase{"Folder", [] { ASSERT_EQ(mkdir("exam", 0755), 0); }, true},
                    ExamSettingCase{"DanglingLink",
                                    [] { ASSERT_EQ(symlink("nowhere", "exam"), 0); }, false}),
    [](const testing::TestParamInfo<ExamSettingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace erudion
