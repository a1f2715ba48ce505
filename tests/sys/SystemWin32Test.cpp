// The one error map on Windows (run under Wine): GetLastError() to the program's codes, as one
// table for both its callers, and through real calls of each, the run journal's files
// (sys/Files.h) and the results file (sys/SystemFile.h); and what only Windows makes of the file
// calls every program shares: a page held open by a reader, replaced once the reader lets go.
#include <windows.h>
// After windows.h, which every Windows source includes first.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "ErrorMapTesting.h"
#include "support/TempDir.h"
#include "sys/Files.h"
#include "sys/IoError.h"
#include "sys/SystemFile.h"

namespace erudion {

void errormaptest::SetLastSystemError(unsigned long error) { SetLastError(error); }

namespace {

using errormaptest::ErrorMap;
using errormaptest::Mapped;
using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

INSTANTIATE_TEST_SUITE_P(
    LastError, ErrorMap,
    testing::Values(Mapped{"FileNotFound", ERROR_FILE_NOT_FOUND, kFileNotFound},
                    Mapped{"PathNotFound", ERROR_PATH_NOT_FOUND, kFileNotFound},
                    Mapped{"InvalidName", ERROR_INVALID_NAME, kInvalidFilename},
                    Mapped{"NameTooLong", ERROR_FILENAME_EXCED_RANGE, kInvalidFilename},
                    Mapped{"BadPathName", ERROR_BAD_PATHNAME, kInvalidFilename},
                    Mapped{"TooManyOpenFiles", ERROR_TOO_MANY_OPEN_FILES, kTooManyOpenFiles},
                    Mapped{"AccessDenied", ERROR_ACCESS_DENIED, kAccessDenied},
                    Mapped{"AlreadyExists", ERROR_ALREADY_EXISTS, kAccessDenied},
                    Mapped{"FileExists", ERROR_FILE_EXISTS, kAccessDenied},
                    Mapped{"WriteProtected", ERROR_WRITE_PROTECT, kAccessDenied},
                    Mapped{"WriteFault", ERROR_WRITE_FAULT, kWriteFault},
                    Mapped{"SharingViolation", ERROR_SHARING_VIOLATION, kSharingViolation},
                    Mapped{"LockViolation", ERROR_LOCK_VIOLATION, kSharingViolation},
                    Mapped{"DiskFull", ERROR_DISK_FULL, kDiskFull},
                    Mapped{"HandleDiskFull", ERROR_HANDLE_DISK_FULL, kDiskFull},
                    Mapped{"QuotaExceeded", 1295, kDiskFull},  // ERROR_DISK_QUOTA_EXCEEDED
                    // Faults the program has no code of its own for: their own number.
                    Mapped{"NotReady", ERROR_NOT_READY, ERROR_NOT_READY},
                    Mapped{"NetworkNameDeleted", ERROR_NETNAME_DELETED, ERROR_NETNAME_DELETED}),
    errormaptest::CaseName);

// A name in a folder that is not there: not found for the journal's reads, and an invalid name
// for the results file, whose open creates a missing file (only the name can have been refused).
TEST(Win32ErrorsThroughRealCalls, AMissingFolder) {
    ScratchDir dir;
    std::string bytes;
    EXPECT_EQ(ReadFileFrom("no folder\\.erudion-pc1-7.run", 0, &bytes), kFileNotFound);
    EXPECT_EQ(ReadFileFrom(".erudion-pc1-7.run", 0, &bytes), kFileNotFound);
    std::uint64_t size = 1;
    EXPECT_EQ(FileSize("no folder\\.erudion-pc1-7.run", &size), 0);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(RemoveFile("no folder\\.erudion-pc1-7.run"), 0);
    auto file = NewSystemFile();
    EXPECT_EQ(file->Open("no folder\\res_27.txt"), kInvalidFilename);
    file->Close();
}

// A name that must be new and is not: refused as access denied, as on Linux.
TEST(Win32ErrorsThroughRealCalls, ANameThatIsTaken) {
    ScratchDir dir;
    WriteBytes(".erudion-pc1-7.lock", "");
    WriteBytes(".erudion-pc1-7.run", "journal");
    FileLock lock;
    EXPECT_EQ(CreateLockedFile(".erudion-pc1-7.lock", &lock), kAccessDenied);
    EXPECT_FALSE(lock.Held());
    WriteBytes("kept", "other");
    EXPECT_EQ(RenameNoReplace(".erudion-pc1-7.run", "kept"), kAccessDenied);
    EXPECT_EQ(ReadBytes("kept"), "other");
}

// Another open's lock on the file: a sharing violation.
TEST(Win32ErrorsThroughRealCalls, ALockHeldByAnotherOpen) {
    ScratchDir dir;
    FileLock first, second;
    ASSERT_EQ(LockFile(".erudion-pc1-7.lock", &first), 0);
    EXPECT_EQ(LockFile(".erudion-pc1-7.lock", &second), kSharingViolation);
    UnlockFile(&first, true);
}

// A reader's handle that keeps a rename out (no FILE_SHARE_DELETE), as a browser's or a virus
// scanner's may, closed after `ms` milliseconds on a thread of its own.
class Reader {
  public:
    Reader(const wchar_t* name, int ms)
        : handle_(CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)),
          closer_([this, ms] {
              std::this_thread::sleep_for(std::chrono::milliseconds(ms));
              if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
          }) {}
    ~Reader() { closer_.join(); }
    bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
    std::thread closer_;
};

// A page to replace and its new content beside it.
class RenameReplacingOnWindows : public testing::Test {
  protected:
    RenameReplacingOnWindows() {
        WriteBytes("board.html", "old page");
        WriteBytes("board.html.tmp", "new page");
    }
    ScratchDir dir_;
};

TEST_F(RenameReplacingOnWindows, WaitsForAReaderToLetGo) {
    Reader reader(L"board.html", 300);
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(RenameReplacing("board.html.tmp", "board.html"), 0);
    EXPECT_EQ(ReadBytes("board.html"), "new page");
}

TEST_F(RenameReplacingOnWindows, GivesUpOnAReaderThatHoldsOn) {
    Reader reader(L"board.html", 3000);
    ASSERT_TRUE(reader.Open());
    const int failure = RenameReplacing("board.html.tmp", "board.html");
    EXPECT_TRUE(failure == kAccessDenied || failure == kSharingViolation) << failure;
    EXPECT_EQ(ReadBytes("board.html"), "old page");
    EXPECT_EQ(ReadBytes("board.html.tmp"), "new page");
}

TEST(FileModifiedTimeOnWindows, TellsTheSecondsAndTheirPart) {
    ScratchDir dir;
    WriteBytes("journal", "bytes");
    // 2026-01-01 00:00:01.1234567 UTC in 100-nanosecond ticks since 1601.
    const std::uint64_t ticks = (1767225601ULL + 11644473600ULL) * 10000000ULL + 1234567ULL;
    const FILETIME written{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    HANDLE file = CreateFileW(L"journal", FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = -1;
    ASSERT_EQ(FileModifiedTime("journal", &seconds, &nanoseconds), 0);
    EXPECT_EQ(seconds, 1767225601);
    EXPECT_EQ(nanoseconds, 123456700);
}

}  // namespace
}  // namespace erudion
