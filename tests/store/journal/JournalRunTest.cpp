// The journal kept by the screens, and the program ended from outside, on the headless
// backend: the journal follows every accepted answer, every way out removes it, and an end
// from outside (a signal, the end of the session: all reach Erudion::EndFromOutside) writes the
// one line of that moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "QuizDriver.h"
#include "core/quiz/Texts.h"
#include "store/Recovery.h"
#include "store/RunJournal.h"
#include "ui/screens/ResumeForm.h"

namespace erudion::testing_support {
namespace {

using testsupport::ExpectedCp1251;

const std::string kPair = "Петров Илья, Орлова Вера";

std::string Line(const std::string& utf8) { return ExpectedCp1251(utf8) + "\r\n"; }

std::optional<JournalRecord> Journal(QuizDriver& d) {
    d.quiz.Journal.Flush();
    return ParseJournal(testsupport::ReadBytes(d.quiz.Journal.Path()));
}

TEST(JournalRun, HoldsTheStageAndTimeAfterEveryAcceptedAnswer) {
    QuizDriver d;
    d.screen.Tick(40);
    EXPECT_EQ(d.dir.Listing(), "") << "nothing before the start";
    d.Start(kPair, "8", "27");
    std::optional<JournalRecord> record = Journal(d);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->who, (Registration{kPair, "8", "27"}));
    EXPECT_EQ(record->run, (RunState{"1", "00:00:00", "   досрочно"}));
    for (int k = 1; k <= 20; ++k) {
        d.screen.Tick(7);
        d.Answer(k, "не то");  // a wrong answer changes nothing
        d.Pass(k);
        record = Journal(d);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->run.CurrentStage, StageNext(k));
        EXPECT_EQ(record->run.RecordedTime, ClockAt(7 * k));
        EXPECT_EQ(record->clock, ClockAt(7 * k));
    }
    EXPECT_EQ(d.Visible(), std::vector<std::string>{"Form23"});
    d.screen.Tick(kJournalRefreshTicks);
    EXPECT_EQ(Journal(d)->clock, ClockAt(140 + kJournalRefreshTicks)) << "and the clock alone";
    EXPECT_EQ(Journal(d)->run.RecordedTime, ClockAt(140));
}

// Every way a run leaves by itself writes its line and removes the journal.
TEST(JournalRun, EveryWayOutRemovesIt) {
    struct Row {
        const char* name;
        std::function<void(QuizDriver&)> leave;
        std::string line;
    };
    const std::string who = kPair + "  8  27";
    for (const Row& row : std::vector<Row>{
             {"stage exit",
              [](QuizDriver& d) {
                  d.PassStages(1, 2, 10);
                  d.screen.Click(*d.quiz.Stage(3)->Button2);
              },
              who + "  Этап №3  Время:00:00:20   досрочно"},
             {"stage 4 exit",
              [](QuizDriver& d) {
                  d.PassStages(1, 3, 10);
                  d.screen.Tick(5);
                  d.screen.Click(*d.quiz.Stage(4)->Button2);
              },
              who + "  Этап №4  Время:00:00:35   досрочно"},
             {"final exit",
              [](QuizDriver& d) {
                  d.PassStages(1, 20, 1);
                  d.screen.Click(*d.quiz.Form23->Button2);
              },
              who + "  Этап №Эрудион завершен  Время:00:00:20   досрочно"},
             {"time limit",
              [](QuizDriver& d) {
                  d.PassStages(1, 5, 60);
                  d.screen.Tick(3600);
              },
              who + "  Этап №6  Время:00:05:00   Время истекло!"},
             {"time limit after a failed exit",
              [](QuizDriver& d) {
                  std::filesystem::create_directory("res_27.txt");
                  d.PassStages(1, 1, 60);
                  d.screen.Click(*d.quiz.Stage(2)->Button2);
                  EXPECT_TRUE(d.quiz.Journal.Started());
                  EXPECT_TRUE(std::filesystem::exists(d.quiz.Journal.Path()));
                  std::filesystem::remove("res_27.txt");
                  d.screen.Tick(3600);
              },
              who + "  Этап №2  Время:00:01:00   Время истекло!"},
         }) {
        SCOPED_TRACE(row.name);
        QuizDriver d;
        d.screen.WhileOpen = [](const vcl::HeadlessBackend::Message&) {};
        d.Start(kPair, "8", "27");
        row.leave(d);
        EXPECT_TRUE(d.app.Terminated());
        EXPECT_EQ(d.Results(), Line(row.line));
        EXPECT_EQ(d.dir.Listing(), "protocol_27.csv;res_27.txt;");
    }
}

