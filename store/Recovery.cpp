#include "store/Recovery.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/quiz/Texts.h"
#include "store/FileSteps.h"
#include "store/ResultsFile.h"
#include "store/RunJournal.h"
#include "sys/Cp1251.h"
#include "sys/Files.h"
#include "sys/IoError.h"

namespace erudion {

namespace {

// The bytes SaveResult appends for this registration and state, without the line end.
std::string LineText(const Registration& who, const RunState& run) {
    return Utf8ToCp1251(FormatResultLine(who, run));
}

enum class LineFound {
    No,
    Whole,           // with its CR LF
    WithoutLineEnd,  // its whole text, then the end of the file (or a CR and the end)
};

// Whether the line `text` starts a line of the results file at or after `offset`. Only the last
// line of the file can lack its end: any later save would have ended it first.
LineFound FindLine(const std::string& file, std::uint64_t offset, const std::string& text) {
    std::string tail;
    if (step::ReadFileFrom(file, offset, &tail) != 0) return LineFound::No;
    auto startsALine = [&](size_t at) { return at == 0 || tail[at - 1] == '\n'; };
    const std::string line = text + std::string(kLineEnd);
    for (size_t at = tail.find(line); at != std::string::npos; at = tail.find(line, at + 1))
        if (startsALine(at)) return LineFound::Whole;
    std::string_view end(tail);
    if (end.ends_with('\r')) end.remove_suffix(1);
    if (end.ends_with(text) && startsALine(end.size() - text.size()))
        return LineFound::WithoutLineEnd;
    return LineFound::No;
}

std::string BrokenName(const std::string& journal) {
    std::string name = journal + std::string(kBrokenSuffix);
    for (int n = 2; step::FileExists(name); ++n)
        name = journal + "." + std::to_string(n) + std::string(kBrokenSuffix);
    return name;
}

class Recoverer {
  public:
    Recoverer(std::vector<RecoveredRun>& out, std::string host)
        : out_(out), host_(std::move(host)) {}

    void RecoverHeld(const std::string& stem, FileLock* lock) {
        if (RecoverLocked(stem, "./" + stem + std::string(kJournalSuffix),
                          "./" + stem + std::string(kJournalTempSuffix)))
            step::UnlockFile(lock, true);
    }

    void Recover(const std::string& stem) {
        const std::string journal = "./" + stem + std::string(kJournalSuffix);
        const std::string temp = "./" + stem + std::string(kJournalTempSuffix);
        FileLock lock;
        // Held: a live run's, left alone. Refused (a folder under the lock's name, a read-only
        // folder without it): nothing can be done now, and the start says so.
        if (int failure = step::LockFile("./" + stem + std::string(kLockSuffix), &lock)) {
            if (failure != kSharingViolation &&
                (step::FileExists(journal) || step::FileExists(temp))) {
                RecoveredRun report;
                report.outcome = RecoveredRun::Outcome::LockRefused;
                report.journal = stem + std::string(kJournalSuffix);
                report.error = failure;
                out_.push_back(report);
            }
            return;
        }
        step::UnlockFile(&lock, RecoverLocked(stem, journal, temp));
    }

  private:
    // Renames the run file `stem` + `suffix`, which holds no state that can be read, to
    // "….broken" and reports it. False when even that failed (reported too; it stays).
    bool SetAside(const std::string& stem, std::string_view suffix) {
        RecoveredRun report;
        report.journal = stem + std::string(suffix);
        report.outcome = RecoveredRun::Outcome::Broken;
        report.keptAs = BrokenName("./" + report.journal);
        if (int failure = step::RenameNoReplace("./" + report.journal, report.keptAs)) {
            report.outcome = RecoveredRun::Outcome::SaveFailed;
            report.error = failure;
            report.keptAs.clear();
        }
        report.keptAs = report.keptAs.substr(report.keptAs.rfind('/') + 1);
        out_.push_back(report);
        return report.outcome == RecoveredRun::Outcome::Broken;
    }

    // The journal goes first; should it stay (held open by another program, on Windows), the
    // temporary file, which may hold its newer state, stays too.
    static bool Forget(const std::string& journal, const std::string& temp) {
        return step::RemoveFile(journal) == 0 && step::RemoveFile(temp) == 0;
    }

