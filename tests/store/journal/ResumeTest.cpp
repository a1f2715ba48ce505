// Continuing an interrupted run: what «Прерванный забег» offers (this PC's dead runs, another
// PC's stale ones), the organiser's key, the three ways the window is left, the run going on
// with its stage, times and clock up to the hour, and a run taken over by another PC: one
// program wins, the run's live first program ends without a line, and whatever happens a run has
// exactly one line. On the headless backend, in virtual seconds.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <thread>

#include "QuizDriver.h"
#include "TestSystem.h"
#include "core/quiz/Texts.h"
#include "store/FileSteps.h"
#include "store/Recovery.h"
#include "store/ResultsFile.h"
#include "store/Resume.h"
#include "store/RunJournal.h"
#include "support/TempDir.h"
#include "sys/IoError.h"
#include "ui/screens/ResumeForm.h"

namespace erudion::testing_support {
namespace {

using testsupport::ExpectedCp1251;
using testsupport::ReadBytes;
using Names = std::vector<std::string>;

const std::string kPair = "Петров Илья, Орлова Вера";
const std::string kKey(kDefaultMasterAnswer);
constexpr std::uint64_t kDeadId = 0x1111111111111111;

std::string Line(const std::string& utf8) { return ExpectedCp1251(utf8) + "\r\n"; }

// The stem of the run of `host` with the identifier `id`.
std::string StemOf(const std::string& host, std::uint64_t id) {
    return JournalStem(host, RunIdText(id));
}

// A run of `host` that reached `run` with the clock at `clock` and died (its lock is free).
void DeadRun(const std::string& host, std::uint64_t id, const RunState& run,
             const std::string& clock, const Registration& who = {kPair, "8", "27"}) {
    RunJournal journal(".", host, [id] { return id; });
    journal.Start(who, {"1", "00:00:00", std::string(kNoteEarly)}, "00:00:00");
    journal.Update(run, clock);
}

// Another PC's journal last written `seconds` ago.
void Age(const std::string& stem, int seconds) {
    const auto path = std::filesystem::path(stem + ".run");
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

const RunState kAtStage5{"5", "00:12:30", std::string(kNoteEarly)};

// Programs started one after another in one folder (a PC's results folder), as a PC starts the
// quiz again after a crash. Each is the whole program on the headless backend.
class Resume : public ::testing::Test {
  protected:
    testsupport::ScratchDir folder;

    // A new start of the program in the folder, up to the offer (or the message).
    std::unique_ptr<QuizDriver> Start() {
        auto d = std::make_unique<QuizDriver>();
        std::filesystem::current_path(folder.Path());
        d->quiz.RecoverInterruptedRuns();
        d->quiz.ReportRecoveredRuns();  // the title screen has painted
        return d;
    }
    static TResumeForm& Offer(QuizDriver& d) { return *d.quiz.FormResume; }
    static bool TypeKey(QuizDriver& d, const std::string& key) {
        return d.screen.Type(*Offer(d).Edit1, key);
    }
    // The key typed and Enter pressed in its box.
    static void Continue(QuizDriver& d, const std::string& key = kKey) {
        TypeKey(d, key);
        d.screen.PressEnter(*Offer(d).Edit1);
    }
    std::string Results() const { return ReadBytes(folder.Path() / "res_27.txt"); }
    // The names given, sorted, as RunFiles lists them.
    static std::string Files(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        std::string out;
        for (const std::string& name : names) out += name + ";";
        return out;
    }
    // The run files left in the folder (journals, locks, marks), sorted.
    std::string RunFiles() const {
        std::string out;
        for (const std::string& name : [&] {
                 std::vector<std::string> names;
                 for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
                     names.push_back(testsupport::Utf8(e.path().filename()));
                 std::sort(names.begin(), names.end());
                 return names;
             }())
            if (name.starts_with(".erudion-")) out += name + ";";
        return out;
    }
};

// Another PC offers a journal unwritten for two minutes: a live run rewrites its own well within
// that: with no answer, every 10 s.
TEST_F(Resume, LiveRunRewritesItsJournalAtLeastEveryTenSeconds) {
    QuizDriver d;
    std::filesystem::current_path(folder.Path());
    d.Start(kPair, "8", "27");
    d.screen.Tick(10);
    d.quiz.Journal.Flush();
    const auto record = ParseJournal(ReadBytes(d.quiz.Journal.Path()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->clock, "00:00:10");
    EXPECT_EQ(record->host, HostName());
}

TEST_F(Resume, OffersThisPcsDeadRunWithWhatItsJournalSays) {
    DeadRun(HostName(), kDeadId, kAtStage5, "00:12:45");
    auto d = Start();
    EXPECT_EQ(d->Visible(), (Names{"Form1", "FormResume"}));
    EXPECT_TRUE(d->screen.Messages.empty()) << "nothing written, nothing told yet";
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "res_27.txt"));
    TResumeForm& w = Offer(*d);
    EXPECT_EQ(w.Caption(), "Прерванный забег");
    EXPECT_EQ(w.Label1->Caption(), "Участники: " + kPair);
    EXPECT_EQ(w.Label2->Caption(), "Класс: 8,  школа № 27");
    EXPECT_EQ(w.Label3->Caption(), "Этап №5,  записанное время 00:12:30");
    EXPECT_EQ(w.Label4->Caption(), "Часы при последней записи: 00:12:45");
    EXPECT_EQ(w.Label5->Caption(), "Компьютер: этот");
    EXPECT_EQ(w.Button1->Caption(), "Продолжить");
    EXPECT_EQ(w.Button2->Caption(), "Записать результат");
    // The key box masked and first; Enter presses «Продолжить»; no close box.
    EXPECT_TRUE(w.Edit1->Masked());
    EXPECT_EQ(w.ActiveControl(), w.Edit1);
    EXPECT_EQ(w.DefaultButton(), w.Button1);
    EXPECT_LT(w.Edit1->TabOrder(), w.Button1->TabOrder());
    EXPECT_LT(w.Button1->TabOrder(), w.Button2->TabOrder());
    EXPECT_FALSE(w.BorderIcons().SystemMenu);
    d->screen.RequestClose(w);
    EXPECT_EQ(d->Visible(), (Names{"Form1", "FormResume"})) << "close requests do nothing";
    // The title screen is not reachable behind it in a sense that matters: the run is held
    // (its lock) while it is offered, so no other start on this PC touches it.
    EXPECT_TRUE(RecoverJournals().empty());
}

TEST_F(Resume, OffersAnotherPcsJournalOnlyOnceItHasNotBeenWrittenForTwoMinutes) {
    const std::string stale = StemOf("pc2", 1), fresh = StemOf("pc3", 2);
    DeadRun("pc2", 1, kAtStage5, "00:12:45");
    DeadRun("pc3", 2, {"9", "00:30:00", std::string(kNoteEarly)}, "00:30:05");
    Age(stale, 121);
    Age(fresh, 100);  // a program there may only be slow, or its share stalled for a moment
    auto d = Start();
    EXPECT_EQ(d->Visible(), (Names{"Form1", "FormResume"}));
    EXPECT_EQ(Offer(*d).Label5->Caption(), "Компьютер: pc2");
    EXPECT_EQ(Offer(*d).Button2->Caption(), "Оставить");
    d->screen.Click(*Offer(*d).Button2);  // «Оставить»
    EXPECT_EQ(d->Visible(), Names{"Form1"}) << "pc3's journal is not offered";
    EXPECT_TRUE(d->screen.Messages.empty());
    EXPECT_EQ(RunFiles(), Files({stale + ".lock", stale + ".run", fresh + ".lock", fresh + ".run"}))
        << "other PCs' journals untouched";
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "res_27.txt"));
}

