#pragma once
// The standings as display texts, row by row in ranked order, and the count of how the runs
// ended. Every output (terminal table, CSV file, page) is written from this; none of them is
// made here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "programs/standings/ExtraTime.h"
#include "programs/standings/Ranking.h"

namespace erudion::standings {

// Column headings, in column order.
inline constexpr std::string_view kHeadings[] = {"Место", "Участники", "Класс", "Школа",
                                                 "Этап",  "Время",     "Итог"};
inline constexpr size_t kColumns = std::size(kHeadings);

// One row's display texts, pointing into the Standings they were read from.
struct StandingsRow {
    std::string_view Place, Names, Class, School, Stage, Time, Ending;

    std::array<std::string_view, kColumns> Cells() const {
        return {Place, Names, Class, School, Stage, Time, Ending};
    }
};

// The rows' texts, held in one text of its own: a copy or a move is as good as the original.
// A row read from it stays valid while this object lives unchanged.
class Standings {
  public:
    // Appends a row, copying its texts.
    void Add(const StandingsRow& row);
    void Reserve(size_t rows, size_t textBytes);

    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    StandingsRow Row(size_t r) const;

  private:
    struct RowAt {
        size_t At = 0;  // the row's cells follow each other in text_ from here
        std::array<uint32_t, kColumns> Sizes{};
    };
    std::string text_;
    std::vector<RowAt> rows_;
};

// Display texts: the place, the three registration texts, the stage as written ("12",
// "Эрудион завершен", or empty when no stage was begun), the time (empty when none), and the
// ending "досрочно", "Время истекло!", "прервано" or "не начат". A time past the hour that stands
// by the extra minutes in `marks` carries its mark after it: "01:20:00 +30 мин".
Standings MakeStandings(const std::vector<RankedEntry>& ranked, const ExtraMarks& marks = {});

// How the ranked runs ended, for the line under the table.
struct StandingsSummary {
    size_t Runs = 0;
    size_t Finished = 0;               // runs that passed every stage, whatever their note
    std::array<size_t, 4> ByEnding{};  // indexed by Ending
};

StandingsSummary Summarize(const std::vector<RankedEntry>& ranked);

// "Итого 6: «досрочно» 3, «Время истекло!» 1, «прервано» 1, «не начат» 1; «Эрудион завершен» 3"
std::string SummaryText(const StandingsSummary& summary);

}  // namespace erudion::standings