    // True when nothing of the run is left to do.
    bool RecoverLocked(const std::string& stem, const std::string& journal,
                       const std::string& temp) {
        RecoveredRun report;
        report.journal = stem + std::string(kJournalSuffix);
        // The temporary file, when it holds no whole journal, goes; anything under its name that
        // is no file a journal could be in is set aside first.
        const LatestState state = ReadLatestState("./" + stem);
        if (state.temporaryError != 0 && state.temporaryError != kFileNotFound &&
            !SetAside(stem, kJournalTempSuffix))
            return false;
        if (!state.fromTemporary) {
            step::RemoveFile(temp);
            if (!step::FileExists(journal)) return true;
        }
        const std::optional<JournalRecord>& record = state.record;
        if (!record) return SetAside(stem, kJournalSuffix);
        report.who = record->who;
        report.run = record->run;
        // Taken over on another PC (the mark names another journal), or a takeover that never
        // got its mark: not this journal's line to write.
        const std::string here = "./" + stem;
        if (const auto mark = ReadMark(here); mark && mark->run != stem)
            return TakenOver(report, *mark, journal, temp);
        if (!record->from.empty()) {
            const auto mark = ReadMark("./" + record->from);
            if (!mark || mark->run != stem) return Forget(journal, temp);
            // Marked, and killed before it told whether the run had ended: it had, if its line is
            // there. Then nothing of this take-over is left; its mark goes after its journal.
            if (TakenAfterItsLine(*record, ".")) {
                if (!Forget(journal, temp)) return false;
                step::RemoveFile("./" + record->from + std::string(kTakenSuffix));
                return true;
            }
        }
        Registration who = record->who;
        who.School = report.school = SavableSchoolNumber(record->who.School);
        const std::string results = ResultsFileName(who.School);
        const LineFound found = record->appendingAt ? FindLine(results, *record->appendingAt,
                                                               LineText(who, record->run))
                                                    : LineFound::No;
        // Its text made it and its end did not: the save was killed in the middle of a long
        // write. The end makes it the run's one line.
        if (found == LineFound::WithoutLineEnd) {
            if (int failure = step::AppendLines(results, "")) {
                report.outcome = RecoveredRun::Outcome::SaveFailed;
                report.error = failure;
                out_.push_back(report);
                return false;
            }
        }
        if (found != LineFound::No) {
            // The line made it before the end: by the run's own exit (nothing to tell), or by a
            // recovery that was cut short after appending.
            if (record->run.FinishNote == kNoteInterrupted) out_.push_back(report);
            return ForgetMarked(here, journal, temp, record->from);
        }
        // The line is claimed for this journal; a program elsewhere that marked the run first
        // has it.
        const TakeoverMark self{host_, stem};
        int markFailure = 0;
        if (const auto mark = LeaveMark(here, self, here, &markFailure); mark && *mark != self)
            return TakenOver(report, *mark, journal, temp);
        JournalRecord marked = *record;
        marked.run.FinishNote = std::string(kNoteInterrupted);
        marked.updated = UtcNow();
        std::uint64_t size = 0;
        int failure = step::FileSize(results, &size);
        marked.appendingAt = size;
        if (failure == 0)
            failure = step::ReplaceFileAtomically(journal, temp, FormatJournal(marked));
        report.run = marked.run;
        if (failure == 0) {
            try {
                const ProtocolRecord record =
                    ProtocolOf(marked, LocalNow(), stem.substr(stem.rfind('-') + 1));
                step::SaveResult(who, marked.run, &record);
            } catch (const IoFailure& e) {
                failure = e.Code();
            }
        }
        if (failure != 0) {
            report.outcome = RecoveredRun::Outcome::SaveFailed;
            report.error = failure;
            out_.push_back(report);
            return false;
        }
        out_.push_back(report);
        return ForgetMarked(here, journal, temp, record->from);
    }

    // A run taken over on another PC: no line here. Its journal is the taking program's to
    // remove; only one that nothing of that program's run is left beside (rewritten here after
    // that program had removed it and ended) goes here.
    bool TakenOver(RecoveredRun& report, const TakeoverMark& mark, const std::string& journal,
                   const std::string& temp) {
        report.outcome = RecoveredRun::Outcome::TakenOver;
        report.takenBy = mark.host;
        out_.push_back(report);
        if (!mark.run.empty() && !RunFilesLeft("./" + mark.run)) Forget(journal, temp);
        return true;
    }