TEST(JournalRun, NoJournalForRunsThatNeverStart) {
    QuizDriver title;
    title.screen.Click(*title.quiz.Form1->Button2);
    EXPECT_EQ(title.dir.Listing(), "");
    QuizDriver registration;
    registration.Register(kPair, "8", "27");
    registration.screen.Click(*registration.quiz.Form2->Button2);
    EXPECT_EQ(registration.dir.Listing(), "res_27.txt;");
}

// An end from outside at each moment of a run. Each row drives the program to that moment,
// then the one entry point that signals and the session's end reach.
TEST(EndFromOutside, WritesTheOneLineOfThatMoment) {
    struct Row {
        const char* name;
        std::function<void(QuizDriver&)> to;
        std::string line;  // "" for no results file at all
    };
    const std::string who = kPair + "  8  27";
    for (const Row& row : std::vector<Row>{
             {"title screen", [](QuizDriver& d) { d.screen.Tick(5); }, ""},
             {"registration screen, boxes typed",
              [](QuizDriver& d) { d.Register(kPair, "8", "27"); }, ""},
             {"registration exit failed before",
              [](QuizDriver& d) {
                  d.Register(kPair, "8", "2/7");
                  d.screen.Click(*d.quiz.Form2->Button2);
              },
              ""},
             {"stage 1 right after the start",
              [](QuizDriver& d) {
                  d.Start(kPair, "8", "27");
                  d.screen.Tick(12);
              },
              who + "  Этап №1  Время:00:00:00   досрочно"},
             {"stage 7",
              [](QuizDriver& d) {
                  d.Start(kPair, "8", "27");
                  d.PassStages(1, 6, 30);
                  d.screen.Tick(25);
              },
              who + "  Этап №7  Время:00:03:00   досрочно"},
             {"stage 4 records the clock as its exit does",
              [](QuizDriver& d) {
                  d.Start(kPair, "8", "27");
                  d.PassStages(1, 3, 30);
                  d.screen.Tick(25);
              },
              who + "  Этап №4  Время:00:01:55   досрочно"},
             {"stage 4 closed by its close box",
              [](QuizDriver& d) {
                  d.Start(kPair, "8", "27");
                  d.PassStages(1, 3, 30);
                  d.screen.RequestClose(*d.quiz.Form6);
                  d.screen.Tick(100);
              },
              who + "  Этап №4  Время:00:03:10   досрочно"},
             {"stage 10",
              [](QuizDriver& d) {
                  d.Start(kPair, "8", "27");
                  d.PassStages(1, 9, 10);
                  d.screen.Tick(3);
              },
              who + "  Этап №10  Время:00:01:33   досрочно"},
             {"final screen",
              [](QuizDriver& d) {
                  d.Start(kPair, "8", "27");
                  d.PassStages(1, 20, 2);
                  d.screen.Tick(50);
              },
              who + "  Этап №Эрудион завершен  Время:00:00:40   досрочно"},
             {"after a failed exit",
              [](QuizDriver& d) {
                  d.Start(kPair, "8", "27");
                  d.PassStages(1, 1, 30);
                  std::filesystem::create_directory("res_27.txt");
                  d.screen.Click(*d.quiz.Stage(2)->Button2);
                  std::filesystem::remove("res_27.txt");
              },
              who + "  Этап №2  Время:00:00:30   досрочно"},
         }) {
        SCOPED_TRACE(row.name);
        QuizDriver d;
        d.screen.WhileOpen = [](const vcl::HeadlessBackend::Message&) {};
        row.to(d);
        const size_t messages = d.screen.Messages.size();
        EXPECT_TRUE(d.quiz.EndFromOutside());
        EXPECT_TRUE(d.app.Terminated());
        EXPECT_EQ(d.screen.Messages.size(), messages) << "no message on the way out";
        EXPECT_EQ(d.dir.Listing(false), row.line.empty() ? "" : "protocol_27.csv;res_27.txt;");
        if (!row.line.empty()) {
            EXPECT_EQ(d.Results(), Line(row.line));
        }
        EXPECT_EQ(d.dir.Listing(false), d.dir.Listing()) << "no journal left";
        EXPECT_TRUE(d.quiz.EndFromOutside()) << "a second end changes nothing";
        if (!row.line.empty()) {
            EXPECT_EQ(d.Results(), Line(row.line));
        }
    }
}

