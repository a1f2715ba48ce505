// What one PC of the share's test bed does, through the program's own results-folder code, in
// the working directory (the share). Each command prints what happened, one line each.
//
//   erudion-share-pc save PC COUNT GO      says "waiting", waits until the file GO exists,
//                                          then saves COUNT lines one after another ("PC N" as
//                                          the names): "saved N MS" or "refused N <error> MS"
//   erudion-share-pc line PC FROM TO       the bytes those saves leave (Windows-1251, CR LF)
//   erudion-share-pc line-of NAMES CLASS SCHOOL STAGE TIME NOTE
//                                          the bytes of that run's line
//   erudion-share-pc hold NAME UNTIL       holds the results file NAME open with the save's
//                                          own lock until the file UNTIL exists (at most
//                                          2 minutes): "held", then "released after S s"
//   erudion-share-pc take-over             the runs offered here ("offers N"); each of another
//                                          PC taken over and left with its line (the spare
//                                          PC's «Выход»)
//   erudion-share-pc start                 what a start of the quiz does before its title
//                                          screen: the offers, then recovery of this PC's
//                                          journals; prints both
//   erudion-share-pc run NAMES SECONDS PAUSES
//                                          a run of the team NAMES (class 8, school 27) with
//                                          its journal, as the quiz keeps it: a clock tick a
//                                          second, an answer every 3 s up to stage 20; prints
//                                          "second N stage S" and how long the journal's calls
//                                          took, each second. After SECONDS it leaves as «Выход»
//                                          does (the mark, the line with its protocol record, the
//                                          journal removed), again every 2 s while the save
//                                          is refused ("refused <error> MS"), then "saved
//                                          MS", "left MS" and the journal's first failure.
//                                          PAUSES (a comma list, or "-"): at "leave" (before
//                                          «Выход») and at "line" (under the results file's
//                                          lock, the record written, before the line) it
//                                          makes the file /ctl/at-POINT and waits until
//                                          /ctl/at-POINT.go exists
//   erudion-share-pc play NAMES CLASS SCHOOL STAGES EVERY
//                                          a run as the quiz plays it: started ("journal
//                                          FILE"), the clock ticking once a second (the
//                                          journal rewritten every 10 ticks), a stage passed
//                                          every EVERY seconds ("stage N" once the journal
//                                          holds stage N), and after STAGES of them left with
//                                          «Выход» ("saved"); the run's time counts the ticks
//   erudion-share-pc board PAGE            the live board (erudion-standings --live --no-open
//                                          --out PAGE) over the working directory, until
//                                          SIGINT or SIGTERM; its own output on stdout
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "core/formats/ResultLine.h"
#include "core/formats/RunProtocol.h"
#include "core/quiz/Clock.h"
#include "core/quiz/Stages.h"
#include "core/quiz/Texts.h"
#include "programs/standings/LiveBoard.h"
#include "store/Recovery.h"
#include "store/ResultsFile.h"
#include "store/Resume.h"
#include "store/RunJournal.h"
#include "sys/Cp1251.h"
#include "sys/Files.h"
#include "sys/IoError.h"
#include "sys/SystemFile.h"

