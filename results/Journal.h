#pragma once
// The run journal: a small text file in the results folder that holds a started run's
// registration and state, so that a run which ends without leaving (killed, a crash, a power
// cut) still gets its results line at the next start (Recovery.h).
//
// Files, per run, named after this computer and process so that PCs sharing a network folder
// never meet: ".erudion-<host>-<pid>.run" (the journal), ".run.tmp" beside it (the next content
// while it is written) and ".erudion-<host>-<pid>.lock", locked for as long as the run lives.
// The lock is on a file of its own because the journal itself is replaced by a rename at every
// write, and a lock on the replaced file would no longer guard the name. Process ids come round
// again: a journal a run finds under its own name at its start is a dead run's (its lock was
// free), and is moved aside to ".erudion-<host>-<pid>.<n>.run", a name no live run has, for the
// next start's recovery.
//
// RunJournal does all its file work on one writer thread of its own, so that a folder that
// hangs (a network share gone away) never holds up the clock; only a new state is queued, and
// the latest state wins. It does not decide when to write: the screens tell it. The OS part is
// in JournalFile.h.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "quiz/RunState.h"
#include "results/JournalFile.h"

namespace erudion {

// One journal's content.
struct JournalRecord {
    Registration who;
    RunState run;
    std::string clock;    // the clock when this record was made
    std::string updated;  // wall-clock time of this record, UTC, "2026-12-15T09:20:00Z"
    // Set just before the results line is appended: the results file's size then. A line
    // formatted from this record found at or after that offset means the line was written.
    std::optional<std::uint64_t> appendingAt;

    bool operator==(const JournalRecord&) const = default;
};

std::string FormatJournal(const JournalRecord& record);
// Nothing when the text is not a whole journal (cut short, altered, another format).
std::optional<JournalRecord> ParseJournal(std::string_view text);

// The current UTC time in the form of JournalRecord::updated.
std::string UtcNow();

inline constexpr std::string_view kJournalPrefix = ".erudion-";
inline constexpr std::string_view kJournalSuffix = ".run";
inline constexpr std::string_view kJournalTempSuffix = ".run.tmp";
inline constexpr std::string_view kLockSuffix = ".lock";
inline constexpr std::string_view kBrokenSuffix = ".broken";

// The host name as it goes into file names: letters, digits, '.', '_' kept, all else '_'
// ('-' too, so that the process id after the last '-' is never mistaken).
std::string HostForFileName(std::string_view host);
// ".erudion-<host>-<pid>", the common start of a run's file names.
std::string JournalStem(std::string_view host, long pid);

// How often the clock alone (with no answer) rewrites the journal, in ticks.
inline constexpr int kJournalRefreshTicks = 30;

class RunJournal {
  public:
    // `folder`: the results folder; `host` and `pid` name the files (this PC and process
    // unless a test says otherwise).
    explicit RunJournal(std::string folder = ".", std::string host = HostName(),
                        long pid = ProcessId());
    // Lets the writer finish the latest state, then releases the lock. A journal that was not
    // finished stays on disk for the next start.
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // The run has started: the lock is taken and the first journal written (on the writer).
    void Start(const Registration& who, const RunState& run, const std::string& clock);
    bool Started() const { return started_; }
    // A new state (an accepted answer): queued for writing at once.
    void Update(const RunState& run, const std::string& clock);
    // A clock tick: queued once every kJournalRefreshTicks ticks.
    void Tick(const RunState& run, const std::string& clock);
    // The results line is about to be appended: records the results file's size, and waits
    // until that is on disk, so a start after a crash in between can tell whether the line
    // made it (and never writes a second).
    void BeforeSave(const Registration& who, const RunState& run);
    // The run's line is written: the journal and its lock are removed. Waits for it.
    void Finish();
    // Waits until the latest state is on disk (or its write failed).
    void Flush();
    // 0, or the error of the last write that failed.
    int LastError() const;

    std::string Path() const { return stem_ + std::string(kJournalSuffix); }
    std::string LockPath() const { return stem_ + std::string(kLockSuffix); }
    std::string TempPath() const { return stem_ + std::string(kJournalTempSuffix); }

  private:
    void Queue(const RunState& run, const std::string& clock, bool wait);
    void WriterLoop();
    int WriteOnWriter(const std::string& bytes);
    int MoveAsideDeadRun();
    void FinishOnWriter();

    std::string folder_;
    std::string stem_;
    bool started_ = false;
    bool finished_ = false;
    Registration who_;
    std::string clock_;
    std::optional<std::uint64_t> appendingAt_;
    int ticks_ = 0;

    // Shared with the writer thread.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> pending_;  // the latest state not yet taken by the writer
    std::uint64_t queued_ = 0;            // states queued so far
    std::uint64_t done_ = 0;              // states written (or failed) so far
    bool finishRequested_ = false;
    bool finishDone_ = false;
    bool stop_ = false;
    int lastError_ = 0;
    FileLock lock_;                // the writer's alone
    bool deadMovedAside_ = false;  // the writer's alone
    std::thread writer_;
};

}  // namespace erudion
