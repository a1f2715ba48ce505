// The results file on Windows: the faults as Windows reports them (run under Wine in CI).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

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

std::string Line(const std::string& utf8) { return ExpectedCp1251(utf8) + "\r\n"; }

const std::string kLine12 =
    Line("Петров Илья, Орлова Вера  8  27  Этап №12  Время:00:41:07   досрочно");

// Another program's handle on a file, closed at the end of the scope.
class Handle {
  public:
    Handle(const wchar_t* name, DWORD access, DWORD share)
        : handle_(CreateFileW(name, access, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr)) {}
    ~Handle() { Close(); }
    bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (Open()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE handle_;
};

TEST(SaveResultOnWindows, CreatesTheFileWithOneLine) {
    ScratchDir dir;
    ASSERT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), kLine12);
    ASSERT_EQ(Save(School("27"), {"0", "", ""}), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"),
              kLine12 + Line("Петров Илья, Орлова Вера  8  27 - Эрудион не начат"));
}

struct FileBefore {
    const char* name;
    std::string before;
    std::string after;  // followed by the new line
};

void PrintTo(const FileBefore& row, std::ostream* out) { *out << row.name; }

// Reading the last two bytes through the Windows handle: an unfinished last line gets a CR LF
// of its own before the new line.
class LastLineOnWindows : public testing::TestWithParam<FileBefore> {};

TEST_P(LastLineOnWindows, NewLineStartsOnALineOfItsOwn) {
    ScratchDir dir;
    WriteBytes("res_27.txt", GetParam().before);
    ASSERT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), GetParam().after + kLine12);
}

INSTANTIATE_TEST_SUITE_P(Table, LastLineOnWindows,
                         testing::Values(FileBefore{"Finished", "old\r\n", "old\r\n"},
                                         FileBefore{"NoLineEnd", "old", "old\r\n"},
                                         FileBefore{"OneByte", "x", "x\r\n"},
                                         FileBefore{"LineFeedOnly", "old\n", "old\n\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The system's file with one step made to fail as a full disk would, after the real step ran
// (a write that got half its bytes out, a flush that failed).
class FailingFile : public SystemFile {
  public:
    explicit FailingFile(bool failWrite) : real_(NewSystemFile()), failWrite_(failWrite) {}
    int Open(const std::string& name) override { return real_->Open(name); }
    int TryLock() override { return real_->TryLock(); }
    int Size(std::uint64_t& size) override { return real_->Size(size); }
    int ReadLastTwo(std::uint64_t size, std::string& last) override {
        return real_->ReadLastTwo(size, last);
    }
    int WriteAll(std::string_view bytes) override {
        if (!failWrite_) return real_->WriteAll(bytes);
        real_->WriteAll(bytes.substr(0, bytes.size() / 2));
        return kDiskFull;
    }
    int Truncate(std::uint64_t size) override { return real_->Truncate(size); }
    int Flush() override { return failWrite_ ? real_->Flush() : (real_->Flush(), kDiskFull); }
    int Close() override { return real_->Close(); }

  private:
    std::unique_ptr<SystemFile> real_;
    bool failWrite_;
};

TEST(SaveResultOnWindows, FailedSaveIsCutBackAndTheRetryWritesOneLine) {
    ScratchDir dir;
    WriteBytes("res_27.txt", "old");
    for (bool failWrite : {true, false}) {
        FailingFile failing(failWrite);
        try {
            SaveResult(School("27"), kLeftOnStage12, failing);
            ADD_FAILURE() << "the save did not fail";
        } catch (const IoFailure& e) {
            EXPECT_EQ(e.Code(), kDiskFull);
        }
        EXPECT_EQ(ReadBytes("res_27.txt"), "old") << (failWrite ? "write" : "flush");
    }
    ASSERT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), "old\r\n" + kLine12);
}

TEST(SaveResultOnWindows, CyrillicSchoolNumberNamesTheFileInUtf16) {
    ScratchDir dir;
    ASSERT_EQ(Save(School("Лицей №2")), 0);
    // Looked up by its UTF-16 name, not through any ANSI code page.
    EXPECT_NE(GetFileAttributesW(L"res_\u041B\u0438\u0446\u0435\u0439 \u21162.txt"),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(dir.Listing(), "res_Лицей №2.txt;");
}

// The name check lets 259 characters through; Windows then refuses a name that long (longer
// than a file system takes in one name, or a path past MAX_PATH), and the refusal reads as on
// Linux. 260 never reaches the system. Nothing is created either way.
TEST(SaveResultOnWindows, NamesThatAreTooLong) {
    ScratchDir dir;
    EXPECT_EQ(Save(School(std::string(251, '7'))), kInvalidFilename);
    EXPECT_EQ(Save(School(std::string(252, '7'))), kInvalidFilename);
    EXPECT_EQ(dir.Listing(), "");
    // A long name well within every limit works.
    EXPECT_EQ(Save(School(std::string(150, '7'))), 0);
    EXPECT_EQ(dir.Listing(), "res_" + std::string(150, '7') + ".txt;");
}

TEST(SaveResultOnWindows, FolderNamedLikeTheFileIsRefused) {
    ScratchDir dir;
    fs::create_directory("res_27.txt");
    EXPECT_EQ(Save(School("27")), kAccessDenied);
    EXPECT_TRUE(fs::is_directory("res_27.txt"));
    // Refused again and again: nothing is left open that would hold the name.
    EXPECT_EQ(Save(School("27")), kAccessDenied);
    fs::remove("res_27.txt");
    EXPECT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), kLine12);
}