namespace {

using namespace erudion;
using Clock = std::chrono::steady_clock;

Registration Team(const std::string& pc, int n) {
    return {"PC " + pc + " " + std::to_string(n), "8", "27"};
}
const RunState kRun{"12", "00:41:07", "   досрочно"};

double MillisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int Save(const std::string& pc, int count, const std::string& go) {
    std::printf("waiting\n");
    std::fflush(stdout);
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (!std::filesystem::exists(go)) {
        if (Clock::now() > deadline) return 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 1; i <= count; ++i) {
        const auto start = Clock::now();
        try {
            SaveResult(Team(pc, i), kRun);
            std::printf("saved %d %.1f\n", i, MillisSince(start));
        } catch (const IoFailure& failure) {
            std::printf("refused %d %s %.1f\n", i, failure.what(), MillisSince(start));
        }
        std::fflush(stdout);
    }
    return 0;
}

int Lines(const std::string& pc, int from, int to) {
    std::string bytes;
    for (int i = from; i <= to; ++i)
        bytes += Utf8ToCp1251(FormatResultLine(Team(pc, i), kRun)) + std::string(kLineEnd);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return 0;
}

int LineOf(char** field) {
    const std::string bytes = Utf8ToCp1251(FormatResultLine({field[0], field[1], field[2]},
                                                            {field[3], field[4], field[5]})) +
                              std::string(kLineEnd);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return 0;
}

int Hold(const std::string& name, const std::string& until) {
    std::unique_ptr<SystemFile> file = NewSystemFile();
    int error = file->Open(name);
    if (error == 0) error = file->TryLock();
    if (error != 0) {
        std::printf("not held: %s\n", IoErrorText(error).c_str());
        file->Close();
        return 1;
    }
    const auto start = Clock::now();
    std::printf("held\n");
    std::fflush(stdout);
    while (!std::filesystem::exists(until) && Clock::now() - start < std::chrono::minutes(2))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    file->Close();
    std::printf("released after %.1f s\n", MillisSince(start) / 1000);
    return 0;
}

const char* OutcomeText(TakeoverResult::Outcome outcome) {
    switch (outcome) {
        case TakeoverResult::Outcome::Taken:
            return "taken";
        case TakeoverResult::Outcome::Lost:
            return "lost";
        case TakeoverResult::Outcome::Ended:
            return "ended";
        case TakeoverResult::Outcome::Failed:
            return "failed";
    }
    return "?";
}

int TakeOver() {
    const std::string host = HostName();
    std::vector<InterruptedRun> runs = FindInterruptedRuns(".", host);
    std::printf("offers %zu\n", runs.size());
    for (InterruptedRun& offer : runs) {
        if (offer.thisPc) continue;
        RunJournal journal(".", host);
        const TakeoverResult result =
            journal.TakeOver(offer.stem, offer.record, offer.resultsBefore);
        std::printf("offered %s stage %s: %s%s\n", offer.pc.c_str(),
                    offer.record.run.CurrentStage.c_str(), OutcomeText(result.outcome),
                    result.error ? (" " + IoErrorText(result.error)).c_str() : "");
        if (result.outcome != TakeoverResult::Outcome::Taken) continue;
        RunState run = offer.record.run;
        if (!journal.BeforeSave(offer.record.who, run)) {
            std::printf("taken over meanwhile\n");
            continue;
        }
        SaveResult(offer.record.who, run);
        journal.Finish();
        std::printf("saved\n");
    }
    ReleaseOffers(runs);
    return 0;
}

int Start() {
    const std::string host = HostName();
    std::vector<InterruptedRun> runs = FindInterruptedRuns(".", host);
    std::printf("offers %zu\n", runs.size());
    ReleaseOffers(runs);
    const std::vector<RecoveredRun> recovered = RecoverJournals(".", host);
    for (const RecoveredRun& run : recovered)
        std::printf("recovered %s outcome %d\n", run.journal.c_str(),
                    static_cast<int>(run.outcome));
    std::printf("recovered %zu\n", recovered.size());
    return 0;
}

// A pause at `point` when PAUSES names it: says so through a file of the guest's control folder
// (not the share: it holds while the network is cut) and waits for the go.
void PauseAt(const std::string& pauses, const std::string& point) {
    if (("," + pauses + ",").find("," + point + ",") == std::string::npos) return;
    const std::string at = "/ctl/at-" + point;
    std::FILE* file = std::fopen(at.c_str(), "w");
    if (file) std::fclose(file);
    const auto deadline = Clock::now() + std::chrono::minutes(5);
    while (!std::filesystem::exists(at + ".go") && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int Run(const std::string& names, int seconds, const std::string& pauses) {
    const Registration who{names, "8", "27"};
    RunJournal journal(".", HostName());
    RunState run{"1", "", ""};
    journal.Start(who, run, ClockText(0));
    std::printf("started %ld\n", ProcessId());
    std::fflush(stdout);
    const auto start = Clock::now();
    for (int second = 1; second <= seconds; ++second) {
        std::this_thread::sleep_until(start + std::chrono::seconds(second));
        const auto call = Clock::now();
        const int stage = std::stoi(run.CurrentStage);
        if (second % 3 == 0 && stage < 20) {
            journal.Passed(stage, ClockText(second), false);
            run.CurrentStage = std::to_string(stage + 1);
            journal.Update(run, ClockText(second));
        } else {
            journal.Tick(run, ClockText(second));
        }
        std::printf("second %d stage %s %.1f ms\n", second, run.CurrentStage.c_str(),
                    MillisSince(call));
        std::fflush(stdout);
    }
    run.RecordedTime = ClockText(seconds);
    run.FinishNote = "   досрочно";
    PauseAt(pauses, "leave");
    const auto leave = Clock::now();
    if (!journal.BeforeSave(who, run)) {
        std::printf("taken over by %s\n", journal.TakenOverBy().value_or("?").c_str());
        return 1;
    }
    for (;;) {
        const auto save = Clock::now();
        const ProtocolRecord record =
            ProtocolOf(journal.Record(run, ClockText(seconds)), LocalNow(), {});
        try {
            SaveResult(who, run, &record, *NewSystemFile(), [&] {
                PauseAt(pauses, "line");
                return 0;
            });
            std::printf("saved %.1f\n", MillisSince(save));
            break;
        } catch (const IoFailure& failure) {
            std::printf("refused %s %.1f\n", failure.what(), MillisSince(save));
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
    }
    journal.Finish();
    std::printf("left %.1f\n", MillisSince(leave));
    const std::optional<int> failure = journal.TakeFirstFailure();
    std::printf("journal %s\n", failure ? IoErrorText(*failure).c_str() : "never failed");
    return 0;
}

// The run as RunSession and the stage screens keep it: Start, a Tick a second, Passed and
// Update at each accepted answer, and «Выход»'s BeforeSave, line and Finish. The ticks keep
// time with the steady clock; a late one is made up at once, as the quiz's clock catches up.
int Play(const Registration& who, int stages, int every) {
    RunJournal journal(".", HostName());
    int seconds = 0;
    std::string clock = ClockText(seconds);
    RunState run{"1", clock, std::string(kNoteEarly)};
    journal.Start(who, run, clock);
    journal.Flush();
    if (journal.LastError() != 0) {
        std::printf("not started: %s\n", IoErrorText(journal.LastError()).c_str());
        return 1;
    }
    std::printf("journal %s\n", std::filesystem::path(journal.Path()).filename().c_str());
    std::fflush(stdout);
    const auto start = Clock::now();
    for (int stage = 1; stage <= stages; ++stage) {
        for (int tick = 0; tick < every; ++tick) {
            std::this_thread::sleep_until(start + std::chrono::seconds(seconds + 1));
            clock = ClockText(++seconds);
            journal.Tick(run, clock);
        }
        run.RecordedTime = clock;
        journal.Passed(stage, clock, false);
        run.CurrentStage = StageNext(stage);
        journal.Update(run, clock);
        journal.Flush();
        std::printf("stage %s%s\n", run.CurrentStage.c_str(),
                    journal.LastError() ? (" " + IoErrorText(journal.LastError())).c_str() : "");
        std::fflush(stdout);
    }
    if (!journal.BeforeSave(who, run)) {
        std::printf("taken over by %s\n", journal.TakenOverBy().value_or("?").c_str());
        journal.Finish();
        return 1;
    }
    SaveResult(who, run);
    journal.Finish();
    std::printf("saved\n");
    return 0;
}

int Board(const std::string& page) {
    standings::LiveOptions options;
    options.Out = page;
    options.Open = false;
    return standings::RunLiveBoard(options, std::cout, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "save" && argc == 5) return Save(argv[2], std::atoi(argv[3]), argv[4]);
    if (command == "line" && argc == 5)
        return Lines(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "line-of" && argc == 8) return LineOf(argv + 2);
    if (command == "hold" && argc == 4) return Hold(argv[2], argv[3]);
    if (command == "take-over" && argc == 2) return TakeOver();
    if (command == "start" && argc == 2) return Start();
    if (command == "run" && argc == 5) return Run(argv[2], std::atoi(argv[3]), argv[4]);
    if (command == "play" && argc == 7)
        return Play({argv[2], argv[3], argv[4]}, std::atoi(argv[5]), std::atoi(argv[6]));
    if (command == "board" && argc == 3) return Board(argv[2]);
    std::fprintf(stderr, "usage: see the comment at the top of SharePc.cpp\n");
    return 2;
}
