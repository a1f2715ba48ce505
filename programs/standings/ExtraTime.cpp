/*
 * Decides which results of an hour or more may stay in the standings, using the extra minutes in
 * each run's protocol record. Late lines are grouped by results file, the protocols beside those
 * files are read in parallel, and the judging then runs on one thread in file order, so notes and
 * problems come out in a stable order. Accepted lines yield marks keyed by file and line. Refused
 * ones are removed from the entries and merged into the problem list, whose limit per file is then
 * applied afresh.
 */
#include "programs/standings/ExtraTime.h"

#include <algorithm>
#include <tuple>

#include "programs/standings/ProtocolFiles.h"
#include "programs/standings/WorkerPool.h"
#include "sys/Paths.h"

namespace erudion::standings {

// For a run given 15 minutes the limit is 4500 seconds: 4499 stands with a mark of 15, while 4500
// is refused. An empty callback counts as no extra minutes, so then every time of an hour or more
// is refused.
TimeVerdict JudgeTime(const ResultEntry& line, const ExtraMinutesOf& extraMinutesOf) {
    const int seconds = line.Run.Seconds;
    if (seconds < kTimeLimitSeconds) return {};
    const int minutes = extraMinutesOf ? extraMinutesOf(line) : 0;
    // The range is tested first, so a figure outside 1 to kMaxExtraMinutes refuses the line and
    // never reaches the limit calculation.
    if (minutes < 1 || minutes > kMaxExtraMinutes || seconds >= TimeLimitSeconds(minutes))
        return {false, 0};
    return {true, minutes};
}

std::string ExtraTimeMark(int extraMinutes) {
    if (extraMinutes == 0) return {};
    return "+" + std::to_string(extraMinutes) + " мин";
}

ExtraMarks JudgeTimesPastTheHour(ParsedLines& parsed, const std::vector<InputFile>& files,
                                 size_t listed, std::vector<std::string>& notes) {
    // The lines past the hour, file by file; most folders hold none, and no protocol is read.
    std::map<size_t, std::vector<const ResultEntry*>> pastTheHour;
    // These pointers lead into parsed.Entries, so that vector must not change until the judging
    // loop below has finished with them.
    for (const ResultEntry& entry : parsed.Entries)
        if (entry.Run.Seconds >= kTimeLimitSeconds) pastTheHour[entry.Source].push_back(&entry);
    ExtraMarks marks;
    if (pastTheHour.empty()) return marks;
    // The protocols read a few at a time, as the results files are; judged in the files' order.
    std::vector<std::pair<size_t, const std::vector<const ResultEntry*>*>> sources;
    for (const auto& [source, lines] : pastTheHour) sources.emplace_back(source, &lines);
    // Sized before the workers start: each one fills only the slot of its own source, so the
    // vector needs no lock and never reallocates under them.
    std::vector<ProtocolRead> protocols(sources.size());
    WorkerPool pool(WorkerPool::WorkersFor(sources.size()));
    pool.ForEach(sources.size(), [&](size_t s) {
        protocols[s] = ReadProtocolBeside(files[sources[s].first].Path);
    });
    std::vector<LineProblem> refused;
    for (size_t s = 0; s < sources.size(); ++s) {
        const size_t source = sources[s].first;
        const std::vector<const ResultEntry*>& lines = *sources[s].second;
        const ProtocolRead& protocol = protocols[s];
        if (!protocol.Problem.empty()) notes.push_back(protocol.Problem);
        if (protocol.Unread > 0)
            notes.push_back(Utf8Of(ProtocolBeside(files[source].Path)) +
                            ": не прочитано записей протокола: " + std::to_string(protocol.Unread));
        const std::vector<const ProtocolRow*> paired = PairWithRecords(lines, protocol.Records);
        for (size_t i = 0; i < lines.size(); ++i) {
            // The callback ignores its argument because the whole file was paired beforehand;
            // paired[i] belongs to lines[i] and is null where the run has no record.
            const TimeVerdict verdict = JudgeTime(*lines[i], [&](const ResultEntry&) {
                return paired[i] ? paired[i]->extraMinutes : 0;
            });
            if (verdict.stands)
                marks[{source, lines[i]->Line}] = verdict.extraMinutes;
            else
                refused.push_back({source, lines[i]->Line, LineError::AfterTheHour});
        }
    }
    if (refused.empty()) return marks;
    // Erasing waits until here because it moves entries and would spoil the pointers used above. A
    // late entry without a mark is exactly a refused one.
    std::erase_if(parsed.Entries, [&](const ResultEntry& entry) {
        return entry.Run.Seconds >= kTimeLimitSeconds && !marks.count({entry.Source, entry.Line});
    });
    // The refused lines among the problems read, each file's in line order, the first `listed`
    // of each file listed and the rest counted.
    std::vector<LineProblem> problems = std::move(parsed.Problems);
    problems.insert(problems.end(), refused.begin(), refused.end());
    std::stable_sort(problems.begin(), problems.end(),
                     [](const LineProblem& a, const LineProblem& b) {
                         return std::tie(a.Source, a.Line) < std::tie(b.Source, b.Line);
                     });
    // Starts from the counts the reading left, so problems pushed out below are added to those
    // never listed.
    std::map<size_t, size_t> unlisted(parsed.Unlisted.begin(), parsed.Unlisted.end());
    parsed.Problems.clear();
    size_t inFile = 0;
    for (size_t p = 0; p < problems.size(); ++p) {
        inFile = p > 0 && problems[p - 1].Source == problems[p].Source ? inFile + 1 : 0;
        if (inFile < listed)
            parsed.Problems.push_back(problems[p]);
        else
            ++unlisted[problems[p].Source];
    }
    parsed.Unlisted.assign(unlisted.begin(), unlisted.end());
    return marks;
}

}  // namespace erudion::standings
