#pragma once
// The run journal: a small text file in the results folder that holds a started run's
// registration and state, so that a run which ends without leaving (killed, a crash, a power
// cut) still gets its results line at the next start (Recovery.h).
//
// Files, per run, named after this computer and a random run identifier so that runs never meet,
// not even runs on PCs cloned from one image (one host name) whose process ids happen to be the
// same: ".erudion-<host>-<run id>.run" (the journal), ".run.tmp" beside it (the next content
// while it is written) and ".erudion-<host>-<run id>.lock", locked for as long as the run lives.
// The lock is on a file of its own because the journal itself is replaced by a rename at every
// write, and a lock on the replaced file would no longer guard the name. The lock file is
// created exclusively: a run never takes a name that is already there (another run's, alive or
// dead); it draws another identifier instead. Names of earlier versions,
// ".erudion-<host>-<pid>.run" and ".erudion-<host>-<pid>.<n>.run", are still recovered.
//
// RunJournal does all its file work on one writer thread of its own, so that a folder that
// hangs (a network share gone away) never holds up the clock; only a new state is queued, and
// the latest state wins. It does not decide when to write: the screens tell it, and they tell
// the participant when the journal cannot be written (TakeFirstFailure). The OS part is in
// JournalFile.h.
#include <condition_variable>
#include <cstdint>
#include <functional>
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
    // The name of the riddle set in play; empty for the built-in set. Written only when not
    // empty ("riddles=<name>"), so a run on the built-in set leaves the journal earlier versions
    // wrote, and a journal without it is a run on the built-in set.
    std::string riddleSet;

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

// Far more than any journal the quiz writes: a journal holds the registration once, and even
// a name of a megabyte pasted into a box (Windows' boxes take any length) fits many times. A
// larger file is no journal; it is set aside unread, like any journal that cannot be read.
inline constexpr std::uint64_t kMaxJournalBytes = 16 << 20;

// The host name as it goes into file names: letters, digits, '.', '_' kept, all else '_'
// ('-' too, so that the run identifier after the last '-' is never mistaken).
std::string HostForFileName(std::string_view host);
// A run identifier as it goes into file names: 16 hexadecimal digits.
std::string RunIdText(std::uint64_t id);
// ".erudion-<host>-<run id>", the common start of a run's file names.
std::string JournalStem(std::string_view host, std::string_view runId);
// Whether `name` (a file name, no folder) is a journal's, of any host: ".erudion-<host>-<run
// id>.run", or a name an earlier version gave (process id, process id and number).
bool IsJournalFileName(std::string_view name);

// Where a run's identifiers come from: the system's random numbers, unless a test says
// otherwise.
using RunIdSource = std::function<std::uint64_t()>;

// The message that tells the participant, once, that the journal `file` cannot be written.
std::string JournalFailureMessage(std::string_view file, int error);

// How often the clock alone (with no answer) rewrites the journal, in ticks.
inline constexpr int kJournalRefreshTicks = 30;

class RunJournal {
  public:
    // `folder`: the results folder; `host` and an identifier drawn from `ids` name the files
    // (this PC and a random number unless a test says otherwise).
    explicit RunJournal(std::string folder = ".", std::string host = HostName(),
                        RunIdSource ids = RandomNumber);
    // Lets the writer finish the latest state, then releases the lock. A journal that was not
    // finished stays on disk for the next start.
    ~RunJournal();
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // The name of the riddle set in play, for every record from the start on; empty (the
    // default) for the built-in set.
    void SetRiddleSet(std::string name) { riddleSet_ = std::move(name); }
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
    // The error of the run's first failed write (its journal could not be created or written),
    // the first time it is asked for after that failure; nothing before, and nothing ever after.
    std::optional<int> TakeFirstFailure();

    // The run's file names. Fixed from the first write on; before it, the names it will try
    // first (another identifier is drawn should the lock's name be taken by then).
    std::string Path() const { return Stem() + std::string(kJournalSuffix); }
    std::string LockPath() const { return Stem() + std::string(kLockSuffix); }
    std::string TempPath() const { return Stem() + std::string(kJournalTempSuffix); }

  private:
    void Queue(const RunState& run, const std::string& clock, bool wait);
    void WriterLoop();
    int WriteOnWriter(const std::string& bytes);
    int ClaimNames();
    void FinishOnWriter();
    std::string Stem() const;

    std::string folder_;
    std::string host_;
    RunIdSource ids_;
    bool started_ = false;
    bool finished_ = false;
    Registration who_;
    std::string riddleSet_;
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
    std::optional<int> firstFailure_;
    bool firstFailureTaken_ = false;
    std::string stem_;  // the folder and JournalStem: changed by the writer when it draws anew
    FileLock lock_;     // the writer's alone
    std::thread writer_;
};

}  // namespace erudion
