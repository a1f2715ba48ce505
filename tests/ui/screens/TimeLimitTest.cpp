// The hour: the clock in the captions, and the run ended by the time limit from every state.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "QuizDriver.h"

namespace erudion::testing_support {
namespace {

using testsupport::ExpectedCp1251;
using Names = std::vector<std::string>;

const std::string kPair = "Петров Илья, Орлова Вера";
const std::string kTimeUp = "Ваше время истекло!";

std::string Line(const std::string& utf8) { return ExpectedCp1251(utf8) + "\r\n"; }

TEST(Clock, OtherStagesMirrorItIntoTheirCaptions) {
    QuizDriver d;
    EXPECT_EQ(d.quiz.Form4->Caption(), "Form4");
    EXPECT_EQ(d.quiz.Form22->Caption(), "Form22");
    d.screen.Tick();
    for (int k = 1; k <= 20; ++k) EXPECT_EQ(d.quiz.Stage(k)->Caption(), "00:00:01") << k;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 6, 4);
    d.screen.Tick(2);
    EXPECT_EQ(d.quiz.Form9->Caption(), "00:00:26");
}

// Each screen copies the clock at its own tick; a real window system may deliver the clock's tick
// before or after a screen's in the same second. The screen shown next must never show less
// than the one before it, whichever came first.
TEST(Clock, AScreenShownTakesTheClockAtOnce) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.screen.Tick(7);
    for (int k = 1; k < 20; ++k) {
        d.quiz.SetElapsedClock(ClockAt(7 + k));  // the clock ticked, no other screen has yet
        d.Pass(k);
        EXPECT_EQ(d.quiz.Stage(k + 1)->Caption(), ClockAt(7 + k)) << "stage " << k + 1;
    }
}

TEST(Clock, GoesOnWhileAMessageIsOpen) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 2, 5);
    std::string seenAfter;
    d.screen.WhileOpen = [&](const auto&) {
        d.screen.Tick(7);
        seenAfter = d.quiz.Form5->Caption();
        EXPECT_FALSE(d.screen.Click(*d.quiz.Form5->Button1)) << "screens take no clicks";
    };
    d.screen.Click(*d.quiz.Form5->Button2);
    EXPECT_EQ(seenAfter, "00:00:17");
    EXPECT_EQ(d.screen.MessageTexts(), Names{"Ваше время:00:00:10   Ваш этап №: 3"});
}

// The window blocked (a long answer check, the process stopped): the timer's one late tick shows
// every second that passed meanwhile, and the ticks after it go on one by one.
TEST(Clock, ABlockedWindowLosesNoTime) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 2, 5);
    d.screen.Stall(20);
    EXPECT_EQ(d.quiz.Form5->Caption(), "00:00:10") << "nothing shown while blocked";
    d.screen.FireTimers();
    EXPECT_EQ(d.quiz.Form3->Caption(), "00:00:30");
    EXPECT_EQ(d.quiz.Form5->Caption(), "00:00:30");
    d.screen.Tick();
    EXPECT_EQ(d.quiz.Form5->Caption(), "00:00:31");
}

// An answer handled after a blocked window, before its late tick, records the time passed.
TEST(Clock, AnAnswerAfterABlockedWindowRecordsTheTimePassed) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.screen.Tick(5);
    d.screen.Stall(20);
    d.Pass(1);
    EXPECT_EQ(d.quiz.State.RecordedTime, "00:00:25");
    EXPECT_EQ(d.quiz.Form4->Caption(), "00:00:25");
}

// Blocked across the hour: the late tick strikes it at once, and the run ends as at the hour
// itself, the clock showing 01:00:00 meanwhile; after it the clock shows the time passed again.
TEST(TimeLimit, ABlockedWindowAcrossTheHourEndsTheRunAtTheHour) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 4, 600);
    d.screen.Tick(3590 - 2400);
    std::filesystem::create_directory(d.dir.Path() / "res_27.txt");
    std::vector<std::string> shown;
    d.screen.WhileOpen = [&](const auto&) { shown.push_back(d.quiz.Form3->Caption()); };
    d.screen.Stall(40);
    d.screen.FireTimers();
    EXPECT_EQ(d.screen.MessageTexts(),
              Names({kTimeUp, "Ваше время:00:40:00   Ваш этап №: 5", "File access denied."}));
    EXPECT_EQ(shown, Names({"01:00:00", "01:00:00", "01:00:00"}));
    EXPECT_EQ(d.quiz.State.FinishNote, "   Время истекло!");
    d.screen.Tick();
    EXPECT_EQ(d.Clock(), "01:00:31");
    std::filesystem::remove(d.dir.Path() / "res_27.txt");
    d.screen.Click(*d.quiz.Form7->Button2);
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №5  Время:00:40:00   Время истекло!"));
}

