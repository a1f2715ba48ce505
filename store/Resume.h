#pragma once
// Runs that can be continued: found at start-up, before recovery writes their «прервано» lines
// (Recovery.h), so that the organiser may let a team go on from its stage with its clock.
//
// Offered are the journals that recovery would otherwise write a line for, and whose run can
// still go on: a dead run of THIS computer (its lock taken here, and held for as long as it is
// offered, so no other start on this PC touches it), and a run of ANOTHER computer sharing the
// folder whose journal has not been rewritten for JournalFreshness::kStale (core/formats/
// Journal.h: a live program rewrites it far more often). A run is found by the names of its
// journal and temporary file (ParseJournalName), and its state is the latest on disk
// (ReadLatestState). Not offered: a journal that cannot be read, one whose run was leaving (its
// line being appended), one whose hour is over or that never started, one taken over elsewhere
// (a mark under its names) or left by a takeover that never got its mark. Those go to recovery
// as before, or, another PC's, are left to that PC.
//
// How long a journal has not been rewritten is told by the file system's clock alone: the
// journal's modification time against that of a file this start writes into the same folder,
// both stamped by whatever holds the folder (on a shared folder, the file server). The PCs'
// own clocks, which in a classroom may be minutes apart, play no part; the journal's `updated`
// time is only shown.
//
// It does not continue anything itself: RunJournal::Adopt and RunJournal::TakeOver do, and the
// screens decide when.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/RunJournal.h"
#include "sys/Files.h"

namespace erudion {

struct InterruptedRun {
    std::string stem;  // ".erudion-<host>-<run id>", without the folder
    bool thisPc = false;
    std::string pc;  // the name of the PC whose journal it is
    JournalRecord record;
    FileLock lock;  // this PC's: the run's lock, held while it is offered
    // Another PC's: the size of its school's results file before `record` was read, while the
    // journal was not leaving; the run's line, should it be written meanwhile, comes after it
    // (RunJournal::TakeOver).
    std::optional<std::uint64_t> resultsBefore;
};

// The offers in `folder` for the computer `host`, this PC's first, each group in the order of
// the file names. `age`: how long another PC's journal must have gone unwritten.
std::vector<InterruptedRun> FindInterruptedRuns(
    const std::string& folder, const std::string& host,
    std::chrono::seconds age = JournalFreshness::kStale);

// Creates a file in `folder` under a name no journal of `host` has, and removes it: 0 when both
// could be done, else the error code (sys/IoError.h). With `now`, the file's modification time
// as the folder's machine stamped it (the folder's clock); with `nanoseconds` too, the part of
// a second beyond it. Called at start, before anything is written there, and where the
// journals' ages are judged.
int ProbeFolder(const std::string& folder, const std::string& host, std::int64_t* now = nullptr,
                std::int32_t* nanoseconds = nullptr);
// What the start says when ProbeFolder failed in the results folder `folder` (a full path).
std::string FolderProbeMessage(const std::string& folder, int error);

// Lets go of the locks of runs no longer offered (recovery may take them next).
void ReleaseOffers(std::vector<InterruptedRun>& runs);

// The stage as the offer shows it: "Этап №5", or that every stage was passed.
std::string OfferedStageText(const RunState& run);

}  // namespace erudion