TEST(SaveResultOnWindows, ReadOnlyFileThenWritableAgain) {
    ScratchDir dir;
    WriteBytes("res_27.txt", "old\r\n");
    ASSERT_TRUE(SetFileAttributesW(L"res_27.txt", FILE_ATTRIBUTE_READONLY));
    if (Handle(L"res_27.txt", FILE_APPEND_DATA, FILE_SHARE_READ).Open())
        GTEST_SKIP() << "this system lets read-only files be written (Wine run by root); "
                        "tests/windows/wine-run.sh --unprivileged runs this test as nobody";
    EXPECT_EQ(Save(School("27")), kAccessDenied);
    EXPECT_EQ(ReadBytes("res_27.txt"), "old\r\n");
    ASSERT_TRUE(SetFileAttributesW(L"res_27.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), "old\r\n" + kLine12);
}

struct OtherHandle {
    const char* name;
    DWORD access;
    DWORD share;
    int code;  // what the save gets while the other handle is open
};

void PrintTo(const OtherHandle& row, std::ostream* out) { *out << row.name; }

class WhileAnotherProgramHasTheFile : public testing::TestWithParam<OtherHandle> {};

// A save while another program keeps the file open: refused with 32 (after waiting 2 s for it)
// whenever that program writes or keeps others from writing; nothing of the line reaches the
// file; once the other handle is closed, the retry appends exactly one line.
TEST_P(WhileAnotherProgramHasTheFile, SaveIsRefusedOrGoesThrough) {
    ScratchDir dir;
    WriteBytes("res_27.txt", "old\r\n");
    Handle other(L"res_27.txt", GetParam().access, GetParam().share);
    ASSERT_TRUE(other.Open());
    EXPECT_EQ(Save(School("27")), GetParam().code);
    other.Close();
    if (GetParam().code != 0) {
        EXPECT_EQ(ReadBytes("res_27.txt"), "old\r\n");
        EXPECT_EQ(Save(School("27")), 0);
    }
    EXPECT_EQ(ReadBytes("res_27.txt"), "old\r\n" + kLine12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WhileAnotherProgramHasTheFile,
    testing::Values(
        // Another copy of the quiz saving at the same moment (same access and sharing).
        OtherHandle{"SecondWriter", FILE_APPEND_DATA, FILE_SHARE_READ, kSharingViolation},
        OtherHandle{"WriterThatSharesWriting", GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, kSharingViolation},
        OtherHandle{"ReaderThatLetsOthersWrite", GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, 0},
        OtherHandle{"ReaderThatKeepsOthersFromWriting", GENERIC_READ, FILE_SHARE_READ,
                    kSharingViolation},
        OtherHandle{"ExclusiveHandle", GENERIC_READ, 0, kSharingViolation}),
    [](const auto& info) { return std::string(info.param.name); });

// Another copy of the quiz saving at the same moment holds the file for a few milliseconds:
// the save waits for it instead of failing.
TEST(SaveResultOnWindows, FileHeldBrieflyIsWaitedFor) {
    ScratchDir dir;
    auto other = std::make_unique<Handle>(L"res_27.txt", FILE_APPEND_DATA, FILE_SHARE_READ);
    ASSERT_TRUE(other->Open());
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->Close();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Save(School("27")), 0);
    release.join();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(ReadBytes("res_27.txt"), kLine12);
}

TEST(SaveResultOnWindows, OthersMayReadWhileNothingIsSavedAndTheFileIsClosedAfter) {
    ScratchDir dir;
    ASSERT_EQ(Save(School("27")), 0);
    // Closed after the save: an exclusive open succeeds at once.
    Handle exclusive(L"res_27.txt", GENERIC_READ | GENERIC_WRITE, 0);
    EXPECT_TRUE(exclusive.Open());
}

}  // namespace
}  // namespace erudion