// What is not offered goes to recovery as before (this PC's) or is left (another PC's).
TEST_F(Resume, OffersNoRunThatCannotGoOn) {
    struct Row {
        const char* name;
        RunState run;
        std::string clock;
    };
    const Row rows[] = {
        {"HourOver", {"7", "00:58:00", std::string(kNoteTimeUp)}, "01:00:00"},
        {"ClockAtTheHour", {"7", "00:58:00", std::string(kNoteEarly)}, "01:00:00"},
        {"ClockUnreadable", {"7", "00:58:00", std::string(kNoteEarly)}, "0:1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DeadRun(HostName(), kDeadId, row.run, row.clock);
        DeadRun("pc2", 1, row.run, row.clock);
        Age(StemOf("pc2", 1), 600);
        auto d = Start();
        EXPECT_EQ(d->Visible(), Names{"Form1"});
        EXPECT_EQ(d->screen.Messages.size(), 1u) << "this PC's run recovered and reported";
        std::filesystem::remove(folder.Path() / "res_27.txt");
        d.reset();
        for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
            std::filesystem::remove(e.path());
    }
    // A run whose line was being appended: its own exit's, found there; nothing is offered.
    {
        RunJournal leaving(".", HostName(), [] { return kDeadId; });
        leaving.Start({kPair, "8", "27"}, kAtStage5, "00:12:30");
        ASSERT_TRUE(leaving.BeforeSave({kPair, "8", "27"}, kAtStage5));
    }
    auto d = Start();
    EXPECT_EQ(d->Visible(), Names{"Form1"});
    EXPECT_EQ(Results(), Line(kPair + "  8  27  Этап №5  Время:00:12:30   прервано"));
}

TEST_F(Resume, RightKeyContinuesWithTheJournaledStageTimesAndClock) {
    DeadRun(HostName(), kDeadId, kAtStage5, "00:12:45");
    auto d = Start();
    Continue(*d);
    EXPECT_EQ(d->Visible(), Names{"Form7"}) << "the stage-5 screen instead of the title";
    EXPECT_EQ(d->Clock(), "00:12:45");
    EXPECT_EQ(d->quiz.Stage(5)->Caption(), "00:12:45");
    EXPECT_EQ(d->quiz.State, kAtStage5);
    EXPECT_EQ(d->quiz.ReadRegistration(), (Registration{kPair, "8", "27"}));
    EXPECT_TRUE(d->screen.Messages.empty());
    d->screen.Tick(5);
    d->Pass(5);
    d->screen.Tick(3);
    d->screen.WhileOpen = [](const vcl::HeadlessBackend::Message&) {};
    d->screen.Click(*d->quiz.Stage(6)->Button2);  // «Выход»
    EXPECT_TRUE(d->app.Terminated());
    EXPECT_EQ(Results(), Line(kPair + "  8  27  Этап №6  Время:00:12:50   досрочно"));
    EXPECT_EQ(RunFiles(), "") << "the journal went with the line";
}

TEST_F(Resume, ContinuesARunThatPassedEveryStageOnItsFinalScreen) {
    DeadRun(HostName(), kDeadId,
            {std::string(kStageCompleted), "00:41:07", std::string(kNoteEarly)}, "00:41:30");
    auto d = Start();
    EXPECT_EQ(Offer(*d).Label3->Caption(),
              "Все этапы пройдены, выход не нажат,  записанное время 00:41:07");
    Continue(*d);
    EXPECT_EQ(d->Visible(), Names{"Form23"});
    EXPECT_EQ(d->quiz.Form23->Label1->Caption(), "00:41:07");
    d->screen.Click(*d->quiz.Form23->Button2);
    EXPECT_EQ(Results(),
              Line(kPair + "  8  27  Этап №Эрудион завершен  Время:00:41:07   досрочно"));
}

TEST_F(Resume, WrongOrEmptyKeyChangesNothingButTheLineThatSaysSo) {
    DeadRun(HostName(), kDeadId, kAtStage5, "00:12:45");
    auto d = Start();
    for (const std::string key : {"", "r4837", "R4837V", "r4837v ", "поляна"}) {
        SCOPED_TRACE(key);
        Offer(*d).Label7->SetCaption("");
        Continue(*d, key);
        EXPECT_EQ(Offer(*d).Label7->Caption(), "Ключ не подошёл.");
        EXPECT_EQ(d->Visible(), (Names{"Form1", "FormResume"}));
        EXPECT_EQ(d->Clock(), "00:00:00");
        EXPECT_EQ(d->quiz.State, RunState{});
    }
    d->screen.Click(*Offer(*d).Button1);  // the same with the button
    EXPECT_EQ(Offer(*d).Label7->Caption(), "Ключ не подошёл.");
    EXPECT_TRUE(d->screen.Messages.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "res_27.txt"));
    Continue(*d);  // then the right one
    EXPECT_EQ(d->Visible(), Names{"Form7"});
}

