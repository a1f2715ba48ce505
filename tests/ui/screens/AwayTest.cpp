// The away watch: every time no window of the quiz is the active one while a run is in play is
// kept with the run (its start on the run's clock, its whole seconds) and goes into the journal
// as soon as it ends; a focus that flickers is one time away; nothing is counted before
// «Пройти эрудион» or after the run's line, and a continued run keeps its journal's. On the
// headless backend, in virtual seconds; the session alone with no window at all.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "QuizDriver.h"
#include "core/quiz/Texts.h"
#include "store/RunJournal.h"
#include "ui/screens/ResumeForm.h"
#include "ui/screens/RunSession.h"

namespace erudion::testing_support {
namespace {

using Away = std::vector<AwayInterval>;
const Registration kTeam{"Петров Илья, Орлова Вера", "8", "27"};

std::optional<JournalRecord> LastJournal(QuizDriver& d) {
    d.quiz.Journal.Flush();
    return ParseJournal(testsupport::ReadBytes(d.quiz.Journal.Path()));
}

// Plays `steps` on the headless backend: '-' another program takes the focus, '+' the quiz gets
// it back, a digit lets that many virtual seconds pass.
void Play(QuizDriver& d, std::string_view steps) {
    for (char step : steps) {
        if (step == '-')
            d.screen.SetActive(false);
        else if (step == '+')
            d.screen.SetActive(true);
        else
            d.screen.Tick(step - '0');
    }
}

struct FocusCase {
    const char* name;
    const char* steps;  // played from 00:00:10 on, on stage 1
    Away away;
};
void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.name; }

const FocusCase kFocusCases[] = {
    {"FiveSecondsAway", "-5+", {{10, 5}}},
    {"ALossUnderASecondIsOneSecond", "-+", {{10, 1}}},
    {"AFlickerIsOneTimeAway", "-+-+-+-+", {{10, 1}}},
    {"BackForLessThanASecondGoesOnWithIt", "-3+-2+", {{10, 5}}},
    {"AwayAgainASecondAfterIsAnotherTime", "-3+1-2+", {{10, 3}, {14, 2}}},
    {"TheSameWordTwiceIsNoChange", "--3++", {{10, 3}}},
    {"ThreeTimes", "-2+5-9+9-4+", {{10, 2}, {17, 9}, {35, 4}}},
    {"NotBackYetIsNotInTheJournalYet", "-5", {}},
};

class AwayWatch : public ::testing::TestWithParam<FocusCase> {};

INSTANTIATE_TEST_SUITE_P(Away, AwayWatch, ::testing::ValuesIn(kFocusCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The times away are in the journal the moment each ends, before any tick of the clock could
// rewrite it; nothing is said to the team.
TEST_P(AwayWatch, KeepsEachTimeAwayInTheJournalAtOnce) {
    QuizDriver d;
    d.Start(kTeam.Names, kTeam.Class, kTeam.School);
    d.screen.Tick(10);
    ASSERT_EQ(d.Visible(), std::vector<std::string>{"Form3"});
    Play(d, GetParam().steps);
    const std::optional<JournalRecord> record = LastJournal(d);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->away, GetParam().away);
    EXPECT_TRUE(d.screen.Messages.empty());
    EXPECT_TRUE(d.screen.Notices.empty());
}

// Two times away, their count and total; the results line is the one it would be without them.
TEST(Away, CountAndTotalAndTheLineUnchanged) {
    QuizDriver d;
    d.Start(kTeam.Names, kTeam.Class, kTeam.School);
    d.screen.Tick(30);
    Play(d, "-5+");
    d.screen.Tick(5);
    d.Pass(1);
    d.screen.SetActive(false);
    d.screen.Tick(80);
    d.screen.SetActive(true);
    const std::optional<JournalRecord> record = LastJournal(d);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->away, (Away{{30, 5}, {40, 80}}));
    EXPECT_EQ(AwayCount(*record), 2);
    EXPECT_EQ(AwaySeconds(*record), 85);
    EXPECT_EQ(d.quiz.Session.Away(), record->away);
    d.screen.WhileOpen = [](const vcl::HeadlessBackend::Message&) {};
    d.screen.Click(*d.quiz.Stage(2)->Button2);
    EXPECT_EQ(d.Results(), testsupport::ExpectedCp1251(
                               "Петров Илья, Орлова Вера  8  27  Этап №2  Время:00:00:40   "
                               "досрочно\r\n"));
}

// Away on the title and the registration screens: no run is in play, nothing is counted.
TEST(Away, NothingBeforeTheRunsStart) {
    QuizDriver d;
    Play(d, "-5+");
    d.Register(kTeam.Names, kTeam.Class, kTeam.School);
    Play(d, "-5+-+");
    d.screen.Click(*d.quiz.Form2->Button1);
    d.screen.Tick(12);
    const std::optional<JournalRecord> record = LastJournal(d);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->away, Away{});
    EXPECT_EQ(d.quiz.Session.Away(), Away{});
}

