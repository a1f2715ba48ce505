#include "store/RunJournal.h"

#include <chrono>
#include <cstdio>

#include "core/formats/ResultLine.h"
#include "store/FileSteps.h"
#include "sys/IoError.h"

namespace erudion {

std::optional<TakeoverMark> ReadMark(const std::string& runStem) {
    const std::string path = runStem + std::string(kTakenSuffix);
    std::string text;
    const int failure = step::ReadSmallFile(path, kMaxJournalBytes, &text);
    if (failure == kFileNotFound || (failure != 0 && !step::FileExists(path))) return std::nullopt;
    if (failure != 0) return TakeoverMark{};
    return ParseMark(text).value_or(TakeoverMark{});
}

LatestState ReadLatestState(const std::string& runStem) {
    LatestState state;
    std::string text;
    state.temporaryError =
        step::ReadSmallFile(runStem + std::string(kJournalTempSuffix), kMaxJournalBytes, &text);
    if (state.temporaryError == 0 && (state.record = ParseJournal(text))) {
        state.fromTemporary = true;
        return state;
    }
    if (step::ReadSmallFile(runStem + std::string(kJournalSuffix), kMaxJournalBytes, &text) == 0)
        state.record = ParseJournal(text);
    return state;
}

std::optional<TakeoverMark> LeaveMark(const std::string& runStem, const TakeoverMark& mine,
                                      const std::string& scratchStem, int* error) {
    *error = 0;
    if (auto there = ReadMark(runStem)) return there;
    const std::string scratch = scratchStem + ".mark";
    int failure = step::ReplaceFileAtomically(scratch, scratch + ".tmp", FormatMark(mine));
    if (failure == 0) failure = step::RenameNoReplace(scratch, runStem + std::string(kTakenSuffix));
    step::RemoveFile(scratch);
    if (failure == 0) return mine;
    // Refused because a mark came first, or for a reason of the folder's.
    if (auto there = ReadMark(runStem)) return there;
    *error = failure;
    return std::nullopt;
}

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return text;
}

std::string JournalFailureMessage(std::string_view file, int error) {
    return "Журнал прохождения " + std::string(file) + " не записывается: " + IoErrorText(error) +
           ".\nПрохождение продолжается, и его результат будет записан при выходе; но если "
           "программа будет прервана (сбой, выключение компьютера), результат не сохранится.";
}

RunJournal::RunJournal(std::string folder, std::string host, RunIdSource ids)
    : folder_(std::move(folder)),
      host_(std::move(host)),
      ids_(std::move(ids)),
      stem_(folder_ + "/" + JournalStem(host_, RunIdText(ids_()))) {}

std::string RunJournal::Stem() const {
    std::lock_guard guard(mutex_);
    return stem_;
}

RunJournal::~RunJournal() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard guard(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    writer_.join();
    step::UnlockFile(&lock_, false);
}

std::string RunJournal::MakeFolderAbsolute() {
    // Fixed now: the writer must not follow a later change of the working directory.
    const bool relative =
        !folder_.empty() && folder_[0] != '/' && !(folder_.size() > 1 && folder_[1] == ':');
    if (const std::string here = WorkingFolder(); relative && !here.empty()) {
        folder_ = here + "/" + folder_;
        std::lock_guard guard(mutex_);
        stem_ = here + "/" + stem_;
    }
    return folder_;
}

void RunJournal::StartWriter() {
    started_ = true;
    writer_ = std::thread([this] { WriterLoop(); });
}

void RunJournal::Start(const Registration& who, const RunState& run, const std::string& clock) {
    if (started_) return;
    MakeFolderAbsolute();
    who_ = who;
    StartWriter();
    Queue(run, clock, false);
}

void RunJournal::Adopt(const std::string& stem, FileLock lock, const JournalRecord& record) {
    if (started_) return;
    MakeFolderAbsolute();
    {
        std::lock_guard guard(mutex_);
        stem_ = folder_ + "/" + stem;
    }
    lock_ = std::move(lock);
    who_ = record.who;
    StartWriter();
    Queue(record.run, record.clock, false);
}

