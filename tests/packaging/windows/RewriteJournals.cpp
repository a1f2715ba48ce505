// Stands in for the quizzes of a classroom in the test of the live board under Wine: in the
// working folder it starts RUNS runs' journals (RunJournal, as erudion.exe writes them: a
// temporary file replaced over the journal) and rewrites every one of them once a second for
// SECONDS seconds, each time with the next stage. It waits for every write and counts those
// that failed; a replace refused because a reader had the journal open counts as failed.
// Prints "<writes> writes, <failed> failed" and exits with 1 if any failed.
//   erudion-test-rewrite-journals RUNS SECONDS
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/quiz/Clock.h"
#include "core/quiz/Stages.h"
#include "core/quiz/Texts.h"
#include "store/RunJournal.h"
#include "sys/IoError.h"

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::stoi(argv[1]) : 20;
    const int seconds = argc > 2 ? std::stoi(argv[2]) : 60;
    std::vector<std::unique_ptr<erudion::RunJournal>> journals;
    for (int r = 0; r < runs; ++r) {
        journals.push_back(std::make_unique<erudion::RunJournal>(".", "PC" + std::to_string(r)));
        journals.back()->Start({"Команда " + std::to_string(r), "8", "27"},
                               {"1", "00:00:00", std::string(erudion::kNoteEarly)}, "00:00:00");
    }
    int writes = 0, failed = 0;
    auto check = [&](erudion::RunJournal& journal) {
        journal.Flush();
        ++writes;
        if (const int error = journal.LastError()) {
            ++failed;
            std::printf("%s: %s\n", journal.Path().c_str(), erudion::IoErrorText(error).c_str());
        }
    };
    for (auto& journal : journals) check(*journal);
    const ULONGLONG start = GetTickCount64();
    for (int s = 1; s <= seconds; ++s) {
        const std::string stage = std::to_string(1 + s % erudion::kStageCount);
        const std::string clock = erudion::ClockText(s);
        for (auto& journal : journals)
            journal->Update({stage, clock, std::string(erudion::kNoteEarly)}, clock);
        for (auto& journal : journals) check(*journal);
        const ULONGLONG due = start + 1000ULL * s;
        const ULONGLONG now = GetTickCount64();
        if (now < due) Sleep(static_cast<DWORD>(due - now));
    }
    std::printf("%d writes, %d failed; last stage %d\n", writes, failed,
                1 + seconds % erudion::kStageCount);
    // The journals stay, as those of runs still in play: the test reads their last state on
    // the board.
    return failed == 0 ? 0 : 1;
}
