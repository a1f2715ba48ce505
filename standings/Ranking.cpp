#include "standings/Ranking.h"

#include <algorithm>
#include <cstdint>

#include "quiz/Texts.h"

namespace erudion::standings {

namespace {

int Digit(char c) { return c - '0'; }

// The group, the stage counted from the top and the recorded time in seconds, packed into one
// number: smaller is better, and equal keys share a place.
uint64_t KeyOf(const RunState& run) {
    Standing standing = StandingOf(run);
    if (standing == Standing::NotStarted) return uint64_t(standing) << 40;
    uint64_t stageFromTop =
        standing == Standing::Unfinished ? 20 - StageNumber(run.CurrentStage) : 0;
    const std::string& t = run.RecordedTime;  // a clock text, checked when parsed
    uint64_t seconds =
        ((Digit(t[0]) * 10 + Digit(t[1])) * 60 + Digit(t[3]) * 10 + Digit(t[4])) * 60 +
        Digit(t[6]) * 10 + Digit(t[7]);
    return uint64_t(standing) << 40 | stageFromTop << 32 | seconds;
}

}  // namespace

Standing StandingOf(const RunState& run) {
    if (run.CurrentStage == kStageCompleted) return Standing::Finished;
    if (StageNumber(run.CurrentStage) > 0) return Standing::Unfinished;
    return Standing::NotStarted;
}

std::vector<RankedEntry> RankEntries(const std::vector<ResultEntry>& entries) {
    std::vector<std::pair<uint64_t, const ResultEntry*>> keyed;
    keyed.reserve(entries.size());
    for (const ResultEntry& entry : entries) keyed.emplace_back(KeyOf(entry.Run), &entry);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RankedEntry> ranked;
    ranked.reserve(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i) {
        size_t place = i > 0 && keyed[i].first == keyed[i - 1].first ? ranked.back().Place : i + 1;
        ranked.push_back({place, keyed[i].second});
    }
    return ranked;
}

bool Selection::Accepts(const ResultEntry& entry) const {
    return (!School || *School == entry.Who.School) && (!Class || *Class == entry.Who.Class);
}

}  // namespace erudion::standings
