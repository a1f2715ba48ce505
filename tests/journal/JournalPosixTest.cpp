// The journal on POSIX systems only: a folder that hangs, modelled by a pipe nobody reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "QuizDriver.h"
#include "results/Journal.h"

namespace erudion::testing_support {
namespace {

// A folder that hangs (a network share gone away) never holds up the clock or the answers:
// here the journal's temporary file is a pipe nobody reads, so its write blocks until a
// reader comes.
TEST(JournalRun, AHangingFolderNeverHoldsUpTheClock) {
    QuizDriver d;
    ASSERT_EQ(
        mkfifo((d.dir.Path() / std::filesystem::path(d.quiz.Journal.TempPath()).filename()).c_str(),
               0600),
        0);
    d.Start("Петров Илья, Орлова Вера", "8", "27");
    d.PassStages(1, 5, 20);
    d.screen.Tick(100);
    EXPECT_EQ(d.Clock(), ClockAt(200));
    EXPECT_EQ(d.Visible(), std::vector<std::string>{"Form8"});
    // The share comes back: the writer goes on, and the latest state lands.
    std::ifstream(d.quiz.Journal.TempPath()).get();
    d.quiz.Journal.Flush();
    d.PassStages(6, 6);
    d.quiz.Journal.Flush();
    std::optional<JournalRecord> record =
        ParseJournal(testsupport::ReadBytes(d.quiz.Journal.Path()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->run.CurrentStage, "7");
}

}  // namespace
}  // namespace erudion::testing_support
