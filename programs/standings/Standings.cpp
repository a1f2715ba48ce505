/*
 * Turns ranked runs into rows of display text and counts how the runs ended. MakeStandings formats
 * each entry and passes its texts to Add, which packs them end to end in one string; Row cuts them
 * out again by walking the stored sizes. Summarize and SummaryText work from the ranked entries
 * alone and need no Standings.
 */
#include "programs/standings/Standings.h"

#include <cassert>
#include <cstdio>

#include "core/quiz/Clock.h"
#include "core/quiz/Texts.h"

namespace erudion::standings {

void Standings::Add(const StandingsRow& row) {
    RowAt at;
    // Taken before the cells are appended, so it marks where the row begins. An offset stays right
    // when text_ moves as it grows, where a view would dangle.
    at.At = text_.size();
    auto cells = row.Cells();
    for (size_t c = 0; c < kColumns; ++c) {
        assert(cells[c].size() <= UINT32_MAX);
        at.Sizes[c] = static_cast<uint32_t>(cells[c].size());
        text_.append(cells[c]);
    }
    rows_.push_back(at);
}

void Standings::Reserve(size_t rows, size_t textBytes) {
    rows_.reserve(rows);
    text_.reserve(textBytes);
}

StandingsRow Standings::Row(size_t r) const {
    const RowAt& row = rows_[r];
    std::array<std::string_view, kColumns> cells;
    // Only the row's start is stored: with At 40 and sizes 1 and 12, the third cell starts at 53.
    size_t at = row.At;
    for (size_t c = 0; c < kColumns; ++c) {
        cells[c] = std::string_view(text_).substr(at, row.Sizes[c]);
        at += row.Sizes[c];
    }
    return {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6]};
}

Standings MakeStandings(const std::vector<RankedEntry>& ranked, const ExtraMarks& marks) {
    // The entries are visited in ranked order, scattered in memory: they are read once, into
    // one text in row order, so that the outputs that follow read memory in sequence.
    Standings standings;
    standings.Reserve(ranked.size(), ranked.size() * 100);  // a guess; growing costs little more
    constexpr size_t kAhead = 8;
    char place[24];
    for (size_t r = 0; r < ranked.size(); ++r) {
        if (r + kAhead < ranked.size()) __builtin_prefetch(ranked[r + kAhead].Entry);
        const ResultEntry& entry = *ranked[r].Entry;
        size_t placeSize = std::snprintf(place, sizeof place, "%zu", ranked[r].Place);
        const RunRecord& run = entry.Run;
        // Negative seconds stand for no time and give an empty cell.
        std::string time = run.Seconds < 0 ? std::string() : ClockText(run.Seconds);
        if (run.Seconds >= kTimeLimitSeconds)
            if (const auto mark = marks.find({entry.Source, entry.Line}); mark != marks.end())
                time.append(" ").append(ExtraTimeMark(mark->second));
        // The place and time views point into buffers reused or destroyed on the next turn, which
        // is fine because Add copies them at once.
        standings.Add({std::string_view(place, placeSize), entry.Who.Names, entry.Who.Class,
                       entry.Who.School, StageText(run.Stage), time, EndingText(run.End)});
    }
    return standings;
}

StandingsSummary Summarize(const std::vector<RankedEntry>& ranked) {
    StandingsSummary summary;
    summary.Runs = ranked.size();
    for (const RankedEntry& r : ranked) {
        // The ending's value is the index, so it must stay below the size of ByEnding.
        ++summary.ByEnding[static_cast<size_t>(r.Entry->Run.End)];
        // Adds 1 or 0 whatever the ending, so a run can count both here and under its ending.
        summary.Finished += r.Entry->Run.Stage == kStageFinished;
    }
    return summary;
}

std::string SummaryText(const StandingsSummary& summary) {
    std::string text = "Итого " + std::to_string(summary.Runs) + ":";
    const char* separator = " ";
    for (Ending ending : {Ending::Early, Ending::TimeUp, Ending::Interrupted, Ending::NotStarted}) {
        text.append(separator).append("«").append(EndingText(ending)).append("» ");
        text.append(std::to_string(summary.ByEnding[static_cast<size_t>(ending)]));
        separator = ", ";
    }
    text.append("; «").append(kStageCompleted).append("» ");
    return text.append(std::to_string(summary.Finished));
}

}  // namespace erudion::standings
