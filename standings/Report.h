#pragma once
// The standings as text: the rows' display texts, and the three forms an organiser gets - an
// aligned table for the terminal, a CSV file for a spreadsheet and a page for the projector.
#include <string>
#include <string_view>
#include <vector>

#include "standings/Ranking.h"

namespace erudion::standings {

// Column headings, in column order.
inline constexpr std::string_view kHeadings[] = {"Место", "Участники", "Класс", "Школа",
                                                 "Этап",  "Время",     "Итог"};

// One row's display texts; they point into storage that the row does not own.
struct StandingsRow {
    std::string_view Place, Names, Class, School, Stage, Time, Ending;
};

// The rows and the text they point into, laid out in row order.
struct Standings {
    std::string Text;
    std::vector<StandingsRow> Rows;
};

// Display texts: the stage as written ("12", "Эрудион завершен", or empty when no stage was
// begun); the ending "досрочно", "Время истекло!" or "не начат".
Standings MakeStandings(const std::vector<RankedEntry>& ranked);

// UTF-8 text, columns padded to the widest cell counted in characters, one row per line (LF).
// Control characters in the texts are shown as "?".
std::string FormatTable(const std::vector<StandingsRow>& rows);

// For a spreadsheet on a Russian-locale PC: Windows-1251, ';' between fields, CR LF, a heading
// row; fields are quoted (with "" for ") when they hold ';', '"', a line break or edge spaces.
std::string FormatCsv(const std::vector<StandingsRow>& rows);

// One self-contained UTF-8 page (well-formed XHTML, no external resources) with large type;
// places 1-3 are marked. `subtitle` (may be empty) names the selection shown.
std::string FormatHtml(const std::vector<StandingsRow>& rows, const std::string& subtitle);

}  // namespace erudion::standings
