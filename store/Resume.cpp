#include "store/Resume.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/formats/ResultLine.h"
#include "core/quiz/Clock.h"
#include "core/quiz/Stages.h"
#include "core/quiz/Texts.h"
#include "store/ResultsFile.h"
#include "sys/IoError.h"

namespace erudion {

namespace {

// A run that can go on: started and not left, its time (the hour and any extra minutes) not
// over, its clock readable. A run whose line was being appended is recovery's (the line may be
// there).
bool CanGoOn(const JournalRecord& record) {
    const RunState& run = record.run;
    if (record.appendingAt || run.FinishNote == kNoteTimeUp) return false;
    const std::optional<int> clock = ClockSeconds(record.clock);
    if (!clock || *clock >= TimeLimitSeconds(record.extraMinutes) ||
        !ClockSeconds(run.RecordedTime))
        return false;
    return run.CurrentStage == kStageCompleted || StageNumber(run.CurrentStage) != 0;
}

// Nothing elsewhere has a say in the run: no mark under its names, and, for the journal of a
// takeover, the mark under the taken names naming it.
bool Unclaimed(const std::string& folder, const std::string& stem, const JournalRecord& record) {
    if (ReadMark(folder + "/" + stem)) return false;
    if (record.from.empty()) return true;
    const auto mark = ReadMark(folder + "/" + record.from);
    return mark && mark->run == stem && !TakenAfterItsLine(record, folder);
}

// The folder's clock now: the modification time of a file created there for the purpose.
std::optional<std::int64_t> FolderNow(const std::string& folder, const std::string& host) {
    std::int64_t now = 0;
    if (ProbeFolder(folder, host, &now) != 0) return std::nullopt;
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

int ProbeFolder(const std::string& folder, const std::string& host, std::int64_t* now,
                std::int32_t* nanoseconds) {
    const std::string probe = folder + "/" + JournalStem(host, RunIdText(RandomNumber())) + ".time";
    FileLock lock;
    if (const int failure = CreateLockedFile(probe, &lock); failure != 0) return failure;
    const int failure = now ? FileModifiedTime(probe, now, nanoseconds) : 0;
    UnlockFile(&lock, true);
    if (failure != 0) return failure;
    // The name must be gone: a folder where files can be made but not removed keeps no journal.
    std::int64_t left = 0;
    if (FileModifiedTime(probe, &left) == 0) return kAccessDenied;
    return 0;
}

std::string FolderProbeMessage(const std::string& folder, int error) {
    return "В папку результатов «" + folder + "» нельзя записать файл: " + IoErrorText(error) +
           ".\nБез неё результаты не сохранятся, и программа закрывается.";
}

std::vector<InterruptedRun> FindInterruptedRuns(const std::string& folder, const std::string& host,
                                                std::chrono::seconds age) {
    // Every run with a journal or a temporary file, by its stem; the host part of each.
    const std::string own = HostForFileName(host);
    std::vector<std::pair<std::string, std::string>> stems;
    for (const std::string& file : ListFolder(folder))
        if (const std::optional<JournalName> name = ParseJournalName(file);
            name && (name->kind == JournalFile::Journal || name->kind == JournalFile::Temporary))
            stems.emplace_back(name->stem, name->host);
    std::sort(stems.begin(), stems.end());
    stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
    std::stable_partition(stems.begin(), stems.end(),
                          [&](const auto& stem) { return stem.second == own; });

    std::vector<InterruptedRun> runs;
    std::optional<std::optional<std::int64_t>> folderNow;  // looked at once, when first needed
    for (const auto& [stem, hostPart] : stems) {
        const std::string path = folder + "/" + stem;
        InterruptedRun run;
        run.stem = stem;
        run.thisPc = hostPart == own;
        if (run.thisPc) {
            // A live run's lock is held; one that cannot be opened is recovery's to report.
            if (LockFile(path + std::string(kLockSuffix), &run.lock) != 0) continue;
        } else {
            if (!folderNow) folderNow = FolderNow(folder, host);
            const std::optional<std::int64_t> written = LastWritten(path);
            if (!*folderNow || !written || **folderNow - *written < age.count()) continue;
        }
        std::optional<JournalRecord> record = ReadLatestState(path).record;
        if (!record || !CanGoOn(*record) || !Unclaimed(folder, stem, *record)) {
            UnlockFile(&run.lock, false);
            continue;
        }
        if (!run.thisPc) {
            // Measured first, then read again: a line appended after it is at or after it.
            const std::string results =
                folder + "/" + ResultsFileName(SavableSchoolNumber(record->who.School));
            std::uint64_t size = 0;
            std::optional<JournalRecord> again;
            if (FileSize(results, &size) == 0 && (again = ReadLatestState(path).record) &&
                !again->appendingAt)
                run.resultsBefore = size;
        }
        run.record = std::move(*record);
        run.pc = run.record.host.empty() ? hostPart : run.record.host;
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
    return StageHeading(StageNumber(run.CurrentStage));
}

}  // namespace erudion
