/*
 * Turns each run into one number and sorts by it, so ranking and sharing a place come down to
 * comparing integers. RankEntries returns pointers into the caller's entries, which must stay in
 * place while the result is used.
 */
#include "programs/standings/Ranking.h"

#include <algorithm>
#include <cstdint>

namespace erudion::standings {

// The group, the stage counted from the top and the recorded time in seconds, packed into one
// number.
uint64_t RankKey(const RunRecord& run) {
    // The enum's order is the groups' order, so it must not change. With 20 stages, an unfinished
    // run at stage 12 and 600 s gives 1 << 40 | 8 << 32 | 600.
    Standing standing = StandingOf(run);
    if (standing == Standing::NotStarted) return uint64_t(standing) << 40;
    uint64_t stageFromTop = standing == Standing::Unfinished ? kStageCount - run.Stage : 0;
    return uint64_t(standing) << 40 | stageFromTop << 32 | static_cast<uint32_t>(run.Seconds);
}

Standing StandingOf(const RunRecord& run) {
    if (run.Stage == kStageFinished) return Standing::Finished;
    if (run.Stage > 0) return Standing::Unfinished;
    return Standing::NotStarted;
}

std::vector<RankedEntry> RankEntries(const std::vector<ResultEntry>& entries) {
    std::vector<std::pair<uint64_t, const ResultEntry*>> keyed;
    keyed.reserve(entries.size());
    for (const ResultEntry& entry : entries) keyed.emplace_back(RankKey(entry.Run), &entry);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RankedEntry> ranked;
    ranked.reserve(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i) {
        // Keys 5, 7, 7, 9 get the places 1, 2, 2, 4.
        size_t place = i > 0 && keyed[i].first == keyed[i - 1].first ? ranked.back().Place : i + 1;
        ranked.push_back({place, keyed[i].second});
    }
    return ranked;
}

bool Selection::Accepts(const ResultEntry& entry) const {
    return (!School || *School == entry.Who.School) && (!Class || *Class == entry.Who.Class);
}

}  // namespace erudion::standings