TakeoverResult RunJournal::TakeOver(const std::string& stem, const JournalRecord& record) {
    TakeoverResult result;
    if (started_) {
        result.outcome = TakeoverResult::Outcome::Failed;
        result.error = kAccessDenied;
        return result;
    }
    const std::string taken = MakeFolderAbsolute() + "/" + stem;
    who_ = record.who;
    // This run's names, with the taken journal's state, marked as a takeover not yet decided:
    // should the program die before the mark, a start here finds the mark missing and drops it.
    JournalRecord mine = Record(record.run, record.clock);
    mine.from = stem;
    auto undo = [&](TakeoverResult::Outcome outcome) {
        result.outcome = outcome;
        // Names this program never got are another run's: nothing of them is touched.
        if (lock_.Held() && step::RemoveFile(Path()) == 0) step::RemoveFile(TempPath());
        step::UnlockFile(&lock_, true);
        return result;
    };
    int failure = ClaimNames();
    if (failure == 0)
        failure = step::ReplaceFileAtomically(Path(), TempPath(), FormatJournal(mine));
    if (failure != 0) {
        result.error = failure;
        return undo(TakeoverResult::Outcome::Failed);
    }
    const std::string own = Stem();
    const TakeoverMark claim{host_, own.substr(own.rfind('/') + 1)};
    std::optional<TakeoverMark> mark = LeaveMark(taken, claim, own, &failure);
    if (!mark) {
        result.error = failure;
        return undo(TakeoverResult::Outcome::Failed);
    }
    if (*mark != claim) {
        result.by = *mark;
        return undo(TakeoverResult::Outcome::Lost);
    }
    // Marked: the run is this program's unless it ended before (its own program removes its
    // mark only after its journal, so a run whose journal is gone has written its line).
    const std::string journal = taken + std::string(kJournalSuffix);
    const std::string temp = taken + std::string(kJournalTempSuffix);
    if (!step::FileExists(journal) && !step::FileExists(temp)) {
        step::RemoveFile(taken + std::string(kTakenSuffix));
        return undo(TakeoverResult::Outcome::Ended);
    }
    step::RemoveFile(journal);
    step::RemoveFile(temp);
    StartWriter();
    Queue(record.run, record.clock, false);  // without `from`: the run is this one's now
    return result;
}

void RunJournal::Update(const RunState& run, const std::string& clock) {
    if (!started_ || finished_) return;
    appendingAt_.reset();
    Queue(run, clock, false);
}

void RunJournal::Tick(const RunState& run, const std::string& clock) {
    if (!started_ || finished_) return;
    if (++ticks_ < kJournalRefreshTicks) return;
    Queue(run, clock, false);
}

bool RunJournal::BeforeSave(const Registration& who, const RunState& run) {
    if (!started_ || finished_) return true;
    if (!marked_) {
        Flush();
        if (TakenOverBy()) return false;
        // The line is this run's from now on, unless a program elsewhere came first. A folder that
        // takes no mark (a full disk) cannot take another PC's either: the line is saved anyway.
        const std::string own = Stem();
        const TakeoverMark self{host_, own.substr(own.rfind('/') + 1)};
        int failure = 0;
        const std::optional<TakeoverMark> mark = LeaveMark(own, self, own, &failure);
        if (mark && *mark != self) {
            std::lock_guard guard(mutex_);
            takenOverBy_ = mark->host;
            return false;
        }
        marked_ = mark.has_value();
    }
    who_ = who;
    std::uint64_t size = 0;
    step::FileSize(folder_ + "/" + ResultsFileName(who.School), &size);
    appendingAt_ = size;
    Queue(run, clock_, true);
    return true;
}

std::optional<std::string> RunJournal::TakenOverBy() const {
    std::lock_guard guard(mutex_);
    return takenOverBy_;
}

JournalRecord RunJournal::Record(const RunState& run, const std::string& clock) const {
    JournalRecord record{who_, run, clock, UtcNow(), appendingAt_};
    record.riddleSet = riddleSet_;
    record.host = host_;
    return record;
}

void RunJournal::Queue(const RunState& run, const std::string& clock, bool wait) {
    ticks_ = 0;
    clock_ = clock;
    std::string bytes = FormatJournal(Record(run, clock));
    std::unique_lock guard(mutex_);
    pending_ = std::move(bytes);
    const std::uint64_t mine = ++queued_;
    changed_.notify_all();
    if (wait) changed_.wait(guard, [&] { return done_ >= mine; });
}

