#pragma once
// The run journal's writer: keeps a started run's journal (core/formats/Journal.h) in the results
// folder, so that a run which ends without leaving (killed, a crash, a power cut) still gets its
// results line at the next start (Recovery.h), and takes other PCs' runs over.
//
// The lock is on a file of its own because the journal itself is replaced by a rename at every
// write, and a lock on the replaced file would no longer guard the name. The lock file is
// created exclusively: a run never takes a name that is already there (another run's, alive or
// dead); it draws another identifier instead.
//
// RunJournal does all its file work on one writer thread of its own, so that a folder that
// hangs (a network share gone away) never holds up the clock; only a new state is queued, and
// the latest state wins. It does not decide when to write: the screens tell it, and they tell
// the participant when the journal cannot be written (TakeFirstFailure). The OS part is in
// Files.h.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/formats/Journal.h"
#include "core/quiz/RunState.h"
#include "sys/Files.h"

namespace erudion {

// The current UTC time in the form of JournalRecord::updated.
std::string UtcNow();
// The PC's local time now, "YYYY-MM-DD HH:MM:SS" (RunHistory::started, a protocol's `ended`).
std::string LocalNow();

// The mark under `runStem` (a path without suffix); nothing when there is none. A mark that
// cannot be read still marks the run: it comes back with an empty host and run.
std::optional<TakeoverMark> ReadMark(const std::string& runStem);

// Leaves the mark `mine` under `runStem` unless a mark is there already: the mark is written
// whole under `scratchStem` + ".mark" first and then renamed without replacing. Returns the mark
// that stands under the run afterwards (`mine` when this call, or an earlier one, left it), or
// nothing with `*error` set when no mark could be left and none is there.
std::optional<TakeoverMark> LeaveMark(const std::string& runStem, const TakeoverMark& mine,
                                      const std::string& scratchStem, int* error);

// A run's latest state on disk under `runStem` (a path without suffix): the temporary file's when
// it holds a whole journal (the rename that was to make it the journal did not happen: a power
// cut just before it, or the journal held open by another program), else the journal's. A file
// is read only when it is a regular file of a journal's size (ReadSmallFile); one cut short, or
// anything else under its name, holds no state. It reads and never changes anything.
struct LatestState {
    std::optional<JournalRecord> record;  // nothing when neither file holds a whole journal
    bool fromTemporary = false;           // `record` is the temporary file's
    int temporaryError = 0;               // reading the temporary file: 0, kFileNotFound, ...
};
LatestState ReadLatestState(const std::string& runStem);

// Whether the results file in `folder` holds, at or after byte `offset`, a line of the run of
// `who` (its names, class and school, as SaveResult writes them): how a program that took a run
// over tells that the run ended before.
bool RunsLineFrom(const Registration& who, std::uint64_t offset, const std::string& folder);
// Whether the take-over whose journal is `record` (its `from` set: not yet decided) came after its
// run had ended: the taken journal in `folder` is gone and the run's line is in the results file.
bool TakenAfterItsLine(const JournalRecord& record, const std::string& folder);
// Whether anything of the run under `runStem` is left: its journal, temporary file or lock.
bool RunFilesLeft(const std::string& runStem);
// Removes the journal under `runStem`, then, if it went, its temporary file.
void RemoveJournalFiles(const std::string& runStem);

// Where a run's identifiers come from: the system's random numbers, unless a test says
// otherwise.
using RunIdSource = std::function<std::uint64_t()>;

// The message that tells the participant, once, that the journal `file` cannot be written.
std::string JournalFailureMessage(std::string_view file, int error);

// How often the clock alone (with no answer) rewrites the journal, in ticks of the clock (one a
// second): JournalFreshness::kRefresh.
inline constexpr int kJournalRefreshTicks = static_cast<int>(JournalFreshness::kRefresh.count());

// How a takeover of another PC's run ended.
struct TakeoverResult {
    enum class Outcome {
        Taken,   // the run is this program's now
        Lost,    // another program left its mark first (`by`): on a PC of its own, or the
                 // run's own program leaving with its line
        Ended,   // the run's line is in the results file: it was written meanwhile
        Failed,  // the folder refused (`error`); nothing changed
    };
    Outcome outcome = Outcome::Taken;
    TakeoverMark by;
    int error = 0;
};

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
    // Exam mode, for every record from now on: whether the run is played in it, and the run's
    // clock when the organiser's key ended it (empty while it holds).
    void SetExam(bool exam) { exam_ = exam; }
    void SetExamEnded(std::string clock) { examEnded_ = std::move(clock); }
    // The team's extra minutes, for every record from now on; 0 (the default) for the hour alone.
    // A run adopted or taken over keeps those of its journal.
    void SetExtraMinutes(int minutes) { extraMinutes_ = minutes; }
    // The run has started: the lock is taken and the first journal written (on the writer).
    void Start(const Registration& who, const RunState& run, const std::string& clock);
    // A dead run of this PC goes on under its own names: `stem` (without the folder) and its lock,
    // held by the caller since the run was found; the journal is rewritten with `record` now.
    void Adopt(const std::string& stem, FileLock lock, const JournalRecord& record);
    // Another PC's run (its journal's stem, without the folder) goes on here under this run's
    // own names: the journal is written under them first (naming the taken one in `from`), then the
    // mark is left under the taken names, and only then is the taken journal removed (by this
    // program alone: the first one leaves a journal marked for another). Only one of any number of
    // programs doing this at once takes it; the others are told who did. The run has Ended only
    // when its line is in the results file: after the results file's size `resultsBefore` (taken
    // before `record` was read, while the journal was not leaving), or after its size now when the
    // journal is still there. Everything happens before it returns; on any outcome but Taken
    // nothing of this run is left.
    TakeoverResult TakeOver(const std::string& stem, const JournalRecord& record,
                            std::optional<std::uint64_t> resultsBefore = std::nullopt);
    bool Started() const { return started_; }

