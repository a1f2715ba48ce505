// The command as an organiser runs it: what it accepts, and its exit status and error lines.
#include <gtest/gtest.h>

#include <sstream>

#include "results/Cp1251.h"
#include "standings/Cli.h"
#include "tests/standings/TempFolder.h"

namespace erudion::standings {
namespace {

const std::string kGood =
    Utf8ToCp1251("Петров Илья, Орлова Вера  8  27  Этап №12  Время:00:41:07   досрочно\r\n");
const std::string kCut = Utf8ToCp1251("Петров Илья  8  27  Этап №12  Вре\r\n");

struct Outcome {
    int Status;
    std::vector<std::string> ErrLines;
    std::string Out;
};

Outcome RunCommand(const TempFolder& temp, std::vector<std::string> args) {
    for (std::string& arg : args)
        if (arg.starts_with("@")) arg = (temp.Path() / arg.substr(1)).string();
    std::ostringstream out, err;
    Outcome outcome{RunStandings(args, out, err), {}, out.str()};
    std::istringstream lines(err.str());
    for (std::string line; std::getline(lines, line);) outcome.ErrLines.push_back(line);
    return outcome;
}

struct StatusCase {
    const char* Name;
    std::vector<std::string> Args;  // "@x" is x inside the test's folder
    int Status;
    std::vector<std::string> ErrStarts;  // each error line begins with these, in order
};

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
    Outcome outcome = RunCommand(temp, GetParam().Args);
    EXPECT_EQ(outcome.Status, GetParam().Status);
    ASSERT_EQ(outcome.ErrLines.size(), GetParam().ErrStarts.size())
        << testing::PrintToString(outcome.ErrLines);
    for (size_t i = 0; i < outcome.ErrLines.size(); ++i) {
        std::string start = GetParam().ErrStarts[i];
        if (size_t at = start.find('@'); at != std::string::npos)
            start.replace(at, 1, temp.Path().string() + "/");
        EXPECT_EQ(outcome.ErrLines[i].rfind(start, 0), 0u) << outcome.ErrLines[i];
    }
    // The table is printed whenever the inputs could be read.
    EXPECT_EQ(outcome.Out.empty(),
              GetParam().Status == kExitFailure &&
                  GetParam().Name != std::string_view("unwritable_csv") &&
                  GetParam().Name != std::string_view("unwritable_html_wins_over_bad_lines"));
}

INSTANTIATE_TEST_SUITE_P(Cli, ExitStatus, testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Cli, HelpIsNotAnError) {
    TempFolder temp;
    Outcome outcome = RunCommand(temp, {"--help"});
    EXPECT_EQ(outcome.Status, kExitOk);
    EXPECT_EQ(outcome.Out.rfind("использование: erudion-standings", 0), 0u);
}

}  // namespace
}  // namespace erudion::standings
