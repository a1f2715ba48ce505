// The run session: the registration read from the boxes once, at «Пройти эрудион» (or taken
// from the journal of a continued run), and kept with the run whatever the boxes hold later;
// the clock a value of the run's, which the title bars show but never hold. On the headless
// backend, in virtual seconds; the session alone with no window at all.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "QuizDriver.h"
#include "core/quiz/Texts.h"
#include "store/RunJournal.h"
#include "sys/IoError.h"
#include "ui/screens/ResumeForm.h"
#include "ui/screens/RunSession.h"

namespace erudion::testing_support {
namespace {

using testsupport::ExpectedCp1251;
using Names = std::vector<std::string>;

const std::string kPair = "Петров Илья, Орлова Вера";
const Registration kRegistered{kPair, "8", "27"};
// What the boxes are changed to once the run has begun: other names and class, and a school
// number no results file could be named by, so that a save taking the boxes would fail.
const Registration kRetyped{"Сидоров Пётр", "3", "1/2"};

std::string Line(const std::string& utf8) { return ExpectedCp1251(utf8) + "\r\n"; }

// The registration boxes set through the window layer (the screen is hidden by then).
void SetBoxes(QuizDriver& d, const Registration& who) {
    d.quiz.Form2->Edit1->SetText(who.Names);
    d.quiz.Form2->ComboBox1->SetText(who.Class);
    d.quiz.Form2->Edit2->SetText(who.School);
}

std::optional<JournalRecord> LastJournal(QuizDriver& d) {
    d.quiz.Journal.Flush();
    return ParseJournal(testsupport::ReadBytes(d.quiz.Journal.Path()));
}

// A way out of a run on stage 2 (stage 1 passed at 00:00:05), taken after the boxes changed,
// and the line it writes after the registration.
struct WayOut {
    const char* name;
    std::function<void(QuizDriver&)> leave;
    std::string line;
};
void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

const WayOut kWaysOut[] = {
    {"StageExit",
     [](QuizDriver& d) {
         d.screen.Tick(3);
         d.screen.Click(*d.quiz.Stage(2)->Button2);
     },
     "  Этап №2  Время:00:00:05   досрочно"},
    {"FinalScreenExit",
     [](QuizDriver& d) {
         d.PassStages(2, 20, 1);
         d.screen.Click(*d.quiz.Form23->Button2);
     },
     "  Этап №Эрудион завершен  Время:00:00:24   досрочно"},
    {"HourStrikes", [](QuizDriver& d) { d.screen.Tick(3595); },
     "  Этап №2  Время:00:00:05   Время истекло!"},
    {"FromOutside", [](QuizDriver& d) { EXPECT_TRUE(d.quiz.EndFromOutside()); },
     "  Этап №2  Время:00:00:05   досрочно"},
};

class Registered : public ::testing::TestWithParam<WayOut> {};

INSTANTIATE_TEST_SUITE_P(Session, Registered, ::testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

// The boxes are read at «Пройти эрудион»; what they hold later reaches no save.
TEST_P(Registered, TheLineCarriesTheSchoolOfTheStart) {
    QuizDriver d;
    d.Start(kRegistered.Names, kRegistered.Class, kRegistered.School);
    d.screen.Tick(5);
    d.Pass(1);
    SetBoxes(d, kRetyped);
    ASSERT_EQ(d.quiz.Form2->Typed(), kRetyped);
    GetParam().leave(d);
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27" + GetParam().line));
    EXPECT_EQ(d.dir.Listing(), "protocol_27.csv;res_27.txt;")
        << "one results file, and the journal gone";
}

class Continued : public ::testing::TestWithParam<WayOut> {};

INSTANTIATE_TEST_SUITE_P(Session, Continued, ::testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

// A run of this PC that died on stage 1 with the clock at 00:00:00 goes on with the key: its
// registration is the journal's, the boxes stay as they were, and the line carries the journal's
// registration whatever they are changed to.
TEST_P(Continued, TheLineCarriesTheJournalsRegistration) {
    QuizDriver d;
    {
        RunJournal dead(".", HostName(), [] { return std::uint64_t{0x1111111111111111}; });
        dead.Start(kRegistered, {"1", "00:00:00", std::string(kNoteEarly)}, "00:00:00");
    }
    d.quiz.RecoverInterruptedRuns();
    d.quiz.ReportRecoveredRuns();
    ASSERT_TRUE(d.screen.Type(*d.quiz.FormResume->Edit1, std::string(kDefaultMasterAnswer)));
    d.screen.PressEnter(*d.quiz.FormResume->Edit1);
    ASSERT_EQ(d.Visible(), Names{"Form3"});
    EXPECT_EQ(d.quiz.Form2->Typed(), Registration{}) << "the boxes were written";
    EXPECT_EQ(d.quiz.ReadRegistration(), kRegistered);
    d.screen.Tick(5);
    d.Pass(1);
    SetBoxes(d, kRetyped);
    GetParam().leave(d);
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27" + GetParam().line));
    EXPECT_EQ(d.dir.Listing(), "protocol_27.csv;res_27.txt;")
        << "one results file, and the journal gone";
}

// The stage-1 screen's title bar shows the clock and holds nothing: a caption changed under it
// reaches neither the run's time, nor the journal, nor the hour, and the next tick shows the
// run's clock again.
TEST(Session, TheClockIsTheRunsNotACaption) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.screen.Tick(5);
    d.quiz.Form3->SetCaption("00:59:58");
    EXPECT_EQ(d.Clock(), "00:00:05");
    d.Pass(1);
    EXPECT_EQ(d.quiz.State.RecordedTime, "00:00:05");
    std::optional<JournalRecord> record = LastJournal(d);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->clock, "00:00:05");
    EXPECT_EQ(record->run.RecordedTime, "00:00:05");
    d.screen.Tick(1);
    EXPECT_EQ(d.quiz.Form3->Caption(), "00:00:06");
    EXPECT_EQ(d.quiz.Stage(2)->Caption(), "00:00:06");
    d.screen.Tick(3593);
    EXPECT_FALSE(d.app.Terminated()) << "the hour struck by the caption";
    EXPECT_EQ(d.quiz.Form3->Caption(), "00:59:59");
    d.screen.Tick(1);
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №2  Время:00:00:05   Время истекло!"));
}

// The session with no window, in a scratch folder, on a clock the test moves.
struct LoneSession {
    // A second passes, and the clock's timer ticks.
    void Tick() {
        time.Advance(std::chrono::seconds(1));
        session.Tick();
    }