    // The run's history for its protocol record (RunHistory), carried in every record from now
    // on. Start begins it (its id, the local time, this PC); Adopt and TakeOver go on with the
    // journal's, adding this PC (when it is not the last one) and the continuation at the
    // journal's clock. A stage passed (at `clock`; `master`: with the master answer) and a wrong
    // answer are told before the state they belong to is queued.
    void Passed(int stage, const std::string& clock, bool master);
    void WrongAnswer(int stage);
    const RunHistory& History() const { return history_; }
    // The record the journal would write now for `run` and `clock`.
    JournalRecord Record(const RunState& run, const std::string& clock) const;

    // A new state (an accepted answer): queued for writing at once.
    void Update(const RunState& run, const std::string& clock);
    // A clock tick: queued once every kJournalRefreshTicks ticks.
    void Tick(const RunState& run, const std::string& clock);
    // The run's times away from the quiz, for every record from now on (a continued run's come
    // with its record): queued at once, so the board shows a time away as soon as it ends.
    void UpdateAway(std::vector<AwayInterval> away, const RunState& run, const std::string& clock);
    // The run's line is written, or the run went to another PC: nothing more is written.
    bool Finished() const { return finished_; }
    // The results line is about to be appended: the run claims its line (the mark, above) and
    // records the results file's size, and waits until that is on disk, so a start after a
    // crash in between can tell whether the line made it (and never writes a second). False,
    // with nothing written, when another program has taken the run over (TakenOverBy).
    bool BeforeSave(const Registration& who, const RunState& run);
    // The PC whose program took this run over (found at a journal write or at BeforeSave);
    // nothing while the run is this program's.
    std::optional<std::string> TakenOverBy() const;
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
    void StartWriter();
    std::string MakeFolderAbsolute();
    // The history of the run `stem` (without the folder) going on here at `clock`.
    void GoOn(const JournalRecord& record, const std::string& stem);
    // Whether a mark under this run's names gives it to another journal (and notes who).
    bool CheckTakenOver();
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
    bool exam_ = false;
    std::string examEnded_;
    int extraMinutes_ = 0;
    std::string clock_;
    std::optional<std::uint64_t> appendingAt_;
    int ticks_ = 0;
    bool marked_ = false;  // this run left the mark naming itself (its line is being saved)
    std::string from_;     // the stem of the run this one took over; empty for a run of its own
    std::vector<AwayInterval> away_;
    RunHistory history_;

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
    std::optional<std::string> takenOverBy_;
    std::string stem_;  // the folder and JournalStem: changed by the writer when it draws anew
    FileLock lock_;     // the writer's alone
    std::thread writer_;
};

}  // namespace erudion
