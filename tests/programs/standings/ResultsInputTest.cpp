// Reading results files: which files a path means, the school their name gives, how their bytes
// split into lines, and lines that are reported rather than read.
// (Unreadable folders and pipes, which only POSIX makes this way, are in PosixTest.cpp.)
#include <gtest/gtest.h>

#include "core/formats/ResultLine.h"
#include "tests/programs/standings/StandingsTesting.h"

namespace erudion::standings {
namespace {

struct FileNameCase {
    const char* Name;
    std::string FileName;
    std::optional<std::string> School;
};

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
    EXPECT_EQ(SchoolFromFileName(GetParam().FileName), GetParam().School);
}

INSTANTIATE_TEST_SUITE_P(Names, SchoolFromName, testing::ValuesIn(kFileNames),
                         [](const auto& info) { return std::string(info.param.Name); });

struct LineEndCase {
    const char* Name;
    std::string Bytes;
    std::vector<std::string> Names;  // of the entries read, in order
};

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

std::string Utf16Le(std::string_view ascii) {
    std::string out;
    for (char c : ascii) out.append({c, '\0'});
    return out;
}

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
    ParseResultsText(Line("А") + "\r\n" + GetParam().Bytes + "\r\n", "27", 3, parsed);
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

// What a file gave: entries as "line:names", problems as "line:reason", unlisted counts.
struct Outcome {
    std::vector<std::string> Entries;
    std::vector<std::pair<size_t, LineError>> Problems;
    std::vector<std::pair<size_t, size_t>> Unlisted;
    bool operator==(const Outcome&) const = default;
};

Outcome Parse(std::string_view bytes, const ReadLimits& limits) {
    ParsedLines parsed;
    ParseResultsText(bytes, "27", 0, parsed, limits);
    Outcome outcome;
    for (const ResultEntry& e : parsed.Entries)
        outcome.Entries.push_back(std::to_string(e.Line) + ":" + e.Who.Names);
    for (const LineProblem& p : parsed.Problems) outcome.Problems.emplace_back(p.Line, p.Error);
    outcome.Unlisted = parsed.Unlisted;
    return outcome;
}

void PrintTo(const Outcome& o, std::ostream* out) {
    *out << testing::PrintToString(o.Entries) << " problems " << testing::PrintToString(o.Problems)
         << " unlisted " << testing::PrintToString(o.Unlisted);
}

// A file is read a piece at a time: where the pieces end must not matter, whether a line end,
// a CR LF pair or a long line falls across them.
TEST(ParseResultsText, ReadsTheSameWhateverThePiecesAre) {
    const std::string bytes =
        Line("А") + "\n" + "\n" + Line("Б") + "\n" + Utf8ToCp1251("Петров  8  27  Этап №3  Вр") +
        "\n" + std::string(100, 'x') + "\n" + Line("В") + "\n" + std::string(70, 'y') + Line("Г");
    ReadLimits limits;
    limits.MaxLineBytes = 90;  // the x line is too long, the y line (70 + its text) too
    const Outcome whole = Parse(bytes, limits);
    EXPECT_EQ(whole.Entries, (std::vector<std::string>{"1:А", "3:Б", "6:В"}));
    EXPECT_EQ(whole.Problems, (std::vector<std::pair<size_t, LineError>>{{2, LineError::EmptyLine},
                                                                         {4, LineError::NoEnding},
                                                                         {5, LineError::TooLong},
                                                                         {7, LineError::TooLong}}));
    for (size_t piece = 1; piece <= bytes.size(); ++piece) {
        limits.PieceBytes = piece;
        ASSERT_EQ(Parse(bytes, limits), whole) << "pieces of " << piece << " bytes";
    }
}

// Files that are not results files at all cost no more than their readable lines: every bad
// line is counted, a bounded number listed, and a long line never held. The bounds are set
// small here so that small files reach them.
struct HostileCase {
    const char* Name;
    std::string Bytes;
    Outcome Expected;
};

ReadLimits SmallLimits() {
    ReadLimits limits;
    limits.MaxLineBytes = 200;
    limits.ListedProblems = 3;
    limits.PieceBytes = 64;
    return limits;
}

const HostileCase kHostileFiles[] = {
    {"many_empty_lines",
     std::string(20000, '\n'),
     {{},
      {{1, LineError::EmptyLine}, {2, LineError::EmptyLine}, {3, LineError::EmptyLine}},
      {{0, 19997}}}},
    {"crs_and_empty_lines_around_good_ones",
     Line("А") + "\r\n" + std::string(10000, '\r') + "\n" + Line("Б") + "\r\n" +
         [] {
             std::string s;
             for (int i = 0; i < 5000; ++i) s += "\r\n";
             return s;
         }() +
         Line("В"),
     {{"1:А", "3:Б", "5004:В"},
      {{2, LineError::TooLong}, {4, LineError::EmptyLine}, {5, LineError::EmptyLine}},
      {{0, 4998}}}},
    {"one_endless_line", std::string(100000, 'z'), {{}, {{1, LineError::TooLong}}, {}}},
    {"endless_line_of_nul_bytes_between_good_ones",
     Line("А") + "\r\n" + std::string(100000, '\0') + "\r\n" + Line("Б") + "\r\n",
     {{"1:А", "3:Б"}, {{2, LineError::TooLong}}, {}}},
    {"line_at_the_limit_is_read",
     Line(std::string(200 - Line("").size(), 'n')) + "\r\n" +
         Line(std::string(201 - Line("").size(), 'm')) + "\r\n",
     {{"1:" + std::string(200 - Line("").size(), 'n')}, {{2, LineError::TooLong}}, {}}},
};

class HostileFile : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, IsReportedLineByLineWithinBounds) {
    EXPECT_EQ(Parse(GetParam().Bytes, SmallLimits()), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFile, testing::ValuesIn(kHostileFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(FindResultsFiles, TakesEveryResultsFileBelowAFolderAndNamedFilesOnce) {
    TempFolder temp;
    temp.Write("pc1/res_27.txt", Line("А"));
    temp.Write("pc1/notes.txt", "x");
    temp.Write("pc1/res_27.txt.bak", "x");
    temp.Write("pc2/deep/res_лицей 2.txt", Line("Б", "лицей 2"));
    temp.Write("pc2/res_5.csv", "x");
    temp.Write("single/res_8.txt", Line("В", "8"));
    std::filesystem::create_directories(temp.Path() / "pc2/res_9.txt");  // a folder, not a file
    const std::string root = Utf8Of(temp.Path());
    InputScan scan = FindResultsFiles({root + "/pc1", root + "/pc2", root + "/single/res_8.txt",
                                       root + "/pc1/res_27.txt", root + "/pc1/../pc1"});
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
    const std::string root = Utf8Of(temp.Path());
    InputScan scan =
        FindResultsFiles({root + "/missing", root + "/notes.txt", root + "/res_27.txt"});
    ASSERT_EQ(scan.Errors.size(), 2u);
    EXPECT_EQ(scan.Errors[0].find(root + "/missing: "), 0u) << scan.Errors[0];
    EXPECT_EQ(scan.Errors[1].find(root + "/notes.txt: "), 0u) << scan.Errors[1];
    EXPECT_EQ(scan.Files.size(), 1u);
}

}  // namespace
}  // namespace erudion::standings
