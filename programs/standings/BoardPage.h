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

#include "programs/standings/Board.h"

namespace erudion::standings {

struct PageOptions {
    bool Names = true;     // false: the names column is left out (school and class only)
    bool Stopped = false;  // the board has stopped: said at the top, and no clock ticks
    std::string Updated;   // the time of the update, as shown ("14:03:27")
    std::string Subtitle;  // the selection shown (may be empty)
    // The board's time of the update in milliseconds since 1970 (UTC), from which the page's
    // clocks count on: the page is shown on the board's machine, by the same clock.
    std::int64_t UpdatedMs = 0;
};

// How many problems the page lists; the rest are only counted.
inline constexpr std::size_t kListedProblems = 12;

void WriteBoardPage(std::ostream& out, const Board& board, const PageOptions& options);

}  // namespace erudion::standings