// Wrong keys cost time: after kFreeWrongKeys in a row each further one makes the next check wait
// 2, 4, 8, ... seconds, up to a minute. While it waits, the box takes typing, Enter checks
// nothing (not even the right key) and the window says how long is left; once it is over the
// right key continues at once.
TEST_F(Resume, RepeatedWrongKeysMakeTheNextCheckWaitLongerEachTime) {
    EXPECT_EQ(WrongKeyDelay(1), 0);
    EXPECT_EQ(WrongKeyDelay(kFreeWrongKeys), 0);
    EXPECT_EQ(WrongKeyDelay(kFreeWrongKeys + 1), 2);
    EXPECT_EQ(WrongKeyDelay(kFreeWrongKeys + 5), 32);
    EXPECT_EQ(WrongKeyDelay(kFreeWrongKeys + 6), kMaxWrongKeyDelay);
    EXPECT_EQ(WrongKeyDelay(1000), kMaxWrongKeyDelay);

    DeadRun(HostName(), kDeadId, kAtStage5, "00:12:45");
    auto d = Start();
    TResumeForm& w = Offer(*d);
    for (int i = 1; i <= kFreeWrongKeys; ++i) {
        Continue(*d, "r4837");
        ASSERT_EQ(w.Label7->Caption(), "Ключ не подошёл.") << "wrong key " << i << " waited";
    }
    // The seconds each further wrong key makes the next check wait, measured at the window.
    std::vector<int> waits;
    for (int wrong = 1; wrong <= 7; ++wrong) {
        Continue(*d, "поляна");
        int waited = 0;
        while (w.Label7->Caption() != "Ключ не подошёл. Можно проверить снова." && waited < 100) {
            Continue(*d, "другой");  // pressed while it waits: not counted, not checked
            d->screen.Tick(1);
            ++waited;
        }
        waits.push_back(waited);
    }
    EXPECT_EQ(waits, (std::vector<int>{2, 4, 8, 16, 32, 60, 60}));

    Continue(*d, "поляна");  // one more: a minute to wait
    EXPECT_EQ(w.Label7->Caption(), "Ключ не подошёл. Следующая проверка через 60 с.");
    ASSERT_TRUE(TypeKey(*d, kKey)) << "the box takes typing while the check waits";
    EXPECT_EQ(w.Edit1->Text(), kKey);
    d->screen.PressEnter(*w.Edit1);
    EXPECT_EQ(d->Visible(), (Names{"Form1", "FormResume"})) << "the right key, before the wait";
    d->screen.Tick(59);
    EXPECT_EQ(w.Label7->Caption(), "Ключ не подошёл. Следующая проверка через 1 с.");
    d->screen.PressEnter(*w.Edit1);
    EXPECT_EQ(d->Visible(), (Names{"Form1", "FormResume"}));
    d->screen.Tick(1);
    d->screen.PressEnter(*w.Edit1);
    EXPECT_EQ(d->Visible(), Names{"Form7"}) << "the right key once the wait is over";
    EXPECT_EQ(d->Clock(), "00:12:45") << "the wait was not the run's time";
    EXPECT_TRUE(d->screen.Messages.empty());
}