// Stages 4 and 10 record the clock at their exit: blocked across the hour, the run still
// keeps the time its stage was reached, not a time past the hour.
TEST(TimeLimit, ABlockedWindowAcrossTheHourOnAStageThatRecordsItsExit) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 3, 600);
    d.screen.Tick(3595 - 1800);
    d.screen.Stall(100);
    d.screen.WhileOpen = [](const auto&) {};
    d.screen.FireTimers();
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №4  Время:00:30:00   Время истекло!"));
}

TEST(TimeLimit, NothingHappensBeforeTheHour) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.screen.Tick(3599);
    EXPECT_TRUE(d.screen.Messages.empty());
    EXPECT_EQ(d.Clock(), "00:59:59");
    d.screen.Tick();
    EXPECT_EQ(d.screen.MessageTexts(), Names({kTimeUp, "Ваше время:00:00:00   Ваш этап №: 1"}));
    EXPECT_TRUE(d.app.Terminated());
}

TEST(TimeLimit, OverTheTitleScreen) {
    QuizDriver d;
    d.screen.Tick(3600);
    EXPECT_EQ(d.screen.MessageTexts(), Names({kTimeUp, "Ваше время:   Ваш этап №: "}));
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(""), Line("      Этап №  Время:   Время истекло!"));
}

TEST(TimeLimit, OverTheRegistrationScreenWithWhatWasTyped) {
    QuizDriver d;
    d.screen.Tick(1000);
    d.Register(kPair, "8", "27");
    d.screen.Tick(2600);
    EXPECT_EQ(d.quiz.State.CurrentStage, "");
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №  Время:   Время истекло!"));
}

TEST(TimeLimit, OnAStageKeepsTheTimeTheStageWasReached) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 4, 600);
    d.screen.Tick(3600 - 2400);
    EXPECT_EQ(d.screen.MessageTexts(), Names({kTimeUp, "Ваше время:00:40:00   Ваш этап №: 5"}));
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №5  Время:00:40:00   Время истекло!"));
    EXPECT_EQ(d.Visible(), Names{});
}

// Example from the organisers' guide: the pair completes at 00:52:30 and stays on.
TEST(TimeLimit, OnTheFinalScreen) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 19, 150);
    d.screen.Tick(3150 - 19 * 150);
    d.Pass(20);
    EXPECT_EQ(d.quiz.Form23->Label1->Caption(), "00:52:30");
    d.screen.Tick(450);
    EXPECT_EQ(d.screen.MessageTexts(),
              Names({kTimeUp, "Ваше время:00:52:30   Ваш этап №: Эрудион завершен"}));
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №Эрудион завершен  Время:00:52:30   "
                                        "Время истекло!"));
}

// The hour runs out while the participant reads the report of their own exit. The time limit
// runs inside that wait and writes the run's line; the exit then finds it written.
TEST(TimeLimit, DuringAnExitsReportStillOneLine) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 4, 600);
    d.screen.Tick(1195);
    d.screen.WhileOpen = [&](const auto& message) {
        if (message.text.starts_with("Ваше время:") && d.screen.Messages.size() == 1)
            d.screen.Tick(10);
    };
    d.screen.Click(*d.quiz.Form7->Button2);
    EXPECT_EQ(d.screen.MessageTexts(), Names({"Ваше время:00:40:00   Ваш этап №: 5", kTimeUp,
                                              "Ваше время:00:40:00   Ваш этап №: 5"}));
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №5  Время:00:40:00   Время истекло!"));
}

