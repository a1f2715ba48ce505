// The command as an organiser runs it: what it accepts, and its exit status and error lines.
// (Pipes, devices and unreadable folders, which only POSIX makes this way, are in
// PosixTest.cpp.)
#include <gtest/gtest.h>

#include <sstream>

#include "programs/standings/HelpPage.h"
#include "tests/programs/standings/StandingsTesting.h"

namespace erudion::standings {
namespace {

// A refused command line's lines on the error output: the problem, then the usage.
std::vector<std::string> Refused(std::string problem) {
    // The usage is taken from the same help page the command has, so a change to the help needs no
    // change in the cases. Splitting by getline keeps blank lines inside the usage as empty
    // strings and adds none for a final newline.
    std::vector<std::string> lines{std::move(problem)};
    std::istringstream usage(help::UsageText(StandingsHelpPage()));
    for (std::string line; std::getline(usage, line);) lines.push_back(line);
    return lines;
}

// Mistakes in how options are combined or valued expect the usage after the problem, through
// Refused; a path or file that fails expects its own line alone. The last flag does not follow the
// exit status: it is true for the runs that end in kExitOk or kExitBadLines, and also for the
// three whose output file cannot be written. In files_and_folders_mixed the good file is given
// twice, by its folder and by name, yet counts once: two lines of @bad and one of @good make the
// 3. The --hours cases stand just outside the range, at 0 and 8785 (366 days of 24 hours are
// 8784).
const StatusCase kStatusCases[] = {
    {"all_lines_read", {"@good"}, kExitOk, {}, true},
    {"files_and_folders_mixed",
     {"@good", "@bad/res_27.txt", "@good/res_27.txt"},
     kExitBadLines,
     {"erudion-standings: @bad/res_27.txt:2: ", "erudion-standings: не прочитано строк: 1 из 3"},
     true},
    {"bad_line_still_ranks_the_rest",
     {"@bad"},
     kExitBadLines,
     {"erudion-standings: @bad/res_27.txt:2: ", "erudion-standings: не прочитано строк: 1 из 2"},
     true},
    {"no_paths",
     {"--csv", "@out.csv"},
     kExitFailure,
     Refused("erudion-standings: не указаны файлы"),
     false},
    {"unknown_option",
     {"--sort", "@good"},
     kExitFailure,
     Refused("erudion-standings: неизвестный параметр --sort"),
     false},
    {"option_without_value",
     {"@good", "--school"},
     kExitFailure,
     Refused("erudion-standings: после --school нужно значение"),
     false},
    {"option_twice",
     {"@good", "--class=8", "--class", "9"},
     kExitFailure,
     Refused("erudion-standings: параметр --class задан дважды"),
     false},
    {"missing_path",
     {"@good", "@nowhere"},
     kExitFailure,
     {"erudion-standings: @nowhere: нет такого"},
     false},
    {"not_a_results_file",
     {"@good", "@good/notes.txt"},
     kExitFailure,
     {"erudion-standings: @good/notes.txt: это не файл результатов"},
     false},
    {"folder_without_results",
     {"@empty"},
     kExitFailure,
     {"erudion-standings: не найдено ни одного файла"},
     false},
    {"board_option_without_live",
     {"@good", "--no-names"},
     kExitFailure,
     Refused("erudion-standings: --no-names - параметр табло, только вместе с --live"),
     false},
    {"live_with_csv",
     {"--live", "@good", "--csv", "@out.csv"},
     kExitFailure,
     Refused("erudion-standings: --live пишет только страницу табло"),
     false},
    {"live_two_folders",
     {"--live", "@good", "@bad"},
     kExitFailure,
     Refused("erudion-standings: --live показывает одну папку"),
     false},
    {"live_file_not_folder",
     {"--live", "@good/res_27.txt"},
     kExitFailure,
     {"erudion-standings: @good/res_27.txt: нет такой папки"},
     false},
    {"live_twice",
     {"--live", "--live", "@good"},
     kExitFailure,
     Refused("erudion-standings: параметр --live задан дважды"),
     false},
    {"window_without_live",
     {"@good", "--window"},
     kExitFailure,
     Refused("erudion-standings: --window - параметр табло, только вместе с --live"),
     false},
    // The command without a window of its own (on Windows; here the program gives it one).
    {"window_where_the_program_has_none",
     {"--live", "--window", "@good"},
     kExitFailure,
     {"erudion-standings: --window: окно табло есть только в Linux"},
     false},
    {"hours_without_live",
     {"@good", "--hours", "3"},
     kExitFailure,
     Refused("erudion-standings: --hours - параметр табло, только вместе с --live"),
     false},
    {"all_without_live",
     {"@good", "--all"},
     kExitFailure,
     Refused("erudion-standings: --all - параметр табло, только вместе с --live"),
     false},
    {"hours_and_all",
     {"--live", "@good", "--hours=3", "--all"},
     kExitFailure,
     Refused("erudion-standings: --hours и --all вместе не задать"),
     false},
    {"hours_zero",
     {"--live", "@good", "--hours", "0"},
     kExitFailure,
     Refused("erudion-standings: --hours: нужно целое число часов от 1 до 8784"),
     false},
    {"hours_not_a_number",
     {"--live", "@good", "--hours", "12ч"},
     kExitFailure,
     Refused("erudion-standings: --hours: нужно целое число часов от 1 до 8784"),
     false},
    {"hours_beyond_a_year",
     {"--live", "@good", "--hours=8785"},
     kExitFailure,
     Refused("erudion-standings: --hours: нужно целое число часов от 1 до 8784"),
     false},
    {"diploma_option_without_diplomas",
     {"@good", "--title", "Эрудион-2026"},
     kExitFailure,
     Refused("erudion-standings: --title - параметр дипломов, только вместе с --diplomas"),
     false},
    {"top_without_diplomas",
     {"@good", "--top=3"},
     kExitFailure,
     Refused("erudion-standings: --top - параметр дипломов, только вместе с --diplomas"),
     false},
    {"top_zero",
     {"--diplomas", "@good", "--top", "0"},
     kExitFailure,
     Refused("erudion-standings: --top: нужно целое число мест от 1 до 9999"),
     false},
    {"top_not_a_number",
     {"--diplomas", "@good", "--top", "три"},
     kExitFailure,
     Refused("erudion-standings: --top: нужно целое число мест от 1 до 9999"),
     false},
    {"diplomas_of_two_inputs_need_out",
     {"--diplomas", "@good", "@bad"},
     kExitFailure,
     Refused("erudion-standings: --diplomas: с несколькими файлами или папками укажите файл "
             "дипломов (--out)"),
     false},
    {"unwritable_diplomas",
     {"--diplomas", "@good", "--out", "@nowhere/d.html"},
     kExitFailure,
     {"erudion-standings: @nowhere/d.html: не записать: "},
     true},
    {"freeze_without_live",
     {"@good", "--freeze", "10:45"},
     kExitFailure,
     Refused("erudion-standings: --freeze - параметр табло, только вместе с --live"),
     false},
    {"freeze_not_a_time",
     {"--live", "@good", "--freeze", "10.45"},
     kExitFailure,
     Refused("erudion-standings: --freeze: нужно время ЧЧ:ММ, от 00:00 до 23:59"),
     false},
    {"freeze_beyond_the_day",
     {"--live", "@good", "--freeze=24:00"},
     kExitFailure,
     Refused("erudion-standings: --freeze: нужно время ЧЧ:ММ, от 00:00 до 23:59"),
     false},
    {"freeze_and_reveal",
     {"--reveal", "@good", "--freeze", "10:45"},
     kExitFailure,
     Refused("erudion-standings: --freeze и --reveal вместе не задать"),
     false},
    {"reveal_in_a_window",
     {"--reveal", "--window", "@good"},
     kExitFailure,
     Refused("erudion-standings: --reveal пишет страницу итогов один раз, без --window"),
     false},
    {"reveal_without_a_frozen_board",
     {"--reveal", "--no-open", "@good"},
     kExitFailure,
     {"erudion-standings: @good/board-frozen.txt: нет замороженного табло: его записывает табло "
      "с --freeze ЧЧ:ММ"},
     false},
    {"diplomas_of_the_board",
     {"--live", "--diplomas", "@good"},
     kExitFailure,
     Refused("erudion-standings: --diplomas пишет дипломы по таблице мест, без табло"),
     false},
    {"unwritable_csv",
     {"@good", "--csv", "@nowhere/out.csv"},
     kExitFailure,
     {"erudion-standings: @nowhere/out.csv: не записать: "},
     true},
    {"unwritable_html_wins_over_bad_lines",
     {"@bad", "--html", "@nowhere/out.html"},
     kExitFailure,
     {"erudion-standings: @bad/res_27.txt:2: ", "erudion-standings: @nowhere/out.html: ",
      "erudion-standings: не прочитано строк: 1 из 2"},
     true},
};

// It adds nothing to the parameter: each case builds its own folders in the test body.
class ExitStatus : public testing::TestWithParam<StatusCase> {};

// Every case gets a new temporary folder, so an output file written by one cannot change what
// another reads.
TEST_P(ExitStatus, AndOneLinePerProblem) {
    TempFolder temp;
    MakeStatusFolders(temp);
    ExpectStatus(temp, GetParam());
}

// The case's Name becomes part of the test's name, so it must be unique in the table and made of
// ASCII letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cli, ExitStatus, testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A file of nothing but bad lines costs no more than its count: the first hundred are listed,
// the rest counted, and the standings of the readable lines still printed.
TEST(Cli, ListsABoundedNumberOfBadLinesPerFile) {
    TempFolder temp;
    temp.Write("pc1/res_27.txt", kGood + std::string(150, '\n'));
    // A second file with one bad line shows that the limit is per file: this line is still listed
    // after pc1 has used up its hundred.
    temp.Write("pc2/res_27.txt", kCut);
    Outcome outcome = RunCommand(temp, {"@pc1", "@pc2"});
    EXPECT_EQ(outcome.Status, kExitBadLines);
    // 100 listed lines, then three more: the count of those left out of pc1, the one bad line of
    // pc2, and the total. It is an ASSERT because the checks below index into the list.
    ASSERT_EQ(outcome.ErrLines.size(), 100u + 3u) << testing::PrintToString(outcome.ErrLines);
    const std::string pc1 = "erudion-standings: " + Shown(temp.Path() / "pc1/res_27.txt");
    EXPECT_EQ(outcome.ErrLines[0], pc1 + ":2: пустая строка");
    EXPECT_EQ(outcome.ErrLines[99], pc1 + ":101: пустая строка");
    EXPECT_EQ(outcome.ErrLines[100],
              pc1 + ": не показаны ещё непрочитанные строки этого файла: 50");
    // Only the start is compared, up to the line number, so the wording of the reason is left
    // open.
    EXPECT_EQ(outcome.ErrLines[101].rfind(
                  "erudion-standings: " + Shown(temp.Path() / "pc2/res_27.txt") + ":1: ", 0),
              0u);
    // The total counts the unlisted lines too: 150 + 1 bad ones, out of 151 lines in pc1 and 1 in
    // pc2.
    EXPECT_EQ(outcome.ErrLines[102], "erudion-standings: не прочитано строк: 151 из 152");
    EXPECT_NE(outcome.Out.find("Петров Илья, Орлова Вера"), std::string::npos);
}

TEST(Cli, CountsHowTheRunsEndedUnderTheTable) {
    TempFolder temp;
    // The lines are converted to code page 1251 and end in CR LF. Four are written here, and kGood
    // adds the fifth, the one that ended «досрочно».
    temp.Write("res_27.txt",
               Utf8ToCp1251("Ли  8  27  Этап №Эрудион завершен  Время:00:50:00   прервано\r\n"
                            "Ким  8  27  Этап №3  Время:00:05:00   прервано\r\n"
                            "Ян  8  27  Этап №4  Время:00:15:00   Время истекло!\r\n"
                            "Ай  8  27 - Эрудион не начат\r\n") +
                   kGood);
    // None of these endings is an error, not even a run that was never started, so the status is
    // kExitOk.
    Outcome outcome = RunCommand(temp, {"@res_27.txt"});
    EXPECT_EQ(outcome.Status, kExitOk);
    // In two lines: in one it would be wider than a console window.
    EXPECT_TRUE(outcome.Out.ends_with(
        "\nИтого 5: «досрочно» 1, «Время истекло!» 1, «прервано» 2, «не начат» 1;\n"
        "«Эрудион завершен» 1\n"))
        << outcome.Out;
    // The interrupted finish ranks first, and its Итог says how it ended.
    std::istringstream table(outcome.Out);
    std::string line;
    for (int i = 0; i < 3; ++i) std::getline(table, line);  // heading, rule, first row
    // Checking both ends of the row fixes the place, the name and the last three columns, and
    // leaves the padding between them free to change.
    EXPECT_TRUE(line.starts_with("    1  Ли ") &&
                line.ends_with("  Эрудион завершен  00:50:00  прервано"))
        << line;
}

// Asked for in any of the usual ways, Windows' "/?" too (not taken for a missing file).
TEST(Cli, HelpIsNotAnError) {
    TempFolder temp;
    for (const char* ask : {"--help", "-h", "/?"}) {
        Outcome outcome = RunCommand(temp, {ask});
        EXPECT_EQ(outcome.Status, kExitOk) << ask;
        // rfind with position 0 looks only at the very beginning, so the help has to open with
        // this text and not merely contain it.
        EXPECT_EQ(outcome.Out.rfind("Использование: erudion-standings", 0), 0u) << ask;
        // The message calls front(), which needs a line to exist; gtest evaluates it only when the
        // check fails, and then the list is not empty.
        EXPECT_TRUE(outcome.ErrLines.empty()) << ask << ": " << outcome.ErrLines.front();
    }
}

// After "--" it is a path like any other.
TEST(Cli, SlashQuestionMarkAfterOptionsEndIsAPath) {
    TempFolder temp;
    MakeStatusFolders(temp);
    // The good folder before it does not save the run: one path that cannot be used makes the
    // whole command fail.
    Outcome outcome = RunCommand(temp, {"@good", "--", "/?"});
    EXPECT_EQ(outcome.Status, kExitFailure);
    // A single line, without the usage: the argument was accepted as a path and then failed as
    // one. The check below stops at the path and leaves the reason open.
    ASSERT_EQ(outcome.ErrLines.size(), 1u) << testing::PrintToString(outcome.ErrLines);
    EXPECT_EQ(outcome.ErrLines[0].rfind("erudion-standings: /?: ", 0), 0u) << outcome.ErrLines[0];
}

// Everything printed for the terminal fits a console window of 80 columns, its last column
// left free (see TableTest.cpp): the table with long names, the count under it, the help.
TEST(Cli, EveryLineFitsAConsoleWindow) {
    TempFolder temp;
    // The first team has three members, two with full names, and a long class, so the table has to
    // fit a row far wider than a window; the other lines bring in the remaining endings for the
    // count below it.
    temp.Write("res_27.txt",
               Utf8ToCp1251("Иванова Мария Петровна, Сидоров Пётр Алексеевич, Ли Ян  10 А класс  "
                            "27  Этап №Эрудион завершен  Время:00:52:30   Время истекло!\r\n"
                            "Ким  8  27  Этап №3  Время:00:05:00   прервано\r\n"
                            "Ай  8  27 - Эрудион не начат\r\n") +
                   kGood);
    // The same measure is applied to the standings and to the help. Only standard output is
    // measured; error lines, which carry paths of any length, are not.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"@res_27.txt"}, std::vector<std::string>{"--help"}}) {
        Outcome outcome = RunCommand(temp, args);
        std::istringstream lines(outcome.Out);
        for (std::string line; std::getline(lines, line);) {
            size_t characters = 0;
            // Counts characters rather than bytes: in UTF-8 every byte after a character's first
            // has the form 10xxxxxx and is skipped. "Ли" is four bytes, D0 9B D0 B8, of which only
            // the two D0 are counted. Counting bytes would make Russian text look about twice as
            // wide and fail lines that fit. The unsigned type keeps the bytes above 7F from
            // turning negative.
            for (unsigned char c : line) characters += (c & 0xC0) != 0x80;
            EXPECT_LE(characters, 79u) << args[0] << ": " << line;
        }
    }
}

}  // namespace
}  // namespace erudion::standings