// While a check waits, the run can still be written: «Записать результат» needs no key.
TEST_F(Resume, WriteResultWorksWhileAKeyCheckWaits) {
    DeadRun(HostName(), kDeadId, kAtStage5, "00:12:45");
    auto d = Start();
    for (int i = 0; i <= kFreeWrongKeys; ++i) Continue(*d, "r4837");
    EXPECT_EQ(Offer(*d).Label7->Caption(), "Ключ не подошёл. Следующая проверка через 2 с.");
    d->screen.Click(*Offer(*d).Button2);
    EXPECT_EQ(d->Visible(), Names{"Form1"});
    EXPECT_EQ(Results(), Line(kPair + "  8  27  Этап №5  Время:00:12:30   прервано"));
}

// A run goes on only with the riddles it was played on: the set's name in its journal must be
// the program's (none for the built-in riddles). Otherwise the window says which set, and the
// run can still be written.
TEST_F(Resume, RunGoesOnOnlyWithTheRiddlesItWasPlayedOn) {
    {
        RunJournal journal(".", HostName(), [] { return kDeadId; });
        journal.SetRiddleSet("Осенний тур");
        journal.Start({kPair, "8", "27"}, kAtStage5, "00:12:45");
    }
    auto d = Start();
    Continue(*d);
    EXPECT_EQ(Offer(*d).Label7->Caption(),
              "Забег шёл на наборе загадок «Осенний тур»: продолжить его можно только с этим "
              "набором.");
    EXPECT_EQ(d->Visible(), (Names{"Form1", "FormResume"}));
    EXPECT_EQ(d->quiz.State, RunState{});
    d->screen.Click(*Offer(*d).Button2);  // «Записать результат»
    EXPECT_EQ(Results(), Line(kPair + "  8  27  Этап №5  Время:00:12:30   прервано"));
}

// The hour of a continued run strikes when its clock shows 01:00:00: the time the program was
// down is not counted.
TEST_F(Resume, HourStrikesAtTheContinuedClocksHour) {
    DeadRun(HostName(), kDeadId, {"7", "00:58:00", std::string(kNoteEarly)}, "00:59:50");
    auto d = Start();
    Continue(*d);
    d->screen.Tick(9);
    EXPECT_EQ(d->Clock(), "00:59:59");
    EXPECT_TRUE(d->screen.Messages.empty());
    d->screen.WhileOpen = [](const vcl::HeadlessBackend::Message&) {};
    d->screen.Tick(1);
    EXPECT_EQ(d->screen.MessageTexts(),
              (Names{"Ваше время истекло!", "Ваше время:00:58:00   Ваш этап №: 7"}));
    EXPECT_TRUE(d->app.Terminated());
    EXPECT_EQ(Results(), Line(kPair + "  8  27  Этап №7  Время:00:58:00   Время истекло!"));
}

// A run whose team was given extra time keeps its limit when it goes on, here or taken over on
// another PC: offered past the hour, its journal still naming the minutes, its hour striking at
// 01:30:00 for 30 minutes.
class ResumeWithExtraTime : public Resume {
  protected:
    void GoesOnToItsLimit(const std::string& host, std::uint64_t id) {
        {
            RunJournal journal(".", host, [id] { return id; });
            journal.SetExtraMinutes(30);
            journal.Start({kPair, "8", "27"}, {"1", "00:00:00", std::string(kNoteEarly)},
                          "00:00:00");
            journal.Update({"7", "01:04:00", std::string(kNoteEarly)}, "01:05:00");
        }
        if (host != HostName()) Age(StemOf(host, id), 300);
        auto d = Start();
        ASSERT_EQ(d->Visible(), (Names{"Form1", "FormResume"})) << "offered past the hour";
        Continue(*d);
        EXPECT_EQ(d->Visible(), Names{"Form9"});
        EXPECT_EQ(d->quiz.Session.ExtraMinutes(), 30);
        d->quiz.Journal.Flush();
        const auto journal = ParseJournal(ReadBytes(d->quiz.Journal.Path()));
        ASSERT_TRUE(journal);
        EXPECT_EQ(journal->extraMinutes, 30);
        d->screen.Tick(25 * 60 - 1);
        EXPECT_EQ(d->Clock(), "01:29:59");
        EXPECT_TRUE(d->screen.Messages.empty());
        d->screen.WhileOpen = [](const vcl::HeadlessBackend::Message&) {};
        d->screen.Tick(1);
        EXPECT_EQ(d->screen.MessageTexts(),
                  (Names{"Ваше время истекло!", "Ваше время:01:04:00   Ваш этап №: 7"}));
        EXPECT_EQ(Results(), Line(kPair + "  8  27  Этап №7  Время:01:04:00   Время истекло!"));
    }
};

TEST_F(ResumeWithExtraTime, ThisPcsRunGoesOnToItsLimit) { GoesOnToItsLimit(HostName(), kDeadId); }

TEST_F(ResumeWithExtraTime, AnotherPcsRunTakenOverGoesOnToItsLimit) { GoesOnToItsLimit("pc2", 1); }

