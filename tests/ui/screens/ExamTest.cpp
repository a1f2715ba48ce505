// Exam mode on the headless backend: the screen held from its start, the emergency key's window
// and the organiser's key in it (wrong keys change nothing, the right one lets the screen go
// and the journal notes the moment), and what the run's journal says of it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "QuizDriver.h"
#include "core/quiz/Texts.h"
#include "store/RunJournal.h"
#include "ui/screens/ExamForm.h"
#include "ui/screens/ResumeForm.h"

namespace erudion {
namespace {

using testing_support::ClockAt;
using testing_support::QuizDriver;

const std::string kKey(kDefaultMasterAnswer);

JournalRecord JournalNow(QuizDriver& d) {
    d.quiz.Journal.Flush();
    const std::string path = d.quiz.Journal.Path();
    const std::optional<JournalRecord> record =
        ReadLatestState(path.substr(0, path.size() - kJournalSuffix.size())).record;
    EXPECT_TRUE(record);
    return record.value_or(JournalRecord{});
}

struct ExamRun : ::testing::Test {
    QuizDriver d;
    TExamForm& exam = *d.quiz.FormExam;

    void SetUp() override {
        d.quiz.StartExam();
        d.Start("Петров Илья", "8 Б", "27");
        d.screen.Tick(17);
    }
    bool Unlock(const std::string& key) {
        return d.screen.Type(*exam.Edit1, key) && d.screen.Click(*exam.Button1);
    }
};

TEST_F(ExamRun, TheScreenIsHeldAndTheJournalSaysSo) {
    EXPECT_TRUE(d.screen.Held());
    EXPECT_TRUE(d.app.ScreenHeld());
    const JournalRecord record = JournalNow(d);
    EXPECT_TRUE(record.exam);
    EXPECT_EQ(record.examEnded, "");
}

TEST_F(ExamRun, TheEmergencyKeyAsksForTheOrganisersKeyOverTheStage) {
    ASSERT_TRUE(d.screen.PressEmergencyKey());
    EXPECT_EQ(d.Visible(), (std::vector<std::string>{"Form3", "FormExam"}));
    EXPECT_EQ(exam.Edit1->Text(), "");
    EXPECT_TRUE(exam.Edit1->Masked());
    EXPECT_EQ(exam.Label7->Caption(), "");
}

TEST_F(ExamRun, AWrongKeyChangesNothingTheRightOneEndsExamModeForTheRun) {
    ASSERT_TRUE(d.screen.PressEmergencyKey());
    ASSERT_TRUE(Unlock("r4837"));
    EXPECT_EQ(exam.Label7->Caption(), "Ключ не подошёл.");
    EXPECT_TRUE(d.screen.Held());
    EXPECT_EQ(JournalNow(d).examEnded, "");
    EXPECT_EQ(d.Visible(), (std::vector<std::string>{"Form3", "FormExam"}));

    d.screen.Tick(3);
    ASSERT_TRUE(Unlock(kKey));
    EXPECT_FALSE(d.screen.Held());
    EXPECT_FALSE(d.app.ScreenHeld());
    EXPECT_EQ(d.Visible(), (std::vector<std::string>{"Form3"}));
    const JournalRecord record = JournalNow(d);
    EXPECT_TRUE(record.exam);
    EXPECT_EQ(record.examEnded, ClockAt(20));
    // Once let go, the key is the screens' own again.
    EXPECT_FALSE(d.screen.PressEmergencyKey());
}

// After kFreeWrongKeys wrong keys in a row the next check waits, as at «Прерванный забег»: even
// the right key is not checked then.
TEST_F(ExamRun, RepeatedWrongKeysMakeTheNextCheckWait) {
    ASSERT_TRUE(d.screen.PressEmergencyKey());
    for (int i = 0; i <= kFreeWrongKeys; ++i) ASSERT_TRUE(Unlock("r4837"));
    EXPECT_EQ(exam.Label7->Caption(), "Ключ не подошёл. Следующая проверка через 2 с.");
    ASSERT_TRUE(Unlock(kKey));
    EXPECT_TRUE(d.screen.Held());
    d.screen.Tick(2);
    EXPECT_EQ(exam.Label7->Caption(), "Ключ не подошёл. Можно проверить снова.");
    ASSERT_TRUE(Unlock(kKey));
    EXPECT_FALSE(d.screen.Held());
}

TEST_F(ExamRun, CancelLeavesExamModeAsItWas) {
    ASSERT_TRUE(d.screen.PressEmergencyKey());
    ASSERT_TRUE(d.screen.Type(*exam.Edit1, kKey));
    ASSERT_TRUE(d.screen.Click(*exam.Button2));
    EXPECT_TRUE(d.screen.Held());
    EXPECT_EQ(d.Visible(), (std::vector<std::string>{"Form3"}));
    // Shown again, the box is empty: the key typed before is not kept.
    ASSERT_TRUE(d.screen.PressEmergencyKey());
    EXPECT_EQ(exam.Edit1->Text(), "");
    d.screen.RequestClose(exam);
    EXPECT_TRUE(exam.Visible());
}

TEST(Exam, WithoutExamModeTheScreenIsNotHeldAndTheJournalHasNoExamLines) {
    QuizDriver d;
    d.Start("Петров Илья", "8 Б", "27");
    EXPECT_FALSE(d.screen.Held());
    EXPECT_FALSE(d.screen.PressEmergencyKey());
    const JournalRecord record = JournalNow(d);
    EXPECT_FALSE(record.exam);
    EXPECT_EQ(record.examEnded, "");
}

// A dead run played in exam mode goes on in a program in exam mode, resumed on this PC or taken
// over from another: if the organiser's key had ended exam mode for the run, the screen is let
// go as the run goes on, and the journal keeps the moment; if not, the screen stays held.
struct ContinueCase {
    const char* name;
    const char* host;   // the dead run's PC: this one (empty) or another
    const char* ended;  // the dead journal's exam-ended, empty if exam mode still held
};
void PrintTo(const ContinueCase& c, std::ostream* out) { *out << c.name; }

class ExamAcrossAResume : public ::testing::TestWithParam<ContinueCase> {};

INSTANTIATE_TEST_SUITE_P(Exam, ExamAcrossAResume,
                         ::testing::Values(ContinueCase{"EndedResumedOnThisPc", "", "00:00:25"},
                                           ContinueCase{"EndedTakenOverFromAnotherPc", "spare",
                                                        "00:00:25"},
                                           ContinueCase{"HeldResumedOnThisPc", "", ""},
                                           ContinueCase{"HeldTakenOverFromAnotherPc", "spare", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ExamAcrossAResume, TheScreenIsHeldOnlyIfTheKeyHadNotEndedExamMode) {
    const ContinueCase& c = GetParam();
    QuizDriver d;
    const std::string host = *c.host ? c.host : HostName();
    std::string deadPath;
    {
        RunJournal dead(".", host, [] { return std::uint64_t{0x1111111111111111}; });
        dead.SetExam(true);
        dead.SetExamEnded(c.ended);
        const RunState run{"1", "00:00:00", std::string(kNoteEarly)};
        dead.Start(Registration{"Петров Илья", "8 Б", "27"}, run, "00:00:40");
        dead.Flush();
        deadPath = dead.Path();
    }
    // Another PC's run is offered only once its journal has gone unwritten long enough.
    if (*c.host)
        std::filesystem::last_write_time(
            deadPath, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10));
    // As at the program's start: the offer, then exam mode from the title's first paint on.
    d.quiz.RecoverInterruptedRuns();
    d.quiz.ReportRecoveredRuns();
    d.quiz.StartExam();
    ASSERT_TRUE(d.screen.Held());
    ASSERT_TRUE(d.screen.Type(*d.quiz.FormResume->Edit1, kKey));
    d.screen.PressEnter(*d.quiz.FormResume->Edit1);
    ASSERT_EQ(d.Visible(), std::vector<std::string>{"Form3"});
    d.screen.Tick(2);

    const bool ended = *c.ended != '\0';
    EXPECT_EQ(d.screen.Held(), !ended);
    EXPECT_EQ(d.app.ScreenHeld(), !ended);
    EXPECT_EQ(d.screen.PressEmergencyKey(), !ended);
    const JournalRecord record = JournalNow(d);
    EXPECT_TRUE(record.exam);
    EXPECT_EQ(record.examEnded, c.ended);
}

}  // namespace
}  // namespace erudion