// The end comes while a message is open: the exit's report (the line is written once, by the
// end; the exit that was waiting on its report writes nothing more), the time-limit messages.
TEST(EndFromOutside, WhileAMessageIsOpen) {
    struct Row {
        const char* name;
        std::function<void(QuizDriver&)> open;
        std::string line;
    };
    const std::string who = kPair + "  8  27";
    for (const Row& row : std::vector<Row>{
             {"stage exit's report",
              [](QuizDriver& d) { d.screen.Click(*d.quiz.Stage(3)->Button2); },
              who + "  Этап №3  Время:00:00:20   досрочно"},
             {"time-limit message", [](QuizDriver& d) { d.screen.Tick(3600); },
              who + "  Этап №3  Время:00:00:20   Время истекло!"},
         }) {
        SCOPED_TRACE(row.name);
        QuizDriver d;
        d.Start(kPair, "8", "27");
        d.PassStages(1, 2, 10);
        bool ended = false;
        d.screen.WhileOpen = [&](const vcl::HeadlessBackend::Message&) {
            if (!std::exchange(ended, true)) d.quiz.EndFromOutside();
        };
        row.open(d);
        EXPECT_TRUE(ended);
        EXPECT_EQ(d.Results(), Line(row.line));
        EXPECT_EQ(d.dir.Listing(), "protocol_27.csv;res_27.txt;");
    }
}

// The save fails on the way out: the program still ends, and the journal stays for the next
// start, which writes the line with "прервано".
TEST(EndFromOutside, AFailedSaveLeavesTheJournalForTheNextStart) {
    std::string journal;
    testsupport::ScratchDir keep;
    {
        QuizDriver d;
        d.Start(kPair, "8", "27");
        d.PassStages(1, 4, 60);
        std::filesystem::create_directory("res_27.txt");
        EXPECT_FALSE(d.quiz.EndFromOutside());
        EXPECT_TRUE(d.app.Terminated());
        EXPECT_TRUE(d.screen.Messages.empty());
        journal = d.quiz.Journal.Path();
        EXPECT_TRUE(std::filesystem::exists(journal));
        std::filesystem::remove("res_27.txt");
        // The journal is what a dead run leaves; its lock is held here until `d` ends.
        std::filesystem::copy_file(journal,
                                   keep.Path() / std::filesystem::path(journal).filename());
    }
    ASSERT_EQ(RecoverJournals().size(), 1u);
    EXPECT_EQ(testsupport::ReadBytes("res_27.txt"),
              Line(kPair + "  8  27  Этап №5  Время:00:04:00   прервано"));
    EXPECT_EQ(keep.Listing(), "protocol_27.csv;res_27.txt;");
}

