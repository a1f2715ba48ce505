// The standings' cases that only POSIX makes this way: a folder this account may not read (file
// modes, checked as an ordinary user's even when the tests run as root), FIFOs that would keep
// a reader waiting, and a device that is always full.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/programs/standings/LockedFolder.h"
#include "tests/programs/standings/StandingsTesting.h"

namespace erudion::standings {
namespace {

const StatusCase kPosixStatusCases[] = {
    {"pipe_named_as_results_file",
     {"@good", "@pipe/res_27.txt"},
     kExitFailure,
     {"erudion-standings: @pipe/res_27.txt: это не обычный файл"},
     false},
    {"pipe_in_a_folder_is_passed_over", {"@good", "@pipe"}, kExitOk, {}, true},
    {"csv_to_a_full_disk",
     {"@good", "--csv", "/dev/full"},
     kExitFailure,
     {"erudion-standings: /dev/full: не записать: No space left on device"},
     true},
};

class ExitStatusOnPosix : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusOnPosix, AndOneLinePerProblem) {
    TempFolder temp;
    MakeStatusFolders(temp);
    std::filesystem::create_directories(temp.Path() / "pipe");
    ASSERT_EQ(mkfifo((temp.Path() / "pipe/res_27.txt").c_str(), 0644), 0);
    ExpectStatus(temp, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cli, ExitStatusOnPosix, testing::ValuesIn(kPosixStatusCases),
                         [](const auto& info) { return std::string(info.param.Name); });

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

TEST(FindResultsFiles, NamesTheSubfolderThatCannotBeReadAndSearchesTheRest) {
    TempFolder temp;
    temp.Write("results/pc1/res_27.txt", Line("А"));
    temp.Write("results/pc2/deep/res_8.txt", Line("Б", "8"));
    LockedFolder locked(temp.Path() / "results/pc2/locked");
    InputScan scan = FindResultsFiles({(temp.Path() / "results").string()});
    ASSERT_EQ(scan.Errors.size(), 1u);
    EXPECT_EQ(scan.Errors[0].rfind(locked.Path().string() + ": папку не прочитать: ", 0), 0u)
        << scan.Errors[0];
    EXPECT_EQ(Relative(scan, temp.Path()),
              (std::vector<std::string>{"results/pc1/res_27.txt -> 27",
                                        "results/pc2/deep/res_8.txt -> 8"}));
}

TEST(ReadResultsFiles, RefusesAPipeWithoutWaitingForAWriter) {
    TempFolder temp;
    const std::filesystem::path pipe = temp.Path() / "res_27.txt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    InputScan scan = FindResultsFiles({pipe.string()});  // named, so taken
    ASSERT_EQ(scan.Files.size(), 1u);
    std::vector<std::string> errors;
    alarm(20);  // opening the pipe would wait for ever: end the test instead
    ParsedLines parsed = ReadResultsFiles(scan.Files, errors);
    alarm(0);
    EXPECT_EQ(errors, std::vector<std::string>{pipe.string() + ": это не обычный файл"});
    EXPECT_TRUE(parsed.Entries.empty());
}

}  // namespace
}  // namespace erudion::standings