// Its limit over, it is not offered: recovery writes its line.
TEST_F(Resume, ARunWithExtraTimePastItsLimitIsNotOffered) {
    {
        RunJournal journal(".", HostName(), [] { return kDeadId; });
        journal.SetExtraMinutes(30);
        journal.Start({kPair, "8", "27"}, {"1", "00:00:00", std::string(kNoteEarly)}, "00:00:00");
        journal.Update({"7", "01:04:00", std::string(kNoteEarly)}, "01:30:00");
    }
    auto d = Start();
    EXPECT_EQ(d->Visible(), Names{"Form1"});
    EXPECT_EQ(Results(), Line(kPair + "  8  27  Этап №7  Время:01:04:00   прервано"));
}

// A continued run's clock counts on from its continuation: the time the offer waited is not
// the run's, a blocked window's time is, and blocked across the hour the run ends at the hour.
TEST_F(Resume, ContinuedClockLosesNoTimeToABlockedWindow) {
    DeadRun(HostName(), kDeadId, {"7", "00:58:00", std::string(kNoteEarly)}, "00:59:30");
    auto d = Start();
    d->screen.Stall(300);
    d->screen.Tick(2);
    Continue(*d);
    EXPECT_EQ(d->Clock(), "00:59:30");
    d->screen.Stall(20);
    d->screen.FireTimers();
    EXPECT_EQ(d->quiz.Stage(7)->Caption(), "00:59:50");
    EXPECT_TRUE(d->screen.Messages.empty());
    std::vector<std::string> shown;
    d->screen.WhileOpen = [&](const vcl::HeadlessBackend::Message&) {
        shown.push_back(d->Clock());
    };
    d->screen.Stall(25);
    d->screen.FireTimers();
    EXPECT_EQ(d->screen.MessageTexts(),
              (Names{"Ваше время истекло!", "Ваше время:00:58:00   Ваш этап №: 7"}));
    EXPECT_EQ(shown, (Names{"01:00:00", "01:00:00"}));
    EXPECT_TRUE(d->app.Terminated());
    EXPECT_EQ(Results(), Line(kPair + "  8  27  Этап №7  Время:00:58:00   Время истекло!"));
}

TEST_F(Resume, WriteResultWritesTheInterruptedLineAndStaysWhenTheFileRefuses) {
    DeadRun(HostName(), kDeadId, kAtStage5, "00:12:45");
    std::filesystem::create_directory(folder.Path() / "res_27.txt");  // refused
    auto d = Start();
    d->screen.Click(*Offer(*d).Button2);  // «Записать результат»
    EXPECT_EQ(Offer(*d).Label7->Caption(), "Результат не записан: File access denied.");
    EXPECT_EQ(d->Visible(), (Names{"Form1", "FormResume"})) << "the window stays";
    EXPECT_EQ(RunFiles(),
              Files({StemOf(HostName(), kDeadId) + ".lock", StemOf(HostName(), kDeadId) + ".run",
                     StemOf(HostName(), kDeadId) + ".taken"}))
        << "nothing lost; the run claimed for its line here";
    std::filesystem::remove(folder.Path() / "res_27.txt");
    d->screen.Click(*Offer(*d).Button2);
    EXPECT_EQ(d->Visible(), Names{"Form1"});
    EXPECT_EQ(Results(), Line(kPair + "  8  27  Этап №5  Время:00:12:30   прервано"));
    ASSERT_EQ(d->screen.Messages.size(), 1u);
    EXPECT_NE(d->screen.Messages[0].text.find("этап 5, время 00:12:30"), std::string::npos);
    EXPECT_EQ(RunFiles(), "");
}

// After one run is continued the other dead runs of this PC are written, and one message says
// which; one program continues at most one run.
TEST_F(Resume, AfterOneRunIsContinuedTheOthersAreWrittenAsInterrupted) {
    DeadRun(HostName(), 1, kAtStage5, "00:12:45");
    DeadRun(HostName(), 2, {"3", "00:05:00", std::string(kNoteEarly)}, "00:05:10",
            {"Сидорова Алёна", "9", "27"});
    DeadRun("pc2", 3, {"8", "00:20:00", std::string(kNoteEarly)}, "00:20:10");
    Age(StemOf("pc2", 3), 300);
    auto d = Start();
    EXPECT_EQ(Offer(*d).Label1->Caption(), "Участники: " + kPair);
    Continue(*d);
    EXPECT_EQ(d->Visible(), Names{"Form7"});
    ASSERT_EQ(d->screen.Messages.size(), 1u);
    EXPECT_NE(d->screen.Messages[0].text.find("Сидорова Алёна, класс 9, школа 27: этап 3"),
              std::string::npos);
    EXPECT_EQ(Results(), Line("Сидорова Алёна  9  27  Этап №3  Время:00:05:00   прервано"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / (StemOf("pc2", 3) + ".run")))
        << "another PC's run is not offered after one is continued, and left";
}

