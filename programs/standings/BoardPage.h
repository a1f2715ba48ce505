#pragma once
// The live board as one self-contained page for the projector (UTF-8, well-formed XHTML, no
// external resources): the title, the time of the update, and one table whose rows carry
// their stage and state as attributes (data-stage, data-state) for scripts. The page's script
// ticks the clocks of the runs in play every second, reloads the page every 2 seconds keeping
// its scroll position, and, where the rows do not fit the screen, scrolls them by itself
// (pausing for a while after a scroll by hand).
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "programs/standings/Board.h"
#include "programs/standings/BoardFreeze.h"

namespace erudion::standings {

struct PageOptions {
    bool Names = true;     // false: the names column is left out (school and class only)
    bool Stopped = false;  // the board has stopped: said at the top, and no clock ticks
    std::string Updated;   // the time of the update, as shown ("14:03:27")
    std::string Subtitle;  // the selection shown (may be empty)
    // The board's time of the update in milliseconds since 1970 (UTC), from which the page's
    // clocks count on: the page is shown on the board's machine, by the same clock.
    std::int64_t UpdatedMs = 0;
    // The board is frozen for the awards at this time ("10:45"): said at the top, and every row
    // carries data-frozen="1". Empty: not frozen.
    std::string FrozenAt;
    bool Reveal = false;  // set by WriteRevealPage
};

// How many problems the page lists; the rest are only counted.
inline constexpr std::size_t kListedProblems = 12;

void WriteBoardPage(std::ostream& out, const Board& board, const PageOptions& options);

// The awards' page (--reveal): the frozen board (FrozenAt), whose rows are revealed one by one,
// from the last place up, by Space or → on the page; no clock ticks and nothing reloads. Its
// problems are those of `real`.
void WriteRevealPage(std::ostream& out, const std::vector<RevealRow>& rows, const Board& real,
                     const PageOptions& options);

}  // namespace erudion::standings
