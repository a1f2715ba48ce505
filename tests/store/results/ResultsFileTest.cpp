// The results file as every system gives it: the same names, lines, refusals and error codes on
// Linux and on Windows (run under Wine in CI). What only one system has (FIFOs, signals, file
// modes and full disks on POSIX; share modes, handles and UTF-16 names on Windows) is tested in
// ResultsFilePosixTest.cpp and ResultsFileWin32Test.cpp.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "ResultsFileTesting.h"

namespace erudion {
namespace {

namespace fs = std::filesystem;
using namespace resultstest;

TEST(SaveResult, CreatesTheFileWithOneLine) {
    ScratchDir dir;
    ASSERT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), kLine12);
    EXPECT_FALSE(HeldOpen("res_27.txt")) << "the file is closed after the save";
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
                    // A save cut off between the CR and the LF: the LF ends the line.
                    FileBefore{"CarriageReturnOnly", "old line\r", "old line\r\n"},
                    FileBefore{"OnlyACarriageReturn", "\r", "\r\n"},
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

// A name longer than the system takes (Linux: 255 bytes; Windows: 255 characters, and
// MAX_PATH with its folder) is refused by the name check, before anything is opened, with the
// error the file system would give; a long name well within every limit works.
TEST(SaveResult, NameTooLongForTheFileSystem) {
    ScratchDir dir;
    EXPECT_EQ(CheckSchoolNumber(std::string(251, '7')), kInvalidFilename);
    EXPECT_EQ(Save(School(std::string(251, '7'))), kInvalidFilename);
    EXPECT_EQ(dir.Listing(), "");
    EXPECT_EQ(CheckSchoolNumber(std::string(150, '7')), 0);
    EXPECT_EQ(Save(School(std::string(150, '7'))), 0);
    EXPECT_EQ(dir.Listing(), "res_" + std::string(150, '7') + ".txt;");
}

TEST(SaveResult, SchoolInTheNameAsInTheLine) {
    ScratchDir dir;
    ASSERT_EQ(Save(School("Лицей №2 «Ёлка» Ї")), 0);
    EXPECT_EQ(dir.Listing(), "res_Лицей №2 «Ёлка» Ї.txt;");
    EXPECT_EQ(SchoolAsWritten("5ä"), "5?");
    EXPECT_EQ(SchoolAsWritten("Лицей №2 «Ёлка» Ї"), "Лицей №2 «Ёлка» Ї");
}

// A folder named like the file is refused again and again, and nothing is left open that would
// hold the name: once the folder is gone the save goes through.
TEST(SaveResult, FailureLeavesNothingOpen) {
    ScratchDir dir;
    fs::create_directory("res_27.txt");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Save(School("27")), kAccessDenied);
    EXPECT_TRUE(fs::is_directory("res_27.txt"));
    EXPECT_FALSE(HeldOpen("res_27.txt"));
    fs::remove("res_27.txt");
    EXPECT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), kLine12);
    EXPECT_FALSE(HeldOpen("res_27.txt"));
}

// Another copy of the quiz in the middle of its save, through the system's own file layer:
// it holds the file from now until it is released.
class OtherCopySaving {
  public:
    OtherCopySaving() {
        EXPECT_EQ(file_->Open("res_27.txt"), 0);
        EXPECT_EQ(file_->TryLock(), 0);
    }
    ~OtherCopySaving() {
        if (release_.joinable()) release_.join();
    }
    // Lets go of the file `ms` milliseconds from now, from another thread.
    void ReleaseAfter(int ms) {
        release_ = std::thread([this, ms] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            file_->Close();
        });
    }
    void Release() { file_->Close(); }

  private:
    std::unique_ptr<SystemFile> file_ = NewSystemFile();
    std::thread release_;
};