// A journal that cannot be written (here a folder has its temporary file's name, so no state
// reaches the disk): the participant is told once, at the clock's next tick, with the file and
// the error, in a notice: the team may be typing the keyword then, and a modal message would take
// their keys (a space would close it and cut the answer). The run goes on under the notice, and
// «Выход» writes its line as ever.
TEST(JournalRun, OneThatCannotBeWrittenIsToldOnceAndTheRunGoesOn) {
    QuizDriver d;
    const std::string temp =
        testsupport::Utf8(std::filesystem::path(d.quiz.Journal.TempPath()).filename());
    std::filesystem::create_directory(temp);
    d.Start(kPair, "8", "27");
    d.quiz.Journal.Flush();
    EXPECT_TRUE(d.screen.Notices.empty()) << "not before the clock's tick";
    ASSERT_TRUE(d.screen.Type(*d.quiz.Form3->Edit1, "графический"));
    d.screen.Tick(1);
    const std::string journal = temp.substr(0, temp.size() - 4);  // without ".tmp"
    EXPECT_EQ(d.screen.NoticeTexts(),
              std::vector<std::string>{
                  "Журнал прохождения " + journal +
                  " не записывается: File access denied.\nПрохождение продолжается, и его "
                  "результат будет записан при выходе; но если программа будет прервана (сбой, "
                  "выключение компьютера), результат не сохранится."});
    EXPECT_EQ(d.screen.Notices[0].title, "erudion");
    EXPECT_TRUE(d.screen.Messages.empty()) << "no modal message: the keys stay with the screen";
    EXPECT_TRUE(d.screen.NoticeOpen());
    ASSERT_TRUE(d.screen.Type(*d.quiz.Form3->Edit1, "графический редактор"))
        << "the answer box takes typing while the notice is up";
    EXPECT_EQ(d.quiz.Form3->Edit1->Text(), "графический редактор");
    d.PassStages(1, 2, 10);  // every new state fails again
    d.quiz.Journal.Flush();
    d.screen.Tick(kJournalRefreshTicks);
    d.quiz.Journal.Flush();
    d.screen.Tick(1);
    EXPECT_EQ(d.screen.Notices.size(), 1u) << "told once";
    EXPECT_TRUE(d.screen.Messages.empty());
    EXPECT_EQ(d.Visible(), std::vector<std::string>{"Form5"});
    EXPECT_TRUE(d.screen.CloseNotice());
    EXPECT_EQ(d.Visible(), std::vector<std::string>{"Form5"}) << "closing it changes nothing";
    EXPECT_FALSE(d.app.Terminated());
    d.screen.WhileOpen = [](const vcl::HeadlessBackend::Message&) {};
    d.screen.Click(*d.quiz.Stage(3)->Button2);
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №3  Время:00:00:21   досрочно"));
    EXPECT_EQ(d.dir.Listing(), temp + ";protocol_27.csv;res_27.txt;")
        << "only the folder in its way is left";
}

TEST(JournalRun, RecoveredRunsAreReportedOnceTheTitleShows) {
    testsupport::ScratchDir keep;
    {
        RunJournal dead(".", HostName(), [] { return 1; });
        dead.Start({kPair, "8", "27"}, {"9", "00:30:00", "   досрочно"}, "00:31:00");
    }
    QuizDriver d;  // its own folder: recovery looks in the working directory
    std::filesystem::current_path(keep.Path());
    d.quiz.RecoverInterruptedRuns();
    EXPECT_TRUE(d.screen.Messages.empty()) << "not before the title screen shows";
    d.quiz.ReportRecoveredRuns();
    // The run could go on: it is offered first, and its line written when the organiser says so.
    EXPECT_EQ(d.Visible(), (std::vector<std::string>{"Form1", "FormResume"}));
    EXPECT_TRUE(d.screen.Messages.empty());
    d.screen.Click(*d.quiz.FormResume->Button2);  // «Записать результат»
    d.quiz.ReportRecoveredRuns();
    ASSERT_EQ(d.screen.Messages.size(), 1u);
    EXPECT_NE(d.screen.Messages[0].text.find("этап 9, время 00:30:00"), std::string::npos);
    EXPECT_EQ(testsupport::ReadBytes("res_27.txt"),
              Line(kPair + "  8  27  Этап №9  Время:00:30:00   прервано"));
    std::filesystem::current_path(d.dir.Path());
}

}  // namespace
}  // namespace erudion::testing_support