// The program killed while the window is open, or right after «Продолжить»: the next start
// offers the run again, with the latest state; it ends with one line.
TEST_F(Resume, KilledDuringTheOfferOrAfterContinuingTheRunIsOfferedAgain) {
    DeadRun(HostName(), kDeadId, kAtStage5, "00:12:45");
    {
        auto d = Start();
        TypeKey(*d, kKey);
    }  // gone, as if killed: nothing was decided
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "res_27.txt"));
    {
        auto d = Start();
        EXPECT_EQ(Offer(*d).Label3->Caption(), "Этап №5,  записанное время 00:12:30");
        Continue(*d);
        d->screen.Tick(20);
        d->Pass(5);
        d->screen.Tick(3);
    }  // killed again, on stage 6
    auto d = Start();
    EXPECT_EQ(Offer(*d).Label3->Caption(), "Этап №6,  записанное время 00:13:05");
    EXPECT_EQ(Offer(*d).Label4->Caption(), "Часы при последней записи: 00:13:05");
    d->screen.Click(*Offer(*d).Button2);
    EXPECT_EQ(Results(), Line(kPair + "  8  27  Этап №6  Время:00:13:05   прервано"));
    EXPECT_EQ(RunFiles(), "");
}

TEST_F(Resume, AnotherPcsRunIsTakenOverUnderThisProgramsNamesWithAMark) {
    const std::string taken = StemOf("pc2", 1);
    DeadRun("pc2", 1, kAtStage5, "00:12:45");
    Age(taken, 200);
    auto d = Start();
    Continue(*d);
    EXPECT_EQ(d->Visible(), Names{"Form7"});
    EXPECT_EQ(d->Clock(), "00:12:45");
    d->quiz.Journal.Flush();
    const std::string mine = std::filesystem::path(d->quiz.Journal.Path()).stem().string();
    EXPECT_EQ(RunFiles(), Files({taken + ".lock", taken + ".taken", mine + ".lock", mine + ".run"}))
        << "the journal moved; the mark stays under the old name";
    const auto mark = ReadMark((folder.Path() / taken).string());
    ASSERT_TRUE(mark);
    EXPECT_EQ(*mark, (TakeoverMark{HostName(), mine}));
    const auto record = ParseJournal(ReadBytes(d->quiz.Journal.Path()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->run, kAtStage5);
    EXPECT_EQ(record->host, HostName());
    EXPECT_EQ(record->from, "") << "decided: the run is this one's";
    d->screen.WhileOpen = [](const vcl::HeadlessBackend::Message&) {};
    d->screen.Click(*d->quiz.Stage(5)->Button2);
    EXPECT_EQ(Results(), Line(kPair + "  8  27  Этап №5  Время:00:12:30   досрочно"));
}

// The run's first program is still alive (its share froze, and it came back): at its next
// journal update it finds the mark, writes no line, says so and ends; so at its way out.
TEST_F(Resume, TakenOverLiveFirstProgramEndsWithoutALine) {
    for (const bool byExit : {false, true}) {
        SCOPED_TRACE(byExit ? "at its way out" : "at its next journal update");
        QuizDriver first;
        std::filesystem::current_path(folder.Path());
        first.Start(kPair, "8", "27");
        first.PassStages(1, 4, 10);
        first.quiz.Journal.Flush();
        const std::string stem = std::filesystem::path(first.quiz.Journal.Path()).stem().string();
        const auto record = ParseJournal(ReadBytes(first.quiz.Journal.Path()));
        ASSERT_TRUE(record);
        RunJournal spare(".", "spare-pc", [] { return 7; });
        ASSERT_EQ(spare.TakeOver(stem, *record).outcome, TakeoverResult::Outcome::Taken);
        first.screen.WhileOpen = [](const vcl::HeadlessBackend::Message&) {};
        const std::string told = "Этот забег продолжен на компьютере spare-pc.";
        if (byExit) {
            first.screen.Click(*first.quiz.Stage(5)->Button2);  // told in answer, in a message
            EXPECT_EQ(first.screen.MessageTexts().back(), told);
            EXPECT_TRUE(first.screen.Notices.empty());
        } else {
            first.screen.Tick(kJournalRefreshTicks);  // the journal's next update finds the mark
            first.quiz.Journal.Flush();
            EXPECT_FALSE(first.app.Terminated());
            // The next tick tells, in a notice: the team may be typing, and a key must not close
            // it unread. The run's screens go at once; the program ends once it is closed.
            first.screen.Tick(1);
            EXPECT_EQ(first.screen.NoticeTexts(), std::vector<std::string>{told});
            EXPECT_TRUE(first.screen.Messages.empty());
            EXPECT_TRUE(first.Visible().empty());
            EXPECT_FALSE(first.app.Terminated());
            first.screen.Tick(kJournalRefreshTicks);
            EXPECT_EQ(first.screen.Notices.size(), 1u) << "told once";
            EXPECT_TRUE(first.screen.Messages.empty()) << "nothing more once the run is over here";
            EXPECT_TRUE(first.screen.CloseNotice());
        }
        EXPECT_TRUE(first.app.Terminated());
        spare.Flush();
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "res_27.txt"));
        EXPECT_EQ(RunFiles(), Files({stem + ".taken", StemOf("spare-pc", 7) + ".lock",
                                     StemOf("spare-pc", 7) + ".run"}))
            << "its own journal gone, the mark left";
        spare.Finish();
        std::filesystem::remove(folder.Path() / (stem + ".taken"));
    }
}