    // The journal of a run that took `from` over, should that run's first program have rewritten
    // it after the take-over removed it; then Forget, then the mark naming this run, if there is
    // one: after the journal, as a run's own exit does (RunJournal.h).
    static bool ForgetMarked(const std::string& stem, const std::string& journal,
                             const std::string& temp, const std::string& from) {
        if (!from.empty()) RemoveJournalFiles("./" + from);
        if (!Forget(journal, temp)) return false;
        const auto mark = ReadMark(stem);
        if (mark && "./" + mark->run == stem) step::RemoveFile(stem + std::string(kTakenSuffix));
        return true;
    }

    std::vector<RecoveredRun>& out_;
    std::string host_;
};

std::string Describe(const RecoveredRun& run) {
    return run.who.Names + ", класс " + run.who.Class + ", школа " + run.who.School;
}

}  // namespace

std::vector<RecoveredRun> RecoverJournals(const std::string& folder, const std::string& host) {
    // This host's runs, by any of the files a run leaves while it lives.
    const std::string own = HostForFileName(host);
    std::vector<std::string> stems;
    for (const std::string& file : step::ListFolder(folder)) {
        const std::optional<JournalName> name = ParseJournalName(file);
        if (!name || name->host != own ||
            (name->kind != JournalFile::Journal && name->kind != JournalFile::Temporary &&
             name->kind != JournalFile::Lock))
            continue;
        if (std::find(stems.begin(), stems.end(), name->stem) == stems.end())
            stems.emplace_back(name->stem);
    }
    std::sort(stems.begin(), stems.end());
    std::vector<RecoveredRun> out;
    Recoverer recoverer(out, host);
    for (const std::string& stem : stems) recoverer.Recover(stem);
    return out;
}

std::vector<RecoveredRun> RecoverHeldJournal(const std::string& stem, FileLock* lock,
                                             const std::string& host) {
    std::vector<RecoveredRun> out;
    Recoverer(out, host).RecoverHeld(stem, lock);
    return out;
}

std::vector<RecoveredRun> RecoverJournals() { return RecoverJournals(".", HostName()); }

std::string RecoveryMessage(const std::vector<RecoveredRun>& runs) {
    std::string written, other;
    size_t count = 0;
    for (const RecoveredRun& run : runs) {
        switch (run.outcome) {
            case RecoveredRun::Outcome::Written:
                ++count;
                written += "\n" + Describe(run) + ": этап " + run.run.CurrentStage + ", время " +
                           run.run.RecordedTime + " (" + ResultsFileName(run.school);
                if (run.school != run.who.School)
                    written += "; номер школы «" + run.who.School +
                               "» не может быть именем файла, в строке он записан как «" +
                               run.school + "»";
                written += ").";
                break;
            case RecoveredRun::Outcome::Broken:
                other +=
                    "\nФайл " + run.journal + " не читается; он сохранён как " + run.keptAs + ".";
                break;
            case RecoveredRun::Outcome::LockRefused: {
                const std::string lock =
                    run.journal.substr(0, run.journal.size() - kJournalSuffix.size()) +
                    std::string(kLockSuffix);
                other += "\nРезультат прерванного прохождения из файла " + run.journal +
                         " не записан: " + lock + ", его файл блокировки, не открывается (" +
                         IoErrorText(run.error) + "); если " + lock +
                         " — папка, удалите её. Попытка повторится при следующем запуске.";
                break;
            }
            case RecoveredRun::Outcome::TakenOver:
                other += "\nПрохождение (" + Describe(run) + ") продолжено на компьютере " +
                         run.takenBy + "; здесь его результат не записывается.";
                break;
            case RecoveredRun::Outcome::SaveFailed:
                other += "\nРезультат прерванного прохождения";
                if (!run.who.Names.empty() || !run.who.School.empty())
                    other += " (" + Describe(run) + ")";
                other += " не записан: " + IoErrorText(run.error) +
                         ". Попытка повторится при следующем запуске.";
                break;
        }
    }
    std::string text;
    if (count == 1) text = "Записан результат прерванного прохождения с пометкой «прервано»:";
    if (count > 1) text = "Записаны результаты прерванных прохождений с пометкой «прервано»:";
    text += written + other;
    if (!text.empty() && text.front() == '\n') text.erase(0, 1);
    return text;
}

}  // namespace erudion
