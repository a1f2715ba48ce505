// The results file's faults that only Windows has (run under Wine in CI): names in UTF-16,
// the read-only attribute, and other programs' handles with their share modes. What every
// system shares is in ResultsFileTest.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "ResultsFileTesting.h"

namespace erudion {

// A handle of this process on the file (or folder) keeps an exclusive open out, as any
// program's would.
bool resultstest::HeldOpen(const std::string& name) {
    const std::filesystem::path path(std::u8string(name.begin(), name.end()));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return false;
}

namespace {

using namespace resultstest;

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

TEST(SaveResultOnWindows, CyrillicSchoolNumberNamesTheFileInUtf16) {
    ScratchDir dir;
    ASSERT_EQ(Save(School("Лицей №2")), 0);
    // Looked up by its UTF-16 name, not through any ANSI code page.
    EXPECT_NE(GetFileAttributesW(L"res_\u041B\u0438\u0446\u0435\u0439 \u21162.txt"),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(dir.Listing(), "res_Лицей №2.txt;");
}

TEST(SaveResultOnWindows, ReadOnlyFileThenWritableAgain) {
    ScratchDir dir;
    WriteBytes("res_27.txt", "old\r\n");
    ASSERT_TRUE(SetFileAttributesW(L"res_27.txt", FILE_ATTRIBUTE_READONLY));
    if (Handle(L"res_27.txt", FILE_APPEND_DATA, FILE_SHARE_READ).Open())
        GTEST_SKIP()
            << "this system lets read-only files be written (Wine run by root); "
               "tests/packaging/windows/wine-run.sh --unprivileged runs this test as nobody";
    EXPECT_EQ(Save(School("27")), kAccessDenied);
    EXPECT_EQ(ReadBytes("res_27.txt"), "old\r\n");
    ASSERT_TRUE(SetFileAttributesW(L"res_27.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(Save(School("27")), 0);
    EXPECT_EQ(ReadBytes("res_27.txt"), "old\r\n" + kLine12);
}

// A name within 255 characters is still refused where the full path would pass MAX_PATH (260
// with its NUL): the program does not ask for long paths, so the save could not open it.
TEST(SaveResultOnWindows, LongestNameWithinMaxPath) {
    ScratchDir dir;
    const size_t folder = std::filesystem::current_path().wstring().size();
    // folder + '\\' + "res_" + number + ".txt" + NUL
    const size_t longest = MAX_PATH - folder - 1 - 8 - 1;
    ASSERT_LT(longest, 247u) << "the scratch folder's path is short enough to show the limit";
    EXPECT_EQ(CheckSchoolNumber(std::string(longest, '7')), 0);
    EXPECT_EQ(Save(School(std::string(longest, '7'))), 0);
    EXPECT_EQ(CheckSchoolNumber(std::string(longest + 1, '7')), kInvalidFilename);
    EXPECT_EQ(Save(School(std::string(longest + 1, '7'))), kInvalidFilename);
    EXPECT_EQ(dir.Listing(), "res_" + std::string(longest, '7') + ".txt;");
}

// The system's own rules for a name, before the results file's: what Windows refuses in any
// name, and the device names, which name a device in every folder, with any extension.
TEST(FileName, WhatWindowsRefuses) {
    ScratchDir dir;
    const std::string refused[] = {
        "",           "a<b",  "a>b",      "a:b",       "a\"b",    "a/b",
        "a\\b",       "a|b",  "a?b",      "a*b",       "a\x1f",   std::string("a\0b", 3),
        "a.",         "a ",   "CON",      "con",       "Nul.txt", "AUX .txt",
        "prn.tar.gz", "COM1", "lpt9.log", "COM\u00B9", "\xFF",    std::string(256, 'a')};
    for (const std::string& name : refused)
        EXPECT_EQ(CheckFileName(name), kInvalidFilename) << name;
    for (const std::string name :
         {"CONSOLE", "COM10", "LPT", "res_CON.txt", "NUL_", ".a", "a.b", "Лицей №2", "😀"})
        EXPECT_EQ(CheckFileName(name), 0) << name;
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
        OtherHandle{"WriterThatSharesWriting", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    kSharingViolation},
        OtherHandle{"ReaderThatLetsOthersWrite", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    0},
        OtherHandle{"ReaderThatKeepsOthersFromWriting", GENERIC_READ, FILE_SHARE_READ,
                    kSharingViolation},
        OtherHandle{"ExclusiveHandle", GENERIC_READ, 0, kSharingViolation}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace erudion
