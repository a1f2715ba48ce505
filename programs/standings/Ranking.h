#pragma once
// How the runs are judged, by the time the tasks take:
//   1. finished runs ("Эрудион завершен"), by recorded time, shortest first;
//   2. unfinished runs, by stage reached, highest first, then by recorded time;
//   3. runs that never began a stage: the not-started line, and the stage line with no stage
//      and no time that the hour leaves when it runs out before the start.
// The note (досрочно, Время истекло!, прервано) plays no part: an interrupted run counts with
// the stage and time it had reached.
// Runs with equal keys share a place and the next place skips accordingly (1, 2, 2, 4); all
// runs of the third group share one place. Within a place the input order is kept.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/formats/ResultLine.h"

namespace erudion::standings {

enum class Standing { Finished, Unfinished, NotStarted };

Standing StandingOf(const RunRecord& run);

struct RankedEntry {
    size_t Place = 0;
    const ResultEntry* Entry = nullptr;
};

std::vector<RankedEntry> RankEntries(const std::vector<ResultEntry>& entries);

// The key runs are ranked by: smaller is better, and equal keys share a place.
std::uint64_t RankKey(const RunRecord& run);

// Restricts the standings to one school and/or one class; each compares the whole text as
// written, exactly.
struct Selection {
    std::optional<std::string> School;
    std::optional<std::string> Class;
    bool Accepts(const ResultEntry& entry) const;
};

}  // namespace erudion::standings