// Two PCs saving at the same instant: the one that comes second waits for the first.
TEST(SaveResult, FileHeldBrieflyByAnotherCopyIsWaitedFor) {
    ScratchDir dir;
    WriteBytes("res_27.txt", "old line\r\n");
    OtherCopySaving other;
    const auto start = std::chrono::steady_clock::now();
    other.ReleaseAfter(500);
    EXPECT_EQ(Save(School("27")), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
    EXPECT_EQ(ReadBytes("res_27.txt"), "old line\r\n" + kLine12);
}

// A file held past the 2 s of patience is refused with "I/O error 32" and is as it was; once it
// is let go, the retry adds exactly one line.
TEST(SaveResult, FileHeldPastTwoSecondsIsRefusedAndTheRetryWritesOneLine) {
    ScratchDir dir;
    WriteBytes("res_27.txt", "old line\r\n");
    OtherCopySaving other;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Save(School("27")), kSharingViolation);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
    EXPECT_EQ(IoErrorText(kSharingViolation), "I/O error 32");
    EXPECT_EQ(ReadBytes("res_27.txt"), "old line\r\n");
    EXPECT_TRUE(HeldOpen("res_27.txt")) << "the other copy still holds it";
    other.Release();
    EXPECT_FALSE(HeldOpen("res_27.txt"));
    EXPECT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), "old line\r\n" + kLine12);
}

// A file layer that fails one step with a given code and otherwise is the system's.
class FailingFile : public SystemFile {
  public:
    enum Step { kOpen, kLock, kSize, kReadEnd, kWrite, kFlush, kClose };
    FailingFile(Step step, int code) : step_(step), code_(code) {}

    int Open(const std::string& name) override { return Fail(kOpen, real_->Open(name)); }
    int OpenOwnFile(const std::string& name) override {
        return Fail(kOpen, real_->OpenOwnFile(name));
    }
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
    // The bytes are written and flushed; only the report of the flush fails.
    int Flush() override { return Fail(kFlush, real_->Flush()); }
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

// A save leaves its one line, whole and flushed, or the file exactly as it was (an unfinished
// last line without the line end the save gave it): a retry then writes the line once, never
// behind a fragment and never a second time.
TEST_P(FailingStep, LeavesTheLineWholeOrNothing) {
    for (const std::string before : {"old line\r\n", "old line without end"}) {
        SCOPED_TRACE(before);
        const std::string mended = before.ends_with("\r\n") ? before : before + "\r\n";
        ScratchDir dir;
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
            EXPECT_EQ(ReadBytes("res_27.txt"), mended + kLine12);
            continue;
        }
        EXPECT_EQ(code, GetParam().code);
        EXPECT_EQ(ReadBytes("res_27.txt"), before);
        EXPECT_EQ(Save(School("27")), 0);
        EXPECT_EQ(ReadBytes("res_27.txt"), mended + kLine12);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailingStep,
    testing::Values(StepFailure{"Open", FailingFile::kOpen, kTooManyOpenFiles, false},
                    StepFailure{"Lock", FailingFile::kLock, 37, false},
                    StepFailure{"Length", FailingFile::kSize, kWriteFault, false},
                    StepFailure{"LastBytes", FailingFile::kReadEnd, kWriteFault, false},
                    StepFailure{"WriteHalfway", FailingFile::kWrite, kDiskFull, false},
                    StepFailure{"FlushAfterTheWholeLine", FailingFile::kFlush, kWriteFault, false},
                    StepFailure{"FlushOnAFullDisk", FailingFile::kFlush, kDiskFull, false},
                    StepFailure{"CloseAfterTheFlush", FailingFile::kClose, kWriteFault, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Two writers saving as fast as they can (threads here: each save opens the file on its own,
// and the system keeps a second open out as it keeps another PC out): every line whole, each
// writer's lines in order, none refused.
TEST(SaveResult, TwoWritersNeverMixLines) {
    ScratchDir dir;
    constexpr int kRuns = 100;
    auto writer = [](char id, int& failure) {
        for (int i = 0; i < kRuns && failure == 0; ++i) failure = Save(WriterRun(id, i));
    };
    int failedA = 0, failedB = 0;
    {
        std::jthread a(writer, 'A', std::ref(failedA));
        std::jthread b(writer, 'B', std::ref(failedB));
    }
    EXPECT_EQ(failedA, 0);
    EXPECT_EQ(failedB, 0);
    ExpectWholeLinesInOrder(ReadBytes("res_27.txt"), kRuns);
}

TEST(IoErrorText, PlatformTexts) {
    EXPECT_EQ(IoErrorText(2), "File not found");
    EXPECT_EQ(IoErrorText(3), "Invalid filename");
    EXPECT_EQ(IoErrorText(4), "Too many open files");
    EXPECT_EQ(IoErrorText(5), "File access denied");
    EXPECT_EQ(IoErrorText(32), "I/O error 32");
    EXPECT_EQ(IoErrorText(112), "I/O error 112");
}

}  // namespace
}  // namespace erudion
