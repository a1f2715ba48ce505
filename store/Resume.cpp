#include "store/Resume.h"

#include <algorithm>
#include <optional>

#include "core/quiz/Clock.h"
#include "core/quiz/Stages.h"
#include "core/quiz/Texts.h"
#include "sys/IoError.h"

namespace erudion {

namespace {

// The stem of a journal's or its temporary file's name: ".erudion-<host>-<run id>" with a run
// id as this version draws them (earlier versions' journals are only ever recovered).
std::optional<std::string> JournalStemOf(std::string_view name) {
    if (name.substr(0, kJournalPrefix.size()) != kJournalPrefix) return std::nullopt;
    for (std::string_view suffix : {kJournalSuffix, kJournalTempSuffix}) {
        if (!name.ends_with(suffix)) continue;
        const std::string_view stem = name.substr(0, name.size() - suffix.size());
        const size_t dash = stem.rfind('-');
        if (dash == std::string_view::npos || dash < kJournalPrefix.size()) return std::nullopt;
        const std::string_view id = stem.substr(dash + 1);
        if (id.size() != 16 || id.find_first_not_of("0123456789abcdef") != std::string_view::npos)
            return std::nullopt;
        return std::string(stem);
    }
    return std::nullopt;
}

// The run's latest state: the temporary file's when it is whole, else the journal's.
std::optional<JournalRecord> ReadState(const std::string& stem) {
    for (std::string_view suffix : {kJournalTempSuffix, kJournalSuffix}) {
        std::string text;
        if (ReadSmallFile(stem + std::string(suffix), kMaxJournalBytes, &text) != 0) continue;
        if (auto record = ParseJournal(text)) return record;
    }
    return std::nullopt;
}

// A run that can go on: started and not left, its hour not over, its clock readable. A run
// whose line was being appended is recovery's (the line may be there).
bool CanGoOn(const JournalRecord& record) {
    const RunState& run = record.run;
    if (record.appendingAt || run.FinishNote == kNoteTimeUp) return false;
    const std::optional<int> clock = ClockSeconds(record.clock);
    if (!clock || *clock >= kTimeLimitSeconds || !ClockSeconds(run.RecordedTime)) return false;
    if (run.CurrentStage == kStageCompleted) return true;
    for (int k = 1; k <= kStageCount; ++k)
        if (run.CurrentStage == std::to_string(k)) return true;
    return false;
}

// Nothing elsewhere has a say in the run: no mark under its names, and, for the journal of a
// takeover, the mark under the taken names naming it.
bool Unclaimed(const std::string& folder, const std::string& stem, const JournalRecord& record) {
    if (ReadMark(folder + "/" + stem)) return false;
    if (record.from.empty()) return true;
    const auto mark = ReadMark(folder + "/" + record.from);
    return mark && mark->run == stem;
}

// The folder's clock now: the modification time of a file created there for the purpose.
std::optional<std::int64_t> FolderNow(const std::string& folder, const std::string& host) {
    const std::string probe = folder + "/" + JournalStem(host, RunIdText(RandomNumber())) + ".time";
    FileLock lock;
    if (CreateLockedFile(probe, &lock) != 0) return std::nullopt;
    std::int64_t now = 0;
    const int failure = FileModifiedTime(probe, &now);
    UnlockFile(&lock, true);
    if (failure != 0) return std::nullopt;
    return now;
}

// When the run's state was last written, by the folder's clock.
std::optional<std::int64_t> LastWritten(const std::string& path) {
    std::optional<std::int64_t> latest;
    for (std::string_view suffix : {kJournalTempSuffix, kJournalSuffix}) {
        std::int64_t at = 0;
        if (FileModifiedTime(path + std::string(suffix), &at) == 0)
            latest = std::max(latest.value_or(at), at);
    }
    return latest;
}

}  // namespace

std::vector<InterruptedRun> FindInterruptedRuns(const std::string& folder, const std::string& host,
                                                std::chrono::seconds age) {
    const std::string own = std::string(kJournalPrefix) + HostForFileName(host) + "-";
    std::vector<std::string> stems;
    for (const std::string& name : ListFolder(folder))
        if (auto stem = JournalStemOf(name)) stems.push_back(*stem);
    std::sort(stems.begin(), stems.end());
    stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
    std::stable_partition(stems.begin(), stems.end(),
                          [&](const std::string& stem) { return stem.starts_with(own); });

    std::vector<InterruptedRun> runs;
    std::optional<std::optional<std::int64_t>> folderNow;  // looked at once, when first needed
    for (const std::string& stem : stems) {
        const std::string path = folder + "/" + stem;
        InterruptedRun run;
        run.stem = stem;
        run.thisPc = stem.starts_with(own);
        if (run.thisPc) {
            // A live run's lock is held; one that cannot be opened is recovery's to report.
            if (LockFile(path + std::string(kLockSuffix), &run.lock) != 0) continue;
        } else {
            if (!folderNow) folderNow = FolderNow(folder, host);
            const std::optional<std::int64_t> written = LastWritten(path);
            if (!*folderNow || !written || **folderNow - *written < age.count()) continue;
        }
        std::optional<JournalRecord> record = ReadState(path);
        if (!record || !CanGoOn(*record) || !Unclaimed(folder, stem, *record)) {
            UnlockFile(&run.lock, false);
            continue;
        }
        run.record = std::move(*record);
        run.pc = run.record.host.empty()
                     ? stem.substr(kJournalPrefix.size(), stem.rfind('-') - kJournalPrefix.size())
                     : run.record.host;
        runs.push_back(std::move(run));
    }
    return runs;
}

void ReleaseOffers(std::vector<InterruptedRun>& runs) {
    for (InterruptedRun& run : runs) UnlockFile(&run.lock, false);
    runs.clear();
}

std::string OfferedStageText(const RunState& run) {
    if (run.CurrentStage == kStageCompleted) return "Все этапы пройдены, выход не нажат";
    return "Этап №" + run.CurrentStage;
}

}  // namespace erudion