// The first PC's next start (its program died) writes nothing for a run taken over elsewhere.
TEST_F(Resume, FirstPcsNextStartWritesNothingForARunTakenOver) {
    const std::string stem = StemOf(HostName(), kDeadId);
    DeadRun(HostName(), kDeadId, kAtStage5, "00:12:45");
    const auto record = ParseJournal(ReadBytes(folder.Path() / (stem + ".run")));
    RunJournal spare(".", "spare-pc", [] { return 7; });
    ASSERT_EQ(spare.TakeOver(stem, *record).outcome, TakeoverResult::Outcome::Taken);
    spare.Flush();
    // The taken journal back under its name, as a first program racing the takeover can leave it.
    testsupport::WriteBytes(folder.Path() / (stem + ".run"), FormatJournal(*record));
    auto d = Start();
    EXPECT_EQ(d->Visible(), Names{"Form1"});
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "res_27.txt"));
    ASSERT_EQ(d->screen.Messages.size(), 1u);
    EXPECT_NE(d->screen.Messages[0].text.find("продолжено на компьютере spare-pc"),
              std::string::npos);
    EXPECT_EQ(RunFiles(), Files({stem + ".run", stem + ".taken", StemOf("spare-pc", 7) + ".lock",
                                 StemOf("spare-pc", 7) + ".run"}))
        << "the journal the spare marked is the spare's to remove";
    spare.Finish();
    EXPECT_EQ(RunFiles(), Files({stem + ".taken"})) << "removed with the spare's own at its end";
}

// A spare PC held right after it has left its mark, while the first PC's program is started
// again (after it was killed) or, alive, writes its journal again: the first PC leaves the
// journal, writes no line and says where the run went on; the spare, let go, continues the run
// and leaves with its one line.
TEST_F(Resume, SpareHeldAfterItsMarkStillContinuesTheRun) {
    struct Case {
        const char* name;
        bool firstAlive;
        std::string told;
    };
    const Case cases[] = {
        {"first PC started again", false,
         "Прохождение (" + kPair +
             ", класс 8, школа 27) продолжено на компьютере spare-pc; "
             "здесь его результат не записывается."},
        {"first PC's program alive", true, "Этот забег продолжен на компьютере spare-pc."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::current_path(folder.Path());
        std::unique_ptr<QuizDriver> first;
        std::string stem = StemOf(HostName(), kDeadId);
        if (c.firstAlive) {
            first = std::make_unique<QuizDriver>();
            std::filesystem::current_path(folder.Path());
            first->Start(kPair, "8", "27");
            first->PassStages(1, 4, 10);
            first->quiz.Journal.Flush();
            stem = std::filesystem::path(first->quiz.Journal.Path()).stem().string();
        } else {
            DeadRun(HostName(), kDeadId, kAtStage5, "00:12:45");
        }
        const auto record = ParseJournal(ReadBytes(folder.Path() / (stem + ".run")));
        ASSERT_TRUE(record);
        // The spare's next step after its mark waits until it is let go.
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false, go = false;
        step::Watch([&](const step::Step& s) {
            if (s.what != "RemoveFile" || !s.path.ends_with(".mark") ||
                s.path.find("spare") == std::string::npos)
                return true;
            std::unique_lock guard(mutex);
            held = true;
            changed.notify_all();
            changed.wait(guard, [&] { return go; });
            return true;
        });
        RunJournal spare(".", "spare-pc", [] { return 7; });
        TakeoverResult taken;
        std::thread t([&] { taken = spare.TakeOver(stem, *record); });
        {
            std::unique_lock guard(mutex);
            changed.wait(guard, [&] { return held; });
        }
        if (c.firstAlive) {
            first->screen.WhileOpen = [](const vcl::HeadlessBackend::Message&) {};
            first->screen.Tick(kJournalRefreshTicks);  // the journal's next update finds the mark
            first->quiz.Journal.Flush();
            first->screen.Tick(1);  // told in a notice, which takes no key; closed, it ends
            EXPECT_EQ(first->screen.NoticeTexts(), Names{c.told});
            EXPECT_TRUE(first->screen.Messages.empty());
            EXPECT_TRUE(first->screen.CloseNotice());
            EXPECT_TRUE(first->app.Terminated());
        } else {
            first = Start();
            EXPECT_EQ(first->Visible(), Names{"Form1"});
            EXPECT_EQ(first->screen.MessageTexts(), Names{c.told});
        }
        first.reset();
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "res_27.txt"));
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / (stem + ".run")))
            << "the journal the spare marked is left to it";
        {
            std::lock_guard guard(mutex);
            go = true;
        }
        changed.notify_all();
        t.join();
        step::Watch({});
        ASSERT_EQ(taken.outcome, TakeoverResult::Outcome::Taken);
        spare.Flush();
        ASSERT_TRUE(spare.BeforeSave(record->who, record->run));
        SaveResult(record->who, record->run);
        spare.Finish();
        EXPECT_EQ(Results(), Line(kPair + "  8  27  Этап №" + record->run.CurrentStage +
                                  "  Время:" + record->run.RecordedTime + "   досрочно"));
        EXPECT_EQ(RunFiles(), Files({stem + ".taken"}));
        for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
            std::filesystem::remove(e.path());
    }
}

