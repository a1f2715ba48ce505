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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/formats/ResultLine.h"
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
    std::fprintf(stderr, "usage: see the comment at the top of SharePc.cpp\n");
    return 2;
}
