#include "store/RunJournal.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "core/formats/ResultLine.h"
#include "core/quiz/Stages.h"
#include "store/FileSteps.h"
#include "store/ResultsFile.h"
#include "sys/Cp1251.h"
#include "sys/IoError.h"

namespace erudion {

std::optional<TakeoverMark> ReadMark(const std::string& runStem) {
    const std::string path = runStem + std::string(kTakenSuffix);
    // Where the folder has no hard links, a mark is created first and written after
    // (RenameNoReplace): one found empty or cut short may be one being written, and is read
    // again for a moment before it counts as a mark that cannot be read. So is one that could
    // not be opened but is there now: it may have been made between the two looks (a share
    // may answer an open of a missing name with "access denied").
    constexpr int kReadings = 50;
    constexpr auto kPause = std::chrono::milliseconds(20);
    for (int reading = 1;; ++reading) {
        std::string text;
        const int failure = step::ReadSmallFile(path, kMaxJournalBytes, &text);
        if (failure == kFileNotFound || (failure != 0 && !step::FileExists(path)))
            return std::nullopt;
        if (failure == 0)
            if (std::optional<TakeoverMark> mark = ParseMark(text)) return mark;
        if (reading == kReadings) return TakeoverMark{};
        std::this_thread::sleep_for(kPause);
    }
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

bool RunsLineFrom(const Registration& who, std::uint64_t offset, const std::string& folder) {
    // The line's start as the results file has it: names, class and school, then the stage.
    Registration savable = who;
    savable.School = SavableSchoolNumber(who.School);
    const std::string start = Utf8ToCp1251(FormatResultLine(savable, RunState{"", "", ""}));
    const std::string prefix = start.substr(0, start.rfind(Utf8ToCp1251(kTimePiece)));
    std::string tail;
    const std::string file = folder + "/" + ResultsFileName(savable.School);
    if (step::ReadFileFrom(file, offset, &tail) != 0) return false;
    for (size_t at = tail.find(prefix); at != std::string::npos; at = tail.find(prefix, at + 1))
        if (at == 0 || tail[at - 1] == '\n') return true;
    return false;
}

bool TakenAfterItsLine(const JournalRecord& record, const std::string& folder) {
    if (record.from.empty()) return false;
    const std::string taken = folder + "/" + record.from;
    return !step::FileExists(taken + std::string(kJournalSuffix)) &&
           !step::FileExists(taken + std::string(kJournalTempSuffix)) &&
           RunsLineFrom(record.who, record.resultsBefore.value_or(0), folder);
}

bool RunFilesLeft(const std::string& runStem) {
    for (std::string_view suffix : {kJournalSuffix, kJournalTempSuffix, kLockSuffix})
        if (step::FileExists(runStem + std::string(suffix))) return true;
    return false;
}

void RemoveJournalFiles(const std::string& runStem) {
    if (step::RemoveFile(runStem + std::string(kJournalSuffix)) == 0)
        step::RemoveFile(runStem + std::string(kJournalTempSuffix));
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

std::string LocalNow() {
    const std::time_t now = std::time(nullptr);
    char text[32] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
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
    const std::string stem = Stem();
    history_ = RunHistory{stem.substr(stem.rfind('-') + 1), LocalNow()};
    history_.hosts = {host_};
    StartWriter();
    Queue(run, clock, false);
}

void RunJournal::GoOn(const JournalRecord& record, const std::string& stem) {
    history_ = record.history;
    const std::optional<JournalName> name = ParseJournalName(stem + std::string(kJournalSuffix));
    if (history_.run.empty() && name) history_.run = name->runId;
    if (history_.hosts.empty() && !record.host.empty()) history_.hosts = {record.host};
    if (history_.hosts.empty() && name) history_.hosts = {std::string(name->host)};
    if (history_.hosts.empty() || history_.hosts.back() != host_) history_.hosts.push_back(host_);
    history_.resumed.push_back(record.clock + "@" + host_);
}

void RunJournal::Passed(int stage, const std::string& clock, bool master) {
    if (stage < 1 || stage > kStageCount) return;
    history_.passed.resize(kStageCount);
    history_.passed[stage - 1] = clock;
    if (master) history_.master.push_back(stage);
}

void RunJournal::WrongAnswer(int stage) {
    if (stage < 1 || stage > kStageCount) return;
    history_.wrong.resize(kStageCount);
    ++history_.wrong[stage - 1];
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
    away_ = record.away;
    extraMinutes_ = record.extraMinutes;
    GoOn(record, stem);
    StartWriter();
    Queue(record.run, record.clock, false);
}

TakeoverResult RunJournal::TakeOver(const std::string& stem, const JournalRecord& record,
                                    std::optional<std::uint64_t> resultsBefore) {
    TakeoverResult result;
    if (started_) {
        result.outcome = TakeoverResult::Outcome::Failed;
        result.error = kAccessDenied;
        return result;
    }
    const std::string taken = MakeFolderAbsolute() + "/" + stem;
    const std::string results =
        folder_ + "/" + ResultsFileName(SavableSchoolNumber(record.who.School));
    who_ = record.who;
    away_ = record.away;
    extraMinutes_ = record.extraMinutes;
    auto undo = [&](TakeoverResult::Outcome outcome) {
        result.outcome = outcome;
        // Names this program never got are another run's: nothing of them is touched.
        if (lock_.Held() && step::RemoveFile(Path()) == 0) step::RemoveFile(TempPath());
        step::UnlockFile(&lock_, true);
        from_.clear();
        away_.clear();
        return result;
    };
    // Where the run's line would be, should it be written before the mark: after the results
    // file's size now, as long as the journal read after it was not yet leaving (a run's line is
    // appended only after its journal says so). A journal leaving now is its own PC's to end.
    std::uint64_t size = 0;
    const bool measured = step::FileSize(results, &size) == 0;
    const LatestState now = ReadLatestState(taken);
    if (now.record && now.record->appendingAt) {
        result.by = TakeoverMark{now.record->host, stem};
        return undo(TakeoverResult::Outcome::Lost);
    }
    if (now.record && measured) resultsBefore = size;
    // This run's names, with the taken journal's state, naming the taken one: such a journal is
    // this run's only once the mark under the taken names names it (should the program die before
    // the mark, a start here finds the mark missing and drops the journal; should it die after,
    // the start tells by the same line as below whether the run had ended).
    from_ = stem;
    GoOn(record, stem);
    JournalRecord mine = Record(record.run, record.clock);
    mine.from = stem;
    mine.resultsBefore = resultsBefore;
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
    // Marked: no program writes the run's line but this one from now on. It has ended only if its
    // line is in the results file already (written before the mark, its journal removed after
    // it); else it goes on here, whatever became of its journal.
    if (TakenAfterItsLine(mine, folder_)) {
        // This run's journal goes first, then the mark: a program that marks the run next is to
        // find the line as well, and a start here after a crash in between finds nothing to do.
        undo(TakeoverResult::Outcome::Ended);
        step::RemoveFile(taken + std::string(kTakenSuffix));
        return result;
    }
    // The taken journal is this program's to remove, now and, should its first program have
    // rewritten it meanwhile, at the end of the run.
    RemoveJournalFiles(taken);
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

void RunJournal::UpdateAway(std::vector<AwayInterval> away, const RunState& run,
                            const std::string& clock) {
    away_ = std::move(away);
    if (!started_ || finished_) return;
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
    record.extraMinutes = extraMinutes_;
    record.host = host_;
    record.away = away_;
    record.exam = exam_;
    record.examEnded = examEnded_;
    record.history = history_;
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
    // A run taken over elsewhere leaves its journal to the program that took it: that one alone
    // removes it, once it has decided (a journal gone under its mark would tell it nothing).
    if (CheckTakenOver()) {
        step::UnlockFile(&lock_, true);
        return;
    }
    // The journal this run took over, should its first program have rewritten it after the take-
    // over removed it: this run's line is written, so nothing of it is left to anyone.
    if (!from_.empty()) RemoveJournalFiles(folder_ + "/" + from_);
    // Should the journal stay (another program holds it open and does not let it be deleted, on
    // Windows), its temporary file stays too: it may hold the latest state, the one that says
    // the line is written.
    // The mark naming this run goes after its journal: a program taking the run over meanwhile
    // finds the mark, or else the run's line in the results file.
    if (step::RemoveFile(Path()) == 0) {
        step::RemoveFile(TempPath());
        if (marked_) step::RemoveFile(Stem() + std::string(kTakenSuffix));
    }
    // The lock's name goes last, while it is still held (see Files.h).
    step::UnlockFile(&lock_, true);
}

}  // namespace erudion