TEST(TimeLimit, DuringTheReportWhenTheFirstSaveFailsTheExitStillWritesOnce) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 4, 600);
    d.screen.Tick(1195);
    std::filesystem::create_directory(d.dir.Path() / "res_27.txt");
    d.screen.WhileOpen = [&](const auto& message) {
        if (d.screen.Messages.size() == 1) d.screen.Tick(10);
        // The time limit's save has failed; the folder goes before the exit saves again.
        if (message.error) std::filesystem::remove(d.dir.Path() / "res_27.txt");
    };
    d.screen.Click(*d.quiz.Form7->Button2);
    EXPECT_EQ(d.screen.MessageTexts(),
              Names({"Ваше время:00:40:00   Ваш этап №: 5", kTimeUp,
                     "Ваше время:00:40:00   Ваш этап №: 5", "File access denied."}));
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №5  Время:00:40:00   Время истекло!"));
}

TEST(TimeLimit, FailedSaveLeavesTheRunGoingAndTheNoteSet) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 2, 60);
    std::filesystem::create_directory(d.dir.Path() / "res_27.txt");
    d.screen.Tick(3600 - 120);
    EXPECT_EQ(d.screen.Messages.back().text, "File access denied.");
    EXPECT_FALSE(d.app.Terminated());
    EXPECT_EQ(d.Visible(), Names{"Form5"});
    EXPECT_EQ(d.quiz.State.FinishNote, "   Время истекло!");
    d.screen.Tick(5);
    EXPECT_EQ(d.Clock(), "01:00:05");
    std::filesystem::remove(d.dir.Path() / "res_27.txt");
    d.screen.Click(*d.quiz.Form5->Button2);
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №3  Время:00:02:00   Время истекло!"));
}

// How a run stands when the hour strikes and its save is refused, what the participant then
// tries, and the exit they leave by once the file can be written.
struct Frozen {
    const char* name;
    std::function<void(QuizDriver&)> reach;  // from program start; the hour strikes after it
    std::function<void(QuizDriver&)> tryToMoveOn;
    std::string screen;                              // showing throughout
    std::function<vcl::TButton*(QuizDriver&)> exit;  // "Выход" on that screen
    std::string line;
};

// Named in test output by its row.
void PrintTo(const Frozen& row, std::ostream* out) { *out << row.name; }

class FrozenAfterTheHour : public testing::TestWithParam<Frozen> {};

// The save at the hour is refused (a folder holds the file's name). From then on nothing moves
// the run on: answers and the start button are refused, the exits of stages 4 and 10 keep the
// time, and the line written at last is the one of the moment the hour struck.
TEST_P(FrozenAfterTheHour, LaterSavesWriteTheLineOfTheHour) {
    const Frozen& row = GetParam();
    QuizDriver d;
    row.reach(d);
    std::filesystem::create_directory(d.dir.Path() / "res_27.txt");
    d.screen.Tick(3600 - std::stoi(d.Clock().substr(3, 2)) * 60 - std::stoi(d.Clock().substr(6)));
    ASSERT_EQ(d.screen.Messages.back().text, "File access denied.");
    EXPECT_EQ(d.Visible(), Names{row.screen});
    const RunState atTheHour = d.quiz.State;

    d.screen.Tick(30);
    row.tryToMoveOn(d);
    d.screen.Tick(30);
    EXPECT_EQ(d.Visible(), Names{row.screen});
    EXPECT_EQ(d.quiz.State.CurrentStage, atTheHour.CurrentStage);
    EXPECT_EQ(d.quiz.State.RecordedTime, atTheHour.RecordedTime);
    EXPECT_EQ(d.quiz.State.FinishNote, "   Время истекло!");

    std::filesystem::remove(d.dir.Path() / "res_27.txt");
    d.screen.Click(*row.exit(d));
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(), Line(row.line));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrozenAfterTheHour,
    testing::Values(Frozen{"AnswersAreRefused",
                           [](QuizDriver& d) {
                               d.Start(kPair, "8", "27");
                               d.PassStages(1, 2, 60);
                           },
                           [](QuizDriver& d) {
                               d.Pass(3);
                               d.Answer(3, std::string(kDefaultMasterAnswer));
                           },
                           "Form5", [](QuizDriver& d) { return d.quiz.Form5->Button2; },
                           kPair + "  8  27  Этап №3  Время:00:02:00   Время истекло!"},
                    Frozen{"TheLastStageIsNotCompleted",
                           [](QuizDriver& d) {
                               d.Start(kPair, "8", "27");
                               d.PassStages(1, 19, 60);
                           },
                           [](QuizDriver& d) { d.Pass(20); }, "Form22",
                           [](QuizDriver& d) { return d.quiz.Form22->Button2; },
                           kPair + "  8  27  Этап №20  Время:00:19:00   Время истекло!"},
                    Frozen{"StageFourExitKeepsTheTimeReached",
                           [](QuizDriver& d) {
                               d.Start(kPair, "8", "27");
                               d.PassStages(1, 3, 60);
                           },
                           [](QuizDriver&) {}, "Form6",
                           [](QuizDriver& d) { return d.quiz.Form6->Button2; },
                           kPair + "  8  27  Этап №4  Время:00:03:00   Время истекло!"},
                    Frozen{"StageTenExitKeepsTheTimeReached",
                           [](QuizDriver& d) {
                               d.Start(kPair, "8", "27");
                               d.PassStages(1, 9, 60);
                           },
                           [](QuizDriver&) {}, "Form12",
                           [](QuizDriver& d) { return d.quiz.Form12->Button2; },
                           kPair + "  8  27  Этап №10  Время:00:09:00   Время истекло!"},
                    Frozen{"TheRunCannotStart", [](QuizDriver& d) { d.Register(kPair, "8", "27"); },
                           [](QuizDriver& d) { d.screen.Click(*d.quiz.Form2->Button1); }, "Form2",
                           // Not the not-started line: the hour struck before the start.
                           [](QuizDriver& d) { return d.quiz.Form2->Button2; },
                           kPair + "  8  27  Этап №  Время:   Время истекло!"}),
    [](const auto& info) { return std::string(info.param.name); });

