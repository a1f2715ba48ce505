// Reading results files: which files a path means, the school their name gives, how their bytes
// split into lines, and lines that are reported rather than read.
#include <gtest/gtest.h>

#include <algorithm>

#include "results/Cp1251.h"
#include "results/ResultLine.h"
#include "standings/ResultsInput.h"
#include "tests/standings/TempFolder.h"

namespace erudion::standings {
namespace {

// Windows-1251 bytes of a line the quiz would write for the names given.
std::string Line(std::string_view names, std::string_view school = "27") {
    // The class is 8 in each line built here; only the names and the school vary. Tests that parse
    // these lines pass ParseResultsText the same default school, "27".
    return Utf8ToCp1251(std::string(names) + "  8  " + std::string(school) +
                        "  Этап №5  Время:00:20:00   досрочно");
}

// FileName holds the bytes as found on disk, which need not be UTF-8, while School is expected in
// UTF-8.
struct FileNameCase {
    const char* Name;
    std::string FileName;
    // nullopt means the name is not that of a results file; "" is a real answer, the name of a run
    // whose school was left empty.
    std::optional<std::string> School;
};

// Rows built with ResultsFileName check that the reader undoes what the writer does, spaces and
// empty school included. The literal rows cover names the writer would not give. The table is
// filled before main, so the functions called here must not depend on another source file's
// dynamically initialised globals.
const FileNameCase kFileNames[] = {
    {"as_the_quiz_names_it", ResultsFileName("27"), "27"},
    {"empty_school", ResultsFileName(""), ""},
    {"school_with_spaces", ResultsFileName(" лицей № 2 "), " лицей № 2 "},
    {"upper_case_from_an_old_disk", "RES_27.TXT", "27"},
    {"name_in_windows_1251_bytes", Utf8ToCp1251(ResultsFileName("лицей")), "лицей"},
    {"other_extension", "res_27.csv", std::nullopt},
    {"backup_copy", "res_27.txt.bak", std::nullopt},
    {"no_prefix", "27.txt", std::nullopt},
    {"prefix_without_underscore", "results27.txt", std::nullopt},
};

class SchoolFromName : public testing::TestWithParam<FileNameCase> {};

TEST_P(SchoolFromName, IsTheTextBetweenPrefixAndExtension) {
    // Compares optionals, so a nullopt returned for the empty_school row fails even though its
    // expected text is empty.
    EXPECT_EQ(SchoolFromFileName(GetParam().FileName), GetParam().School);
}

// The row's Name becomes part of the test's name, so names must be distinct and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Names, SchoolFromName, testing::ValuesIn(kFileNames),
                         [](const auto& info) { return std::string(info.param.Name); });

struct LineEndCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Names;  // of the entries read, in order
};

// A line end closes a line and does not open another: "А\r\nБ\r\n" is two lines, and so is the
// same text without its last "\r\n". A file with no bytes has no lines at all, hence neither
// entries nor problems.
const LineEndCase kLineEnds[] = {
    {"crlf", Line("А") + "\r\n" + Line("Б") + "\r\n", {"А", "Б"}},
    {"bare_lf", Line("А") + "\n" + Line("Б") + "\n", {"А", "Б"}},
    {"last_line_without_end", Line("А") + "\r\n" + Line("Б"), {"А", "Б"}},
    {"mixed", Line("А") + "\n" + Line("Б") + "\r\n" + Line("В"), {"А", "Б", "В"}},
    {"empty_file", "", {}},
};

class SplitsLines : public testing::TestWithParam<LineEndCase> {};

TEST_P(SplitsLines, AtEveryLineEnd) {
    ParsedLines parsed;
    ParseResultsText(GetParam().Bytes, "27", 0, parsed);
    // An extra empty line seen after the last line end would leave the names right and show up
    // only here, as EmptyLine.
    EXPECT_TRUE(parsed.Problems.empty());
    std::vector<std::string> names;
    for (const ResultEntry& entry : parsed.Entries) names.push_back(entry.Who.Names);
    EXPECT_EQ(names, GetParam().Names);
}

INSTANTIATE_TEST_SUITE_P(Files, SplitsLines, testing::ValuesIn(kLineEnds),
                         [](const auto& info) { return std::string(info.param.Name); });

struct EncodingCase {
    const char* Name;
    std::string Bytes;  // one line
};

// Puts a zero byte after each character, low byte first, so "Iv" becomes 49 00 76 00. This is
// right for ASCII only. The braces append exactly two bytes; appending a C string would stop at
// the zero.
std::string Utf16Le(std::string_view ascii) {
    std::string out;
    for (char c : ascii) out.append({c, '\0'});
    return out;
}

// The utf16 row is also cut short, with no ending, yet WrongEncoding is the error expected of it,
// not NoEnding. In UTF-8 the letter И is D0 98, so both utf8 rows contain the byte 0x98 too.
const EncodingCase kWrongEncodings[] = {
    {"utf8", "Иванов  8  27  Этап №5  Время:00:20:00   досрочно"},
    {"utf8_with_bom", "\xEF\xBB\xBFИванов  8  27 - Эрудион не начат"},
    {"utf16", Utf16Le("Ivanov  8  27  ")},
    // 0x98 has no character in Windows-1251; the rest of the line is sound.
    {"byte_98_in_names",
     Utf8ToCp1251("Иван") + "\x98" + Utf8ToCp1251("  8  27  Этап №5  Время:00:20:00   досрочно")},
};

class ReportsWrongEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(ReportsWrongEncoding, AsSuch) {
    ParsedLines parsed;
    // The sound first line shows that a bad encoding spoils its own line only. It also makes the
    // expected line number 2, and the source is 3, so values left at 0 or 1 cannot pass.
    ParseResultsText(Line("А") + "\r\n" + GetParam().Bytes + "\r\n", "27", 3, parsed);
    // Must stop the test on failure, since Problems[0] is read next.
    ASSERT_EQ(parsed.Problems.size(), 1u);
    EXPECT_EQ(parsed.Problems[0].Error, LineError::WrongEncoding);
    EXPECT_EQ(parsed.Problems[0].Line, 2u);
    EXPECT_EQ(parsed.Problems[0].Source, 3u);
    EXPECT_EQ(parsed.Entries.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReportsWrongEncoding, testing::ValuesIn(kWrongEncodings),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ParseResultsText, ReportsEveryBadLineWithItsNumberAndReadsTheRest) {
    std::string bytes = Line("А") + "\r\n" +                                           // 1
                        Utf8ToCp1251("Петров  8  27  Этап №3  Вр") + "\r\n" +          // 2 cut
                        Line("Б") + "\r\n" +                                           // 3
                        "\r\n" +                                                       // 4 empty
                        Utf8ToCp1251("Сидоров  8  27  Этап №3   досрочно") + "\r\n" +  // 5
                        Line("В") + "\r\n" +                                           // 6
                        Utf8ToCp1251("Орлова  8  27  Этап №1  Время:00:0");            // 7 cut
    ParsedLines parsed;
    ParseResultsText(bytes, "27", 0, parsed);
    std::vector<std::pair<size_t, LineError>> problems;
    for (const LineProblem& p : parsed.Problems) problems.emplace_back(p.Line, p.Error);
    EXPECT_EQ(problems, (std::vector<std::pair<size_t, LineError>>{{2, LineError::NoEnding},
                                                                   {4, LineError::EmptyLine},
                                                                   {5, LineError::NoTime},
                                                                   {7, LineError::NoEnding}}));
    std::vector<std::pair<size_t, std::string>> read;
    for (const ResultEntry& e : parsed.Entries) read.emplace_back(e.Line, e.Who.Names);
    EXPECT_EQ(read, (std::vector<std::pair<size_t, std::string>>{{1, "А"}, {3, "Б"}, {6, "В"}}));
}

// Keeps the order of the scan. lexically_relative works on the text alone and leaves ".." in
// place, so a file kept under a roundabout path would show as "pc1/../pc1/res_27.txt" and fail the
// comparison.
std::vector<std::string> Relative(const InputScan& scan, const std::filesystem::path& base) {
    std::vector<std::string> out;
    for (const InputFile& file : scan.Files)
        out.push_back(file.Path.lexically_relative(base).generic_string() + " -> " + file.School);
    return out;
}

TEST(FindResultsFiles, TakesEveryResultsFileBelowAFolderAndNamedFilesOnce) {
    TempFolder temp;
    temp.Write("pc1/res_27.txt", Line("А"));
    temp.Write("pc1/notes.txt", "x");
    temp.Write("pc1/res_27.txt.bak", "x");
    temp.Write("pc2/deep/res_лицей 2.txt", Line("Б", "лицей 2"));
    temp.Write("pc2/res_5.csv", "x");
    temp.Write("single/res_8.txt", Line("В", "8"));
    std::filesystem::create_directories(temp.Path() / "pc2/res_9.txt");  // a folder, not a file
    const std::string root = temp.Path().string();
    // pc1/res_27.txt is reached three times: through its folder, by its own name, and through a
    // path with "..". It must be listed once, under the plain path.
    InputScan scan = FindResultsFiles({root + "/pc1", root + "/pc2", root + "/single/res_8.txt",
                                       root + "/pc1/res_27.txt", root + "/pc1/../pc1"});
    // Other files inside a folder are passed over silently; the next test shows that notes.txt
    // named directly is an error.
    EXPECT_TRUE(scan.Errors.empty());
    EXPECT_EQ(
        Relative(scan, temp.Path()),
        (std::vector<std::string>{"pc1/res_27.txt -> 27", "pc2/deep/res_лицей 2.txt -> лицей 2",
                                  "single/res_8.txt -> 8"}));
}

TEST(FindResultsFiles, NamesEachPathItCannotUse) {
    TempFolder temp;
    temp.Write("res_27.txt", Line("А"));
    temp.Write("notes.txt", "x");
    const std::string root = temp.Path().string();
    // The usable path comes last, so the scan must go on after two failures.
    InputScan scan =
        FindResultsFiles({root + "/missing", root + "/notes.txt", root + "/res_27.txt"});
    ASSERT_EQ(scan.Errors.size(), 2u);
    // Position 0 means the message begins with the path as it was given; the wording after the
    // colon is left open.
    EXPECT_EQ(scan.Errors[0].find(root + "/missing: "), 0u) << scan.Errors[0];
    EXPECT_EQ(scan.Errors[1].find(root + "/notes.txt: "), 0u) << scan.Errors[1];
    EXPECT_EQ(scan.Files.size(), 1u);
}

}  // namespace
}  // namespace erudion::standings