// Two spare PCs take the same run over at once: one wins, the other is told who, and nothing of
// its attempt is left.
TEST_F(Resume, OfTwoProgramsTakingOneRunOverOneWins) {
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const std::string stem = StemOf("pc1", 100 + round);
        DeadRun("pc1", 100 + round, kAtStage5, "00:12:45");
        const auto record = ParseJournal(ReadBytes(folder.Path() / (stem + ".run")));
        ASSERT_TRUE(record);
        RunJournal a(".", "pc2", [round] { return 200 + round; });
        RunJournal b(".", "pc3", [round] { return 300 + round; });
        TakeoverResult ra, rb;
        std::atomic<bool> go = false;
        std::thread ta([&] {
            while (!go) std::this_thread::yield();
            ra = a.TakeOver(stem, *record);
        });
        std::thread tb([&] {
            while (!go) std::this_thread::yield();
            rb = b.TakeOver(stem, *record);
        });
        go = true;
        ta.join();
        tb.join();
        using Outcome = TakeoverResult::Outcome;
        ASSERT_NE(ra.outcome == Outcome::Taken, rb.outcome == Outcome::Taken) << "exactly one";
        RunJournal& winner = ra.outcome == Outcome::Taken ? a : b;
        const TakeoverResult& lost = ra.outcome == Outcome::Taken ? rb : ra;
        const std::string winnerHost = ra.outcome == Outcome::Taken ? "pc2" : "pc3";
        EXPECT_EQ(lost.outcome, Outcome::Lost);
        EXPECT_EQ(lost.by.host, winnerHost);
        winner.Flush();
        const std::string mine = std::filesystem::path(winner.Path()).stem().string();
        EXPECT_EQ(RunFiles(),
                  Files({stem + ".lock", stem + ".taken", mine + ".lock", mine + ".run"}));
        winner.Finish();
        for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
            std::filesystem::remove(e.path());
    }
}

// The window told of a takeover lost: the run is gone from the offer, and nothing is written.
TEST_F(Resume, ProgramThatLostTheTakeoverIsToldSo) {
    const std::string stem = StemOf("pc2", 1);
    DeadRun("pc2", 1, kAtStage5, "00:12:45");
    Age(stem, 200);
    auto d = Start();
    {
        const auto record = ParseJournal(ReadBytes(folder.Path() / (stem + ".run")));
        RunJournal other(".", "pc3", [] { return 9; });
        ASSERT_EQ(other.TakeOver(stem, *record).outcome, TakeoverResult::Outcome::Taken);
    }  // pc3 died too; its journal stays for its own next start
    d->screen.WhileOpen = [](const vcl::HeadlessBackend::Message&) {};
    Continue(*d);
    EXPECT_EQ(d->screen.MessageTexts(), Names{"Этот забег уже продолжен на компьютере pc3."});
    EXPECT_EQ(d->Visible(), Names{"Form1"});
    EXPECT_EQ(d->quiz.State, RunState{});
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "res_27.txt"));
    EXPECT_EQ(RunFiles(), Files({stem + ".lock", stem + ".taken", StemOf("pc3", 9) + ".lock",
                                 StemOf("pc3", 9) + ".run"}));
}

// A takeover whose program died before its mark: its journal is dropped at its own PC's next
// start (the run is still its first PC's), and never offered.
TEST_F(Resume, TakeoverWithoutItsMarkIsDropped) {
    DeadRun(HostName(), kDeadId, kAtStage5, "00:12:45");
    JournalRecord copy;
    copy.who = {kPair, "8", "27"};
    copy.run = kAtStage5;
    copy.clock = "00:12:45";
    copy.updated = UtcNow();
    copy.from = StemOf("pc2", 1);
    testsupport::WriteBytes(folder.Path() / (StemOf(HostName(), kDeadId) + ".run"),
                            FormatJournal(copy));
    auto d = Start();
    EXPECT_EQ(d->Visible(), Names{"Form1"});
    EXPECT_TRUE(d->screen.Messages.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "res_27.txt"));
    EXPECT_EQ(RunFiles(), "");
}

// The start tries the results folder before anything is written: a file made and let go again,
// nothing left behind.
TEST_F(Resume, AWritableFolderTakesTheStartsProbeAndKeepsNothing) {
    std::int64_t now = 0;
    EXPECT_EQ(ProbeFolder(testsupport::Utf8(folder.Path()), "pc1", &now), 0);
    EXPECT_GT(now, 0);
    EXPECT_EQ(ProbeFolder(testsupport::Utf8(folder.Path()), "pc1"), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// A results folder that cannot be written (read-only, or a share mounted so): the start finds
// it out with the access error, writes nothing, and its message names the folder and why.
TEST_F(Resume, AFolderThatCannotBeWrittenIsToldAtTheStart) {
    const std::string path = testsupport::Utf8(folder.Path());
    testsupport::ReadOnlyFolder readOnly(folder.Path());
    if (!readOnly.Binds()) GTEST_SKIP() << testsupport::kRunAsAUser;
    EXPECT_EQ(ProbeFolder(path, "pc1"), kAccessDenied);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    const std::string message = FolderProbeMessage(path, kAccessDenied);
    EXPECT_NE(message.find("«" + path + "»"), std::string::npos) << message;
    EXPECT_NE(message.find(IoErrorText(kAccessDenied)), std::string::npos) << message;
}

}  // namespace
}  // namespace erudion::testing_support