// Stage 4 closed, then the save at the hour is refused: the stage-4 screen comes back, under
// the error report, and stays (its close box no longer hides it), so the run can be saved.
TEST(CloseRequest, StageFourClosedAndTheSaveAtTheHourRefused) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 3, 100);
    d.screen.RequestClose(*d.quiz.Form6);
    ASSERT_EQ(d.Visible(), Names{});
    std::filesystem::create_directory(d.dir.Path() / "res_27.txt");
    Names visibleAtTheReport;
    d.screen.WhileOpen = [&](const auto& message) {
        if (message.error) visibleAtTheReport = d.Visible();
    };
    d.screen.Tick(3300);
    EXPECT_EQ(d.screen.MessageTexts(),
              Names({kTimeUp, "Ваше время:00:05:00   Ваш этап №: 4", "File access denied."}));
    EXPECT_EQ(visibleAtTheReport, Names{"Form6"});
    EXPECT_EQ(d.Visible(), Names{"Form6"});
    d.screen.RequestClose(*d.quiz.Form6);
    EXPECT_EQ(d.Visible(), Names{"Form6"});

    std::filesystem::remove(d.dir.Path() / "res_27.txt");
    d.screen.Tick(20);
    d.screen.Click(*d.quiz.Form6->Button2);
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №4  Время:00:05:00   Время истекло!"));
}

TEST(CloseRequest, StageFourHidesAndTheHourEndsTheRun) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 3, 100);
    d.screen.RequestClose(*d.quiz.Form6);
    EXPECT_EQ(d.Visible(), Names{});
    EXPECT_FALSE(d.app.Terminated());
    EXPECT_EQ(d.dir.Listing(false), "");
    d.screen.Tick(3300);
    EXPECT_EQ(d.screen.MessageTexts(), Names({kTimeUp, "Ваше время:00:05:00   Ваш этап №: 4"}));
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №4  Время:00:05:00   Время истекло!"));
}

TEST(CloseRequest, IgnoredEverywhereElse) {
    QuizDriver d;
    d.screen.RequestClose(*d.quiz.Form1);
    EXPECT_EQ(d.Visible(), Names{"Form1"});
    d.Register(kPair, "8", "27");
    d.screen.RequestClose(*d.quiz.Form2);
    d.screen.Click(*d.quiz.Form2->Button1);
    d.screen.RequestClose(*d.quiz.Form3);
    EXPECT_EQ(d.Visible(), Names{"Form3"});
    d.PassStages(1, 20);
    d.screen.RequestClose(*d.quiz.Form23);
    EXPECT_EQ(d.Visible(), Names{"Form23"});
    EXPECT_FALSE(d.app.Terminated());
    EXPECT_EQ(d.dir.Listing(false), "");
}

}  // namespace
}  // namespace erudion::testing_support
