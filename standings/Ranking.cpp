#include "standings/Ranking.h"

#include <algorithm>
#include <tuple>

#include "quiz/Texts.h"

namespace erudion::standings {

namespace {

// Smaller is better. Equal keys share a place.
auto KeyOf(const RunState& run) {
    Standing standing = StandingOf(run);
    int stageFromTop = standing == Standing::Unfinished ? 20 - StageNumber(run.CurrentStage) : 0;
    std::string_view time = run.RecordedTime;
    if (standing == Standing::NotStarted) time = {};
    return std::make_tuple(standing, stageFromTop, time);
}

}  // namespace

Standing StandingOf(const RunState& run) {
    if (run.CurrentStage == kStageCompleted) return Standing::Finished;
    if (StageNumber(run.CurrentStage) > 0) return Standing::Unfinished;
    return Standing::NotStarted;
}

std::vector<RankedEntry> RankEntries(const std::vector<ResultEntry>& entries) {
    using Key = decltype(KeyOf(RunState{}));
    std::vector<std::pair<Key, const ResultEntry*>> keyed;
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