void RunJournal::Flush() {
    std::unique_lock guard(mutex_);
    const std::uint64_t target = queued_;
    changed_.wait(guard, [&] { return done_ >= target; });
}

void RunJournal::Finish() {
    if (!started_ || finished_) return;
    finished_ = true;
    std::unique_lock guard(mutex_);
    finishRequested_ = true;
    changed_.notify_all();
    changed_.wait(guard, [&] { return finishDone_; });
}

int RunJournal::LastError() const {
    std::lock_guard guard(mutex_);
    return lastError_;
}

std::optional<int> RunJournal::TakeFirstFailure() {
    std::lock_guard guard(mutex_);
    if (!firstFailure_ || firstFailureTaken_) return std::nullopt;
    firstFailureTaken_ = true;
    return firstFailure_;
}

void RunJournal::WriterLoop() {
    std::unique_lock guard(mutex_);
    for (;;) {
        changed_.wait(guard, [&] { return pending_ || finishRequested_ || stop_; });
        if (pending_) {
            std::string bytes = std::move(*pending_);
            pending_.reset();
            const std::uint64_t taken = queued_;
            guard.unlock();
            const int failure = WriteOnWriter(bytes);
            guard.lock();
            if (failure != 0 && !firstFailure_) firstFailure_ = failure;
            lastError_ = failure;
            done_ = taken;
            changed_.notify_all();
            continue;
        }
        if (finishRequested_) {
            guard.unlock();
            FinishOnWriter();
            guard.lock();
            finishDone_ = true;
            changed_.notify_all();
            return;
        }
        if (stop_) return;
    }
}

int RunJournal::WriteOnWriter(const std::string& bytes) {
    // Never a journal without its lock: a start-up would take it for a dead run's.
    if (!lock_.Held()) {
        if (int failure = ClaimNames()) return failure;
    }
    // A run taken over elsewhere is written no more: its journal lives under the other names.
    if (CheckTakenOver()) return 0;
    return step::ReplaceFileAtomically(Path(), TempPath(), bytes);
}

bool RunJournal::CheckTakenOver() {
    {
        std::lock_guard guard(mutex_);
        if (takenOverBy_) return true;
    }
    const std::string own = Stem();
    const std::optional<TakeoverMark> mark = ReadMark(own);
    if (!mark || mark->run == own.substr(own.rfind('/') + 1)) return false;
    std::lock_guard guard(mutex_);
    takenOverBy_ = mark->host;
    return true;
}

int RunJournal::ClaimNames() {
    // The lock file is created exclusively: a name that is there already is another run's
    // (two PCs cloned from one image share a host name, and may share a process id too), and
    // another identifier is drawn. So is one whose journal is there without its lock (a dead
    // run's, its lock removed by hand). Only a folder that refuses new files fails here.
    constexpr int kAttempts = 16;
    for (int attempt = 1;; ++attempt) {
        int failure = step::CreateLockedFile(LockPath(), &lock_);
        if (failure == 0 && !step::FileExists(Path())) return 0;
        if (failure == 0) {
            step::UnlockFile(&lock_, true);
            failure = kAccessDenied;
        }
        const bool taken = failure == kSharingViolation || step::FileExists(LockPath()) ||
                           step::FileExists(Path());
        if (!taken || attempt == kAttempts) return failure;
        const std::string stem = folder_ + "/" + JournalStem(host_, RunIdText(ids_()));
        std::lock_guard guard(mutex_);
        stem_ = stem;
    }
}

void RunJournal::FinishOnWriter() {
    // A run that never got its names (taken, or a folder that refuses new files) has nothing to
    // remove: whatever has those names is another run's.
    if (!lock_.Held()) return;
    // Should the journal stay (another program holds it open and does not let it be deleted, on
    // Windows), its temporary file stays too: it may hold the latest state, the one that says
    // the line is written.
    // The mark naming this run goes after its journal: a program taking the run over meanwhile
    // finds either the mark or no journal, and so never takes a run whose line is written.
    if (step::RemoveFile(Path()) == 0) {
        step::RemoveFile(TempPath());
        if (marked_) step::RemoveFile(Stem() + std::string(kTakenSuffix));
    }
    // The lock's name goes last, while it is still held (see Files.h).
    step::UnlockFile(&lock_, true);
}

}  // namespace erudion