    testsupport::ScratchDir dir;
    ManualTime time;
    RunSession session{time};
};

// The session with no window: the start, its refusal, the clock, the stages and the hour.
class SessionAlone : public ::testing::Test, protected LoneSession {};

TEST_F(SessionAlone, HasNoRegistrationBeforeTheStart) {
    Tick();
    Tick();
    EXPECT_EQ(session.Clock(), "00:00:02");
    EXPECT_FALSE(session.Registered());
    EXPECT_EQ(session.State, RunState{});
    EXPECT_FALSE(session.Journal.Started());
    EXPECT_EQ(dir.Listing(), "");
}

TEST_F(SessionAlone, StartsOnStageOneWithTheClockFromZero) {
    Tick();
    ASSERT_EQ(session.Start(kRegistered), 0);
    EXPECT_EQ(session.Registered(), kRegistered);
    EXPECT_EQ(session.Clock(), "00:00:00");
    EXPECT_EQ(session.State, (RunState{"1", "00:00:00", std::string(kNoteEarly)}));
    EXPECT_TRUE(session.Journal.Started());
    session.Journal.Flush();
    const auto record = ParseJournal(testsupport::ReadBytes(session.Journal.Path()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->who, kRegistered);
}

struct Refused {
    const char* name;
    std::string school;
    int error;
};
void PrintTo(const Refused& refused, std::ostream* out) { *out << refused.name; }

class SessionRefuses : public ::testing::TestWithParam<Refused>, protected LoneSession {};

INSTANTIATE_TEST_SUITE_P(Session, SessionRefuses,
                         ::testing::Values(Refused{"Slash", "1/2", kInvalidFilename},
                                           Refused{"Backslash", "1\\2", kInvalidFilename},
                                           Refused{"Colon", "27:", kInvalidFilename},
                                           Refused{"Question", "27?", kInvalidFilename},
                                           Refused{"ControlCharacter", "2\t7", kInvalidFilename},
                                           Refused{"NotInTheCodePage", "27★", kInvalidFilename}),
                         [](const auto& info) { return std::string(info.param.name); });

// A school number no results file can be named by: the error a save would give, and the run
// not begun (no registration, no state, no journal, the clock going on).
TEST_P(SessionRefuses, ASchoolNumberNoResultsFileTakes) {
    Tick();
    EXPECT_EQ(session.Start({kPair, "8", GetParam().school}), GetParam().error);
    EXPECT_FALSE(session.Registered());
    EXPECT_EQ(session.State, RunState{});
    EXPECT_EQ(session.Clock(), "00:00:01");
    EXPECT_FALSE(session.Journal.Started());
    EXPECT_EQ(dir.Listing(), "");
}

TEST_F(SessionAlone, AnAnswerRecordsTheClockAndAfterTheHourNothingDoes) {
    ASSERT_EQ(session.Start(kRegistered), 0);
    for (int k = 0; k < 7; ++k) Tick();
    session.Advance(1);
    EXPECT_EQ(session.State, (RunState{"2", "00:00:07", std::string(kNoteEarly)}));
    Tick();
    session.RecordTime();
    EXPECT_EQ(session.State.RecordedTime, "00:00:08");
    Tick();
    session.StrikeHour();
    EXPECT_TRUE(session.HourOver());
    Tick();
    session.RecordTime();
    EXPECT_EQ(session.State, (RunState{"2", "00:00:08", std::string(kNoteTimeUp)}));
    session.SaveJournalNow();
    const auto record = ParseJournal(testsupport::ReadBytes(session.Journal.Path()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->clock, "00:00:10");
    EXPECT_EQ(record->run, session.State);
}

}  // namespace
}  // namespace erudion::testing_support
