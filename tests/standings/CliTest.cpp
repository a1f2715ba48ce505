// The command as an organiser runs it: what it accepts, and its exit status and error lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "results/Cp1251.h"
#include "standings/Cli.h"
#include "tests/standings/LockedFolder.h"
#include "tests/standings/TempFolder.h"

namespace erudion::standings {
namespace {

// One whole results line in the bytes a results file holds, CRLF included. Its school, 27, has to
// agree with the res_27.txt name the tests write it under, or the line would be refused.
const std::string kGood =
    Utf8ToCp1251("Петров Илья, Орлова Вера  8  27  Этап №12  Время:00:41:07   досрочно\r\n");
// Broken off inside the time piece, so it cannot be read. It keeps its own line end and therefore
// adds one to both figures of the "не прочитано строк" total.
const std::string kCut = Utf8ToCp1251("Петров Илья  8  27  Этап №12  Вре\r\n");

struct Outcome {
    int Status;
    std::vector<std::string> ErrLines;
    std::string Out;
};

// The arguments are taken by value because they are rewritten here: "@good" becomes the good
// folder inside temp. Just a leading "@" is expanded, so a path must be an argument of its own, as
// in {"--csv", "@out.csv"}; "--csv=@out.csv" would reach the command unchanged.
Outcome RunCommand(const TempFolder& temp, std::vector<std::string> args) {
    for (std::string& arg : args)
        if (arg.starts_with("@")) arg = (temp.Path() / arg.substr(1)).string();
    std::ostringstream out, err;
    // Braced initialisers are evaluated left to right, so the command has finished before
    // out.str() copies its output. If Status came after Out, the copy would be taken too early and
    // be empty.
    Outcome outcome{RunStandings(args, out, err), {}, out.str()};
    std::istringstream lines(err.str());
    // An empty error stream gives no entries at all, which is what the cases with empty ErrStarts
    // rely on.
    for (std::string line; std::getline(lines, line);) {
#ifdef _WIN32
        // Paths are shown with the system's separator; the expectations are written with '/'.
        std::replace(line.begin(), line.end(), '\\', '/');
#endif
        outcome.ErrLines.push_back(line);
    }
    return outcome;
}

struct StatusCase {
    const char* Name;
    std::vector<std::string> Args;  // "@x" is x inside the test's folder
    int Status;
    // The number of lines has to match as well. The first "@" in an entry stands for the test's
    // folder, as in Args.
    std::vector<std::string> ErrStarts;  // each error line begins with these, in order
};

// The good file holds one readable line, the bad one a readable and a cut line. In
// files_and_folders_mixed the good file is reached twice, through its folder and by name, yet the
// total is 1 + 2 = 3: a repeated file counts once. notes.txt and the pipe are passed over inside a
// named folder, but naming either one directly is a failure.
const StatusCase kStatusCases[] = {
    {"all_lines_read", {"@good"}, kExitOk, {}},
    {"files_and_folders_mixed",
     {"@good", "@bad/res_27.txt", "@good/res_27.txt"},
     kExitBadLines,
     {"erudion-standings: @bad/res_27.txt:2: ", "erudion-standings: не прочитано строк: 1 из 3"}},
    {"bad_line_still_ranks_the_rest",
     {"@bad"},
     kExitBadLines,
     {"erudion-standings: @bad/res_27.txt:2: ", "erudion-standings: не прочитано строк: 1 из 2"}},
    {"no_paths",
     {"--csv", "@out.csv"},
     kExitFailure,
     {"erudion-standings: не указаны файлы", "использование: "}},
    {"unknown_option",
     {"--sort", "@good"},
     kExitFailure,
     {"erudion-standings: неизвестный параметр --sort", "использование: "}},
    {"option_without_value",
     {"@good", "--school"},
     kExitFailure,
     {"erudion-standings: после --school нужно значение", "использование: "}},
    {"option_twice",
     {"@good", "--class=8", "--class", "9"},
     kExitFailure,
     {"erudion-standings: параметр --class задан дважды", "использование: "}},
    {"missing_path",
     {"@good", "@nowhere"},
     kExitFailure,
     {"erudion-standings: @nowhere: нет такого"}},
    {"not_a_results_file",
     {"@good", "@good/notes.txt"},
     kExitFailure,
     {"erudion-standings: @good/notes.txt: это не файл результатов"}},
    {"folder_without_results",
     {"@empty"},
     kExitFailure,
     {"erudion-standings: не найдено ни одного файла"}},
    {"unwritable_csv",
     {"@good", "--csv", "@nowhere/out.csv"},
     kExitFailure,
     {"erudion-standings: @nowhere/out.csv: не записать: "}},
    {"pipe_named_as_results_file",
     {"@good", "@pipe/res_27.txt"},
     kExitFailure,
     {"erudion-standings: @pipe/res_27.txt: это не обычный файл"}},
    {"pipe_in_a_folder_is_passed_over", {"@good", "@pipe"}, kExitOk, {}},
    {"csv_to_a_full_disk",
     {"@good", "--csv", "/dev/full"},
     kExitFailure,
     {"erudion-standings: /dev/full: не записать: No space left on device"}},
    {"unwritable_html_wins_over_bad_lines",
     {"@bad", "--html", "@nowhere/out.html"},
     kExitFailure,
     {"erudion-standings: @bad/res_27.txt:2: ", "erudion-standings: @nowhere/out.html: ",
      "erudion-standings: не прочитано строк: 1 из 2"}},
};

class ExitStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, AndOneLinePerProblem) {
    TempFolder temp;
    temp.Write("good/res_27.txt", kGood);
    temp.Write("good/notes.txt", "x");
    temp.Write("bad/res_27.txt", kGood + kCut);
    std::filesystem::create_directories(temp.Path() / "empty");
    std::filesystem::create_directories(temp.Path() / "pipe");
    // The pipe bears a results file's name and has no writer. Opening it for reading in the usual
    // way would block, so a command that did so before checking the file type would hang here.
    ASSERT_EQ(mkfifo((temp.Path() / "pipe/res_27.txt").c_str(), 0644), 0);
    Outcome outcome = RunCommand(temp, GetParam().Args);
    EXPECT_EQ(outcome.Status, GetParam().Status);
    // Has to stop the test on a mismatch, since the loop below indexes ErrStarts by the position
    // in ErrLines.
    ASSERT_EQ(outcome.ErrLines.size(), GetParam().ErrStarts.size())
        << testing::PrintToString(outcome.ErrLines);
    for (size_t i = 0; i < outcome.ErrLines.size(); ++i) {
        std::string start = GetParam().ErrStarts[i];
        // "@bad/res_27.txt:2: " becomes the full path of that file, with '/' separators to match
        // what RunCommand leaves in ErrLines.
        if (size_t at = start.find('@'); at != std::string::npos)
            start.replace(at, 1, temp.Path().generic_string() + "/");
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; whatever follows the prefix is free.
        EXPECT_EQ(outcome.ErrLines[i].rfind(start, 0), 0u) << outcome.ErrLines[i];
    }
    // The table is printed whenever the inputs could be read.
    EXPECT_EQ(outcome.Out.empty(),
              GetParam().Status == kExitFailure &&
                  GetParam().Name != std::string_view("unwritable_csv") &&
                  GetParam().Name != std::string_view("csv_to_a_full_disk") &&
                  GetParam().Name != std::string_view("unwritable_html_wins_over_bad_lines"));
}

// The case's Name becomes part of the test's name, so it must be unique and made of ASCII letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cli, ExitStatus, testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// pc1 can be read in full, but one unreadable subfolder still makes the whole run a failure. The
// complete list of error lines is compared, so a second message would fail the test too.
TEST(Cli, NamesTheSubfolderItCannotRead) {
    TempFolder temp;
    temp.Write("results/pc1/res_27.txt", kGood);
    LockedFolder locked(temp.Path() / "results/pc2");
    Outcome outcome = RunCommand(temp, {"@results"});
    EXPECT_EQ(outcome.Status, kExitFailure);
    EXPECT_EQ(outcome.ErrLines,
              std::vector<std::string>{"erudion-standings: " + locked.Path().string() +
                                       ": папку не прочитать: Permission denied"});
}

// A file of nothing but bad lines costs no more than its count: the first hundred are listed,
// the rest counted, and the standings of the readable lines still printed.
TEST(Cli, ListsABoundedNumberOfBadLinesPerFile) {
    TempFolder temp;
    // After the good line come 150 empty ones, numbered 2 to 151; a bare '\n' ends a line just as
    // CRLF does.
    temp.Write("pc1/res_27.txt", kGood + std::string(150, '\n'));
    temp.Write("pc2/res_27.txt", kCut);
    Outcome outcome = RunCommand(temp, {"@pc1", "@pc2"});
    EXPECT_EQ(outcome.Status, kExitBadLines);
    // The three beyond the hundred are the count of pc1's unlisted lines, pc2's own bad line and
    // the closing total.
    ASSERT_EQ(outcome.ErrLines.size(), 100u + 3u) << testing::PrintToString(outcome.ErrLines);
    const std::string pc1 = "erudion-standings: " + (temp.Path() / "pc1/res_27.txt").string();
    EXPECT_EQ(outcome.ErrLines[0], pc1 + ":2: пустая строка");
    EXPECT_EQ(outcome.ErrLines[99], pc1 + ":101: пустая строка");
    EXPECT_EQ(outcome.ErrLines[100],
              pc1 + ": не показаны ещё непрочитанные строки этого файла: 50");
    // The limit applies to each file separately: pc2's line is still listed after pc1 has used up
    // its hundred. The total then covers 150 + 1 bad lines out of 151 + 1.
    EXPECT_EQ(outcome.ErrLines[101].rfind(
                  "erudion-standings: " + (temp.Path() / "pc2/res_27.txt").string() + ":1: ", 0),
              0u);
    EXPECT_EQ(outcome.ErrLines[102], "erudion-standings: не прочитано строк: 151 из 152");
    EXPECT_NE(outcome.Out.find("Петров Илья, Орлова Вера"), std::string::npos);
}

TEST(Cli, CountsHowTheRunsEndedUnderTheTable) {
    TempFolder temp;
    // The new lines are converted together; kGood is appended outside the call because it is in
    // Cp1251 already.
    temp.Write("res_27.txt",
               Utf8ToCp1251("Ли  8  27  Этап №Эрудион завершен  Время:00:50:00   прервано\r\n"
                            "Ким  8  27  Этап №3  Время:00:05:00   прервано\r\n"
                            "Ян  8  27  Этап №4  Время:00:15:00   Время истекло!\r\n"
                            "Ай  8  27 - Эрудион не начат\r\n") +
                   kGood);
    Outcome outcome = RunCommand(temp, {"@res_27.txt"});
    EXPECT_EQ(outcome.Status, kExitOk);
    // The four endings add up to the five runs: 1 + 1 + 2 + 1. Completion is counted apart from
    // them, as Ли is both «прервано» and «Эрудион завершен».
    EXPECT_TRUE(outcome.Out.ends_with(
        "\nИтого 5: «досрочно» 1, «Время истекло!» 1, «прервано» 2, «не начат» 1; "
        "«Эрудион завершен» 1\n"))
        << outcome.Out;
    // The interrupted finish ranks first, and its Итог says how it ended.
    std::istringstream table(outcome.Out);
    std::string line;
    for (int i = 0; i < 3; ++i) std::getline(table, line);  // heading, rule, first row
    // Ли took 00:50:00 against 00:41:07 for the pair on stage 12, so the stage reached outweighs
    // the shorter time.
    EXPECT_TRUE(line.starts_with("    1  Ли ") &&
                line.ends_with("  Эрудион завершен  00:50:00  прервано"))
        << line;
}

// No paths are given, which without --help is a failure. The usage text goes to the output here,
// not to the error stream.
TEST(Cli, HelpIsNotAnError) {
    TempFolder temp;
    Outcome outcome = RunCommand(temp, {"--help"});
    EXPECT_EQ(outcome.Status, kExitOk);
    EXPECT_EQ(outcome.Out.rfind("использование: erudion-standings", 0), 0u);
}

}  // namespace
}  // namespace erudion::standings