// A dead run's times away, from this PC's journal or another PC's, go on with the run: the
// continued run's journal carries them, and the next time away after them.
struct ResumeCase {
    const char* name;
    const char* host;  // the dead run's PC: this one (empty) or another
};
void PrintTo(const ResumeCase& c, std::ostream* out) { *out << c.name; }

class AwayAcrossAResume : public ::testing::TestWithParam<ResumeCase> {};

INSTANTIATE_TEST_SUITE_P(Away, AwayAcrossAResume,
                         ::testing::Values(ResumeCase{"ThisPc", ""},
                                           ResumeCase{"AnotherPc", "spare"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(AwayAcrossAResume, TheJournalsTimesAwayGoOn) {
    QuizDriver d;
    const std::string host = *GetParam().host ? GetParam().host : HostName();
    std::string deadPath;
    {
        RunJournal dead(".", host, [] { return std::uint64_t{0x1111111111111111}; });
        const RunState run{"1", "00:00:00", std::string(kNoteEarly)};
        dead.Start(kTeam, run, "00:00:40");
        dead.UpdateAway({{5, 3}, {20, 12}}, run, "00:00:40");
        dead.Flush();
        deadPath = dead.Path();
    }
    // Another PC's run is offered only once its journal has gone unwritten long enough.
    if (*GetParam().host)
        std::filesystem::last_write_time(
            deadPath, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10));
    d.quiz.RecoverInterruptedRuns();
    d.quiz.ReportRecoveredRuns();
    ASSERT_TRUE(d.screen.Type(*d.quiz.FormResume->Edit1, std::string(kDefaultMasterAnswer)));
    d.screen.PressEnter(*d.quiz.FormResume->Edit1);
    ASSERT_EQ(d.Visible(), std::vector<std::string>{"Form3"});
    std::optional<JournalRecord> record = LastJournal(d);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->away, (Away{{5, 3}, {20, 12}}));
    d.screen.Tick(4);
    Play(d, "-7+");
    record = LastJournal(d);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->away, (Away{{5, 3}, {20, 12}, {44, 7}}));
    EXPECT_EQ(AwaySeconds(*record), 22);
}

// The session with no window, on a clock the test moves.
struct LoneSession {
    // `seconds` pass, the clock's timer ticking at each.
    void Pass(int seconds) {
        for (int s = 0; s < seconds; ++s) {
            time.Advance(std::chrono::seconds(1));
            session.Tick();
        }
    }

    testsupport::ScratchDir dir;
    ManualTime time;
    RunSession session{time};
};

class AwayAlone : public ::testing::Test, protected LoneSession {};

// Away when the line is saved: the time away ends with the run, and nothing after the line is
// the run's.
TEST_F(AwayAlone, EndsWithTheRunAndNothingAfterIt) {
    ASSERT_EQ(session.Start(kTeam), 0);
    Pass(6);
    session.Focus(false);
    Pass(3);
    session.CloseAway();
    session.Journal.Finish();
    EXPECT_EQ(session.Away(), (Away{{6, 3}}));
    Pass(5);
    session.Focus(true);
    session.Focus(false);
    Pass(5);
    session.Focus(true);
    EXPECT_EQ(session.Away(), (Away{{6, 3}}));
}

// A run that starts while the quiz has no focus (a key of a script, not a click) is away from
// its first second; lengths are the monotonic time's, rounded to the second.
TEST_F(AwayAlone, AwayFromTheStartAndRoundedToTheSecond) {
    session.Focus(false);
    ASSERT_EQ(session.Start(kTeam), 0);
    time.Advance(std::chrono::milliseconds(2400));
    session.Focus(true);
    time.Advance(std::chrono::milliseconds(600));
    Pass(2);
    session.Focus(false);
    time.Advance(std::chrono::milliseconds(1600));
    session.Focus(true);
    EXPECT_EQ(session.Away(), (Away{{0, 2}, {5, 2}}));
}

// A backend that makes sure of a loss before it tells of it (Qt's: a moment without a focus
// window may be a screen giving way to the next) says when it began: the time away counts from
// then.
TEST_F(AwayAlone, CountsFromTheMomentTheLossBegan) {
    ASSERT_EQ(session.Start(kTeam), 0);
    Pass(4);
    time.Advance(std::chrono::milliseconds(600));
    session.Focus(false, std::chrono::seconds(4));
    time.Advance(std::chrono::milliseconds(3400));
    session.Focus(true);
    EXPECT_EQ(session.Away(), (Away{{4, 4}}));
}

}  // namespace
}  // namespace erudion::testing_support
