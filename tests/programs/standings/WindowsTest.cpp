// The standings' cases that only Windows makes this way: file names whose letter case does not
// matter, so one file can be named in several ways.
#include <gtest/gtest.h>

#include "tests/programs/standings/StandingsTesting.h"

namespace erudion::standings {
namespace {

// A folder named once as typed and once in other letters, and a file inside it in capitals: one
// file, read once, so its runs are not ranked twice.
TEST(FindResultsFiles, TakesAFileNamedInOtherLetterCaseOnce) {
    TempFolder temp;
    temp.Write("Результаты/pc1/res_27.txt", Line("А"));
    const std::string root = Utf8Of(temp.Path());
    InputScan scan = FindResultsFiles(
        {root + "/Результаты", root + "/РЕЗУЛЬТАТЫ/PC1", root + "/результаты/pc1/RES_27.TXT"});
    EXPECT_TRUE(scan.Errors.empty()) << testing::PrintToString(scan.Errors);
    EXPECT_EQ(Relative(scan, temp.Path()),
              std::vector<std::string>{"Результаты/pc1/res_27.txt -> 27"});
}

TEST(Cli, RanksAFileNamedTwiceOnce) {
    TempFolder temp;
    temp.Write("pc1/res_27.txt", kGood);
    Outcome outcome = RunCommand(temp, {"@pc1", "@PC1/res_27.txt"});
    EXPECT_EQ(outcome.Status, kExitOk);
    EXPECT_NE(outcome.Out.find("\nИтого 1: «досрочно» 1,"), std::string::npos) << outcome.Out;
}

}  // namespace
}  // namespace erudion::standings
