// The programs' text out through a file, a pipe and a console on Windows (under Wine in a
// Russian prefix, whose OEM code page is 866 as on a Russian Windows).
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sys/ConsoleOutput.h"
#include "sys/Utf16.h"

namespace erudion {
namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

struct CodePageCase {
    const char* name;
    const char* text;
    bool afterCr;
    std::optional<std::string> expected;
};

void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.name; }

class InOemCodePage : public testing::TestWithParam<CodePageCase> {};

TEST_P(InOemCodePage, GivesTheBytesOrNothing) {
    EXPECT_EQ(InCodePage(GetParam().text, 866, GetParam().afterCr), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InOemCodePage,
    testing::Values(CodePageCase{"RussianLettersWithLf", "Этап 1\n", false,
                                 "\x9D\xE2\xA0\xAF 1\r\n"},
                    CodePageCase{"CrLfStaysCrLf", "а\r\nб\n", false, "\xA0\r\n\xA1\r\n"},
                    CodePageCase{"LfAfterAnEarlierCr", "\nб", true, "\n\xA1"},
                    CodePageCase{"YoAndNumeroSign", "Ёж №5", false,
                                 "\xF0\xA6 \xFC"
                                 "5"},
                    CodePageCase{"Empty", "", false, std::string()},
                    CodePageCase{"EuroSign", "5 €", false, std::nullopt},
                    CodePageCase{"Emoji", "\xF0\x9F\x98\x80", false, std::nullopt},
                    CodePageCase{"GuillemetsHaveNoLookAlike", "«Ёж»", false, std::nullopt},
                    CodePageCase{"DottedCapitalINotBestFitted", "\xC4\xB0", false, std::nullopt},
                    CodePageCase{"NotUtf8", "\xFF\xFE", false, std::nullopt}),
    [](const testing::TestParamInfo<CodePageCase>& info) { return info.param.name; });

TEST(InOemCodePage, IsThatOfARussianWindows) { EXPECT_EQ(GetOEMCP(), 866u); }

// Everything there is to read from a handle, which it then closes.
std::string ReadAll(HANDLE handle) {
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(handle, chunk, sizeof chunk, &read, nullptr) && read > 0)
        bytes.append(chunk, read);
    CloseHandle(handle);
    return bytes;
}

// A file of its own in the temporary folder, removed at the end.
class TemporaryFile {
  public:
    TemporaryFile() {
        wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, folder);
        GetTempFileNameW(folder, L"out", 0, name);
        path_ = name;
    }
    ~TemporaryFile() { DeleteFileW(path_.c_str()); }
    HANDLE OpenForWriting() const {
        return CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    std::string Bytes() const {
        return ReadAll(CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    }

  private:
    std::wstring path_;
};

// What a stream wrote, given as writes (each flushed when `flush` follows it) to a file or to
// a pipe, as the program's standard output would be redirected.
struct Written {
    const char* text;
    bool flush;
};

// Writes them through a stream over `handle`, which it then closes.
void WriteThrough(HANDLE handle, const std::vector<Written>& writes) {
    {
        ConsoleBuffer buffer(handle);
        std::ostream out(&buffer);
        for (const Written& w : writes) {
            out << w.text;
            if (w.flush) out.flush();
        }
    }
    CloseHandle(handle);
}

std::string ThroughFile(const std::vector<Written>& writes) {
    TemporaryFile file;
    WriteThrough(file.OpenForWriting(), writes);
    return file.Bytes();
}

std::string ThroughPipe(const std::vector<Written>& writes) {
    HANDLE reading = nullptr, writing = nullptr;
    EXPECT_TRUE(CreatePipe(&reading, &writing, nullptr, 1 << 16));
    WriteThrough(writing, writes);
    return ReadAll(reading);
}

struct StreamCase {
    const char* name;
    std::vector<Written> writes;
    std::string expected;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class RedirectedStream : public testing::TestWithParam<StreamCase> {};

TEST_P(RedirectedStream, ToAFile) {
    EXPECT_EQ(ThroughFile(GetParam().writes), GetParam().expected);
}

TEST_P(RedirectedStream, ToAPipe) {
    EXPECT_EQ(ThroughPipe(GetParam().writes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RedirectedStream,
    testing::Values(StreamCase{"RussianInTheOemCodePage",
                               {{"Этап 1\n", true}, {"Этап 2\n", false}},
                               "\x9D\xE2\xA0\xAF 1\r\n\x9D\xE2\xA0\xAF 2\r\n"},
                    StreamCase{"EuroMakesItUtf8WithABom",
                               {{"Цена: 5 €\n", false}},
                               std::string(kBom) + "Цена: 5 €\r\n"},
                    StreamCase{"EmojiMakesItUtf8WithABom",
                               {{"Этап 1\n", false}, {"\xF0\x9F\x98\x80\n", false}},
                               std::string(kBom) + "Этап 1\r\n\xF0\x9F\x98\x80\r\n"},
                    // Held until the first write out, the whole text decides.
                    StreamCase{"AllHeldBeforeTheFirstFlushDecides",
                               {{"Этап 1\n", false}, {"«Ёж»\n", true}, {"Этап 2\n", false}},
                               std::string(kBom) + "Этап 1\r\n«Ёж»\r\nЭтап 2\r\n"},
                    // Once written in the code page, a character it lacks is a question mark.
                    StreamCase{"AfterTheFirstFlushTheCodePageStays",
                               {{"Этап 1\n", true}, {"5 €\n", false}},
                               "\x9D\xE2\xA0\xAF 1\r\n5 ?\r\n"},
                    // A character split between writes comes out whole; a CR LF split too.
                    StreamCase{"ACharacterSplitBetweenWrites",
                               {{"\xD0", true}, {"\xAF\r", true}, {"\n", false}},
                               "\x9F\r\n"},
                    StreamCase{"NothingWrittenNothingOut", {}, ""}),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

// More than a stream holds before its first write: the encoding is decided then and kept.
TEST(RedirectedStream, ALongTextIsWrittenWhole) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "Этап\n";
    std::string expected;
    for (int i = 0; i < 20000; ++i) expected += "\x9D\xE2\xA0\xAF\r\n";
    EXPECT_EQ(ThroughFile({{text.c_str(), false}}), expected);
}

// A console is written in UTF-16, whatever its code page: the characters 866 lacks show too.
// (A screen buffer of its own, whose text starts at its top left corner.)
TEST(ConsoleStream, WritesTheConsoleInUtf16) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << GetLastError();
    const HANDLE console =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE) << GetLastError();
    {
        ConsoleBuffer buffer(console);
        std::ostream out(&buffer);
        out << "Цена «5 €»" << std::flush;
    }
    const std::wstring expected = Wide("Цена «5 €»");
    std::wstring shown(expected.size(), L'\0');
    DWORD read = 0;
    ASSERT_TRUE(
        ReadConsoleOutputCharacterW(console, shown.data(), DWORD(shown.size()), COORD{0, 0}, &read))
        << GetLastError();
    shown.resize(read);
    EXPECT_EQ(Utf8(shown), "Цена «5 €»");
    CloseHandle(console);
    FreeConsole();
}

}  // namespace
}  // namespace erudion
